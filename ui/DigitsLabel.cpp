/*
 * Turns a label's text into sprite drawing: setDigitsImage derives the glyph sizes from the sheet,
 * setTemplate derives the label's size from those, and paint uses both. The sheet therefore has to
 * be set before the template, or the label gets zero width and height. Painting goes in two
 * passes, the dim template from the left edge and then the live text from the right.
 */
#include "ui/DigitsLabel.h"

#include "ui/MainLookAndFeel.h"

static constexpr int cellsInSheet = 12;
static constexpr int minusCell = 10;
static constexpr int pointCell = 11;
static constexpr int templateDigitCell = 8;
static constexpr float templateOpacity = 0.1f;

DigitsLabel::DigitsLabel()
    : juce::Label ({}, {})
{
}

DigitsLabel::~DigitsLabel() = default;

void DigitsLabel::setDigitsImage (juce::Image image)
{
    digitsImage = image;
    digitWidth = digitsImage.getWidth() / cellsInSheet;
    // A sheet 240 pixels wide gives cells of 20 and a point of 22 / 3 = 7, so the template "88.8"
    // is 67 wide.
    pointWidth = (digitWidth + 2) / 3;
    digitHeight = digitsImage.getHeight();
}

void DigitsLabel::setTemplate (juce::String newTemplate)
{
    templateText = newTemplate;

    auto width = 0;

    for (auto character : templateText)
    {
        if (character == '8')
            width += digitWidth;
        else if (character == '.')
            width += pointWidth;
    }

    setSize (width, digitHeight);
}

// When this returns false, cell and width are left untouched, so the caller has to test the result
// before using them.
bool DigitsLabel::getGlyph (juce::juce_wchar character, int& cell, int& width) const noexcept
{
    if (character >= '0' && character <= '9')
    {
        cell = (int) (character - '0');
        width = digitWidth;
        return true;
    }

    if (character == '-')
    {
        cell = minusCell;
        width = digitWidth;
        return true;
    }

    if (character == '.')
    {
        cell = pointCell;
        width = pointWidth;
        return true;
    }

    return false;
}

void DigitsLabel::drawGlyph (juce::Graphics& g, int cell, int width, int x, int y) const
{
    g.drawImage (digitsImage, x, y, width, digitHeight, cell * digitWidth, 0, width, digitHeight, false);
}

void DigitsLabel::paint (juce::Graphics& g)
{
    if (! digitsImage.isValid())
        return;

    const auto borders = getBorderSize();
    const auto y = borders.getTop();

    // The unlit segments: the template's "8"s and points at a tenth of their opacity.
    g.setColour (juce::Colour (MainLookAndFeel::digitLabelColour).withAlpha (templateOpacity));
    auto x = 0;

    for (auto character : templateText)
    {
        if (character == '8')
        {
            drawGlyph (g, templateDigitCell, digitWidth, x, y);
            x += digitWidth;
        }
        else if (character == '.')
        {
            drawGlyph (g, pointCell, pointWidth, x, y);
            x += pointWidth;
        }
    }

    // The text itself at full opacity, right-aligned, from its last character back.
    g.setColour (juce::Colours::white);
    x = getWidth() - borders.getRight();
    const auto shown = getText();

    // There is no stop at the left edge: text wider than the label runs to negative x and is
    // clipped.
    for (auto i = shown.length(); --i >= 0;)
    {
        auto cell = 0;
        auto width = 0;

        if (! getGlyph (shown[i], cell, width))
            continue;

        x -= width;
        drawGlyph (g, cell, width, x, y);
    }
}
