#pragma once

#include <juce_core/juce_core.h>

/** What the value bubbles of the pan, high-cut and LFO knobs show; the other knobs show the
    parameter's own value text and a unit suffix. */

/** Pan from -1 (left) to 1 (right): exactly 0 reads "Center", otherwise the whole percentage
    with halves away from zero and the side ("35% L", "1% R"). */
juce::String panValueToText (double value);

/** High-cut corner in Hz: below 1000 the whole number with " Hz" ("999 Hz"), from 1000 up in
    kHz with one decimal ("1.0 KHz", "20.0 KHz"). */
juce::String hicutValueToText (double value);

/** LFO rate in Hz with two decimals ("2.50 Hz"); 0 reads "OFF". */
juce::String lfoValueToText (double value);
