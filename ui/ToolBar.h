#pragma once

#include "PresetButton.h"
#include "ScopedMessageBox.h"
#include "ToolBarButton.h"
#include "data/PresetEntry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

class PresetsLibrary;

/**
    The strip along the top of the editor: the current preset's name, stepping through the presets,
    the presets menu, save, save as, delete, the A/B comparison with its copy button, the two module
    copy buttons, the settings menu and, after an automatic version check found a newer version, an
    update button. It drives the presets library directly; the zoom, the module copy, the about window
    and the version check are handlers that its owner installs.

    Message thread only. The library may call its change callback on another thread (a host's program
    change or state restore): the name display is then refreshed on the message thread.
*/
class ToolBar : public juce::Component
{
public:
    /** Height of the strip and size of its icon buttons, in logical pixels. */
    static constexpr int height = 24;
    static constexpr int iconButtonSize = 22;
    static constexpr int presetButtonWidth = 400;
    static constexpr juce::uint32 backgroundColour = 0xff080808;

    /** The zoom values of the settings menu, in menu order. */
    static constexpr float zoomValues[] { 0.75f, 1.0f, 1.25f, 1.5f };

    ToolBar (juce::AudioProcessorValueTreeState& state, PresetsLibrary& library);

    /** Detaches from the library first, so that nothing it does later reaches this tool bar. */
    ~ToolBar() override;

    //==============================================================================
    /** Shows the current preset's name (with " *" when it was modified) and enables save and delete
        exactly on user presets. */
    void updatePresetName();

    /** Shows the update button with this text, right-aligned against the settings button. */
    void showUpdateButton (const juce::String& text, std::function<void()> onClick);
    void hideUpdateButton();

    void setCheckingForUpdates (bool isChecking) noexcept   { checkingForUpdates = isChecking; }
    bool isCheckingForUpdates() const noexcept              { return checkingForUpdates; }

    void setOnScaleChanged (std::function<void (float)> handler)        { onScaleChanged = std::move (handler); }
    void setOnCopyShifter (std::function<void (juce::uint8)> handler)   { onCopyShifter = std::move (handler); }
    void setOnAbout (std::function<void()> handler)                     { onAbout = std::move (handler); }
    void setOnCheckForUpdates (std::function<void()> handler)           { onCheckForUpdates = std::move (handler); }

    //==============================================================================
    void selectPreviousPreset();
    void selectNextPreset();

    /** Saves the current user preset; anything else (or right after a deletion) becomes a save-as. */
    void savePreset();

    void switchToStateA();
    void switchToStateB();

    //==============================================================================
    /** The presets menu: "User" with the user presets, a separator, "default" and the factory
        presets. Every item selects and applies its preset; none is ticked. */
    juce::PopupMenu createPresetsMenu();
    void showPresetsMenu();

    /** Save as: the name editor over the preset button, with "New preset" and the keyboard focus. */
    void showPresetNameEditor();
    void hidePresetNameEditor();

    /** Saves the parameter state as a new user preset under the editor's text and selects it. */
    void commitPresetName();

    /** Asks before deleting the current preset; "Delete" deletes it, but only while that preset
        is still the current one (a host may have changed the program or restored a state since). */
    void askDeletePreset();
    void confirmDeletePreset (int result);

    /** The text of the delete confirmation for a preset of this name. */
    static juce::String getDeleteMessage (const juce::String& presetName);

    //==============================================================================
    /** The settings menu: "Resize" with the four zoom values, "Check for updates...", "User guide"
        and "About". */
    juce::PopupMenu createSettingsMenu();
    void showSettingsMenu();

    /** Opens "UserGuide.pdf" from the plug-in's bundle folder, or says that it is missing; the
        message box is returned to its owner (empty when the guide was found). */
    static ScopedMessageBox openUserGuide();

    /** The same for a plug-in module at this path. */
    static ScopedMessageBox openUserGuide (const juce::File& moduleFile);

    /** The "guide is missing" box while it is shown, else null. */
    juce::AlertWindow* getUserGuideMessageBox() const noexcept  { return userGuideMessageBox.getWindow(); }

    /** Where the user guide of a plug-in module at this path is looked for: "UserGuide.pdf" in the
        nearest folder, from the module's own folder upwards, whose name contains the product name,
        else in the root. */
    static juce::File findUserGuide (const juce::File& moduleFile);

    //==============================================================================
    /** The children, for the editor's tests and screenshots. */
    ToolBarButton& getSettingsButton() noexcept         { return settingsButton; }
    PresetButton& getPresetButton() noexcept            { return presetButton; }
    ToolBarButton& getPreviousButton() noexcept         { return previousButton; }
    ToolBarButton& getNextButton() noexcept             { return nextButton; }
    ToolBarButton& getSaveButton() noexcept             { return saveButton; }
    ToolBarButton& getSaveAsButton() noexcept           { return saveAsButton; }
    ToolBarButton& getDeleteButton() noexcept           { return deleteButton; }
    ToolBarButton& getCopyShifter1To2Button() noexcept  { return copyShifter1To2Button; }
    ToolBarButton& getCopyShifter2To1Button() noexcept  { return copyShifter2To1Button; }
    ToolBarButton& getStateAButton() noexcept           { return stateAButton; }
    ToolBarButton& getStateBButton() noexcept           { return stateBButton; }
    ToolBarButton& getCopyStateButton() noexcept        { return copyStateButton; }
    juce::TextEditor& getPresetNameEditor() noexcept    { return presetNameEditor; }
    juce::TextButton& getUpdateButton() noexcept        { return updateButton; }

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void selectPreset (juce::uint32 index);
    void showComparisonSlot (juce::uint8 slot);
    void installHandlers();
    void onLibraryChange();

    PresetsLibrary* presetsLibrary;
    juce::AudioProcessorValueTreeState* valueTreeState;

    ToolBarButton settingsButton;
    PresetButton presetButton;
    ToolBarButton previousButton;
    ToolBarButton nextButton;
    ToolBarButton saveButton;
    ToolBarButton saveAsButton;
    ToolBarButton deleteButton;
    ToolBarButton copyShifter1To2Button;
    ToolBarButton copyShifter2To1Button;
    ToolBarButton stateAButton;
    ToolBarButton stateBButton;
    ToolBarButton copyStateButton;
    juce::TextEditor presetNameEditor;
    juce::TextButton updateButton;

    bool checkingForUpdates = false;

    // The delete confirmation and the "guide is missing" box while they are shown; both are closed
    // with the tool bar, so that none outlives the editor (or the module, once the host unloads it).
    juce::Component::SafePointer<juce::AlertWindow> deleteConfirmation;
    ScopedMessageBox userGuideMessageBox;

    // The preset the delete confirmation names, as it was when it was asked.
    PresetEntry presetToDelete;

    // After a deletion the library's current preset is the deleted one's neighbour, which the
    // display does not name; until a preset is chosen again a save must not write over it.
    bool saveMustAskForName = false;
    juce::uint32 indexAfterDeletion = 0;

    std::function<void (float)> onScaleChanged;
    std::function<void (juce::uint8)> onCopyShifter;
    std::function<void()> onAbout;
    std::function<void()> onCheckForUpdates;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolBar)
};
