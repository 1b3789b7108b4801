#pragma once

#include "ui/DelayKnobSlider.h"
#include "ui/PitchDisplay.h"
#include "ui/PitchKnobSlider.h"
#include "ui/RotaryKnobContainer.h"
#include "ui/ToggleSwitchButtonContainer.h"

#include <juce_audio_processors/juce_audio_processors.h>

/**
    The panel of one shifter module (1 or 2): seven knobs (pitch, delay, wet level, wet pan,
    feedback, high cut, LFO), the micro-pitch, vintage, flange and off switches, the knob
    captions and the pitch display, bound to the module's parameters ("pitch1" ... "off2").

    The pitch display shows the pitch as a ratio and in cents and follows the pitch knob, the
    micro-pitch switch and the off switch (an off module shows empty lines), whether the change
    comes from the mouse, the host or a preset. The panel is 506 x 326 panel pixels and lays
    itself out once; its owner places it. It draws nothing itself.
*/
class ShifterModuleComponent : public juce::Component,
                               private juce::Slider::Listener,
                               private juce::Button::Listener
{
public:
    ShifterModuleComponent (juce::AudioProcessorValueTreeState& state, int index);
    ~ShifterModuleComponent() override;

    /** Shows the pitch knob's value as a ratio and in cents, as the micro-pitch switch says,
        and makes the pitch knob snap to 5-cent steps only outside micro-pitch mode. */
    void updatePitchDisplay();

    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int panelWidth = 506;
    static constexpr int panelHeight = 326;

private:
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;

    void layOut();

    RotaryKnobContainer<PitchKnobSlider> pitchKnob { true };
    RotaryKnobContainer<DelayKnobSlider> delayKnob { true };
    RotaryKnobContainer<RotaryKnobSlider> wetLevelKnob;
    RotaryKnobContainer<RotaryKnobSlider> wetPanKnob;
    RotaryKnobContainer<RotaryKnobSlider> feedbackKnob;
    RotaryKnobContainer<RotaryKnobSlider> hicutKnob;
    RotaryKnobContainer<RotaryKnobSlider> lfoKnob;
    ToggleSwitchButtonContainer microSwitch;
    ToggleSwitchButtonContainer vintageSwitch;
    ToggleSwitchButtonContainer flangeSwitch;
    juce::ImageComponent pitchCaption;
    juce::ImageComponent delayCaption;
    juce::ImageComponent levelCaption;
    juce::ImageComponent panCaption;
    juce::ImageComponent feedbackCaption;
    juce::ImageComponent hicutCaption;
    juce::ImageComponent lfoCaption;
    PitchDisplay pitchDisplay;
    ToggleSwitchButtonContainer offSwitch;

    // Last, so that they are destroyed before the controls they bind.
    juce::AudioProcessorValueTreeState::SliderAttachment pitchAttachment;
    juce::AudioProcessorValueTreeState::SliderAttachment delayAttachment;
    juce::AudioProcessorValueTreeState::SliderAttachment wetLevelAttachment;
    juce::AudioProcessorValueTreeState::SliderAttachment wetPanAttachment;
    juce::AudioProcessorValueTreeState::SliderAttachment feedbackAttachment;
    juce::AudioProcessorValueTreeState::SliderAttachment hicutAttachment;
    juce::AudioProcessorValueTreeState::SliderAttachment lfoAttachment;
    juce::AudioProcessorValueTreeState::ButtonAttachment microAttachment;
    juce::AudioProcessorValueTreeState::ButtonAttachment vintageAttachment;
    juce::AudioProcessorValueTreeState::ButtonAttachment flangeAttachment;
    juce::AudioProcessorValueTreeState::ButtonAttachment offAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShifterModuleComponent)
};
