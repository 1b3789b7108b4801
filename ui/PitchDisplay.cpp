/*
 * Shows a pitch as two lines of digits over a background picture, leaving the drawing to child
 * components. The constructor fixes layout and size once; later calls only change the label texts,
 * which setValues fills or blanks according to the flag that setActive stored.
 */
#include "ui/PitchDisplay.h"

#include <ImageData.h>

PitchDisplay::PitchDisplay()
    : background (juce::String())
{
    const auto backgroundImage = juce::ImageCache::getFromMemory (ImageData::displayBackground_png,
                                                                  ImageData::displayBackground_pngSize);
    background.setImage (backgroundImage, juce::RectanglePlacement::centred);
    background.setBounds (0, 0, backgroundImage.getWidth(), backgroundImage.getHeight());

    ratioLabel.setBorderSize ({});
    centsLabel.setBorderSize ({});
    ratioLabel.setDigitsImage (juce::ImageCache::getFromMemory (ImageData::digitsred32_png, ImageData::digitsred32_pngSize));
    centsLabel.setDigitsImage (juce::ImageCache::getFromMemory (ImageData::digitsred26_png, ImageData::digitsred26_pngSize));

    addAndMakeVisible (background);
    addAndMakeVisible (centsLabel);
    addAndMakeVisible (ratioLabel);

    ratioLabel.setTemplate ("8.888");
    centsLabel.setTemplate ("88888");

    ratioLabel.setTopLeftPosition (ratioX, ratioY);
    // Right-aligns the cents under the ratio. The position is worked out from the current bounds
    // of both labels, so this must stay after everything that sizes or moves them.
    centsLabel.setTopLeftPosition (ratioLabel.getRight() - centsLabel.getWidth(), ratioLabel.getBottom() + lineGap);

    setSize (backgroundImage.getWidth(), backgroundImage.getHeight());
}

PitchDisplay::~PitchDisplay() = default;

void PitchDisplay::setValues (float ratio, int cents)
{
    if (active)
    {
        // Three decimals fit the "8.888" template: 1.5 is written as 1.500.
        ratioLabel.setText (juce::String (ratio, 3), juce::dontSendNotification);
        centsLabel.setText (juce::String (cents), juce::dontSendNotification);
    }
    else
    {
        ratioLabel.setText ({}, juce::dontSendNotification);
        centsLabel.setText ({}, juce::dontSendNotification);
    }
}

void PitchDisplay::setActive (bool shouldBeActive)
{
    active = shouldBeActive;
}

// Nothing to draw here, since the background child covers the whole component.
void PitchDisplay::paint (juce::Graphics&)
{
}
