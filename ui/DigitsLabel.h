#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A label that draws its text with seven-segment digit sprites, right-aligned, over a dim
    template of all-lit segments ("8" and "." of the template text).

    The sprite sheet has 12 cells side by side: the digits 0 to 9, "-" and "."; the point uses
    only the left (cell width + 2) / 3 pixels of its cell. Other characters of the text are skipped
    without leaving a gap. The text is set with setText (without notification).
*/
class DigitsLabel : public juce::Label
{
public:
    DigitsLabel();
    ~DigitsLabel() override;

    /** The sprite sheet; the cell sizes follow from it (a null image gives zero sizes). */
    void setDigitsImage (juce::Image image);

    /** The dim template; sizes the label to it, keeping its position. */
    void setTemplate (juce::String newTemplate);

    void paint (juce::Graphics&) override;

private:
    /** The sprite cell and width of a character, or false for a character without a sprite. */
    bool getGlyph (juce::juce_wchar character, int& cell, int& width) const noexcept;
    void drawGlyph (juce::Graphics&, int cell, int width, int x, int y) const;

    juce::Image digitsImage;
    int digitWidth = 0;
    int pointWidth = 0;
    int digitHeight = 0;
    juce::String templateText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DigitsLabel)
};
