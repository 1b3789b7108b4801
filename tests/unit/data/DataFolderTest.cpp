/*
 * Checks that getDataFolder makes its nested folder when there is none, and returns the same one
 * on a second call.
 */
#include "data/DataFolder.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST (DataFolder, IsMadeBelowTheDocumentsFolder)
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // Removed first, so that the isDirectory check below shows that getDataFolder made it.
    ASSERT_TRUE (TestEnvironment::deleteInsideScratch (documents.getChildFile ("Velmar engineering")))
        << "the documents folder " << documents.getFullPathName() << " is not the scratch folder's";

    const auto folder = getDataFolder();

    EXPECT_EQ (folder, documents.getChildFile ("Velmar engineering").getChildFile ("Kestrune"));
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (getDataFolder(), folder) << "an existing folder is used as it is";
}
