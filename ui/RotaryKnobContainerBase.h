#pragma once

#include "ui/RotaryKnobSlider.h"

/**
    A knob with its scale ring and drop shadow, stacked back to front: ring, shadow, knob.

    The container sizes itself: to the knob's square by setupKnob(), then to the ring by
    setRingImage(), with the knob centred on the ring. Its owner only places it.
*/
class RotaryKnobContainerBase : public juce::Component
{
public:
    RotaryKnobContainerBase();
    ~RotaryKnobContainerBase() override;

    /** Registers a listener on the knob (null is ignored, a listener is added once). */
    virtual void addListener (juce::Slider::Listener* listener) = 0;

    /** The knob. */
    virtual RotaryKnobSlider& getKnob() = 0;

    /** The same knob as a plain slider. */
    virtual juce::Slider& getSlider() = 0;

    //==============================================================================
    /** Gives the knob its slider settings, its film strip and shadow (large: 96 px knob, else
        64 px) and adds the three children. */
    void setupKnob (bool large);

    /** Sets the scale ring, sizes the container to it and centres the knob on it. */
    void setRingImage (juce::Image image);

    void paint (juce::Graphics&) override;

protected:
    juce::ImageComponent ringImage;
    juce::ImageComponent shadowImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryKnobContainerBase)
};
