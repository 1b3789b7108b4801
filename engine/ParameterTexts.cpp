#include "ParameterTexts.h"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace
{
    constexpr float silenceDecibels = -32.0f;

    /** A stream that prints numbers the same way whatever locale the host has set
        (GTK hosts, for one, take the desktop's decimal comma into the C locale). */
    struct ClassicStream : std::ostringstream
    {
        ClassicStream() { imbue (std::locale::classic()); }

        juce::String text() const { return juce::String (str()); }
    };
}

juce::String toGeneralNotation (float value)
{
    ClassicStream stream;
    stream << static_cast<double> (value);
    return stream.text();
}

juce::String levelValueToText (float valueInDecibels, int)
{
    if (valueInDecibels == silenceDecibels)
        return "-INF";

    ClassicStream stream;
    stream << std::fixed << std::setprecision (1) << static_cast<double> (valueInDecibels);
    return stream.text();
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
