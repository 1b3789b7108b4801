/*
 * Paints a button as a rounded background, its text as the name, and a small downward triangle
 * near the right end. paintButton draws them in that order, so the arrow lies on top of a long
 * name. Font, indents and arrow are derived from the current size at every paint, so no layout is
 * stored.
 */
#include "PresetButton.h"

#include "MainLookAndFeel.h"

PresetButton::PresetButton() = default;

PresetButton::~PresetButton() = default;

juce::Font PresetButton::getNameFont (int buttonHeight)
{
    // Grows with the button up to a height of 20, where 0.8 * 20 reaches the cap of 16.
    return MainLookAndFeel::makeFont (juce::jmin (0.8f * (float) buttonHeight, 16.0f), juce::Font::bold);
}

juce::Path PresetButton::getArrowPath (int width, int height)
{
    // The arrow sits in a square at the right end. For 100 x 20 the centre is x = 80 + 2 + 8 = 90
    // and the top 10 - 2.5 = 7.5, giving a triangle from x 85 to 95 with its tip at y 13.5.
    const auto side = juce::jmin (width, height);
    const auto h = (float) height;
    const auto cx = (float) (width - side) + 2.0f + (float) (juce::jmax (0, side - 4) / 2);
    const auto top = (float) (juce::jmax (0, height - 4) / 2 + 2) - h / 8.0f;

    juce::Path arrow;
    arrow.addTriangle (cx - h / 4.0f, top, cx, top + 0.3f * h, cx + h / 4.0f, top);
    return arrow;
}

void PresetButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    g.setColour (juce::Colour (shouldDrawButtonAsHighlighted ? backgroundOverColour : backgroundColour));
    // Inset by one pixel on each side; the clamp keeps the size from going negative on a tiny
    // button.
    g.fillRoundedRectangle (1.0f, 1.0f, (float) juce::jmax (0, getWidth() - 2), (float) juce::jmax (0, getHeight() - 2), 4.0f);

    drawPresetName (g, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    g.setColour (juce::Colour (shouldDrawButtonAsHighlighted ? arrowOverColour : arrowColour));
    g.fillPath (getArrowPath (getWidth(), getHeight()));
}

void PresetButton::drawPresetName (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto font = getNameFont (getHeight());
    g.setFont (font);

    // Hover or press takes precedence over the half-transparent disabled look.
    if (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown)
        g.setColour (juce::Colour (textOverColour));
    else
        g.setColour (juce::Colour (textColour).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));

    // The indents of the framework's own text buttons, with no side connected to a neighbour.
    const auto w = getWidth();
    const auto h = getHeight();
    const auto yIndent = juce::jmin (4, juce::roundToInt (0.3f * (float) h));
    const auto cornerSize = juce::jmin (w, h) / 2;
    const auto fontHeight = juce::roundToInt (0.6f * font.getHeight());
    // For 100 x 20 with a 16 pixel font this is min (10, 2 + 5) = 7, leaving 86 pixels for the
    // text.
    const auto leftIndent = juce::jmin (fontHeight, 2 + cornerSize / 2);
    const auto rightIndent = juce::jmin (fontHeight, 2 + cornerSize / 2);
    const auto textWidth = w - leftIndent - rightIndent;

    // On a very narrow button the indents can use up the whole width, and then no text is drawn.
    if (textWidth > 0)
        g.drawFittedText (getButtonText(), leftIndent, yIndent, textWidth, h - 2 * yIndent,
                          juce::Justification::left, 2, 0.0f);
}
