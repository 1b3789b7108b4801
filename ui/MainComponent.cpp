/*
 * Assembles the main panel from knobs, meters, switches and module panels, and binds the controls
 * to the parameter state. The constructor creates and sizes the children, then calls resized for
 * the first layout. That layout runs from left to right, since each group takes its position from
 * the one before it: dry panel, shifter panels, switches, output knob. The panel's height comes
 * from the shifter panels, and the panel sets its own size at the end.
 */
#include "MainComponent.h"

#include <ImageData.h>

namespace
{
    constexpr int dryPanelLeft = 45;
    // A provisional top: the dry panel is moved once the shifter panels have given the height.
    constexpr int dryPanelFirstTop = 156;
    constexpr int knobTop = 36;
    constexpr int meterGap = 12;
    constexpr int meterWidth = 36;
    constexpr int meterHeight = 96;
    constexpr int captionCentreOffset = 48;
    // Used as the height only while there are no shifter panels; otherwise their height replaces
    // it.
    constexpr int heightWithoutShifterPanels = 390;
    constexpr int switchesLeftGap = 12;
    constexpr int switchesBottomGap = 21;
    constexpr int switchSpacing = 44;
    constexpr int switchGroupGap = 12;
    constexpr int numberOfShifterPanels = 2;
}

// The attachments are declared after the knobs and switches they take by reference, so those exist
// here and outlive the attachments on destruction.
MainComponent::MainComponent (juce::AudioProcessorValueTreeState& state)
    : inputLevelAttachment (state, "inLvl", inputKnob.knob),
      outputLevelAttachment (state, "outLvl", outputKnob.knob),
      monoAttachment (state, "mono", monoSwitch.getButton()),
      linkAttachment (state, "link", linkSwitch.getButton()),
      revLinkAttachment (state, "revLink", revLinkSwitch.getButton()),
      panLinkAttachment (state, "panLink", panLinkSwitch.getButton()),
      pingPongAttachment (state, "pingPong", pingPongSwitch.getButton()),
      fbBothAttachment (state, "fbBoth", fbBothSwitch.getButton())
{
    backgroundComponent.setImage (juce::ImageCache::getFromMemory (ImageData::background_png, ImageData::background_pngSize),
                                  juce::RectanglePlacement::centred);
    // Added before every other child, so it lies behind them all.
    addAndMakeVisible (backgroundComponent);

    addAndMakeVisible (inputMeter);
    addAndMakeVisible (outputMeter);

    inputCaption.setImage (juce::ImageCache::getFromMemory (ImageData::labelinput_png, ImageData::labelinput_pngSize),
                           juce::RectanglePlacement::centred);
    outputCaption.setImage (juce::ImageCache::getFromMemory (ImageData::labeloutput_png, ImageData::labeloutput_pngSize),
                            juce::RectanglePlacement::centred);
    stereoFeedbackCaption.setImage (juce::ImageCache::getFromMemory (ImageData::labelstereofb_png, ImageData::labelstereofb_pngSize),
                                    juce::RectanglePlacement::centred);
    shiftersLinkCaption.setImage (juce::ImageCache::getFromMemory (ImageData::labelshifterslink_png, ImageData::labelshifterslink_pngSize),
                                  juce::RectanglePlacement::centred);

    const auto gainRing = juce::ImageCache::getFromMemory (ImageData::gradgain64_png, ImageData::gradgain64_pngSize);
    inputKnob.setRingImage (gainRing);
    outputKnob.setRingImage (gainRing);

    for (auto* image : { &backgroundComponent, &inputCaption, &outputCaption, &stereoFeedbackCaption, &shiftersLinkCaption })
    {
        image->setBounds (0, 0, image->getImage().getWidth(), image->getImage().getHeight());
        // The background is already a child, so adding it again here does not change its place at
        // the back.
        addAndMakeVisible (*image);
    }

    for (auto* knob : { &inputKnob, &outputKnob })
    {
        knob->knob.setTextValueSuffix (" dB");
        addAndMakeVisible (*knob);
    }

    monoSwitch.setLabelImage (juce::ImageCache::getFromMemory (ImageData::labelmono_png, ImageData::labelmono_pngSize),
                              ToggleSwitchButtonContainer::right);
    addAndMakeVisible (monoSwitch);

    const std::pair<ToggleSwitchButtonContainer*, juce::Image> captionedBelow[] = {
        { &pingPongSwitch, juce::ImageCache::getFromMemory (ImageData::labelpingpong_png, ImageData::labelpingpong_pngSize) },
        { &fbBothSwitch, juce::ImageCache::getFromMemory (ImageData::labelboth_png, ImageData::labelboth_pngSize) },
        { &revLinkSwitch, juce::ImageCache::getFromMemory (ImageData::labelrevlink_png, ImageData::labelrevlink_pngSize) },
        { &panLinkSwitch, juce::ImageCache::getFromMemory (ImageData::labelpanlink_png, ImageData::labelpanlink_pngSize) },
        { &linkSwitch, juce::ImageCache::getFromMemory (ImageData::labellink_png, ImageData::labellink_pngSize) }
    };

    for (const auto& [container, image] : captionedBelow)
    {
        container->setLabelImage (image, ToggleSwitchButtonContainer::below);
        addAndMakeVisible (*container);
    }

    dryPanel = std::make_unique<DryModuleComponent> (state);
    addAndMakeVisible (*dryPanel);

    // The index passed to each panel counts from 1, so the two panels get 1 and 2.
    for (int index = 1; index <= numberOfShifterPanels; ++index)
        shifterPanels.push_back (std::make_unique<ShifterModuleComponent> (state, index));

    for (auto& panel : shifterPanels)
        addAndMakeVisible (*panel);

    // Has to come after the panels are created, because resized dereferences dryPanel.
    resized();
}

MainComponent::~MainComponent()
{
    // Releases the panels while the rest of the members still exist. A deleted component takes
    // itself out of its parent, so no separate removal is needed.
    dryPanel.reset();

    for (auto& panel : shifterPanels)
        panel.reset();

    shifterPanels.clear();
}

void MainComponent::setMeterLevels (float inputLeft, float inputRight, float outputLeft, float outputRight)
{
    inputMeter.setLevels (inputLeft, inputRight);
    outputMeter.setLevels (outputLeft, outputRight);
    inputMeter.repaint();
    outputMeter.repaint();
}

void MainComponent::paint (juce::Graphics&)
{
}

// Can be called again at any time: positions are computed afresh from constants and child sizes,
// not from this component's own bounds.
void MainComponent::resized()
{
    // Also used for the output caption, so both captions are placed by the input caption's height.
    const auto captionHeight = inputCaption.getHeight();

    dryPanel->setTopLeftPosition (dryPanelLeft, dryPanelFirstTop);
    // Moving a component does not trigger its resized, so the panel is told to lay itself out
    // here; its width is needed just below.
    dryPanel->resized();
    auto x = dryPanel->getRight();

    // The input knob, a gap and its meter, centred over the dry panel.
    inputKnob.setTopLeftPosition (dryPanel->getX() + dryPanel->getWidth() / 2 - (inputKnob.getWidth() + meterGap + meterWidth) / 2,
                                  knobTop);
    // A height of 96 gives the meter lights of 16, so its two columns and their gap take 34 of the
    // 36 pixels of width.
    inputMeter.setBounds (inputKnob.getRight() + meterGap, knobTop, meterWidth, meterHeight);
    // Half the switch's height below the knob puts its top edge on the knob's bottom edge.
    monoSwitch.setCentrePosition (inputKnob.getBounds().getCentreX(), inputKnob.getBottom() + monoSwitch.getHeight() / 2);
    inputCaption.setCentrePosition (inputKnob.getX() + captionCentreOffset, inputKnob.getY() - captionHeight / 2);

    auto height = heightWithoutShifterPanels;

    for (auto& panel : shifterPanels)
    {
        panel->setTopLeftPosition (x, 0);
        panel->resized();
        x += panel->getWidth();
        // The last panel decides the height.
        height = panel->getHeight();
    }

    // Bottom-aligned with the shifter panels.
    dryPanel->setTopLeftPosition (dryPanelLeft, height - dryPanel->getHeight());

    // x is now the right edge of the last shifter panel. The switch spacing is measured between
    // left edges, while the gap before the link group starts at the right edge of the switch
    // before it.
    pingPongSwitch.setTopLeftPosition (x + switchesLeftGap, height - pingPongSwitch.getHeight() - switchesBottomGap);
    const auto switchY = pingPongSwitch.getY();
    fbBothSwitch.setTopLeftPosition (pingPongSwitch.getX() + switchSpacing, switchY);
    linkSwitch.setTopLeftPosition (fbBothSwitch.getRight() + switchGroupGap, switchY);
    revLinkSwitch.setTopLeftPosition (linkSwitch.getX() + switchSpacing, switchY);
    panLinkSwitch.setTopLeftPosition (revLinkSwitch.getX() + switchSpacing, switchY);

    // Centred on the second switch's left edge; with switches 44 wide, that is the middle of the
    // pair.
    stereoFeedbackCaption.setCentrePosition (fbBothSwitch.getX(), switchY - stereoFeedbackCaption.getHeight() / 2);
    shiftersLinkCaption.setCentrePosition (revLinkSwitch.getBounds().getCentreX(),
                                           switchY - shiftersLinkCaption.getHeight() / 2);

    // The output knob, a gap and its meter, centred over the five switches.
    outputKnob.setTopLeftPosition (pingPongSwitch.getX() + (panLinkSwitch.getRight() - pingPongSwitch.getX()) / 2
                                       - (outputKnob.getWidth() + meterGap + meterWidth) / 2,
                                   knobTop);
    // The output group can be placed only after the switches, since it is centred on the span from
    // the first switch's left edge to the last one's right edge.
    outputCaption.setCentrePosition (outputKnob.getX() + captionCentreOffset, outputKnob.getY() - captionHeight / 2);
    outputMeter.setBounds (outputKnob.getRight() + meterGap, knobTop, meterWidth, meterHeight);

    // A new size triggers resized once more; the second pass arrives at the same size and stops
    // there.
    setSize (panelWidth, height);
}
