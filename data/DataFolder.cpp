#include "DataFolder.h"

#include "common/ProductIdentity.h"
#include "platform/UserFolders.h"

namespace
{
    juce::File childCreatedWhenMissing (const juce::File& parent, const juce::String& name)
    {
        const auto folder = parent.getChildFile (name);

        if (! folder.exists())
            folder.createDirectory();

        return folder;
    }
}

juce::File getDataFolder()
{
    const auto documents = Utils::getUserDocumentsFolder();

    // A child of an empty path would land in the root of the file system.
    if (documents.getFullPathName().isEmpty())
        return {};

    return childCreatedWhenMissing (childCreatedWhenMissing (documents, makerName), productName);
}
