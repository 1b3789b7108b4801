#include "ShifterModuleComponent.h"

#include "ui/KnobTexts.h"

#include <ImageData.h>

#include <cmath>

namespace
{
    constexpr int knobRowGapBelowDelay = 12;
    constexpr int delayKnobLeft = 12;
    constexpr int delayKnobTopBelowCaption = 21;
    constexpr int pitchKnobRight = 494;
    constexpr int switchRowGapBelowDisplay = 4;
    constexpr int switchSpacing = 2;
    constexpr int switchRowOffset = 6;
    constexpr int feedbackKnobIndent = 6;
    constexpr int pitchCaptionRaise = 6;

    /** Cents per unit of the pitch parameter: one octave, or 50 cents in micro-pitch mode. */
    constexpr float centsPerOctave = 1200.0f;
    constexpr float centsPerMicroUnit = 50.0f;

    juce::String parameterId (const char* word, int index)
    {
        return juce::String (word) + juce::String (index);
    }
}

ShifterModuleComponent::ShifterModuleComponent (juce::AudioProcessorValueTreeState& state, int index)
    : pitchAttachment (state, parameterId ("pitch", index), pitchKnob.knob),
      delayAttachment (state, parameterId ("delay", index), delayKnob.knob),
      wetLevelAttachment (state, parameterId ("wetLvl", index), wetLevelKnob.knob),
      wetPanAttachment (state, parameterId ("wetPan", index), wetPanKnob.knob),
      feedbackAttachment (state, parameterId ("feedback", index), feedbackKnob.knob),
      hicutAttachment (state, parameterId ("hicut", index), hicutKnob.knob),
      lfoAttachment (state, parameterId ("lfo", index), lfoKnob.knob),
      microAttachment (state, parameterId ("micropitch", index), microSwitch.getButton()),
      vintageAttachment (state, parameterId ("vintage", index), vintageSwitch.getButton()),
      flangeAttachment (state, parameterId ("flange", index), flangeSwitch.getButton()),
      offAttachment (state, parameterId ("off", index), offSwitch.getButton())
{
    setSize (panelWidth, panelHeight);

    const std::pair<juce::ImageComponent*, juce::Image> captions[] = {
        { &pitchCaption, juce::ImageCache::getFromMemory (ImageData::labelpitch_png, ImageData::labelpitch_pngSize) },
        { &delayCaption, juce::ImageCache::getFromMemory (ImageData::labeldelay_png, ImageData::labeldelay_pngSize) },
        { &levelCaption, juce::ImageCache::getFromMemory (ImageData::labellevel_png, ImageData::labellevel_pngSize) },
        { &panCaption, juce::ImageCache::getFromMemory (ImageData::labelpan_png, ImageData::labelpan_pngSize) },
        { &feedbackCaption, juce::ImageCache::getFromMemory (ImageData::labelfeedback_png, ImageData::labelfeedback_pngSize) },
        { &hicutCaption, juce::ImageCache::getFromMemory (ImageData::labelhicut_png, ImageData::labelhicut_pngSize) },
        { &lfoCaption, juce::ImageCache::getFromMemory (ImageData::labellfo_png, ImageData::labellfo_pngSize) }
    };

    for (const auto& [caption, image] : captions)
        caption->setImage (image, juce::RectanglePlacement::centred);

    pitchKnob.setRingImage (juce::ImageCache::getFromMemory (ImageData::gradpitch96_png, ImageData::gradpitch96_pngSize));
    delayKnob.setRingImage (juce::ImageCache::getFromMemory (ImageData::graddelay96_png, ImageData::graddelay96_pngSize));
    feedbackKnob.setRingImage (juce::ImageCache::getFromMemory (ImageData::gradfeedback64_png, ImageData::gradfeedback64_pngSize));
    lfoKnob.setRingImage (juce::ImageCache::getFromMemory (ImageData::gradlfo64_png, ImageData::gradlfo64_pngSize));
    hicutKnob.setRingImage (juce::ImageCache::getFromMemory (ImageData::gradhicut64_png, ImageData::gradhicut64_pngSize));
    wetPanKnob.setRingImage (juce::ImageCache::getFromMemory (ImageData::gradpan64_png, ImageData::gradpan64_pngSize));
    wetLevelKnob.setRingImage (juce::ImageCache::getFromMemory (ImageData::gradlevel64_png, ImageData::gradlevel64_pngSize));

    for (const auto& [caption, image] : captions)
    {
        caption->setBounds (0, 0, image.getWidth(), image.getHeight());
        addAndMakeVisible (*caption);
    }

    addAndMakeVisible (pitchDisplay);

    // Every knob refreshes the display, so that any change the panel shows keeps it current.
    RotaryKnobContainerBase* const knobs[] = { &delayKnob, &pitchKnob, &wetPanKnob, &wetLevelKnob,
                                               &feedbackKnob, &hicutKnob, &lfoKnob };

    for (auto* knob : knobs)
        knob->addListener (this);

    // Added after the captions and the display, so that the knobs lie above them.
    for (auto* knob : knobs)
        addAndMakeVisible (*knob);

    pitchKnob.knob.setTextValueSuffix (" cents");
    wetLevelKnob.knob.setTextValueSuffix (" dB");
    feedbackKnob.knob.setTextValueSuffix (" %");

    hicutKnob.knob.textFromValueFunction = hicutValueToText;
    lfoKnob.knob.textFromValueFunction = lfoValueToText;
    wetPanKnob.knob.textFromValueFunction = panValueToText;

    const std::pair<ToggleSwitchButtonContainer*, juce::Image> switches[] = {
        { &microSwitch, juce::ImageCache::getFromMemory (ImageData::labelmicro_png, ImageData::labelmicro_pngSize) },
        { &vintageSwitch, juce::ImageCache::getFromMemory (ImageData::labelmode_png, ImageData::labelmode_pngSize) },
        { &flangeSwitch, juce::ImageCache::getFromMemory (ImageData::labelflange_png, ImageData::labelflange_pngSize) }
    };

    for (const auto& [container, image] : switches)
    {
        container->addListener (this);
        container->setLabelImage (image, ToggleSwitchButtonContainer::below);
        addAndMakeVisible (*container);
    }

    offSwitch.setLabelImage (juce::ImageCache::getFromMemory (ImageData::labeloff_png, ImageData::labeloff_pngSize),
                             ToggleSwitchButtonContainer::below);
    offSwitch.addListener (this);
    addAndMakeVisible (offSwitch);

    offSwitch.getButton().onClick = [this]
    {
        pitchDisplay.setActive (! offSwitch.getButton().getToggleState());
        updatePitchDisplay();
    };

    // The attachment set the off switch before the click callback existed: a module that is
    // already off opens with an empty display, as it would after switching it off.
    pitchDisplay.setActive (! offSwitch.getButton().getToggleState());
    updatePitchDisplay();

    layOut();
}

ShifterModuleComponent::~ShifterModuleComponent() = default;

//==============================================================================
void ShifterModuleComponent::updatePitchDisplay()
{
    const auto value = (float) pitchKnob.knob.getValue();
    const auto micro = microSwitch.getButton().getToggleState();

    pitchKnob.knob.snapDisabled = micro;

    // In micro-pitch mode the knob's range of -1 to 1 spans 50 cents each way, else an octave.
    const auto ratio = micro ? std::pow (2.0f, value * centsPerMicroUnit / centsPerOctave) : std::pow (2.0f, value);
    const auto cents = micro ? value * centsPerMicroUnit : value * centsPerOctave;

    // std::round takes halves away from zero.
    pitchDisplay.setValues (ratio, (int) std::round (cents));
}

void ShifterModuleComponent::sliderValueChanged (juce::Slider*)
{
    updatePitchDisplay();
}

void ShifterModuleComponent::buttonClicked (juce::Button*)
{
    updatePitchDisplay();
}

//==============================================================================
void ShifterModuleComponent::paint (juce::Graphics&)
{
}

void ShifterModuleComponent::resized()
{
    // The layout is made once, by the constructor.
}

void ShifterModuleComponent::layOut()
{
    const auto centreX = getWidth() / 2;
    const auto a = pitchCaption.getHeight() / 2 - pitchCaptionRaise;
    const auto b = levelCaption.getHeight() / 2;

    delayKnob.setTopLeftPosition (delayKnobLeft, pitchCaption.getHeight() + delayKnobTopBelowCaption);
    pitchKnob.setTopLeftPosition (pitchKnobRight - pitchKnob.getWidth(), delayKnob.getY());

    pitchDisplay.setCentrePosition (centreX, delayKnob.getY() + delayKnob.getHeight() / 2 - microSwitch.getHeight() / 2);

    const auto switchY = pitchDisplay.getBottom() + switchRowGapBelowDisplay;
    const auto step = flangeSwitch.getWidth() + switchSpacing;

    offSwitch.setTopLeftPosition (centreX + (3 - step) * 2, switchY);
    vintageSwitch.setTopLeftPosition (centreX - step + switchRowOffset, switchY);
    flangeSwitch.setTopLeftPosition (centreX + switchRowOffset, switchY);
    microSwitch.setTopLeftPosition (centreX + switchRowOffset + step, switchY);

    feedbackKnob.setTopLeftPosition (delayKnob.getX() + feedbackKnobIndent,
                                     delayKnob.getBottom() + knobRowGapBelowDelay + 2 * b);

    RotaryKnobContainerBase* const row[] = { &feedbackKnob, &lfoKnob, &hicutKnob, &wetPanKnob, &wetLevelKnob };

    for (size_t i = 1; i < std::size (row); ++i)
        row[i]->setTopLeftPosition (row[i - 1]->getRight(), feedbackKnob.getY());

    const auto centreOver = [] (juce::Component& caption, const juce::Component& knob, int raise)
    {
        caption.setCentrePosition (knob.getBounds().getCentreX(), knob.getY() - raise);
    };

    centreOver (pitchCaption, pitchKnob, a);
    centreOver (delayCaption, delayKnob, a);
    centreOver (feedbackCaption, feedbackKnob, b);
    centreOver (lfoCaption, lfoKnob, b);
    centreOver (hicutCaption, hicutKnob, b);
    centreOver (panCaption, wetPanKnob, b);
    centreOver (levelCaption, wetLevelKnob, b);
}
