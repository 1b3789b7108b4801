#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** One of the two comparison slots (A and B): empty until it first receives a state. */
struct StateSlot
{
    bool valid = false;
    juce::ValueTree state;
};
