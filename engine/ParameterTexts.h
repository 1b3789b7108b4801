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

/** The decimals that the framework's own text shows for a parameter with this interval:
    none for a whole-number interval (then in general notation), else seven less one for
    each trailing zero of the interval in units of 1e-7 (two for 0.01 and 0.05). */
int decimalPlacesForInterval (float interval);

/** The framework's own value text (general notation without decimals, else fixed with
    that many), cut to a positive maximum length; the same whatever locale is set. */
juce::String standardValueToText (float value, int decimalPlaces, int maximumLength);

//==============================================================================
/** Text-to-value rules: each inverts its value text, so that typing the text that is
    shown gives the value back. They read the number at the start of the text (a
    trailing unit is ignored, a decimal comma is taken as a point) whatever locale is
    set; text that gives no finite number gives the fallback. */

/** "-INF" (any case) is -32 dB; otherwise the number in dB. */
float levelTextToValue (const juce::String& text, float fallback);

/** The number itself (delay, pans, feedback, high cut, LFO rate). */
float numberTextToValue (const juce::String& text, float fallback);

/** Cents back to octaves: divided by 1200, or by 50 when micro-pitch is on. */
float centsTextToPitch (const juce::String& text, bool microPitchOn, float fallback);
