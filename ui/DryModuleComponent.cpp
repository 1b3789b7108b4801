/*
 * Builds a two-knob panel whose size follows from its contents rather than from its owner. The
 * constructor loads the images and gives the captions their sizes, then calls resized, which
 * places the knobs first, centres the captions over them and finally sets the panel's own size.
 */
#include "DryModuleComponent.h"

#include "ui/KnobTexts.h"

#include <ImageData.h>

namespace
{
    constexpr int knobLeft = 12;
    constexpr int knobTopBelowCaption = 24;
    constexpr int rightMargin = 12;
    constexpr int bottomMargin = 21;

    void showCaption (juce::ImageComponent& caption, const juce::Image& image)
    {
        caption.setImage (image, juce::RectanglePlacement::centred);
    }
}

DryModuleComponent::DryModuleComponent (juce::AudioProcessorValueTreeState& state)
    : dryLevelAttachment (state, "dryLvl", dryLevelKnob.knob),
      dryPanAttachment (state, "dryPan", dryPanKnob.knob)
{
    showCaption (levelCaption, juce::ImageCache::getFromMemory (ImageData::labellevel_png, ImageData::labellevel_pngSize));
    showCaption (panCaption, juce::ImageCache::getFromMemory (ImageData::labelpan_png, ImageData::labelpan_pngSize));

    dryLevelKnob.setRingImage (juce::ImageCache::getFromMemory (ImageData::gradlevel64_png, ImageData::gradlevel64_pngSize));
    dryPanKnob.setRingImage (juce::ImageCache::getFromMemory (ImageData::gradpan64_png, ImageData::gradpan64_pngSize));

    for (auto* caption : { &levelCaption, &panCaption })
    {
        caption->setBounds (0, 0, caption->getImage().getWidth(), caption->getImage().getHeight());
        addAndMakeVisible (*caption);
    }

    // A SliderAttachment installs its own text function when it is constructed, so this assignment
    // has to come after the attachments, here in the constructor body.
    dryPanKnob.knob.textFromValueFunction = panValueToText;
    dryLevelKnob.knob.setTextValueSuffix (" dB");

    addAndMakeVisible (dryLevelKnob);
    addAndMakeVisible (dryPanKnob);

    resized();
}

DryModuleComponent::~DryModuleComponent() = default;

void DryModuleComponent::paint (juce::Graphics&)
{
}

void DryModuleComponent::resized()
{
    // With captions 20 high, h is 10: the knobs start at 44 and the captions, centred at 34, fill
    // 24 to 44, right on top of them.
    const auto h = levelCaption.getHeight() / 2;

    dryPanKnob.setTopLeftPosition (knobLeft, 2 * h + knobTopBelowCaption);
    dryLevelKnob.setTopLeftPosition (dryPanKnob.getRight(), dryPanKnob.getY());

    levelCaption.setCentrePosition (dryLevelKnob.getBounds().getCentreX(), dryPanKnob.getY() - h);
    panCaption.setCentrePosition (dryPanKnob.getBounds().getCentreX(), dryPanKnob.getY() - h);

    // A changed size makes the framework call resized again; that pass computes the same size, so
    // the recursion ends there.
    setSize (dryLevelKnob.getRight() + rightMargin, dryLevelKnob.getBottom() + bottomMargin);
}

void DryModuleComponent::sliderValueChanged (juce::Slider*)
{
}
