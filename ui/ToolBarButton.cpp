/*
 * Paints one frame of a shared icon strip, tinted by the button's state; the setters repaint only
 * on a real change, so callers may repeat a value freely.
 */
#include "ToolBarButton.h"

#include <ImageData.h>

ToolBarButton::ToolBarButton()
    : juce::Button ({}),
      iconStrip (juce::ImageCache::getFromMemory (ImageData::toolbar_png, ImageData::toolbar_pngSize))
{
}

ToolBarButton::~ToolBarButton() = default;

void ToolBarButton::setIconIndex (int newIndex)
{
    if (iconIndex == newIndex)
        return;

    iconIndex = newIndex;
    repaint();
}

void ToolBarButton::setToggled (bool shouldBeToggled)
{
    if (toggled == shouldBeToggled)
        return;

    toggled = shouldBeToggled;
    repaint();
}

// The first match wins: disabled, pressed, under the mouse, then marked. A marked button under the
// mouse is therefore light, not green.
juce::Colour ToolBarButton::getIconColour (bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) const
{
    if (! isEnabled())
        return juce::Colour (normalColour).withAlpha (disabledAlpha);

    if (shouldDrawButtonAsDown)
        return juce::Colour (downColour);

    if (shouldDrawButtonAsHighlighted)
        return juce::Colour (overColour);

    return juce::Colour (toggled ? toggledColour : normalColour);
}

void ToolBarButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    if (iconStrip.isNull())
        return;

    g.setColour (getIconColour (shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown));

    // The frames are squares as wide as the strip, stacked from the top; the last argument paints
    // the frame's alpha channel in the current colour.
    const auto side = iconStrip.getWidth();
    // With a strip 40 pixels wide, frame 5 starts at y = 200. The target leaves a one-pixel
    // margin, so a 22-pixel button shows a 20-pixel icon.
    g.drawImage (iconStrip, 1, 1, getWidth() - 2, getHeight() - 2, 0, side * iconIndex, side, side, true);
}
