/*
 * Rounds a dragged value to the nearest multiple of a fixed step, so 0.0107 (2.57 steps) becomes
 * about 0.0125 (3 steps).
 */
#include "ui/PitchKnobSlider.h"

#include <cmath>

double PitchKnobSlider::snapValue (double attemptedValue, juce::Slider::DragMode dragMode)
{
    if (dragMode == juce::Slider::notDragging || snapDisabled)
        return attemptedValue;

    // The step is the single-precision 1/240, widened: 0.004166666883975267.
    const auto step = (double) (1.0f / 240.0f);
    return std::round (attemptedValue / step) * step;
}
