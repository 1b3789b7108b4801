#include "ui/ToggleSwitchButton.h"

#include <ImageData.h>

static constexpr int framesInStrip = 3;
static constexpr int offFrame = 0;
static constexpr int onFrame = 1;
static constexpr int pressedFrame = 2;

ToggleSwitchButton::ToggleSwitchButton()
    : juce::ToggleButton (juce::String()),
      switchImage (juce::ImageCache::getFromMemory (ImageData::rect_togglebutton_png,
                                                    ImageData::rect_togglebutton_pngSize))
{
    setSize (switchImage.getWidth() / framesInStrip, switchImage.getHeight());
}

ToggleSwitchButton::~ToggleSwitchButton() = default;

void ToggleSwitchButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    if (! switchImage.isValid())
        return;

    const auto frameWidth = switchImage.getWidth() / framesInStrip;
    const auto frame = shouldDrawButtonAsDown ? pressedFrame : (getToggleState() ? onFrame : offFrame);

    g.drawImage (switchImage, 0, 0, getWidth(), getHeight(),
                 frame * frameWidth, 0, frameWidth, switchImage.getHeight(), false);
}
