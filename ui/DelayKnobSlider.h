#pragma once

#include "ui/RotaryKnobSlider.h"

/**
    The delay knob, in milliseconds: 0 to 50 ms take the first 0.3 of its travel, 50 to 500 ms the
    next 0.4 and 500 ms to the maximum the last 0.3, so the short delays get room. Drags snap to
    1 ms below 50 ms, to 5 ms below 500 ms and to 10 ms above.
*/
class DelayKnobSlider : public RotaryKnobSlider
{
public:
    DelayKnobSlider();

    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;
    double snapValue (double attemptedValue, juce::Slider::DragMode dragMode) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DelayKnobSlider)
};
