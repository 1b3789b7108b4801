#pragma once

#include "data/PresetsLibrary.h"
#include "support/TestEnvironment.h"

/** User preset files in the scratch data folder, for tests of the presets and the state. */
class UserPresetFiles
{
public:
    /** Removes every file from the presets folder, so each test starts with none. */
    static void clear()
    {
        for (const auto& file : getPresetsFolder().findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            TestEnvironment::deleteInsideScratch (file);
    }

    /** Writes a file of that name (with its extension) into the presets folder. */
    static juce::File write (const juce::String& fileName, const juce::String& text)
    {
        const auto file = getPresetsFolder().getChildFile (fileName);
        file.replaceWithText (text, false, false, nullptr);
        return file;
    }

    /** The names of the files in the presets folder, sorted. */
    static juce::StringArray names()
    {
        juce::StringArray result;

        for (const auto& file : getPresetsFolder().findChildFiles (juce::File::findFiles, false, "*"))
            result.add (file.getFileName());

        result.sort (false);
        return result;
    }
};
