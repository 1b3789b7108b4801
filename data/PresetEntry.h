#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <string>

/** One preset: 0 is "default", 1 to 40 the factory presets in table order, user
    presets from 101 upwards. The tree is a parameter-state tree ("STATE" with one
    "PARAM" child per stored parameter).

    A user preset keeps the file it was read from or last written to: saving and
    deleting act on that file, whatever its name or the preset's name. Default and
    factory presets have none.

    A file whose name is no valid UTF-8 cannot be held in the framework's texts: it is
    kept as the system's own path in `nativePath` (and `file` is empty). It can be read
    and deleted; saving the preset moves it to a new file with a valid name. */
struct PresetEntry
{
    juce::uint32 index = 0;
    juce::String name;
    juce::ValueTree state;
    juce::File file;
    std::string nativePath;
};
