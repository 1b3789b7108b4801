#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

/** One of the engine's two pitch-shifter voices. */
class ShifterModule
{
public:
    /** @param moduleIndex the module number, 1 or 2; it completes the parameter identifiers. */
    explicit ShifterModule (std::uint8_t moduleIndex);

    std::uint8_t getIndex() const noexcept { return index; }

    /** Appends the module's eleven parameters to the processor's layout, in host order. */
    void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout);

    /** The pitch text of a value in octaves, on the micro-pitch scale the engine last polled. */
    juce::String getPitchText (float value) const;

private:
    std::uint8_t index;

    // The micro-pitch state as the engine last polled it (the audio thread writes it).
    bool microPitchPolled = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShifterModule)
};
