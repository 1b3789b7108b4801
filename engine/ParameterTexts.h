#pragma once

#include <juce_core/juce_core.h>

/** Value-to-text rules of the host parameters. Each takes a plain value and the
    host's maximum text length, which these texts ignore. */

/** Levels in dB: -32 dB is silence and reads "-INF"; otherwise one decimal ("-12.0", "3.5"). */
juce::String levelValueToText (float valueInDecibels, int maximumLength);

/** Delays in ms, in general notation with up to six significant digits ("0", "250", "1500"). */
juce::String delayValueToText (float valueInMilliseconds, int maximumLength);

/** Pitch in octaves shown as whole cents: the value times 1200, or times 50 when the
    module's micro-pitch switch is on, rounded with halves away from zero. A value just
    below zero that rounds to zero reads "-0", as general notation keeps the sign. */
juce::String pitchToCentsText (float valueInOctaves, bool microPitchOn);

/** A number in general notation with up to six significant digits, as a C stream prints it. */
juce::String toGeneralNotation (float value);
