#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** One preset: 0 is "default", 1 to 40 the factory presets in table order, user
    presets from 101 upwards. The tree is a parameter-state tree ("STATE" with one
    "PARAM" child per stored parameter).

    A user preset keeps the file it was read from or last written to: saving and
    deleting act on that file, whatever its name or the preset's name. Default and
    factory presets have none. */
struct PresetEntry
{
    juce::uint32 index = 0;
    juce::String name;
    juce::ValueTree state;
    juce::File file;
};
