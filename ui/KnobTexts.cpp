#include "KnobTexts.h"

#include "engine/ParameterTexts.h"

#include <cmath>

juce::String panValueToText (double value)
{
    if (value == 0.0)
        return "Center";

    // std::round takes halves away from zero.
    const auto percent = (int) std::abs (std::round (value * 100.0));
    return juce::String (percent) + (value > 0.0 ? "% R" : "% L");
}

juce::String hicutValueToText (double value)
{
    if (value < 1000.0)
        return toGeneralNotation ((float) value) + " Hz";

    // The framework prints decimals in the classic locale, whatever locale the host set.
    return juce::String (value * 0.001, 1) + " KHz";
}

juce::String lfoValueToText (double value)
{
    if (value > 0.0)
        return juce::String (value, 2) + " Hz";

    return "OFF";
}
