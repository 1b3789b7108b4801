#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The tool bar's wide button that shows the current preset's name, with a small arrow at its right
    end that says a menu drops down from it. */
class PresetButton : public juce::TextButton
{
public:
    static constexpr juce::uint32 backgroundColour = 0xff121212;
    static constexpr juce::uint32 backgroundOverColour = 0xff282828;
    static constexpr juce::uint32 textColour = 0xffbf9c28;
    static constexpr juce::uint32 textOverColour = 0xffffa500;
    static constexpr juce::uint32 arrowColour = 0xffa0a0a0;
    static constexpr juce::uint32 arrowOverColour = 0xfff0f0f0;

    PresetButton();
    ~PresetButton() override;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The name's font for this button height: bold, 0.8 of the height but at most 16 pixels. */
    static juce::Font getNameFont (int buttonHeight);

    /** The corners of the drop-down arrow for a button of this size. */
    static juce::Path getArrowPath (int width, int height);

private:
    void drawPresetName (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetButton)
};
