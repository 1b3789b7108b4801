#include "ui/RotaryKnobContainerBase.h"

#include <ImageData.h>

RotaryKnobContainerBase::RotaryKnobContainerBase()
    : ringImage (juce::String()), shadowImage (juce::String())
{
    ringImage.setImagePlacement (juce::RectanglePlacement::centred);
    shadowImage.setImagePlacement (juce::RectanglePlacement::centred);
}

RotaryKnobContainerBase::~RotaryKnobContainerBase() = default;

//==============================================================================
void RotaryKnobContainerBase::setupKnob (bool large)
{
    auto& knob = getKnob();

    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 50, 15);
    knob.setPopupDisplayEnabled (false, false, nullptr, 2000);
    knob.setVelocityBasedMode (true);
    knob.setVelocityModeParameters (1.0, 1, (double) 0.05f, true, juce::ModifierKeys::ctrlAltCommandModifiers);

    const auto strip = large ? juce::ImageCache::getFromMemory (ImageData::knob96_png, ImageData::knob96_pngSize)
                             : juce::ImageCache::getFromMemory (ImageData::newknob64_png, ImageData::newknob64_pngSize);
    const auto shadow = large ? juce::ImageCache::getFromMemory (ImageData::shadow96_png, ImageData::shadow96_pngSize)
                              : juce::ImageCache::getFromMemory (ImageData::shadow64_png, ImageData::shadow64_pngSize);

    knob.setFilmStrip (strip);

    // The shadow is larger than the knob and falls to its lower right.
    shadowImage.setImage (shadow, juce::RectanglePlacement::centred);
    shadowImage.setBounds (0, 0, shadow.getWidth(), shadow.getHeight());
    shadowImage.setTopLeftPosition (knob.getPosition());

    addAndMakeVisible (ringImage);
    addAndMakeVisible (shadowImage);
    addAndMakeVisible (knob);

    setSize (knob.getWidth(), knob.getHeight());
}

void RotaryKnobContainerBase::setRingImage (juce::Image image)
{
    auto& knob = getKnob();

    ringImage.setImage (image, juce::RectanglePlacement::centred);
    ringImage.setBounds (0, 0, image.getWidth(), image.getHeight());

    setSize (ringImage.getBoundsInParent().getWidth(), ringImage.getBoundsInParent().getHeight());

    knob.setCentrePosition (ringImage.getX() + ringImage.getWidth() / 2, ringImage.getY() + ringImage.getHeight() / 2);
    shadowImage.setTopLeftPosition (knob.getPosition());
}

void RotaryKnobContainerBase::paint (juce::Graphics&)
{
}
