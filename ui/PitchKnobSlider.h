#pragma once

#include "ui/RotaryKnobSlider.h"

/**
    The pitch knob: drags snap to steps of 1/240 of a unit (5 cents on a range of one octave each
    way), unless snapping is switched off for micro-pitch mode. Values set by the host or by the
    mouse wheel are not snapped.
*/
class PitchKnobSlider : public RotaryKnobSlider
{
public:
    PitchKnobSlider() = default;

    double snapValue (double attemptedValue, juce::Slider::DragMode dragMode) override;

    /** When set, drags are not snapped (micro-pitch mode). */
    bool snapDisabled = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchKnobSlider)
};
