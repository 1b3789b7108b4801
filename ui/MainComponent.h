#pragma once

#include "ui/DryModuleComponent.h"
#include "ui/LevelMeter.h"
#include "ui/RotaryKnobContainer.h"
#include "ui/ShifterModuleComponent.h"
#include "ui/ToggleSwitchButtonContainer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

/**
    The editor's main panel, everything below the tool bar: the background, the input and output
    level knobs with their meters, the mono switch, the feedback and link switches, and the
    dry and two shifter module panels.

    It is laid out in panel pixels on the 1574 x 326 background and shown by the editor through
    a 2/3 transform. Its size does not depend on the bounds its owner gives it.
*/
class MainComponent : public juce::Component
{
public:
    explicit MainComponent (juce::AudioProcessorValueTreeState& state);
    ~MainComponent() override;

    /** Gives the meters their levels in dB and repaints them (and nothing else). */
    void setMeterLevels (float inputLeft, float inputRight, float outputLeft, float outputRight);

    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int panelWidth = 1574;

private:
    RotaryKnobContainer<RotaryKnobSlider> inputKnob;
    RotaryKnobContainer<RotaryKnobSlider> outputKnob;
    juce::ImageComponent backgroundComponent;
    juce::ImageComponent inputCaption;
    juce::ImageComponent outputCaption;
    juce::ImageComponent shiftersLinkCaption;
    juce::ImageComponent stereoFeedbackCaption;
    ToggleSwitchButtonContainer monoSwitch;
    ToggleSwitchButtonContainer linkSwitch;
    ToggleSwitchButtonContainer revLinkSwitch;
    ToggleSwitchButtonContainer panLinkSwitch;
    ToggleSwitchButtonContainer pingPongSwitch;
    ToggleSwitchButtonContainer fbBothSwitch;
    LevelMeter inputMeter;
    LevelMeter outputMeter;

    juce::AudioProcessorValueTreeState::SliderAttachment inputLevelAttachment;
    juce::AudioProcessorValueTreeState::SliderAttachment outputLevelAttachment;
    juce::AudioProcessorValueTreeState::ButtonAttachment monoAttachment;
    juce::AudioProcessorValueTreeState::ButtonAttachment linkAttachment;
    juce::AudioProcessorValueTreeState::ButtonAttachment revLinkAttachment;
    juce::AudioProcessorValueTreeState::ButtonAttachment panLinkAttachment;
    juce::AudioProcessorValueTreeState::ButtonAttachment pingPongAttachment;
    juce::AudioProcessorValueTreeState::ButtonAttachment fbBothAttachment;

    std::unique_ptr<DryModuleComponent> dryPanel;
    std::vector<std::unique_ptr<ShifterModuleComponent>> shifterPanels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
