/*
 * Checks the library that keeps user presets as JSON files: the exact text it writes, how it picks
 * file names, what it makes of odd or broken files, and what is left after a failed write. The
 * folder is cleared around each test, and the tests talk to the library of a processor made by
 * start(). A second start() stands for a restart and shows what really reached the disk. A scan
 * numbers presets from 101 in file name order, while a preset saved later takes the next free
 * index.
 */
#include "data/PresetsLibrary.h"
#include "SharedLockHolder.h"
#include "plugin/RovanelShifterAudioProcessor.h"
#include "support/FileSizeLimit.h"
#include "support/TestEnvironment.h"
#include "support/UserPresetFiles.h"

#include <gtest/gtest.h>

namespace
{
    class PresetFiles : public ::testing::Test
    {
    protected:
        void SetUp() override { UserPresetFiles::clear(); }

        void TearDown() override
        {
            processor.reset();
            UserPresetFiles::clear();
        }

        /** A new instance, which scans the preset folder as it is now. */
        PresetsLibrary& start()
        {
            // The old instance is destroyed before the new one is built, so a reference from an
            // earlier start() must not be used after this.
            processor.reset();
            processor = std::make_unique<RovanelShifterAudioProcessor>();
            return processor->getPresetsLibrary();
        }

        juce::AudioProcessorValueTreeState& parameters() { return *processor->getValueTreeState(); }
        // Gives the value in the parameter's own units, such as 750 for a delay2 set to the
        // normalised 0.5.
        float plainValue (const juce::String& id) { return parameters().getRawParameterValue (id)->load(); }

        static juce::String fileText (const juce::String& fileName)
        {
            return getPresetsFolder().getChildFile (fileName).loadFileAsString();
        }

        // Builds one child in the form AudioProcessorValueTreeState uses for a parameter. An
        // undefined value leaves the property out, which is not the same as a property that holds
        // null.
        static juce::ValueTree param (const juce::String& id, const juce::var& value)
        {
            juce::ValueTree child ("PARAM");
            child.setProperty ("id", id, nullptr);

            if (! value.isUndefined())
                child.setProperty ("value", value, nullptr);

            return child;
        }

        std::unique_ptr<RovanelShifterAudioProcessor> processor;
    };

    //==============================================================================
    TEST_F (PresetFiles, AreWrittenAsJsonWithThePresetNameFirst)
    {
        auto& library = start();
        juce::ValueTree state ("STATE");
        // The three values differ in kind: a double keeps its ".0", a string stays in quotes even
        // though it looks like a number, and a long fraction is rounded to 15 digits, from
        // 0.1865303516387939 to 0.186530351638794.
        state.appendChild (param ("delay1", 250.0), nullptr);
        state.appendChild (param ("hicut2", "8221.0"), nullptr);
        state.appendChild (param ("pitch1", 0.1865303516387939), nullptr);

        ASSERT_EQ (library.savePresetAs (juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \"Noir\"")), state), 101);

        EXPECT_EQ (UserPresetFiles::names(), juce::StringArray (juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 Noir.preset"))));

        // The file is loaded as raw bytes, because loadFileAsString() would skip a byte-order
        // mark. The expected text also fixes the CRLF line ends and that nothing follows the
        // closing brace.
        juce::MemoryBlock written;
        getPresetsFolder().getChildFile (juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 Noir.preset"))).loadFileAsData (written);
        EXPECT_EQ (written.toString(), juce::String (juce::CharPointer_UTF8 ("{\r\n"
                                                                            "  \"presetName\": \"Caf\xc3\xa9 \\\"Noir\\\"\",\r\n"
                                                                            "  \"delay1\": 250.0,\r\n"
                                                                            "  \"hicut2\": \"8221.0\",\r\n"
                                                                            "  \"pitch1\": 0.186530351638794\r\n"
                                                                            "}")));
        EXPECT_NE (static_cast<const char*> (written.getData())[0], '\xef');   // no byte-order mark
    }

    TEST_F (PresetFiles, NamesLoseTheCharactersAFileNameCannotHoldButKeepThemInside)
    {
        auto& library = start();
        parameters().getParameter ("delay2")->setValueNotifyingHost (0.5f);
        // The slash and the question mark are dropped for the file name, while presetName inside
        // the file keeps them. After the restart the full name can come back from there alone.
        const auto index = library.savePresetAs ("A/B test?", parameters().copyState());
        ASSERT_GT (index, 0);

        EXPECT_EQ (UserPresetFiles::names(), juce::StringArray ("AB test.preset"));
        EXPECT_TRUE (fileText ("AB test.preset").startsWith ("{\r\n  \"presetName\": \"A/B test?\",\r\n"));

        auto& restarted = start();
        ASSERT_EQ (restarted.getUserPresets().size(), 1u);
        EXPECT_EQ (restarted.getUserPresets()[0].name, "A/B test?");
        EXPECT_EQ (restarted.getUserPresets()[0].index, 101u);

        restarted.selectPreset (101, true);
        EXPECT_FLOAT_EQ (plainValue ("delay2"), 750.0f);
        EXPECT_TRUE (restarted.deleteCurrentPreset());
        EXPECT_TRUE (UserPresetFiles::names().isEmpty());
    }

    // A leading "~" makes the framework read a child path as the home folder or as another
    // user's; a preset name is a plain file name in the presets folder all the same.
    TEST_F (PresetFiles, ANameStartingWithATildeStaysInThePresetsFolder)
    {
        auto& library = start();

        for (const juce::String name : { "~", "~ Tilde", "~root" })
        {
            const auto strayFile = juce::File::getCurrentWorkingDirectory().getChildFile (name + ".preset");
            const auto index = library.savePresetAs (name, parameters().copyState());
            // Whether a file strayed into the working directory is noted first and the file
            // removed at once, so a failing check leaves nothing behind there.
            const auto escaped = strayFile.existsAsFile();
            strayFile.deleteFile();

            EXPECT_GT (index, 0) << name;
            EXPECT_FALSE (escaped) << name;
            EXPECT_TRUE (UserPresetFiles::names().contains (name + ".preset")) << name;
            EXPECT_EQ (PresetsLibrary::getPresetFile (name).getParentDirectory(), getPresetsFolder()) << name;

            library.selectPreset ((juce::uint32) index, false);
            EXPECT_TRUE (library.deleteCurrentPreset()) << name;
            EXPECT_FALSE (UserPresetFiles::names().contains (name + ".preset")) << name;
        }
    }

    // A second preset of one name never takes over the first one's file.
    TEST_F (PresetFiles, TwoPresetsOfOneNameGetAFileEach)
    {
        auto& library = start();
        // Saving order gives 101 to the value 0.1 in "Twin.preset" and 102 to 0.9 in "Twin
        // (2).preset".
        parameters().getParameter ("feedback1")->setValueNotifyingHost (0.1f);
        EXPECT_EQ (library.savePresetAs ("Twin", parameters().copyState()), 101);
        parameters().getParameter ("feedback1")->setValueNotifyingHost (0.9f);
        EXPECT_EQ (library.savePresetAs ("Twin", parameters().copyState()), 102);
        EXPECT_EQ (library.getUserPresets().size(), 2u);
        EXPECT_EQ (UserPresetFiles::names(), juce::StringArray ({ "Twin (2).preset", "Twin.preset" }));

        // A scan numbers by file name, and a space sorts before a dot, so the two presets swap
        // indexes over the restart: 101 now holds 90.0. An index is therefore no lasting identity
        // of a preset.
        auto& restarted = start();
        ASSERT_EQ (restarted.getUserPresets().size(), 2u);
        EXPECT_EQ (restarted.getUserPresets()[0].name, "Twin");
        EXPECT_EQ (restarted.getUserPresets()[1].name, "Twin");
        restarted.selectPreset (restarted.getUserPresets()[0].index, true);
        EXPECT_FLOAT_EQ (plainValue ("feedback1"), 90.0f);   // "Twin (2).preset" sorts first
        restarted.selectPreset (restarted.getUserPresets()[1].index, true);
        EXPECT_FLOAT_EQ (plainValue ("feedback1"), 10.0f);
    }

    // A link whose target is missing is still something at that name: writing through it
    // or over it would change what the user made there.
    TEST_F (PresetFiles, ADanglingLinkAtTheNameCountsAsTaken)
    {
        const auto link = getPresetsFolder().getChildFile ("X.preset");
        const auto missing = getPresetsFolder().getChildFile ("nowhere/missing.preset");
        // File::exists() follows links and says no for this one, so a check with it alone would
        // take the name as free. The link must keep its target, and the save must not create the
        // missing file through it.
        ASSERT_TRUE (missing.createSymbolicLink (link, true));
        auto& library = start();

        const auto index = library.savePresetAs ("X", parameters().copyState());

        ASSERT_GT (index, 0);
        EXPECT_EQ (library.getPreset ((juce::uint32) index).file.getFileName(), "X (2).preset");
        EXPECT_TRUE (getPresetsFolder().getChildFile ("X (2).preset").existsAsFile());
        EXPECT_TRUE (link.isSymbolicLink());
        EXPECT_EQ (link.getLinkedTarget(), missing);
        EXPECT_FALSE (missing.exists());
    }

    TEST_F (PresetFiles, AreListedByFileNameWithTheNextIndexEach)
    {
        // The files are written out of order, and one has an upper-case name and extension. By
        // plain bytes "C" would come before "a"; the expected order a, b, C ignores case. The text
        // file, the half-written file and the folder are no presets and use no index.
        UserPresetFiles::write ("b.preset", R"({ "presetName": "Bee", "delay1": 2.0 })");
        UserPresetFiles::write ("a.preset", R"({ "presetName": "Ay", "delay1": 1.0 })");
        UserPresetFiles::write ("C.PRESET", R"({ "presetName": "Sea", "delay1": 3.0 })");
        UserPresetFiles::write ("notes.txt", R"({ "presetName": "Not a preset" })");
        UserPresetFiles::write (".a.preset.tmp", R"({ "presetName": "Half written" })");
        getPresetsFolder().getChildFile ("folder.preset").createDirectory();

        auto& library = start();

        ASSERT_EQ (library.getUserPresets().size(), 3u);
        EXPECT_EQ (library.getUserPresets()[0].name, "Ay");
        EXPECT_EQ (library.getUserPresets()[1].name, "Bee");
        EXPECT_EQ (library.getUserPresets()[2].name, "Sea");

        for (juce::uint32 i = 0; i < 3; ++i)
            EXPECT_EQ (library.getUserPresets()[i].index, 101 + i);
    }

    TEST_F (PresetFiles, AFileThatCannotBeOpenedIsSkippedAndUsesNoIndex)
    {
        const auto target = getPresetsFolder().getChildFile ("nowhere/else.preset");
        // This link sorts before "b fine.preset", so the 101 below shows that a skipped entry
        // takes no number.
        ASSERT_TRUE (target.createSymbolicLink (getPresetsFolder().getChildFile ("a broken.preset"), true));
        UserPresetFiles::write ("b fine.preset", R"({ "presetName": "Fine" })");

        auto& library = start();

        ASSERT_EQ (library.getUserPresets().size(), 1u);
        EXPECT_EQ (library.getUserPresets()[0].name, "Fine");
        EXPECT_EQ (library.getUserPresets()[0].index, 101u);
    }

    TEST_F (PresetFiles, AFileThatIsNoJsonObjectIsAPresetOfDefaultsNamedAfterTheFile)
    {
        UserPresetFiles::write ("Garbage.preset", "this is not JSON at all");
        UserPresetFiles::write ("List.preset", "[1, 2, 3]");

        auto& library = start();
        ASSERT_EQ (library.getUserPresets().size(), 2u);
        EXPECT_EQ (library.getUserPresets()[0].name, "Garbage");
        EXPECT_EQ (library.getUserPresets()[0].state.getNumChildren(), 0);
        EXPECT_EQ (library.getUserPresets()[1].name, "List");

        // Another preset is loaded first, so the defaults are checked after loading 101 over it
        // and not on a fresh processor.
        library.selectPreset (31, true);
        library.selectPreset (101, true);

        // Both values compared here are normalised. Parameters that are not ranged are passed over
        // by the cast.
        for (auto* parameter : processor->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                EXPECT_FLOAT_EQ (ranged->getValue(), ranged->getDefaultValue()) << ranged->paramID;
    }

    TEST_F (PresetFiles, TheNameComesFromThePresetNameMemberAsText)
    {
        // Without the member the file name is used, null gives an empty name, and the number 12
        // becomes the text "12". Sorted by file name the order is "No name", "Null", "Number", so
        // the number is entry 2.
        UserPresetFiles::write ("No name.preset", R"({ "delay1": 5.0 })");
        UserPresetFiles::write ("Number.preset", R"({ "presetName": 12, "delay1": 6.0 })");
        UserPresetFiles::write ("Null.preset", R"({ "presetName": null })");

        auto& library = start();
        ASSERT_EQ (library.getUserPresets().size(), 3u);
        EXPECT_EQ (library.getUserPresets()[0].name, "No name");
        EXPECT_EQ (library.getUserPresets()[1].name, "");
        EXPECT_EQ (library.getUserPresets()[2].name, "12");
        // presetName names the preset and must not show up among the parameters.
        EXPECT_FALSE (library.getUserPresets()[2].state.getChildWithProperty ("id", "presetName").isValid());
    }

    TEST_F (PresetFiles, NullValuesOfParametersAreFilledWithTheirDefaults)
    {
        UserPresetFiles::write ("Holes.preset", R"({ "presetName": "Holes", "hicut1": null, "inLvl": null,
                                                     "delay1": 40.0, "unknown": null })");

        auto& library = start();
        ASSERT_EQ (library.getUserPresets().size(), 1u);
        const auto state = library.getUserPresets()[0].state;

        EXPECT_EQ ((double) state.getChildWithProperty ("id", "hicut1")["value"], 20000.0);
        EXPECT_TRUE (state.getChildWithProperty ("id", "inLvl")["value"].isDouble());
        EXPECT_EQ ((double) state.getChildWithProperty ("id", "delay1")["value"], 40.0);

        // There is no default to fill in for an id that no parameter has, so the child stays, with
        // a value that is void.
        const auto unknown = state.getChildWithProperty ("id", "unknown");
        ASSERT_TRUE (unknown.isValid());
        EXPECT_TRUE (unknown.hasProperty ("value"));
        EXPECT_TRUE (unknown["value"].isVoid());
    }

    TEST_F (PresetFiles, AParameterSavedWithoutAValueIsWrittenAsNullAndReadBackAsItsDefault)
    {
        auto& library = start();
        juce::ValueTree state ("STATE");
        // The missing value goes to the file as null, and null is read back as the default, so the
        // preset loads hicut2 as 20000.0 instead of leaving it open.
        state.appendChild (param ("hicut2", juce::var::undefined()), nullptr);
        state.appendChild (param ("delay2", 30.0), nullptr);

        ASSERT_EQ (library.savePresetAs ("Sparse", state), 101);
        EXPECT_TRUE (fileText ("Sparse.preset").contains ("\"hicut2\": null"));

        auto& restarted = start();
        restarted.selectPreset (101, true);
        EXPECT_FLOAT_EQ (plainValue ("hicut2"), 20000.0f);
        EXPECT_FLOAT_EQ (plainValue ("delay2"), 30.0f);
    }

    TEST_F (PresetFiles, AMissingPresetsFolderIsCreatedAndGivesNoPresets)
    {
        // The folder has to be gone before start(), since that is the step expected to create it
        // again.
        ASSERT_TRUE (TestEnvironment::deleteInsideScratch (getPresetsFolder()));

        auto& library = start();

        EXPECT_TRUE (library.getUserPresets().empty());
        EXPECT_TRUE (getPresetsFolder().isDirectory());
    }

    TEST_F (PresetFiles, AWriteLeavesNoTemporaryFileBehind)
    {
        auto& library = start();
        // Covers both kinds of write, a new file and the replacement of an existing one.
        // savePresetAs() returns the index of the new preset, which is selected here so that
        // saveCurrentPreset() acts on it.
        library.selectPreset ((juce::uint32) library.savePresetAs ("Clean", parameters().copyState()), true);
        parameters().getParameter ("delay1")->setValueNotifyingHost (0.2f);
        EXPECT_TRUE (library.saveCurrentPreset (parameters().copyState()));

        EXPECT_EQ (UserPresetFiles::names(), juce::StringArray ("Clean.preset"));
    }

    //==============================================================================
    TEST_F (PresetFiles, AFailedSaveLeavesTheFileAndThePresetAsTheyWereAndTheFlagSet)
    {
        auto& library = start();
        parameters().getParameter ("delay1")->setValueNotifyingHost (0.1f);
        const auto index = library.savePresetAs ("Safe", parameters().copyState());
        ASSERT_GT (index, 0);
        library.selectPreset ((juce::uint32) index, true);
        const auto before = fileText ("Safe.preset");

        parameters().getParameter ("delay1")->setValueNotifyingHost (0.9f);
        // Flushes the new value into the state tree, so the change has arrived there before
        // isModified() is asked.
        parameters().copyState();
        ASSERT_TRUE (library.isModified());

        bool saved = true;
        {
            // The limit lasts until the block ends, so the reads below and the second save run
            // without it.
            const FileSizeLimit fullDisk (16);
            saved = library.saveCurrentPreset (parameters().copyState());
        }

        EXPECT_FALSE (saved);
        EXPECT_TRUE (library.isModified());
        EXPECT_EQ (fileText ("Safe.preset"), before);
        EXPECT_EQ (UserPresetFiles::names(), juce::StringArray ("Safe.preset"));
        // The entry in memory must not run ahead of the file: it still has 150.0, from 0.1, while
        // 0.9 would have made it 1350.0.
        EXPECT_EQ ((double) library.getCurrentPreset().state.getChildWithProperty ("id", "delay1")["value"], 150.0);

        // Once the disk has room again the same save goes through.
        EXPECT_TRUE (library.saveCurrentPreset (parameters().copyState()));
        EXPECT_FALSE (library.isModified());
        EXPECT_TRUE (fileText ("Safe.preset").contains ("\"delay1\": 1350.0"));
    }

    TEST_F (PresetFiles, AFailedSaveAsAddsNoPreset)
    {
        auto& library = start();

        int index = 0;
        {
            const FileSizeLimit fullDisk (16);
            index = library.savePresetAs ("Nowhere", parameters().copyState());
        }

        EXPECT_EQ (index, -1);
        EXPECT_TRUE (library.getUserPresets().empty());
        EXPECT_TRUE (UserPresetFiles::names().isEmpty());
        // The failure uses up no index, so the next save would get 101.
        EXPECT_EQ (library.nextFreeUserIndex(), 101u);
    }

    TEST_F (PresetFiles, DeletingRemovesTheFileOfTheLegalName)
    {
        UserPresetFiles::write ("Other.preset", R"({ "presetName": "Other" })");
        auto& library = start();
        // "Other" has 101 from the scan, so this preset gets 102. The colon is dropped in its file
        // name. Once it is deleted, the selection is on 101, the one user preset left.
        library.selectPreset ((juce::uint32) library.savePresetAs ("Gone: soon", parameters().copyState()), false);
        ASSERT_TRUE (UserPresetFiles::names().contains ("Gone soon.preset"));

        EXPECT_TRUE (library.deleteCurrentPreset());

        EXPECT_EQ (UserPresetFiles::names(), juce::StringArray ("Other.preset"));
        EXPECT_EQ (library.getCurrentIndex(), 101u);
    }

    TEST_F (PresetFiles, AWriteWaitsWhileAnotherProcessHoldsTheSharedLock)
    {
        auto& library = start();

        SharedLockHolder holder;
        ASSERT_TRUE (holder.start (400));

        EXPECT_EQ (library.savePresetAs ("Patient", parameters().copyState()), 101);
        // The time is taken right after the save and before the other checks, whose duration could
        // hide a write made too early.
        const auto writtenAt = juce::Time::currentTimeMillis();

        EXPECT_EQ (UserPresetFiles::names(), juce::StringArray ("Patient.preset"));
        ASSERT_TRUE (holder.finish());
        // Equal times pass, as the save may go through in the same millisecond in which the lock
        // is released.
        EXPECT_GE (writtenAt, holder.getReleaseTimeMs()) << "wrote while the other process held the lock";
    }

    TEST_F (PresetFiles, AWriteThatCannotHaveTheSharedLockFailsAndCanBeMadeLater)
    {
        auto& library = start();

        {
            Utils::FileLock otherInstance (SharedData::getLockFile());
            // If this lock were not really held, the failing save below would prove nothing, hence
            // the ASSERT.
            ASSERT_TRUE (otherInstance.enter());
            EXPECT_EQ (library.savePresetAs ("Later", parameters().copyState()), -1) << "wrote while another instance held the lock";
            EXPECT_TRUE (UserPresetFiles::names().isEmpty());
            otherInstance.exit();
        }

        // The failed attempt left no file and no index behind, so the second one gets 101 and the
        // plain name, without "(2)".
        EXPECT_EQ (library.savePresetAs ("Later", parameters().copyState()), 101);
        EXPECT_EQ (UserPresetFiles::names(), juce::StringArray ("Later.preset"));
    }
}
