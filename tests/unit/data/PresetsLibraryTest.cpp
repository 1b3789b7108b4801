/*
 * Exercises the preset library through a real processor: parameter moves go in through the
 * processor's parameter state, and the checks read back the selection, the modified flag, the
 * parameter values, the preset files and the number of change callbacks. Index 0 is the default, 1
 * to 40 are factory presets, and user presets start at 101. The fixture empties the preset folder
 * around every test, and changeCalls is zeroed just before the step being measured. Rebuilding the
 * processor makes the library scan the folder again, which shows what was really written to disk.
 */
#include "data/PresetsLibrary.h"
#include "plugin/RovanelShifterAudioProcessor.h"
#include "support/UserPresetFiles.h"

#include <gtest/gtest.h>

namespace
{
    class PresetsLibraryTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Emptied before the processor is built, because the new instance scans the folder. A
            // leftover file would appear as a user preset and shift the indices the tests expect,
            // such as 101 for the first save.
            UserPresetFiles::clear();
            makeProcessor();
        }

        void TearDown() override
        {
            processor.reset();
            UserPresetFiles::clear();
        }

        /** A new instance, which scans the preset folder as it is now. */
        void makeProcessor()
        {
            // The old instance is destroyed first. Assigning the new one directly would construct
            // it while the old one still lives, and two instances would overlap.
            processor.reset();
            processor = std::make_unique<RovanelShifterAudioProcessor>();
            // The callback captures the fixture, which owns the processor and so outlives it. The
            // counter is zeroed afterwards, so a test starts from 0 whatever happened during
            // setup.
            processor->getPresetsLibrary().setOnChange ([this] { ++changeCalls; });
            changeCalls = 0;
        }

        PresetsLibrary& library() { return processor->getPresetsLibrary(); }
        juce::AudioProcessorValueTreeState& parameters() { return *processor->getValueTreeState(); }

        // Reads the value in the parameter's own units, not the normalised 0 to 1. The id must
        // exist, since the lookup gives a null pointer for an unknown one and the result is
        // dereferenced.
        float plainValue (const juce::String& id) { return parameters().getRawParameterValue (id)->load(); }

        /** Moves a parameter as the host or a knob would, and lets the parameter state write
            the value back into its tree (as its timer does). */
        void move (const juce::String& id, float plain)
        {
            auto* parameter = parameters().getParameter (id);
            // The host-facing setter takes a normalised value, so the plain one is converted
            // first.
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
            // The returned copy is dropped; the call is made for its flush, so tests can check the
            // flag and the callback count as soon as move returns.
            parameters().copyState();
        }

        juce::uint32 saveAs (const juce::String& name)
        {
            // The result is signed, so it is checked before the cast; a negative value would turn
            // into a huge unsigned index. EXPECT is used because ASSERT cannot be used in a
            // function that returns a value.
            const auto index = library().savePresetAs (name, parameters().copyState());
            EXPECT_GT (index, 0);
            return (juce::uint32) index;
        }

        std::unique_ptr<RovanelShifterAudioProcessor> processor;
        int changeCalls = 0;
    };

    //==============================================================================
    TEST_F (PresetsLibraryTest, StartsOnDefaultWithFortyOneProgramsAndAFreshFlag)
    {
        EXPECT_EQ (library().getCurrentIndex(), 0u);
        EXPECT_EQ (library().getCurrentPreset().name, "default");
        EXPECT_FALSE (library().isModified());
        EXPECT_FALSE (library().isCurrentUserPreset());
        // Stops the test on a wrong size, because the loop below indexes 41 entries.
        ASSERT_EQ (library().getFactoryPresets().size(), 41u);

        // Position and index agree throughout the list: entry 0 is the default and entries 1 to 40
        // are the factory presets.
        for (size_t i = 0; i < 41; ++i)
            EXPECT_EQ (library().getFactoryPresets()[i].index, (juce::uint32) i);

        EXPECT_TRUE (library().getUserPresets().empty());
        EXPECT_TRUE (getPresetsFolder().isDirectory());
    }

    TEST_F (PresetsLibraryTest, SelectingWithApplyReplacesTheValuesAndClearsTheFlag)
    {
        // Sets the flag first, so that finding it clear later is the work of the selection.
        move ("delay1", 900.0f);
        ASSERT_TRUE (library().isModified());
        changeCalls = 0;

        library().selectPreset (14, true);

        EXPECT_EQ (library().getCurrentIndex(), 14u);
        EXPECT_EQ (library().getCurrentPreset().name, "Harmonizer - Fifth");
        EXPECT_FALSE (library().isModified());
        // Only a lower bound: applying a preset may call back more than once.
        EXPECT_GE (changeCalls, 1);
        EXPECT_FLOAT_EQ (plainValue ("outLvl"), -3.1f);
        EXPECT_FLOAT_EQ (plainValue ("hicut2"), 11695.0f);
        // Back at 0 rather than 900, so nothing of the earlier edit is left.
        EXPECT_FLOAT_EQ (plainValue ("delay1"), 0.0f);
    }

    TEST_F (PresetsLibraryTest, SelectingAnIndexThatNamesNoPresetAppliesDefault)
    {
        // 55 lies between the factory and user ranges, 100 is just below the user range, and 101
        // is the first user index, which is empty here because nothing was saved.
        for (const juce::uint32 index : { 55u, 100u, 101u })
        {
            // Starts each round away from the default, so that ending on index 0 is a real change.
            library().selectPreset (31, true);
            changeCalls = 0;

            library().selectPreset (index, true);

            EXPECT_EQ (library().getCurrentIndex(), 0u) << index;
            EXPECT_GE (changeCalls, 1) << index;
            EXPECT_FLOAT_EQ (plainValue ("feedback1"), 0.0f) << index;
            EXPECT_FLOAT_EQ (plainValue ("hicut1"), 20000.0f) << index;
        }
    }

    TEST_F (PresetsLibraryTest, SelectingWithoutApplyOnlyMovesTheSelectionAndCalls)
    {
        move ("pitch1", 0.5f);
        changeCalls = 0;

        library().selectPreset (25, false);

        EXPECT_EQ (library().getCurrentIndex(), 25u);
        EXPECT_EQ (changeCalls, 1);
        // No values were applied, so the edit to pitch1 and the flag it raised both remain.
        EXPECT_TRUE (library().isModified());
        EXPECT_FLOAT_EQ (plainValue ("pitch1"), 0.5f);
        EXPECT_FLOAT_EQ (plainValue ("delay1"), 0.0f);
    }

    TEST_F (PresetsLibraryTest, TheFlagCallsBackOncePerChangeFromCleanToModified)
    {
        // Applying a preset leaves the flag clear, so the next move is a change from clean to
        // modified.
        library().selectPreset (3, true);
        changeCalls = 0;

        move ("delay1", 10.0f);
        EXPECT_TRUE (library().isModified());
        EXPECT_EQ (changeCalls, 1);

        // The flag is already set, so these moves change values without calling back.
        move ("delay1", 20.0f);
        move ("wetPan2", 0.5f);
        EXPECT_EQ (changeCalls, 1);

        // Clearing a set flag also calls back, which makes 2. Clearing it again changes nothing,
        // the next move makes 3, and setting it by hand when already set leaves 3.
        library().setModified (false);
        EXPECT_EQ (changeCalls, 2);
        library().setModified (false);
        EXPECT_EQ (changeCalls, 2);

        move ("delay1", 30.0f);
        EXPECT_EQ (changeCalls, 3);

        library().setModified (true);
        EXPECT_EQ (changeCalls, 3);
    }

    TEST_F (PresetsLibraryTest, WithoutACallbackNothingIsCalled)
    {
        // An empty function replaces the counting one, so both the flag change and the selection
        // must cope with having nothing to call.
        library().setOnChange ({});
        move ("delay1", 10.0f);
        library().selectPreset (2, true);
        EXPECT_EQ (changeCalls, 0);
    }

    //==============================================================================
    TEST_F (PresetsLibraryTest, SavingDefaultOrAFactoryPresetDoesNothing)
    {
        for (const juce::uint32 index : { 0u, 7u })
        {
            library().selectPreset (index, true);
            move ("delay2", 44.0f);
            changeCalls = 0;

            // The refusal shows in the return value alone: the flag stays set, nothing calls back
            // and no file appears.
            EXPECT_FALSE (library().saveCurrentPreset (parameters().copyState()));

            EXPECT_TRUE (library().isModified());
            EXPECT_EQ (changeCalls, 0);
            EXPECT_TRUE (UserPresetFiles::names().isEmpty());
        }
    }

    TEST_F (PresetsLibraryTest, SavingAModifiedUserPresetRewritesItsFileAndClearsTheFlag)
    {
        move ("delay1", 100.0f);
        const auto index = saveAs ("Keeper");
        // Saving under a name does not select the new preset, so it is selected here to become the
        // target of saveCurrentPreset.
        library().selectPreset (index, true);

        move ("delay1", 250.0f);
        changeCalls = 0;
        EXPECT_TRUE (library().saveCurrentPreset (parameters().copyState()));

        EXPECT_FALSE (library().isModified());
        EXPECT_EQ (changeCalls, 1);
        // The library's copy in memory must follow the file, or selecting the preset again would
        // bring back 100.
        EXPECT_EQ ((double) library().getCurrentPreset().state.getChildWithProperty ("id", "delay1")["value"], 250.0);

        // A fresh instance knows only what the folder holds, so the 250 read below comes from the
        // file.
        makeProcessor();
        ASSERT_EQ (library().getUserPresets().size(), 1u);
        library().selectPreset (library().getUserPresets()[0].index, true);
        EXPECT_FLOAT_EQ (plainValue ("delay1"), 250.0f);
    }

    TEST_F (PresetsLibraryTest, SavingAnUnmodifiedUserPresetWritesWithoutCallingBack)
    {
        const auto index = saveAs ("Quiet");
        library().selectPreset (index, true);
        const auto file = getPresetsFolder().getChildFile ("Quiet.preset");
        // With the file gone, its return proves that a save writes even when the flag is clear.
        // The flag does not change, so there is no callback.
        file.deleteFile();
        changeCalls = 0;

        EXPECT_TRUE (library().saveCurrentPreset (parameters().copyState()));

        EXPECT_TRUE (file.existsAsFile());
        EXPECT_EQ (changeCalls, 0);
    }

    TEST_F (PresetsLibraryTest, SaveAsAddsWithoutSelecting)
    {
        library().selectPreset (12, true);
        move ("lfo1", 2.5f);
        changeCalls = 0;

        EXPECT_EQ (library().savePresetAs ("First", parameters().copyState()), 101);

        EXPECT_EQ (library().getCurrentIndex(), 12u);
        // Preset 12 is still selected and its edit is not saved in it, so the flag stays set.
        EXPECT_TRUE (library().isModified());
        EXPECT_EQ (changeCalls, 0);
        ASSERT_EQ (library().getUserPresets().size(), 1u);
        EXPECT_EQ (library().getUserPresets()[0].name, "First");
        // The second argument picks the user presets when true. A result of 0 means no match, and
        // names are compared with case, so "first" does not find "First".
        EXPECT_EQ (library().findIndexByName ("First", true), 101u);
        EXPECT_EQ (library().findIndexByName ("First", false), 0u);
        EXPECT_EQ (library().findIndexByName ("first", true), 0u);
    }

    TEST_F (PresetsLibraryTest, NextFreeUserIndexFillsGapsLeftByDeletion)
    {
        EXPECT_EQ (library().nextFreeUserIndex(), 101u);

        // Takes 101 to 104, which leaves 105 as the next free index.
        for (auto name : { "a", "b", "c", "d" })
            saveAs (name);

        EXPECT_EQ (library().nextFreeUserIndex(), 105u);

        // Deletion acts on the selected preset, so selecting without applying is enough. Removing
        // 103 opens a gap: "e" takes 103, "f" skips the used 104 and takes 105, and 106 is next.
        library().selectPreset (103, false);
        ASSERT_TRUE (library().deleteCurrentPreset());
        EXPECT_EQ (library().nextFreeUserIndex(), 103u);
        EXPECT_EQ (saveAs ("e"), 103u);
        EXPECT_EQ (saveAs ("f"), 105u);
        EXPECT_EQ (library().nextFreeUserIndex(), 106u);
    }

    //==============================================================================
    TEST_F (PresetsLibraryTest, DeletingTheOnlyUserPresetMakesDefaultCurrent)
    {
        move ("delay1", 321.0f);
        library().selectPreset (saveAs ("Lonely"), true);
        changeCalls = 0;

        EXPECT_TRUE (library().deleteCurrentPreset());

        EXPECT_EQ (library().getCurrentIndex(), 0u);
        EXPECT_TRUE (library().getUserPresets().empty());
        EXPECT_TRUE (UserPresetFiles::names().isEmpty());
        EXPECT_FLOAT_EQ (plainValue ("delay1"), 321.0f);   // the deleted preset's values stay
        // The selection moved from the deleted preset to 0, yet deletion does not call back.
        EXPECT_EQ (changeCalls, 0);
    }

    TEST_F (PresetsLibraryTest, DeletingMakesThePresetBeforeItInTheListCurrent)
    {
        const auto first = saveAs ("One");
        const auto second = saveAs ("Two");
        const auto third = saveAs ("Three");

        // Deleting the third selects the second. Deleting the first then selects the default,
        // although "Two" is still there, because no user preset comes before it.
        library().selectPreset (third, true);
        EXPECT_TRUE (library().deleteCurrentPreset());
        EXPECT_EQ (library().getCurrentIndex(), second);

        library().selectPreset (first, true);
        EXPECT_TRUE (library().deleteCurrentPreset());
        EXPECT_EQ (library().getCurrentIndex(), 0u);

        ASSERT_EQ (library().getUserPresets().size(), 1u);
        EXPECT_EQ (library().getUserPresets()[0].name, "Two");
        EXPECT_EQ (UserPresetFiles::names(), juce::StringArray ("Two.preset"));
    }

    TEST_F (PresetsLibraryTest, OnlyUserPresetsCanBeDeleted)
    {
        saveAs ("Stays");

        // The first and last index outside the user range. A refused deletion leaves the selection
        // where it was.
        for (const juce::uint32 index : { 0u, 40u })
        {
            library().selectPreset (index, false);
            EXPECT_FALSE (library().deleteCurrentPreset());
            EXPECT_EQ (library().getCurrentIndex(), index);
        }

        EXPECT_EQ (library().getUserPresets().size(), 1u);
    }

    //==============================================================================
    TEST_F (PresetsLibraryTest, TheFirstSwitchToBCarriesTheSoundOver)
    {
        move ("delay1", 111.0f);

        // Slot 0 is A and slot 1 is B. B holds nothing yet, so it takes over the current 111
        // instead of resetting the parameters.
        library().switchToState (1);

        EXPECT_EQ (library().getCurrentStateSlot(), 1);
        EXPECT_FLOAT_EQ (plainValue ("delay1"), 111.0f);

        move ("delay1", 222.0f);
        library().switchToState (0);
        EXPECT_FLOAT_EQ (plainValue ("delay1"), 111.0f);   // A as it was left

        library().switchToState (1);
        EXPECT_FLOAT_EQ (plainValue ("delay1"), 222.0f);   // B as it was left

        library().switchToState (1);                         // already current: nothing
        EXPECT_FLOAT_EQ (plainValue ("delay1"), 222.0f);
    }

    TEST_F (PresetsLibraryTest, CopyingFillsTheOtherSlot)
    {
        move ("wetLvl1", -7.0f);
        library().copyCurrentToOther();
        EXPECT_EQ (library().getCurrentStateSlot(), 0);

        // Changes A after the copy. B is already filled with -7, so switching to it loads that
        // value and does not carry -20 over.
        move ("wetLvl1", -20.0f);
        library().switchToState (1);
        EXPECT_FLOAT_EQ (plainValue ("wetLvl1"), -7.0f);

        // From B the copy goes to A.
        move ("wetLvl1", -1.0f);
        library().copyCurrentToOther();
        // Edited after the copy, so finding -1 in A shows that the copy was taken at the time of
        // the call.
        move ("wetLvl1", -2.0f);
        library().switchToState (0);
        EXPECT_FLOAT_EQ (plainValue ("wetLvl1"), -1.0f);
    }

    TEST_F (PresetsLibraryTest, SlotsSurvivePresetSelectionAndLeaveTheSelectionAlone)
    {
        library().selectPreset (16, true);
        library().switchToState (1);
        // Changes B only, while the selected index belongs to both slots and so stays at 30 after
        // the switch back to A.
        library().selectPreset (30, true);
        changeCalls = 0;

        library().switchToState (0);

        EXPECT_EQ (library().getCurrentIndex(), 30u);
        EXPECT_FLOAT_EQ (plainValue ("pitch2"), -1.0f);    // A holds preset 16's sound
        EXPECT_EQ (library().getCurrentStateSlot(), 0);
    }

    //==============================================================================
    TEST_F (PresetsLibraryTest, HostProgramsAreDefaultAndTheFactoryPresets)
    {
        // Saved before the rebuild, so the new instance finds a user preset that the program count
        // must leave out.
        saveAs ("Not a program");
        makeProcessor();

        // The names themselves are checked with the factory presets.
        EXPECT_EQ (processor->getNumPrograms(), 41) << "a user preset is no program";
        EXPECT_EQ (processor->getProgramName (40), "FX - Zero Gravity Drops");

        processor->setCurrentProgram (22);
        EXPECT_EQ (processor->getCurrentProgram(), 22);

        processor->changeProgramName (22, "Renamed");
        EXPECT_EQ (processor->getProgramName (22), "Flanger - Caramel Flange");

        // A user preset has no program number, so the host is told 0.
        library().selectPreset (library().getUserPresets()[0].index, true);
        EXPECT_EQ (processor->getCurrentProgram(), 0);
    }

    TEST_F (PresetsLibraryTest, ProgramZeroChangesNothing)
    {
        processor->setCurrentProgram (9);
        move ("delay1", 77.0f);
        changeCalls = 0;

        // Unlike selecting index 0 in the library, program 0 is ignored: program 9, its edit and
        // the flag all stay.
        processor->setCurrentProgram (0);

        EXPECT_EQ (processor->getCurrentProgram(), 9);
        EXPECT_TRUE (library().isModified());
        EXPECT_FLOAT_EQ (plainValue ("delay1"), 77.0f);
        EXPECT_EQ (changeCalls, 0);
    }
}
