#pragma once

#include "PresetEntry.h"
#include "StateSlot.h"
#include "platform/FileLock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

/** The "Presets" folder of the per-user data folder, created when missing (at every call). */
juce::File getPresetsFolder();

/** Every preset of one plug-in instance: "default" (the state of a freshly built
    instance), the 40 compiled-in factory presets and the user presets stored as
    ".preset" files. Keeps the current preset, the modified flag (whether the parameter
    state changed since that preset was selected or saved) and the two comparison slots
    A and B, applies presets to the parameter state and saves and deletes user presets.

    Not thread-safe: its operations must not run concurrently with each other. Every
    preset-file operation holds the shared inter-process lock for the file access itself,
    so instances in this and other processes never use the preset folder at the same
    time. The lock's wait is bounded: a scan or a delete then goes ahead without it, a
    write fails and is reported. */
class PresetsLibrary : public juce::ValueTree::Listener
{
public:
    PresetsLibrary();
    ~PresetsLibrary() override;

    /** Records the parameter state as it is now as "default", loads the factory presets,
        scans the user presets and starts watching the parameter state for changes.
        Called once, after the parameter state exists; `fileLock` may be null. */
    void init (juce::AudioProcessorValueTreeState& state, Utils::FileLock* fileLock);

    /** The preset-change callback; an empty function removes it. */
    void setOnChange (std::function<void()> callback);

    //==============================================================================
    /** The first entry of `list` with this index, or the list's end. */
    static std::vector<PresetEntry>::const_iterator findPreset (const std::vector<PresetEntry>& list, juce::uint32 index);

    /** The entry with this index among the factory presets, else the user presets, else "default". */
    const PresetEntry& getPreset (juce::uint32 index) const;
    const PresetEntry& getCurrentPreset() const;

    /** The index of the first preset named exactly `name` among the user presets (user
        true) or among "default" and the factory presets (user false); 0 when none is. */
    juce::uint32 findIndexByName (const juce::String& name, bool user) const;

    juce::uint32 getCurrentIndex() const noexcept          { return currentIndex; }
    juce::uint32 getFirstUserIndex() const noexcept        { return firstUserIndex; }
    bool isCurrentUserPreset() const noexcept              { return currentIndex >= firstUserIndex; }

    bool isModified() const noexcept                       { return modified; }

    /** Stores the flag; calls the change callback when the flag changed. */
    void setModified (bool isNowModified);

    /** "default" followed by the 40 factory presets. */
    const std::vector<PresetEntry>& getFactoryPresets() const noexcept { return factoryPresets; }
    const std::vector<PresetEntry>& getUserPresets() const noexcept    { return userPresets; }

    /** The comparison slot that the current parameter state belongs to: 0 A, 1 B. */
    juce::uint8 getCurrentStateSlot() const noexcept       { return currentStateSlot; }

    //==============================================================================
    /** Makes a preset current (an index that names none makes "default" current) and
        calls the change callback. With `apply` the preset's values replace the parameter
        state first, every parameter that it does not store taking its default value, and
        the modified flag is cleared. */
    void selectPreset (juce::uint32 index, bool apply);

    /** Stores `state` as the current user preset and writes the file that preset came
        from. Returns false, changing nothing and leaving the modified flag set, when the
        current preset is no user preset or its file could not be written (it has become
        a folder, or its owner made it read-only). */
    bool saveCurrentPreset (juce::ValueTree state);

    /** Adds a user preset of that name with a copy of `state` and writes it to a new
        file; it does not select it. Returns the new preset's index, or -1 when its file
        could not be written (then no preset is added). Names may repeat: a preset never
        takes over an existing file or folder, but gets the first free file name of
        "<legal name>.preset", "<legal name> (2).preset", ... */
    int savePresetAs (const juce::String& name, juce::ValueTree state);

    /** Deletes the current user preset and its file and makes the user preset before it
        current ("default" when it was the first); the parameter state keeps its values
        and the change callback is not called. Returns false, changing nothing, when the
        current preset is no user preset or its file is still there afterwards (it could
        not be deleted, or is a folder or a read-only file, which are never deleted). */
    bool deleteCurrentPreset();

    /** The smallest user index above the first user index that no user preset uses. */
    juce::uint32 nextFreeUserIndex() const;

    /** Switches to comparison slot 0 (A) or 1 (B): the current parameter state is kept in
        the slot being left, and the target slot's state is applied when it holds one. */
    void switchToState (juce::uint8 slot);

    /** Copies the current parameter state into the other comparison slot. */
    void copyCurrentToOther();

    //==============================================================================
    /** Any property change in the parameter state sets the modified flag. */
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;

    //==============================================================================
    // Files and factory data.

    /** Appends the 40 compiled-in factory presets, indices 1 to 40. */
    void loadFactoryPresets();

    /** Appends a user preset for each readable ".preset" file in the presets folder: a
        regular file of at most a few MB (FIFOs, devices and larger files are skipped and
        left as they are). Its name is the file name without the suffix, made valid
        UTF-8 without control characters, unless the file holds a "presetName". */
    void scanUserPresets();

    /** Fills the entry's tree from the parsed text of a preset file; text that is no JSON
        object gives an empty tree. A "presetName" member replaces the entry's name. */
    bool parsePresetJson (juce::var json, PresetEntry& entry);

    /** The object of a preset file: "presetName", then one member per parameter. */
    juce::var presetToJson (const PresetEntry& entry);

    /** Writes the entry's file, or leaves any previous file whole and returns false (also
        when the shared lock could not be had). An entry without a file is a new preset:
        it gets the first free file name for its name, stored in the entry on success. */
    bool writePresetFile (PresetEntry& entry);

    /** Deletes the entry's file; true when it is gone afterwards (or was already). */
    bool deletePresetFile (const PresetEntry& entry);

    /** Gives every parameter child whose value is null the parameter's default value. */
    void fillMissingValues (PresetEntry& entry);

    /** The first file name tried for a new user preset of that name: its legal file name
        (at most 200 bytes) with ".preset". */
    static juce::File getPresetFile (const juce::String& presetName);

    /** The display name that a preset file's name (the system's own bytes) gives: the
        name without ".preset", every sequence that is no UTF-8 as U+FFFD, control
        characters left out. */
    static juce::String getPresetNameOfFile (const std::string& fileName);

private:
    void callOnChange();

    /** The first of "<legal name>.preset", "<legal name> (2).preset", ... that neither
        exists (as anything) nor belongs to a user preset. */
    juce::File findFreePresetFile (const juce::String& presetName) const;
    void applyState (const juce::ValueTree& state);

    juce::AudioProcessorValueTreeState* parameterState = nullptr;
    std::function<void()> onChange;
    const juce::uint32 firstUserIndex = 100;
    std::vector<PresetEntry> factoryPresets;
    std::vector<PresetEntry> userPresets;
    PresetEntry defaultPreset { 0, "default", {} };
    StateSlot stateSlots[2];
    juce::uint8 currentStateSlot = 0;
    juce::uint32 currentIndex = 0;
    bool modified = false;
    Utils::FileLock* fileLock = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsLibrary)
};
