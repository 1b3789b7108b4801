#include "ParameterTexts.h"

#include <cmath>
#include <iomanip>
#include <limits>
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

int decimalPlacesForInterval (float interval)
{
    int decimalPlaces = 7;

    if (interval != 0.0f)
    {
        if (juce::approximatelyEqual (std::abs (interval - std::floor (interval)), 0.0f))
            return 0;

        auto v = std::abs (juce::roundToInt (interval * std::pow (10, decimalPlaces)));

        while ((v % 10) == 0 && decimalPlaces > 0)
        {
            --decimalPlaces;
            v /= 10;
        }
    }

    return decimalPlaces;
}

juce::String standardValueToText (float value, int decimalPlaces, int maximumLength)
{
    ClassicStream stream;

    if (decimalPlaces > 0)
        stream << std::fixed << std::setprecision (decimalPlaces);

    stream << static_cast<double> (value);
    const auto text = stream.text();
    return maximumLength > 0 ? text.substring (0, maximumLength) : text;
}

//==============================================================================
namespace
{
    /** The number at the start of a text, or the fallback when it gives no finite number. */
    float leadingNumber (const juce::String& text, float fallback)
    {
        // The framework's reader takes a point whatever the locale; a comma typed on a
        // desktop that writes decimal commas means the same (no text here groups thousands).
        const auto value = text.trim().replaceCharacter (',', '.').getDoubleValue();
        return std::isfinite (value) ? static_cast<float> (value) : fallback;
    }
}

float levelTextToValue (const juce::String& text, float fallback)
{
    if (text.trim().startsWithIgnoreCase ("-INF"))
        return silenceDecibels;

    return leadingNumber (text, fallback);
}

float numberTextToValue (const juce::String& text, float fallback)
{
    return leadingNumber (text, fallback);
}

float centsTextToPitch (const juce::String& text, bool microPitchOn, float fallback)
{
    const auto cents = leadingNumber (text, std::numeric_limits<float>::quiet_NaN());

    if (! std::isfinite (cents))
        return fallback;

    return cents / (microPitchOn ? 50.0f : 1200.0f);
}
