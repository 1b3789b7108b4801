#include "RovanelShifterAudioProcessorEditor.h"

#include "platform/SystemLauncher.h"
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
      toolBar (*p.getValueTreeState(), p.getPresetsLibrary()),
      mainComponent (*p.getValueTreeState())
{
    // Desktop windows without a parent (menus, message boxes, tooltips) take the default look.
    setLookAndFeel (&mainLookAndFeel);
    juce::LookAndFeel::setDefaultLookAndFeel (&mainLookAndFeel);
    mainLookAndFeel.setDefaultSansSerifTypefaceName (chooseSansSerifTypeface());

    addAndMakeVisible (toolBar);
    addAndMakeVisible (mainComponent);

    mainComponent.setTransform (juce::AffineTransform::scale (mainPanelScale, mainPanelScale));
    mainComponent.setBounds (0, mainPanelTop, mainComponent.getWidth(), mainComponent.getHeight());

    setNaturalSize();

    // The host may not resize the view, and the framework's own corner resizer is not used.
    setResizable (false, false);

    toolBar.setBounds (0, 0, getWidth(), toolBarHeight);

    startTimer (meterRefreshMs);

    installToolBarHandlers();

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

    checkForUpdates (true);
}

RovanelShifterAudioProcessorEditor::~RovanelShifterAudioProcessorEditor()
{
    versionChecking.cancel();

    // A check that ends without a result (a host that makes a view only to release it at once,
    // a window closed quickly) does not count toward the six hours: the next window checks.
    if (automaticCheckAwaitingResult)
        audioProcessor.getSharedData().withdrawAutomaticCheck();

    customResizer.reset();

    setLookAndFeel (nullptr);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    stopTimer();

    // Its destructor calls onClose, which clears the pointer.
    delete aboutWindow;
}

void RovanelShifterAudioProcessorEditor::installToolBarHandlers()
{
    toolBar.setOnAbout ([this] { showAboutWindow(); });
    toolBar.setOnCheckForUpdates ([this] { checkForUpdates (false); });

    toolBar.setOnScaleChanged ([this] (float scale)
                               {
                                   Utils::setGlobalScale (scale);
                                   storeScale (scale);
                               });

    // Mask 1: a plain copy of the module's eleven settings, announced to the host.
    toolBar.setOnCopyShifter ([this] (juce::uint8 sourceModule) { audioProcessor.copyShifter (sourceModule, 1); });
}

//==============================================================================
void RovanelShifterAudioProcessorEditor::showAboutWindow()
{
    if (aboutWindow != nullptr)
        return;

    aboutWindow = new AboutWindow ([this] { aboutWindow = nullptr; });
    aboutWindow->addToDesktop();
    aboutWindow->centreAroundComponent (this, aboutWindow->getWidth(), aboutWindow->getHeight());
    aboutWindow->setVisible (true);
}

//==============================================================================
void RovanelShifterAudioProcessorEditor::checkForUpdates (bool automatic)
{
    if (automatic)
    {
        if (! audioProcessor.getSharedData().shouldRunAutomaticCheck())
            return;

        automaticCheckAwaitingResult = true;
    }

    toolBar.setCheckingForUpdates (true);

    versionChecking.checkVersion ([this, automatic] (VersionChecking::VersionResult result)
                                  {
                                      showVersionResult (std::move (result), automatic);
                                  });
}

void RovanelShifterAudioProcessorEditor::showVersionResult (VersionChecking::VersionResult result, bool automatic)
{
    // Any result counts, a failure too (an offline machine would otherwise run the reachability
    // probe at every opening), and so does the one that a manual check asked for during the
    // automatic one receives in its place.
    automaticCheckAwaitingResult = false;

    // The address comes from the network: only a web page is ever handed to the browser.
    const auto offersDownload = result.downloadUrl.isNotEmpty() && Utils::SystemLauncher::isWebAddress (result.downloadUrl);

    if (automatic)
    {
        if (result.ok && offersDownload)
            toolBar.showUpdateButton (result.message, [this, url = result.downloadUrl] { openDownloadPage (url); });
    }
    else if (! result.ok)
    {
        messageBox = ScopedMessageBox::show (juce::MessageBoxOptions()
                                                 .withIconType (juce::MessageBoxIconType::WarningIcon)
                                                 .withTitle (TRANS ("Error"))
                                                 .withMessage (result.message)
                                                 .withButton ("OK")
                                                 .withAssociatedComponent (this),
                                             nullptr);
    }
    else if (! result.isLatest && offersDownload)
    {
        messageBox = ScopedMessageBox::show (juce::MessageBoxOptions()
                                                 .withIconType (juce::MessageBoxIconType::InfoIcon)
                                                 .withTitle (TRANS ("Check for updates"))
                                                 .withMessage (result.message)
                                                 .withButton ("Download")
                                                 .withButton ("Ok")
                                                 .withAssociatedComponent (this),
                                             [url = result.downloadUrl] (int answer)
                                             {
                                                 if (answer == 1)
                                                     Utils::SystemLauncher::openWebAddress (url);
                                             });
    }
    else
    {
        messageBox = ScopedMessageBox::show (juce::MessageBoxOptions()
                                                 .withIconType (juce::MessageBoxIconType::InfoIcon)
                                                 .withTitle (TRANS ("Check for updates"))
                                                 .withMessage (result.message)
                                                 .withButton ("OK")
                                                 .withAssociatedComponent (this),
                                             nullptr);
    }

    toolBar.setCheckingForUpdates (false);
}

void RovanelShifterAudioProcessorEditor::openDownloadPage (const juce::String& downloadUrl)
{
    Utils::SystemLauncher::openWebAddress (downloadUrl);
    toolBar.hideUpdateButton();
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
