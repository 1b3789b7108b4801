#pragma once

#include "ui/ToggleSwitchButton.h"

/**
    A switch with its caption image above, below, right or left of it. The container sizes itself
    around both when it gets its caption; its owner only places it. It draws nothing itself.
*/
class ToggleSwitchButtonContainer : public juce::Component
{
public:
    /** Where the caption goes relative to the switch. */
    enum LabelPosition
    {
        above = 0,
        below = 1,
        right = 2,
        left = 3
    };

    ToggleSwitchButtonContainer();
    ~ToggleSwitchButtonContainer() override;

    /** The switch, for the panels' button attachments. */
    ToggleSwitchButton& getButton() noexcept { return button; }

    /** Registers a listener on the switch (null is ignored, a listener is added once). */
    void addListener (juce::Button::Listener* listener);

    /** Gives the caption its image and lays the switch and caption out; the container keeps its
        position. A position outside the four sets the caption's image and size only. */
    void setLabelImage (juce::Image image, LabelPosition position);

    void paint (juce::Graphics&) override;

private:
    ToggleSwitchButton button;
    juce::ImageComponent label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleSwitchButtonContainer)
};
