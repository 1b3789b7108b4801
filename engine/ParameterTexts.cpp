#include "ParameterTexts.h"

#include <cmath>
#include <cstdio>

namespace
{
    constexpr float silenceDecibels = -32.0f;
}

juce::String toGeneralNotation (float value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%g", static_cast<double> (value));
    return juce::String (text);
}

juce::String levelValueToText (float valueInDecibels, int)
{
    if (valueInDecibels == silenceDecibels)
        return "-INF";

    char text[32];
    std::snprintf (text, sizeof (text), "%.1f", static_cast<double> (valueInDecibels));
    return juce::String (text);
}

juce::String delayValueToText (float valueInMilliseconds, int)
{
    return toGeneralNotation (valueInMilliseconds);
}

juce::String pitchToCentsText (float valueInOctaves, bool microPitchOn)
{
    const auto centsPerUnit = microPitchOn ? 50.0f : 1200.0f;
    return toGeneralNotation (std::round (valueInOctaves * centsPerUnit));
}
