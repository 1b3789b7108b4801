#pragma once

#include "ui/RotaryKnobContainerBase.h"

/** A knob of type T (RotaryKnobSlider, PitchKnobSlider or DelayKnobSlider) with its ring and
    shadow; `large` gives the 96-pixel knob, otherwise the 64-pixel one. */
template <typename T>
class RotaryKnobContainer : public RotaryKnobContainerBase
{
public:
    explicit RotaryKnobContainer (bool large = false)
    {
        setupKnob (large);
    }

    void addListener (juce::Slider::Listener* listener) override
    {
        // The slider's listener list adds a listener only once; null is refused here, where the
        // framework would assert.
        if (listener != nullptr)
            knob.addListener (listener);
    }

    RotaryKnobSlider& getKnob() override { return knob; }
    juce::Slider& getSlider() override { return knob; }

    T knob;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryKnobContainer)
};
