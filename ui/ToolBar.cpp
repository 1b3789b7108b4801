/*
 * Turns clicks and menu choices into calls on the presets library or on handlers the owner
 * installs, and keeps the preset name in step with the library. Library changes arrive through one
 * callback, which ends in updatePresetName() on the message thread; the A/B marks are set apart
 * from it, by the switch methods. Menus and the delete confirmation finish asynchronously, so
 * their callbacks hold a safe pointer or a copied handler and test it first. Selecting, saving and
 * deleting share saveMustAskForName. The library must outlive the tool bar, whose destructor still
 * calls it.
 */
#include "ToolBar.h"

#include "MainLookAndFeel.h"
#include "common/ProductIdentity.h"
#include "data/PresetsLibrary.h"
#include "platform/SystemLauncher.h"

#include <utility>

namespace
{
    /** Icon frames of the tool-bar strip. */
    enum Icon
    {
        // The values are positions in the strip image, and the constructor numbers ten buttons by
        // counting up from here, so the order matters: previous is 3, save 5, state A 10, copy A
        // to B 12 and settings 14.
        previousIcon = 3,
        nextIcon,
        saveIcon,
        saveAsIcon,
        deleteIcon,
        copyShifter1To2Icon,
        copyShifter2To1Icon,
        stateAIcon,
        stateBIcon,
        copyAToBIcon,
        copyBToAIcon,
        settingsIcon
    };

    /** Whether two entries are the same preset: user presets of the same name differ in the files
        they keep, and a freed index may be given to a new preset. */
    bool isSamePreset (const PresetEntry& a, const PresetEntry& b)
    {
        return a.index == b.index && a.file == b.file && a.nativePath == b.nativePath;
    }

    const char* const newPresetName = "New preset";
    const char* const userGuideFileName = "UserGuide.pdf";

    /** The index of the entry after (step 1) or before (step -1) the current one in the ring of the
        factory list followed by the user list. */
    juce::uint32 steppedIndex (const PresetsLibrary& library, int step)
    {
        // For example, with three factory and two user presets, a step forward from the third
        // factory preset gives position 3, outside the list, and so the first user preset. A step
        // back from the first user preset gives -1 and so the last factory preset.
        const auto& factory = library.getFactoryPresets();
        const auto& user = library.getUserPresets();
        // User presets are numbered from getFirstUserIndex() upwards, so the index alone tells
        // which list holds the current preset.
        const auto inUserList = library.getCurrentIndex() >= library.getFirstUserIndex();

        const auto& own = inUserList ? user : factory;
        const auto& other = inUserList ? factory : user;

        const auto found = PresetsLibrary::findPreset (own, library.getCurrentIndex());

        if (found == own.end())  // the library keeps its index on an entry; stay put if not
            return library.getCurrentIndex();

        // Signed, because a step back from the first entry gives -1, which an unsigned position
        // could not show as out of range.
        const auto position = (int) std::distance (own.begin(), found) + step;

        if (position >= 0 && position < (int) own.size())
            return own[(size_t) position].index;

        // With the other list empty the step wraps round within its own list. That list holds at
        // least the entry found above, so front() and back() have an element to return.
        const auto& next = other.empty() ? own : other;
        return step > 0 ? next.front().index : next.back().index;
    }
}

ToolBar::ToolBar (juce::AudioProcessorValueTreeState& state, PresetsLibrary& library)
    : presetsLibrary (&library),
      valueTreeState (&state),
      presetNameEditor ({}, 0)
{
    settingsButton.setIconIndex (settingsIcon);
    addAndMakeVisible (settingsButton);
    addAndMakeVisible (presetButton);
    addAndMakeVisible (presetNameEditor);
    // The editor shares the preset button's place and stays hidden until a save-as swaps the two.
    presetNameEditor.setVisible (false);

    installHandlers();

    stateAButton.setToggled (true);

    // This list has to follow the order of the Icon values, since each button takes the next
    // frame. The copy button ends on frame 12, copy A to B, and showComparisonSlot() below changes
    // it when B is current.
    auto icon = (int) previousIcon;

    for (auto* button : { &previousButton, &nextButton, &saveButton, &saveAsButton, &deleteButton,
                          &copyShifter1To2Button, &copyShifter2To1Button, &stateAButton, &stateBButton, &copyStateButton })
        button->setIconIndex (icon++);

    saveButton.setTooltip ("Save preset");
    saveAsButton.setTooltip ("Save preset as...");
    deleteButton.setTooltip ("Delete preset");
    copyShifter1To2Button.setTooltip ("Copy shifter 1 to shifter 2");
    copyShifter2To1Button.setTooltip ("Copy shifter 2 to shifter 1");
    stateAButton.setTooltip ("Switch to state A");
    stateBButton.setTooltip ("Switch to state B");
    copyStateButton.setTooltip ("Copy A to B");

    for (auto* button : { &previousButton, &nextButton, &saveButton, &saveAsButton, &deleteButton,
                          &copyShifter1To2Button, &copyShifter2To1Button, &stateAButton, &stateBButton, &copyStateButton })
        addAndMakeVisible (button);

    // Added without being made visible: the button has no text, bounds or handler until
    // showUpdateButton() gives it all three.
    addChildComponent (updateButton);

    // A library that is already comparing in B (the editor was closed and opened again) shows B.
    showComparisonSlot (presetsLibrary->getCurrentStateSlot());

    updatePresetName();

    // Installed last, when the children already have their icons and the name is shown. The
    // callback holds a safe pointer, so a call posted before the tool bar was deleted finds null
    // and does nothing.
    presetsLibrary->setOnChange ([safeThis = juce::Component::SafePointer<ToolBar> (this)]
                                 {
                                     // Host program changes and state restores may call from the host's
                                     // thread; components are only touched on the message thread.
                                     if (juce::MessageManager::existsAndIsCurrentThread())
                                     {
                                         if (safeThis != nullptr)
                                             safeThis->onLibraryChange();

                                         return;
                                     }

                                     juce::MessageManager::callAsync ([safeThis]
                                                                      {
                                                                          if (safeThis != nullptr)
                                                                              safeThis->onLibraryChange();
                                                                      });
                                 });
}

ToolBar::~ToolBar()
{
    // Comes before the members are destroyed, so a change in the library no longer calls into a
    // tool bar that is being taken apart.
    presetsLibrary->setOnChange ({});

    // A confirmation left open would outlive the editor (and the module, once the host unloads it).
    if (auto* alert = deleteConfirmation.getComponent())
        delete alert;
}

// The lambdas may hold a plain this because the buttons and the editor that own them are members
// and are destroyed with the tool bar.
void ToolBar::installHandlers()
{
    settingsButton.onClick = [this] { showSettingsMenu(); };
    presetButton.onClick = [this] { showPresetsMenu(); };
    previousButton.onClick = [this] { selectPreviousPreset(); };
    nextButton.onClick = [this] { selectNextPreset(); };
    saveButton.onClick = [this] { savePreset(); };
    saveAsButton.onClick = [this] { showPresetNameEditor(); };
    deleteButton.onClick = [this] { askDeletePreset(); };
    // The handler is looked up at the click, so the owner may install or replace it after
    // construction. The argument is the shifter copied from: 1 here, 2 for the opposite direction.
    copyShifter1To2Button.onClick = [this] { if (onCopyShifter != nullptr) onCopyShifter (1); };
    copyShifter2To1Button.onClick = [this] { if (onCopyShifter != nullptr) onCopyShifter (2); };
    stateAButton.onClick = [this] { switchToStateA(); };
    stateBButton.onClick = [this] { switchToStateB(); };
    copyStateButton.onClick = [this] { presetsLibrary->copyCurrentToOther(); };

    presetNameEditor.onReturnKey = [this] { commitPresetName(); };
    presetNameEditor.onEscapeKey = [this] { hidePresetNameEditor(); };
    // Losing the focus cancels the save-as just as escape does; only the return key commits the
    // name.
    presetNameEditor.onFocusLost = [this] { hidePresetNameEditor(); };
}

//==============================================================================
void ToolBar::onLibraryChange()
{
    updatePresetName();
}

void ToolBar::updatePresetName()
{
    const auto& library = *presetsLibrary;

    // The lock set by a deletion ends once another preset is current. If the deletion left index
    // 12 current, a change reported at 12 keeps the lock and a host's program change to 3 releases
    // it.
    if (saveMustAskForName && library.getCurrentIndex() != indexAfterDeletion)
        saveMustAskForName = false;

    auto text = library.getCurrentPreset().name;

    if (library.isModified())
        text << " *";

    presetButton.setButtonText (text);

    const auto isUserPreset = library.getCurrentIndex() >= library.getFirstUserIndex();
    deleteButton.setEnabled (isUserPreset);
    saveButton.setEnabled (isUserPreset);
}

void ToolBar::selectPreset (juce::uint32 index)
{
    // Cleared here as well as in updatePresetName(), which compares indices only: choosing the
    // very preset that a deletion left current does not change the index, yet it is a deliberate
    // choice and ends the lock.
    saveMustAskForName = false;
    presetsLibrary->selectPreset (index, true);
}

void ToolBar::selectPreviousPreset()
{
    selectPreset (steppedIndex (*presetsLibrary, -1));
}

void ToolBar::selectNextPreset()
{
    selectPreset (steppedIndex (*presetsLibrary, 1));
}

void ToolBar::savePreset()
{
    // The lock is tested besides the preset's kind because the neighbour left current by a
    // deletion can itself be a user preset, which a plain save would overwrite.
    if (saveMustAskForName || ! presetsLibrary->isCurrentUserPreset())
    {
        showPresetNameEditor();
        return;
    }

    presetsLibrary->saveCurrentPreset (valueTreeState->copyState());
}

void ToolBar::switchToStateA()
{
    presetsLibrary->switchToState (0);
    // The library's change callback refreshes the name only, so the A/B marks and the copy button
    // have to be updated here.
    showComparisonSlot (0);
}

void ToolBar::switchToStateB()
{
    presetsLibrary->switchToState (1);
    showComparisonSlot (1);
}

// Slot 1 is B and any other value counts as A. The copy button's icon and tooltip name the shown
// state as the source, in line with its click handler, which copies the current state to the other
// one.
void ToolBar::showComparisonSlot (juce::uint8 slot)
{
    const auto isB = slot == 1;
    stateAButton.setToggled (! isB);
    stateBButton.setToggled (isB);
    copyStateButton.setIconIndex (isB ? copyBToAIcon : copyAToBIcon);
    copyStateButton.setTooltip (isB ? "Copy B to A" : "Copy A to B");
}

//==============================================================================
void ToolBar::showUpdateButton (const juce::String& text, std::function<void()> onClick)
{
    updateButton.setButtonText (text);

    // The settings the framework gives the buttons of its own alert windows.
    updateButton.setWantsKeyboardFocus (true);
    updateButton.setExplicitFocusOrder (1);
    updateButton.setMouseClickGrabsKeyboardFocus (false);
    updateButton.setCommandToTrigger (nullptr, 1, false);
    updateButton.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));

    updateButton.onClick = std::move (onClick);

    // The width depends on the text set above, and the position on where the settings button is
    // now. resized() does not place this button, so the strip must have its size before this is
    // called. In a strip 800 wide the settings button starts at 778, so a text needing 120 puts
    // the button at 658.
    const auto width = getLookAndFeel().getTextButtonWidthToFitText (updateButton, getHeight());
    updateButton.setBounds (settingsButton.getX() - width, 0, width, getHeight());
    updateButton.setVisible (true);
}

void ToolBar::hideUpdateButton()
{
    updateButton.setVisible (false);
}

//==============================================================================
juce::PopupMenu ToolBar::createPresetsMenu()
{
    // The menu is shown asynchronously and can still be open when the tool bar is deleted, so its
    // items must not hold a plain this.
    const auto safeThis = juce::Component::SafePointer<ToolBar> (this);

    const auto itemFor = [safeThis] (const PresetEntry& entry)
    {
        // Copied out because the entry is a reference into the library's list, which may change
        // before the item is chosen.
        const auto index = entry.index;

        return juce::PopupMenu::Item (entry.name)
                   .setEnabled (true)
                   .setTicked (false)
                   .setAction ([safeThis, index]
                               {
                                   if (safeThis != nullptr)
                                       safeThis->selectPreset (index);
                               });
    };

    juce::PopupMenu userMenu;

    for (const auto& entry : presetsLibrary->getUserPresets())
        userMenu.addItem (itemFor (entry));

    juce::PopupMenu menu;
    menu.addSubMenu ("User", userMenu, true);  // greyed by the framework while it is empty
    menu.addSeparator();

    for (const auto& entry : presetsLibrary->getFactoryPresets())
        menu.addItem (itemFor (entry));

    // A popup menu is not a child of the tool bar and does not inherit its look and feel, so it is
    // set explicitly.
    menu.setLookAndFeel (&getLookAndFeel());
    return menu;
}

void ToolBar::showPresetsMenu()
{
    // As wide as the preset button at least, and held to one column, so that a long list scrolls
    // instead of spreading sideways.
    createPresetsMenu().showMenuAsync (juce::PopupMenu::Options()
                                           .withTargetComponent (&presetButton)
                                           .withMinimumWidth (presetButtonWidth)
                                           .withMaximumNumColumns (1));
}

void ToolBar::showPresetNameEditor()
{
    presetNameEditor.setText (newPresetName, true);
    presetButton.setVisible (false);
    presetNameEditor.setVisible (true);
    // Has to follow setVisible (true), since a hidden component cannot take the keyboard focus.
    presetNameEditor.grabKeyboardFocus();
}

// Drops whatever was typed, as the next showPresetNameEditor() sets the text anew. It may run when
// the editor is already hidden, and then changes nothing.
void ToolBar::hidePresetNameEditor()
{
    presetButton.setVisible (true);
    presetNameEditor.setVisible (false);
}

void ToolBar::commitPresetName()
{
    // Hiding the focused editor can call onFocusLost, which only repeats these two calls. The text
    // survives hiding, so it can be read afterwards.
    presetButton.setVisible (true);
    presetNameEditor.setVisible (false);

    const auto name = presetNameEditor.getText();
    // Kept signed until the check below, because a negative result means that no preset was added.
    const auto index = presetsLibrary->savePresetAs (name, valueTreeState->copyState());

    // A preset that could not be written was not added: selecting -1 would apply "default" and
    // lose the sound, so the sound and the name stay as they are.
    if (index < 0)
    {
        updatePresetName();
        return;
    }

    selectPreset ((juce::uint32) index);
}

juce::String ToolBar::getDeleteMessage (const juce::String& presetName)
{
    return "Permanently delete preset\n" + presetName + " ?";
}

void ToolBar::askDeletePreset()
{
    // A copy rather than a reference: the current preset may change while the dialog is open, and
    // confirmDeletePreset() needs the one that was named.
    presetToDelete = presetsLibrary->getCurrentPreset();

    auto* alert = new juce::AlertWindow ("Warning", getDeleteMessage (presetToDelete.name),
                                         juce::MessageBoxIconType::WarningIcon, this);

    // The alert is a window of its own, with no parent to take the tool bar's look and feel from.
    if (&alert->getLookAndFeel() != &getLookAndFeel())
        alert->setLookAndFeel (&getLookAndFeel());

    // The numbers are the results passed to confirmDeletePreset(), where only 1 deletes.
    alert->addButton ("Delete", 1, juce::KeyPress (juce::KeyPress::returnKey));
    alert->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // Only watches the alert. The last argument of enterModalState() makes the framework delete it
    // when it is dismissed, and this pointer then becomes null, so the destructor deletes it only
    // if it is still open.
    deleteConfirmation = alert;
    alert->enterModalState (true,
                            juce::ModalCallbackFunction::create ([safeThis = juce::Component::SafePointer<ToolBar> (this)] (int result)
                                                                 {
                                                                     if (safeThis != nullptr)
                                                                         safeThis->confirmDeletePreset (result);
                                                                 }),
                            true);
}

void ToolBar::confirmDeletePreset (int result)
{
    // Emptied whatever the answer, so a cancelled request leaves no preset behind as pending.
    const auto named = std::exchange (presetToDelete, {});

    // The user confirmed the preset the dialog named; a preset that has become current since
    // (a host's program change or state restore) was never confirmed.
    if (result != 1 || ! isSamePreset (named, presetsLibrary->getCurrentPreset()))
        return;

    if (! presetsLibrary->deleteCurrentPreset())
        return;

    // Comes after the deletion, so that a name written by a change callback during it is blanked
    // too.
    presetButton.setButtonText ({});
    saveMustAskForName = true;
    // Read after the deletion, when the library has already moved to another preset;
    // updatePresetName() measures later changes against this index.
    indexAfterDeletion = presetsLibrary->getCurrentIndex();
}

//==============================================================================
juce::PopupMenu ToolBar::createSettingsMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Resize");

    const auto currentScale = juce::Desktop::getInstance().getGlobalScaleFactor();

    for (const auto scale : zoomValues)
    {
        menu.addItem (juce::PopupMenu::Item (juce::String ((int) (scale * 100.0f)) + "%")
                          .setEnabled (true)
                          .setTicked (currentScale == scale)
                          .setAction ([handler = onScaleChanged, scale]
                                      {
                                          if (handler != nullptr)
                                              handler (scale);
                                      }));
    }

    menu.addSeparator();
    menu.addItem (juce::PopupMenu::Item ("Check for updates...")
                      .setEnabled (! checkingForUpdates)
                      .setTicked (false)
                      .setAction ([handler = onCheckForUpdates]
                                  {
                                      if (handler != nullptr)
                                          handler();
                                  }));
    menu.addSeparator();
    menu.addItem (juce::PopupMenu::Item ("User guide")
                      .setEnabled (true)
                      .setAction ([safeThis = juce::Component::SafePointer<ToolBar> (this)]
                                  {
                                      // The guide is opened even if the tool bar has gone, since
                                      // the function is static. The returned box is kept only if
                                      // there is still a tool bar to own it; otherwise it is
                                      // destroyed when this lambda ends.
                                      auto box = ToolBar::openUserGuide();

                                      if (safeThis != nullptr)
                                          safeThis->userGuideMessageBox = std::move (box);
                                  }));
    menu.addItem (juce::PopupMenu::Item ("About")
                      .setEnabled (true)
                      .setAction ([handler = onAbout]
                                  {
                                      if (handler != nullptr)
                                          handler();
                                  }));

    menu.setLookAndFeel (&getLookAndFeel());
    return menu;
}

void ToolBar::showSettingsMenu()
{
    createSettingsMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&settingsButton));
}

juce::File ToolBar::findUserGuide (const juce::File& moduleFile)
{
    auto folder = moduleFile.getParentDirectory();

    // The search starts at the folder, so the module's own file name does not count. For a product
    // called P, /plugins/P.vst3/Contents/bin/P.so passes bin and Contents and stops at P.vst3. The
    // root test ends the loop when no folder matches, and the name comparison is case-sensitive.
    while (! folder.isRoot() && ! folder.getFileName().contains (productName))
        folder = folder.getParentDirectory();

    return folder.getChildFile (userGuideFileName);
}

ScopedMessageBox ToolBar::openUserGuide()
{
    // On Linux and Windows this is the plug-in module that holds this code, not the host.
    return openUserGuide (juce::File::getSpecialLocation (juce::File::currentExecutableFile));
}

ScopedMessageBox ToolBar::openUserGuide (const juce::File& moduleFile)
{
    const auto guide = findUserGuide (moduleFile);

    if (guide.existsAsFile())
    {
        Utils::SystemLauncher::openDocument (guide);
        return {};
    }

    return ScopedMessageBox::show (juce::MessageBoxOptions()
                                       .withIconType (juce::MessageBoxIconType::WarningIcon)
                                       .withTitle ("User Guide")
                                       .withMessage ("Can't find UserGuide.pdf.")
                                       .withButton (TRANS ("OK")),
                                   nullptr);
}

//==============================================================================
void ToolBar::mouseDown (const juce::MouseEvent&)
{
    // Clicks on the buttons go to the buttons, so this handles the bare strip: clicking there
    // abandons a save-as.
    if (presetNameEditor.isVisible())
        hidePresetNameEditor();
}

void ToolBar::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (backgroundColour));
    // Fills the fixed strip height, not the component's own, so anything below 24 pixels stays
    // unpainted.
    g.fillRect (0, 0, getWidth(), height);
}

void ToolBar::resized()
{
    // One pixel above and below a 22-pixel button fills the 24-pixel strip. From here each button
    // is placed from the right edge of an earlier one, so the order of the calls matters: the
    // preset button spans 47 to 447, delete ends at 516 and state B at 693, whatever the width.
    // Only the settings button follows the right edge.
    const auto y = 1;
    const auto size = iconButtonSize;

    settingsButton.setBounds (getWidth() - size, y, size, size);
    previousButton.setBounds (1, y, size, size);
    nextButton.setBounds (previousButton.getRight(), y, size, size);
    presetButton.setBounds (nextButton.getRight() + 2, y, presetButtonWidth, size);

    presetNameEditor.setBounds (presetButton.getBounds());
    presetNameEditor.setBorder (juce::BorderSize<int> (0, 4, 0, 4));
    presetNameEditor.setFont (presetNameEditor.getFont().withStyle (juce::Font::bold));

    saveButton.setBounds (presetButton.getRight() + 1, y, size, size);
    saveAsButton.setBounds (saveButton.getRight() + 1, y, size, size);
    deleteButton.setBounds (saveAsButton.getRight() + 1, y, size, size);

    copyShifter1To2Button.setBounds (deleteButton.getRight() + 44, y, size, size);
    copyShifter2To1Button.setBounds (copyShifter1To2Button.getRight() + 1, y, size, size);

    stateAButton.setBounds (copyShifter2To1Button.getRight() + 22, y, size, size);
    copyStateButton.setBounds (stateAButton.getRight(), y, size, size);
    stateBButton.setBounds (copyStateButton.getRight(), y, size, size);
}
