#include "RovanelShifterAudioProcessorEditor.h"

#include "ui/GlobalScale.h"

namespace
{
    /** The sans-serif typeface the editor's texts are designed for. */
    constexpr const char* preferredSansSerifTypeface = "Calibri";

    /** The main panel is drawn at 3/2 of its size on screen. */
    constexpr float mainPanelScale = 0.6666667f;

    /** Where the untransformed main panel starts: 36 x 2/3 puts it right under the tool bar. */
    constexpr int mainPanelTop = 36;

    /** The preferred typeface when the system has it, else empty (the framework's own choice of
        the system's sans-serif face, DejaVu Sans on a Debian system). A face the system lacks
        would give glyph-less text: the framework does not fall back by itself. */
    juce::String chooseSansSerifTypeface()
    {
        if (juce::Font::findAllTypefaceNames().contains (preferredSansSerifTypeface))
            return preferredSansSerifTypeface;

        return {};
    }
}

RovanelShifterAudioProcessorEditor::RovanelShifterAudioProcessorEditor (RovanelShifterAudioProcessor& p)
    : juce::AudioProcessorEditor (&p),
      audioProcessor (p),
      mainComponent (*p.getValueTreeState())
{
    // Desktop windows without a parent (menus, message boxes, tooltips) take the default look.
    setLookAndFeel (&mainLookAndFeel);
    juce::LookAndFeel::setDefaultLookAndFeel (&mainLookAndFeel);
    mainLookAndFeel.setDefaultSansSerifTypefaceName (chooseSansSerifTypeface());

    addAndMakeVisible (mainComponent);

    mainComponent.setTransform (juce::AffineTransform::scale (mainPanelScale, mainPanelScale));
    mainComponent.setBounds (0, mainPanelTop, mainComponent.getWidth(), mainComponent.getHeight());

    setNaturalSize();

    // The host may not resize the view, and the framework's own corner resizer is not used.
    setResizable (false, false);

    startTimer (meterRefreshMs);

    // The constructor applies the stored zoom but does not write it back.
    const auto storedScale = audioProcessor.getSettings() != nullptr
                                 ? audioProcessor.getSettings()->getDoubleValue (scaleSettingKey, 1.0)
                                 : 1.0;
    const auto scale = Utils::scaleToApplyForStoredValue (storedScale);
    Utils::setGlobalScale (scale);
    lastGlobalScale = scale;

    customResizer = std::make_unique<CustomResizer> (*this, [this] (float newScale) { storeScale (newScale); });
    tooltipWindow = std::make_unique<juce::TooltipWindow> (this, tooltipDelayMs);
    addAndMakeVisible (*customResizer);
    customResizer->setAlwaysOnTop (true);
    customResizer->setBounds (getWidth() - resizerSize, getHeight() - resizerSize, resizerSize, resizerSize);
}

RovanelShifterAudioProcessorEditor::~RovanelShifterAudioProcessorEditor()
{
    customResizer.reset();

    setLookAndFeel (nullptr);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    stopTimer();
}

//==============================================================================
void RovanelShifterAudioProcessorEditor::paint (juce::Graphics&)
{
}

void RovanelShifterAudioProcessorEditor::resized()
{
    const auto scale = juce::Desktop::getInstance().getGlobalScaleFactor();

    if (scale == lastGlobalScale)
        return;

    // The zoom changed: whatever size the framework gave the editor on the way, it is put back
    // to its natural logical size, whose physical size then follows the new zoom. The children
    // keep their places.
    lastGlobalScale = scale;
    setNaturalSize();
}

void RovanelShifterAudioProcessorEditor::setNaturalSize()
{
    const auto bounds = mainComponent.getBoundsInParent();
    setSize (bounds.getWidth(), bounds.getHeight() + toolBarHeight);
}

//==============================================================================
void RovanelShifterAudioProcessorEditor::timerCallback()
{
    mainComponent.setMeterLevels (audioProcessor.getInputLevelLeft(), audioProcessor.getInputLevelRight(),
                                  audioProcessor.getOutputLevelLeft(), audioProcessor.getOutputLevelRight());
}

void RovanelShifterAudioProcessorEditor::storeScale (float scale)
{
    if (auto* settings = audioProcessor.getSettings())
        settings->setValue (scaleSettingKey, (double) scale);
}
