#pragma once

#include "ui/RotaryKnobContainer.h"

#include <juce_audio_processors/juce_audio_processors.h>

/**
    The dry module panel: the dry level and dry pan knobs with their captions, bound to
    "dryLvl" and "dryPan". It lays itself out and ends at 212 x 155 panel pixels; its owner
    places it. It draws nothing itself.
*/
class DryModuleComponent : public juce::Component,
                           private juce::Slider::Listener
{
public:
    explicit DryModuleComponent (juce::AudioProcessorValueTreeState& state);
    ~DryModuleComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void sliderValueChanged (juce::Slider*) override;

    RotaryKnobContainer<RotaryKnobSlider> dryLevelKnob;
    RotaryKnobContainer<RotaryKnobSlider> dryPanKnob;
    juce::ImageComponent levelCaption;
    juce::ImageComponent panCaption;

    // Last, so that they are destroyed before the knobs they bind.
    juce::AudioProcessorValueTreeState::SliderAttachment dryLevelAttachment;
    juce::AudioProcessorValueTreeState::SliderAttachment dryPanAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DryModuleComponent)
};
