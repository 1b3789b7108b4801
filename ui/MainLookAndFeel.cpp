/*
 * Draws the widgets of the interface in one dark style: buttons, text editors, bubbles, alerts,
 * popup menus, the corner grip and tooltips. The constructor sets the colours that are looked up
 * by id, while the drawing methods take theirs directly from the class's constants. Fonts are made
 * through makeFont, which several methods share, except for the popup menu's font, which comes
 * from getPopupMenuFont. The methods keep no state between calls, so each result depends on the
 * arguments and the component passed in.
 */
#include "MainLookAndFeel.h"

MainLookAndFeel::MainLookAndFeel()
{
    // Both button states share one face colour; a toggled text button is told apart by its text
    // colour in drawButtonText.
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (buttonFaceColour));
    setColour (juce::TextButton::buttonColourId, juce::Colour (buttonFaceColour));
    setColour (juce::ComboBox::outlineColourId, juce::Colour (outlineColour));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xffdddddd));
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffeeeeee));
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff7f5200));
    setColour (juce::Label::textColourId, juce::Colour (0xfff0f0f0));
}

juce::Font MainLookAndFeel::makeFont (float height, int styleFlags, const juce::String& typefaceName)
{
    // An empty name means the look-and-feel's default sans-serif face, which juce::Font (height, style)
    // already resolves to; its metrics are the framework's one (legacy) kind.
    if (typefaceName.isEmpty())
        return juce::Font (height, styleFlags);

    return juce::Font (typefaceName, height, styleFlags);
}

//==============================================================================
void MainLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                            bool shouldDrawButtonAsHighlighted, bool)
{
    const auto bounds = button.getLocalBounds().toFloat();
    constexpr auto cornerSize = 8.0f;

    // Pressing does not change the face: only hovering does.
    g.setColour (juce::Colour (shouldDrawButtonAsHighlighted ? buttonFaceOverColour : buttonFaceColour));
    g.fillRoundedRectangle (bounds, cornerSize);

    g.setColour (juce::Colour (outlineColour));
    // The stroke is centred on the component's edge, so its outer half is clipped.
    g.drawRoundedRectangle (bounds, cornerSize, 1.0f);
}

juce::Font MainLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // The text grows with the button up to a height of 20, where 0.8 times the height reaches the
    // cap of 16; a button 15 high gets 12.
    return makeFont (juce::jmin ((float) buttonHeight * 0.8f, 16.0f), juce::Font::plain);
}

void MainLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = getTextButtonFont (button, button.getHeight());
    g.setFont (font);

    const auto colour = juce::Colour (button.getToggleState() ? orangeAccentColour : buttonTextColour);
    // Disabled buttons keep their toggle colour at half opacity.
    g.setColour (colour.withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    const auto w = button.getWidth();
    const auto h = button.getHeight();
    // For an unconnected button of 80 x 24 the font is 16 high, yIndent is 4, cornerSize 12 and
    // fontHeight 10; both side indents are then 2 + 12 / 2 = 8, leaving 64 x 16 for the text. A
    // side connected to a neighbour is indented by 2 + 12 / 4 = 5 instead.
    const auto yIndent = juce::jmin (4, juce::roundToInt ((float) h * 0.3f));
    const auto cornerSize = juce::jmin (w, h) / 2;
    const auto fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    const auto leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const auto rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const auto textWidth = w - leftIndent - rightIndent;

    // The indents can use up a very narrow button, which then shows no text.
    if (textWidth > 0)
        g.drawFittedText (button.getButtonText(), leftIndent, yIndent, textWidth, h - 2 * yIndent,
                          juce::Justification::centred, 2);
}

//==============================================================================
void MainLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int, int, juce::TextEditor& editor)
{
    // The same inset and corner radius as in drawTextEditorOutline, so that the fill ends on the
    // outline; change them together.
    const auto area = editor.getLocalBounds().reduced (1).toFloat();

    g.setColour (juce::Colour (editorBackgroundColour));
    g.fillRoundedRectangle (area, 4.0f);
}

void MainLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int, int, juce::TextEditor& editor)
{
    if (! editor.isEnabled())
        return;

    // Passing true also counts focus held by a child of the editor. A read-only editor keeps the
    // grey outline even when focused.
    const auto focused = editor.hasKeyboardFocus (true) && ! editor.isReadOnly();
    g.setColour (juce::Colour (focused ? orangeAccentColour : greyOutlineColour));
    g.drawRoundedRectangle (editor.getLocalBounds().reduced (1).toFloat(), 4.0f, 1.0f);
}

//==============================================================================
void MainLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent&,
                                  const juce::Point<float>& tip, const juce::Rectangle<float>& body)
{
    juce::Path path;
    // The half-pixel inset keeps the one-pixel outline of the body within its bounds, and the
    // union with the tip gives the arrow room to reach it. The arrow's base shrinks with small
    // bubbles: a 60 x 24 body gives min (15, 12, 4.8) = 4.8.
    path.addBubble (body.reduced (0.5f), body.getUnion ({ tip.x, tip.y, 1.0f, 1.0f }), tip, 5.0f,
                    juce::jmin (15.0f, body.getWidth() * 0.2f, body.getHeight() * 0.2f));

    g.setColour (juce::Colour (popupBackgroundColour).withAlpha (0.7f));
    g.fillPath (path);

    g.setColour (juce::Colour (outlineColour));
    g.strokePath (path, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

//==============================================================================
juce::AlertWindow* MainLookAndFeel::createAlertWindow (const juce::String& title, const juce::String& message,
                                                       const juce::String& button1, const juce::String& button2,
                                                       const juce::String& button3, juce::MessageBoxIconType iconType,
                                                       int numButtons, juce::Component* associatedComponent)
{
    // The basic layout, without the extra margins that LookAndFeel_V4 adds around it.
    return juce::LookAndFeel_V2::createAlertWindow (title, message, button1, button2, button3,
                                                    iconType, numButtons, associatedComponent);
}

void MainLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                    const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    g.setColour (juce::Colour (alertBackgroundColour));
    g.fillRect (alert.getLocalBounds());

    // Half a button height, 15 here, is the top margin of both the icon and the text.
    const auto half = getAlertWindowButtonHeight() / 2;
    auto indent = 0;

    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        drawAlertIcon (g, alert.getAlertType(),
                       juce::Rectangle<int> (textArea.getX() + 15, textArea.getY() + half, 50, 50).toFloat());
        // The icon's 15 pixel margin and its width of 50, plus another 15 between icon and text.
        indent = 80;
    }

    // The layout carries its own text colour.
    textLayout.draw (g, juce::Rectangle<int> (textArea.getX() + indent, textArea.getY() + half,
                                              juce::jmax (0, textArea.getWidth() - indent),
                                              juce::jmax (0, textArea.getHeight() - half))
                            .toFloat());
}

// Builds shape and symbol in one path so that a single fill draws both. The warning type gets a
// triangle with "!"; the others get a circle, with "i" for information and "?" for the rest.
void MainLookAndFeel::drawAlertIcon (juce::Graphics& g, juce::MessageBoxIconType type, juce::Rectangle<float> square)
{
    juce::Path icon;
    juce::GlyphArrangement glyph;
    const auto serif = juce::Font::getDefaultSerifFontName();

    if (type == juce::MessageBoxIconType::WarningIcon)
    {
        // The apex is at a fixed 25 from the left, which is the middle only for a square 50 wide,
        // the size drawAlertBox passes.
        icon.addTriangle (square.getX() + 25.0f, square.getY(),
                          square.getRight(), square.getBottom(),
                          square.getX(), square.getBottom());
        icon = icon.createPathWithRoundedCorners (8.0f);
        // The smaller size and the bottom alignment put the mark in the wide part of the triangle.
        glyph.addFittedText (makeFont (square.getHeight() * 0.85f, juce::Font::bold, serif), "!",
                             square.getX(), square.getY(), square.getWidth(), square.getHeight(),
                             juce::Justification::centredBottom, 1);
        g.setColour (juce::Colour (warningIconColour));
    }
    else
    {
        icon.addEllipse (square);
        glyph.addFittedText (makeFont (square.getHeight(), juce::Font::bold, serif),
                             type == juce::MessageBoxIconType::InfoIcon ? "i" : "?",
                             square.getX(), square.getY(), square.getWidth(), square.getHeight(),
                             juce::Justification::centred, 1);
        g.setColour (juce::Colour (infoIconColour));
    }

    // Even-odd filling cuts the glyph out of the shape.
    glyph.createPath (icon);
    // The winding rule belongs to the whole path and is applied when it is filled, so setting it
    // once after the glyph is added covers both outlines.
    icon.setUsingNonZeroWinding (false);
    g.fillPath (icon);
}

// drawAlertBox also derives its top margin from this, so a new value moves the alert's icon and
// text as well.
int MainLookAndFeel::getAlertWindowButtonHeight()
{
    return 30;
}

//==============================================================================
void MainLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (juce::Colour (popupBackgroundColour));

    g.setColour (juce::Colour (outlineColour));
    g.drawRect (0, 0, width, height, 1);
}

// Works by cutting pieces off the rectangle r: the icon column from the left, then a margin and
// the submenu arrow from the right. The order of the steps therefore decides where each part
// lands.
void MainLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                         bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                         bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                                         const juce::Drawable* icon, const juce::Colour*)
{
    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        // Centres the one-pixel line: in an area 9 high, 4 rows are removed, the line takes the
        // fifth and 4 remain below.
        r.removeFromTop (juce::roundToInt ((float) r.getHeight() * 0.5f - 0.5f));

        g.setColour (juce::Colour (menuTextColour).withAlpha (0.5f));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    auto r = area.reduced (1);
    // The accent colour is for the arrow and the shortcut text. Unlike the text colour, it is not
    // dimmed for inactive items.
    auto accentColour = juce::Colour (greyAccentColour);
    auto textColour = juce::Colour (menuTextColour).withMultipliedAlpha (isActive ? 1.0f : 0.5f);

    // Inactive items show no highlight even when the mouse is over them.
    if (isActive && isHighlighted)
    {
        const auto face = juce::Rectangle<int> (r.getX() + 2, r.getY(), juce::jmax (0, r.getWidth() - 4), r.getHeight())
                              .toFloat();
        g.setColour (juce::Colour (highlightedItemColour));
        g.fillRoundedRectangle (face, 4.0f);
        g.setColour (juce::Colour (outlineColour));
        g.drawRoundedRectangle (face, 4.0f, 1.0f);

        textColour = accentColour = juce::Colour (highlightedTextColour);
    }

    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

    auto font = getPopupMenuFont();
    // An item 26 high leaves r 24 high, which limits the font to about 18.5 and makes the icon
    // column 18 wide.
    const auto maxFontHeight = (float) r.getHeight() / 1.3f;

    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);

    g.setFont (font);

    // Taken off for every item, with or without an icon or tick, so that the texts of items of
    // equal height without icons line up.
    const auto iconArea = r.removeFromLeft (juce::roundToInt (maxFontHeight)).toFloat();

    // An icon takes precedence over the tick, so a ticked item with an icon shows no dot.
    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
        r.removeFromLeft (juce::roundToInt (maxFontHeight * 0.5f));
    }
    else if (isTicked)
    {
        const auto diameter = juce::jmin (iconArea.getWidth(), iconArea.getHeight()) / 2.0f;
        g.setColour (juce::Colour (orangeAccentColour));
        g.fillEllipse (iconArea.withSizeKeepingCentre (diameter, diameter));
    }

    g.setColour (textColour);
    r.removeFromRight (juce::jmin (3, r.getWidth()));
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    // The arrow's space is taken after the text has been laid out, so a long text may run under it.
    if (hasSubMenu)
    {
        g.setColour (accentColour);
        // The call also shortens r, so the shortcut text drawn next ends to the left of the arrow.
        drawSubMenuArrow (g, r);
    }

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        shortcutFont.setHeight (shortcutFont.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);

        g.setColour (accentColour);
        g.setFont (shortcutFont);
        // The last argument cuts a shortcut that is too long with an ellipsis.
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

// Takes r by reference and removes the arrow's column from its right side. The arrow is sized from
// the menu font at its full height, not from the font that the item may have shrunk. With an
// ascent of 15 the triangle is 9 high and 5.4 wide, in a column of 9 pixels.
void MainLookAndFeel::drawSubMenuArrow (juce::Graphics& g, juce::Rectangle<int>& r)
{
    const auto arrowH = 0.6f * getPopupMenuFont().getAscent();
    const auto x = (float) r.removeFromRight (juce::jmin (r.getWidth(), (int) arrowH)).getX();
    const auto cy = (float) (r.getY() + r.getHeight() / 2);

    juce::Path arrow;
    arrow.addTriangle (x, cy - arrowH * 0.5f, x + arrowH * 0.6f, cy, x, cy + arrowH * 0.5f);
    g.fillPath (arrow);
}

void MainLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                  const juce::String& sectionName)
{
    g.setFont (getPopupMenuFont());
    g.setColour (juce::Colour (menuTextColour));
    // The text starts 12 from the left, stops 4 short of the right edge and sits on the line at
    // 0.8 of the height: a header 30 high uses its top 24 pixels.
    g.drawFittedText (sectionName, area.getX() + 12, area.getY(), juce::jmax (0, area.getWidth() - 16),
                      (int) ((float) area.getHeight() * 0.8f), juce::Justification::bottomLeft, 1);
}

void MainLookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    const auto background = juce::Colour (popupBackgroundColour);
    const auto w = (float) width;
    const auto h = (float) height;
    // The strip is opaque at the menu's outer edge and fades towards the items, so they seem to
    // slide under it.
    const auto opaqueY = isScrollUpArrow ? 0.0f : h;
    const auto clearY = isScrollUpArrow ? h : 0.0f;

    g.setGradientFill (juce::ColourGradient (background, 0.0f, opaqueY, background.withAlpha (0.0f), 0.0f, clearY, false));
    g.fillRect (0, 0, width, height);

    // y1 is the triangle's base and y2 its tip. In a strip 20 high, the up arrow has its base at
    // 12 and its tip at 6; the down arrow swaps the two.
    const auto y1 = h * (isScrollUpArrow ? 0.6f : 0.3f);
    const auto y2 = h * (isScrollUpArrow ? 0.3f : 0.6f);

    juce::Path arrow;
    arrow.addTriangle (w / 2.0f - 0.3f * h, y1, w / 2.0f + 0.3f * h, y1, w / 2.0f, y2);

    g.setColour (juce::Colour (highlightedTextColour));
    g.fillPath (arrow);
}

//==============================================================================
juce::Font MainLookAndFeel::getSliderPopupFont (juce::Slider&)
{
    return makeFont (18.0f, juce::Font::plain);
}

//==============================================================================
void MainLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool, bool)
{
    const auto width = (float) w;
    const auto height = (float) h;
    const auto thickness = juce::jmin (width, height) * 0.05f;

    // Seven line pairs growing more opaque towards the corner; the first is invisible.
    for (auto i = 0.0f; i < 1.0f; i += 0.15f)
    {
        // withAlpha replaces the colour's own opacity. The last step, at about 0.9, reaches 0.45.
        g.setColour (juce::Colour (resizerLightColour).withAlpha (i * 0.5f));
        // On a 20 x 20 grip, the step at 0.3 runs from (6, 21) to (21, 6); the extra pixel carries
        // the line's ends past the edges, where they are clipped.
        g.drawLine (width * i, height + 1.0f, width + 1.0f, height * i, thickness);

        g.setColour (juce::Colour (resizerDarkColour).withAlpha (i * 0.5f));
        // Shifted by one line thickness, the dark line lies alongside the light one.
        g.drawLine (width * i + thickness, height + 1.0f, width + 1.0f, height * i + thickness, thickness);
    }
}

//==============================================================================
void MainLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setColour (juce::Colour (tooltipBackgroundColour));
    g.fillRect (0, 0, width, height);

    g.setColour (juce::Colour (greyOutlineColour));
    g.drawRect (0, 0, width, height, 1);

    juce::AttributedString string;
    string.setJustification (juce::Justification::centred);
    // The text colour travels with the string, so the outline colour still set on g does not
    // affect it.
    string.append (text, makeFont (13.0f, juce::Font::plain), juce::Colour (darkTextColour));

    juce::TextLayout layout;
    // Lines wrap at 400 at the widest and are evened out in length; the huge height puts no
    // practical limit on their number.
    layout.createLayoutWithBalancedLineLengths (string, 400.0f, 10000000.0f);
    layout.draw (g, juce::Rectangle<int> (width, height).toFloat());
}
