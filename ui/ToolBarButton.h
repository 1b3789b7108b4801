#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A square icon button of the tool bar: one frame of the tool-bar icon strip, painted as a mask in
    the colour of the button's state (grey, green while marked, light under the mouse, orange while
    pressed, faint while disabled).
*/
class ToolBarButton : public juce::Button
{
public:
    /** Icon colours. */
    static constexpr juce::uint32 normalColour = 0xffa0a0a0;
    static constexpr juce::uint32 toggledColour = 0xff46ca36;
    static constexpr juce::uint32 overColour = 0xffeeeeee;
    static constexpr juce::uint32 downColour = 0xffffa500;
    static constexpr float disabledAlpha = 0.3f;

    ToolBarButton();
    ~ToolBarButton() override;

    /** The frame of the icon strip to draw; repaints when it changes. */
    void setIconIndex (int newIndex);
    int getIconIndex() const noexcept   { return iconIndex; }

    /** The tool bar's own selected mark (not the button's toggle state); repaints when it changes. */
    void setToggled (bool shouldBeToggled);
    bool isToggled() const noexcept     { return toggled; }

    /** The colour the icon is painted in for these states. */
    juce::Colour getIconColour (bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) const;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Image iconStrip;
    juce::int32 iconIndex = 0;
    bool toggled = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolBarButton)
};
