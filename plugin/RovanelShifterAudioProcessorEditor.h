#pragma once

#include "data/VersionChecking.h"
#include "plugin/RovanelShifterAudioProcessor.h"
#include "ui/AboutWindow.h"
#include "ui/CustomResizer.h"
#include "ui/MainComponent.h"
#include "ui/MainLookAndFeel.h"
#include "ui/ScopedMessageBox.h"
#include "ui/ToolBar.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/**
    The plug-in's window. It shows the tool bar above the main panel, feeds the level meters
    every 33 ms, applies the user zoom, opens the about window and checks for a newer version
    (automatically when it opens, at most once every six hours across the running instances,
    and whenever the user asks).

    The main panel is laid out in panel pixels, 3/2 of its size on screen, and shown through a
    2/3 transform, so its bitmaps are drawn pixel for pixel and shrunk once. The user zoom is the
    framework's process-wide desktop scale factor, read from the "Scale" setting when the window
    opens and changed by the corner grip: the editor keeps its logical size of 1050 x 242 and the
    zoom changes how many physical pixels it takes, which the framework passes on to the host.
*/
class RovanelShifterAudioProcessorEditor : public juce::AudioProcessorEditor,
                                           private juce::Timer
{
public:
    explicit RovanelShifterAudioProcessorEditor (RovanelShifterAudioProcessor&);
    ~RovanelShifterAudioProcessorEditor() override;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    /** Height in logical pixels of the strip above the main panel that the tool bar takes. */
    static constexpr int toolBarHeight = 24;

    /** Size and delay of the parts that the tests and the tool bar look at. */
    static constexpr int meterRefreshMs = 33;
    static constexpr int tooltipDelayMs = 1200;
    static constexpr int resizerSize = 20;

    /** The settings key of the user zoom. */
    static constexpr const char* scaleSettingKey = "Scale";

    /** Starts a version check. An automatic one runs only when none ran in the last six hours
        and speaks only when a newer version is offered; one that the closing editor leaves
        without a result does not count. A manual one always answers in a box. */
    void checkForUpdates (bool automatic);

    /** Shows the outcome of a check: an update button after an automatic check that found a
        newer version, a message box after a manual check. */
    void showVersionResult (VersionChecking::VersionResult result, bool automatic);

    /** Opens the about window unless it is open already. */
    void showAboutWindow();

    ToolBar& getToolBar() noexcept { return toolBar; }
    AboutWindow* getAboutWindow() const noexcept { return aboutWindow; }
    juce::AlertWindow* getMessageBox() const noexcept { return messageBox.getWindow(); }
    MainComponent& getMainComponent() noexcept { return mainComponent; }
    CustomResizer* getCustomResizer() const noexcept { return customResizer.get(); }
    juce::TooltipWindow* getTooltipWindow() const noexcept { return tooltipWindow.get(); }
    MainLookAndFeel& getMainLookAndFeel() noexcept { return mainLookAndFeel; }

private:
    void timerCallback() override;

    /** Writes a zoom to the settings file (which saves it a little later). */
    void storeScale (float scale);

    /** The editor's natural size: the main panel's transformed bounds plus the tool bar strip. */
    void setNaturalSize();

    void installToolBarHandlers();

    /** Opens the download page offered by the service and hides the update button. */
    void openDownloadPage (const juce::String& downloadUrl);

    RovanelShifterAudioProcessor& audioProcessor;

    // Before every component, so that it outlives them all: a knob's value bubble, a desktop
    // window of its own, holds this look-and-feel until the knob deletes it.
    MainLookAndFeel mainLookAndFeel;

    ToolBar toolBar;
    MainComponent mainComponent;
    std::unique_ptr<CustomResizer> customResizer;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    AboutWindow* aboutWindow = nullptr;  // deletes itself when closed and resets this through onClose
    VersionChecking versionChecking;
    ScopedMessageBox messageBox;
    float lastGlobalScale = 1.0f;

    // An automatic check that passed the throttle and whose result has not been handled yet.
    bool automaticCheckAwaitingResult = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RovanelShifterAudioProcessorEditor)
};
