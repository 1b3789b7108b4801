#include "ui/DelayKnobSlider.h"

#include <cmath>

// Fractions of the knob's travel: the first and the last stretch are each 0.3 long, the middle one
// 0.4, so the last starts at 0.7; single-precision values widened to double. The middle length is
// the single-precision 0.7 - 0.3 (0.3999999761581421, a little under the float nearest 0.4), so
// that the middle stretch ends exactly where the last begins and 500 ms maps back to 500 ms.
static const double outerStretchLength = (double) 0.3f;
static const double middleStretchLength = (double) (0.7f - 0.3f);
static const double lastStretchStart = (double) 0.7f;

static constexpr double firstStretchTopMs = 50.0;
static constexpr double middleStretchTopMs = 500.0;

DelayKnobSlider::DelayKnobSlider()
{
    setTextValueSuffix (" ms");
}

double DelayKnobSlider::proportionOfLengthToValue (double proportion)
{
    if (proportion < outerStretchLength)
        return proportion * firstStretchTopMs / outerStretchLength;

    if (proportion < lastStretchStart)
        return (proportion - outerStretchLength) * (middleStretchTopMs - firstStretchTopMs) / middleStretchLength
             + firstStretchTopMs;

    return (getMaximum() - middleStretchTopMs) * (proportion - lastStretchStart) / outerStretchLength + middleStretchTopMs;
}

double DelayKnobSlider::valueToProportionOfLength (double value)
{
    if (value < firstStretchTopMs)
        return value * outerStretchLength / firstStretchTopMs;

    if (value < middleStretchTopMs)
        return (value - firstStretchTopMs) * middleStretchLength / (middleStretchTopMs - firstStretchTopMs)
             + outerStretchLength;

    return (value - middleStretchTopMs) * outerStretchLength / (getMaximum() - middleStretchTopMs) + lastStretchStart;
}

double DelayKnobSlider::snapValue (double attemptedValue, juce::Slider::DragMode dragMode)
{
    if (dragMode == juce::Slider::notDragging)
        return attemptedValue;

    // Whole milliseconds for short delays, coarser steps as the delays grow; a boundary belongs to
    // the band above it. std::round rounds halves away from zero.
    if (attemptedValue < firstStretchTopMs)
        return std::round (attemptedValue);

    if (attemptedValue < middleStretchTopMs)
        return std::round (attemptedValue / 5.0) * 5.0;

    return std::round (attemptedValue / 10.0) * 10.0;
}
