#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    An on/off switch drawn from a strip of three frames side by side: off, on, pressed.
    It sizes itself to one frame (44 x 26).
*/
class ToggleSwitchButton : public juce::ToggleButton
{
public:
    ToggleSwitchButton();
    ~ToggleSwitchButton() override;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Image switchImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleSwitchButton)
};
