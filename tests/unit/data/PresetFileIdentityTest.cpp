/*
 * Puts preset files with awkward names, types or permissions into the presets folder, lets a
 * plugin processor scan them, and checks which directory entries a save or a delete changes. The
 * tests create their files first and then call start(), because a new processor's library lists
 * the folder as it finds it. User presets are numbered from 101 in the order of their file names.
 * Several helpers use POSIX calls, as some of the names are not valid UTF-8 and would not survive
 * a trip through juce::String.
 */
#include "data/PresetsLibrary.h"
#include "plugin/RovanelShifterAudioProcessor.h"
#include "support/UserPresetFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Each user preset acts on the file it came from: saving and deleting never touch another
// preset's file, a folder or a file its owner protected, whatever the names.
namespace
{
    /** A path in the presets folder from raw bytes, which need not be UTF-8. */
    std::string rawPresetPath (const std::string& fileName)
    {
        return getPresetsFolder().getFullPathName().toStdString() + "/" + fileName;
    }

    void writeRaw (const std::string& fileName, const std::string& text)
    {
        const auto descriptor = ::open (rawPresetPath (fileName).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A failed ASSERT leaves this helper only, not the test that called it.
        ASSERT_GE (descriptor, 0) << fileName;
        ASSERT_EQ (::write (descriptor, text.data(), text.size()), (ssize_t) text.size());
        ::close (descriptor);
    }

    bool existsRaw (const std::string& fileName)
    {
        struct stat status {};
        // lstat() looks at the entry itself, so a link counts even if its target is missing, and a
        // FIFO is not opened.
        return ::lstat (rawPresetPath (fileName).c_str(), &status) == 0;
    }

    /** Removes every file of the presets folder through the system itself: the
        framework's listing reads past its buffer on a name that is no UTF-8. */
    void removeAllRaw()
    {
        const auto folder = getPresetsFolder().getFullPathName().toStdString();

        if (auto* directory = ::opendir (folder.c_str()))
        {
            while (const auto* item = ::readdir (directory))
            {
                const std::string name (item->d_name);
                const auto path = folder + "/" + name;

                // unlink() refuses folders, so what it cannot remove is tried with rmdir(), which
                // takes empty ones. A link goes without its target, and a file of mode 0444 goes
                // too, since the folder's permissions decide.
                if (name != "." && name != ".." && ::unlink (path.c_str()) != 0)
                    ::rmdir (path.c_str());
            }

            ::closedir (directory);
        }
    }

    std::string readRaw (const std::string& fileName)
    {
        juce::MemoryBlock bytes;
        juce::File (juce::String (juce::CharPointer_UTF8 (rawPresetPath (fileName).c_str()))).loadFileAsData (bytes);
        return bytes.toString().toStdString();
    }

    // Empties the folder before each test as well as after it, so files left by an interrupted run
    // cannot shift the indexes.
    class PresetFileIdentity : public ::testing::Test
    {
    protected:
        void SetUp() override { removeAllRaw(); }

        void TearDown() override
        {
            processor.reset();
            removeAllRaw();
        }

        PresetsLibrary& start()
        {
            // The old processor is gone before the new one scans. References from an earlier
            // start() or parameters() dangle from here on.
            processor.reset();
            processor = std::make_unique<RovanelShifterAudioProcessor>();
            return processor->getPresetsLibrary();
        }

        /** Makes the user preset of that name current; false when there is none. */
        bool selectByName (const juce::String& name)
        {
            auto& library = processor->getPresetsLibrary();
            const auto index = library.findIndexByName (name, true);
            library.selectPreset (index, true);
            // A miss gives index 0, which has been passed to selectPreset() by then, so callers
            // assert the result before they save or delete.
            return index != 0;
        }

        juce::AudioProcessorValueTreeState& parameters() { return *processor->getValueTreeState(); }

        std::unique_ptr<RovanelShifterAudioProcessor> processor;
    };

    //==============================================================================
    TEST_F (PresetFileIdentity, SavingANameWhoseFileNameIsTakenKeepsTheOtherFile)
    {
        // "A/B test?" loses its slash and question mark and so maps to the file name of this other
        // preset. The new one has to move on to "AB test (2).preset", and deleting it must leave
        // the first file alone.
        UserPresetFiles::write ("AB test.preset", R"({ "presetName": "AB test", "delay1": 100.0 })");
        auto& library = start();

        const auto index = library.savePresetAs ("A/B test?", parameters().copyState());
        ASSERT_GT (index, 0);

        EXPECT_EQ (UserPresetFiles::names(), juce::StringArray ({ "AB test (2).preset", "AB test.preset" }));
        EXPECT_TRUE (readRaw ("AB test.preset").find ("\"delay1\": 100.0") != std::string::npos);

        library.selectPreset ((juce::uint32) index, false);
        EXPECT_TRUE (library.deleteCurrentPreset());
        EXPECT_EQ (UserPresetFiles::names(), juce::StringArray ("AB test.preset"));
    }

    TEST_F (PresetFileIdentity, DeletingAPresetRemovesTheFileItCameFromNotTheFileOfItsName)
    {
        // Names and file names are crossed: preset "y" lives in x.preset, while y.preset belongs
        // to "other". Deleting by name would remove y.preset, deleting by origin removes x.preset.
        UserPresetFiles::write ("x.preset", R"({ "presetName": "y", "delay1": 1.0 })");
        UserPresetFiles::write ("z.preset", R"({ "presetName": "x", "delay1": 2.0 })");
        UserPresetFiles::write ("y.preset", R"({ "presetName": "other", "delay1": 3.0 })");
        start();

        ASSERT_TRUE (selectByName ("y"));
        EXPECT_TRUE (processor->getPresetsLibrary().deleteCurrentPreset());

        EXPECT_EQ (UserPresetFiles::names(), juce::StringArray ({ "y.preset", "z.preset" }));
    }

    TEST_F (PresetFileIdentity, SavingAPresetWritesTheFileItCameFrom)
    {
        UserPresetFiles::write ("a*b.preset", R"({ "presetName": "a*b", "delay1": 1.0 })");
        start();
        ASSERT_TRUE (selectByName ("a*b"));

        // 0.5 is normalised and stands for 750.0 in the parameter's own units, so a file that
        // still held 1.0 would not have been written.
        parameters().getParameter ("delay1")->setValueNotifyingHost (0.5f);
        EXPECT_TRUE (processor->getPresetsLibrary().saveCurrentPreset (parameters().copyState()));

        EXPECT_EQ (UserPresetFiles::names(), juce::StringArray ("a*b.preset"));
        EXPECT_TRUE (readRaw ("a*b.preset").find ("\"delay1\": 750.0") != std::string::npos) << readRaw ("a*b.preset");
    }

    //==============================================================================
    struct OddFileName
    {
        const char* description;
        std::string fileName;
    };

    void PrintTo (const OddFileName& c, std::ostream* os) { *os << c.description; }

    class OddPresetFileName : public PresetFileIdentity, public ::testing::WithParamInterface<OddFileName> {};

    TEST_P (OddPresetFileName, IsDeletedAndItsDeleteReportsTheTruth)
    {
        const auto& fileName = GetParam().fileName;
        // No presetName is given, so the name is made from the odd file name and has to come out
        // as valid UTF-8. The second file starts with "zz" and sorts last, which makes entry 0 the
        // odd one.
        writeRaw (fileName, R"({ "delay1": 5.0 })");
        writeRaw ("zz other.preset", R"({ "presetName": "Other" })");
        auto& library = start();

        ASSERT_EQ (library.getUserPresets().size(), 2u);
        const auto& entry = library.getUserPresets()[0];
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (entry.name.toRawUTF8(), (int) std::strlen (entry.name.toRawUTF8())));

        library.selectPreset (entry.index, true);
        EXPECT_FLOAT_EQ (parameters().getRawParameterValue ("delay1")->load(), 5.0f);
        EXPECT_TRUE (library.deleteCurrentPreset());
        EXPECT_FALSE (existsRaw (fileName));
        EXPECT_TRUE (existsRaw ("zz other.preset"));
    }

    // With ".preset" the 248 characters make 255 bytes, the usual limit for one file name, which
    // leaves no room for a longer temporary name beside it. "\xe9" is a letter in Latin-1 but
    // opens a three-byte sequence in UTF-8, and "\xe2\x82" is such a sequence without its last
    // byte.
    INSTANTIATE_TEST_SUITE_P (Names, OddPresetFileName, ::testing::Values (
        OddFileName { "star", "a*b.preset" },
        OddFileName { "backslash", "a\\b.preset" },
        OddFileName { "quote", "a\"b.preset" },
        OddFileName { "question mark", "why?.preset" },
        OddFileName { "248 characters", std::string (248, 'n') + ".preset" },
        OddFileName { "latin-1 byte", "caf\xe9.preset" },
        OddFileName { "cut-short sequence", "x\xe2\x82.preset" },
        OddFileName { "control character", "tab\there.preset" }),
        [] (const auto& info) { auto name = std::string (info.param.description);
                                // GoogleTest takes letters, digits and underscores in case names,
                                // so "latin-1 byte" becomes "latin_1_byte".
                                std::replace (name.begin(), name.end(), ' ', '_');
                                std::replace (name.begin(), name.end(), '-', '_');
                                return name; });

    //==============================================================================
    TEST_F (PresetFileIdentity, NamesFromFileNamesAreValidTextWithoutControlCharacters)
    {
        // "\xe0" announces a three-byte sequence that "\x01" does not continue, so it becomes the
        // replacement character U+FFFD, and the control character is dropped. In the second name
        // "\xc3\xa9" is a whole character and stays, while the delete character "\x7f" goes.
        writeRaw ("A\xe0\x01z.preset", R"({ "delay1": 1.0 })");
        writeRaw ("B\xc3\xa9\x7f.preset", R"({ "delay1": 2.0 })");
        auto& library = start();

        ASSERT_EQ (library.getUserPresets().size(), 2u);
        EXPECT_EQ (library.getUserPresets()[0].name, juce::String (juce::CharPointer_UTF8 ("A\xef\xbf\xbdz")));
        EXPECT_EQ (library.getUserPresets()[1].name, juce::String (juce::CharPointer_UTF8 ("B\xc3\xa9")));
    }

    TEST_F (PresetFileIdentity, AStateWithAPresetNamedAfterAnInvalidFileNameRestores)
    {
        writeRaw ("bad\xe0.preset", R"({ "delay1": 1.0 })");
        start();
        auto& library = processor->getPresetsLibrary();
        library.selectPreset (101, true);
        parameters().getParameter ("delay2")->setValueNotifyingHost (0.25f);
        // The returned copy is not needed: the call is made because copyState() flushes changed
        // parameter values into the state tree.
        parameters().copyState();

        juce::MemoryBlock block;
        processor->getStateInformation (block);
        EXPECT_EQ (block.toString().indexOf ("\\u0000"), -1);
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (static_cast<const char*> (block.getData()), (int) block.getSize()));

        RovanelShifterAudioProcessor restored;
        restored.setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_EQ (restored.getPresetsLibrary().getCurrentIndex(), 101u);
        EXPECT_FLOAT_EQ (restored.getValueTreeState()->getRawParameterValue ("delay2")->load(),
                         parameters().getRawParameterValue ("delay2")->load());
    }

    TEST_F (PresetFileIdentity, SavingAPresetWhoseFileNameIsNoTextMovesItToAValidName)
    {
        writeRaw ("old\xe9.preset", R"({ "delay1": 1.0 })");
        start();
        auto& library = processor->getPresetsLibrary();
        library.selectPreset (101, true);

        parameters().getParameter ("delay1")->setValueNotifyingHost (0.5f);
        ASSERT_TRUE (library.saveCurrentPreset (parameters().copyState()));

        // The new name holds U+FFFD in place of the bad byte. The old file must go, or the next
        // scan would find two presets, and the entry must point at the new file for later saves
        // and deletes to reach it.
        EXPECT_FALSE (existsRaw ("old\xe9.preset"));
        EXPECT_TRUE (existsRaw ("old\xef\xbf\xbd.preset"));
        EXPECT_EQ (library.getUserPresets()[0].file.getFileName(), juce::String (juce::CharPointer_UTF8 ("old\xef\xbf\xbd.preset")));

        auto& restarted = start();
        ASSERT_EQ (restarted.getUserPresets().size(), 1u);
        restarted.selectPreset (101, true);
        EXPECT_FLOAT_EQ (parameters().getRawParameterValue ("delay1")->load(), 750.0f);
    }

    //==============================================================================
    TEST_F (PresetFileIdentity, SaveAsNeverReplacesAFolder)
    {
        // A folder has to count as a taken name although it is no preset itself, so the save moves
        // on to "x (2).preset".
        const auto folder = getPresetsFolder().getChildFile ("x.preset");
        ASSERT_TRUE (folder.createDirectory().wasOk());
        auto& library = start();

        EXPECT_GT (library.savePresetAs ("x", parameters().copyState()), 0);

        EXPECT_TRUE (folder.isDirectory());
        EXPECT_TRUE (getPresetsFolder().getChildFile ("x (2).preset").existsAsFile());
    }

    TEST_F (PresetFileIdentity, AFileThatBecameAFolderIsNeitherWrittenNorDeleted)
    {
        UserPresetFiles::write ("x.preset", R"({ "presetName": "x" })");
        start();
        ASSERT_TRUE (selectByName ("x"));

        const auto file = getPresetsFolder().getChildFile ("x.preset");
        // The swap comes after the scan, so the library still has an entry for this path. The new
        // folder is empty, and juce::File::deleteFile() removes empty folders, so the library has
        // to look at what is there before it deletes.
        ASSERT_TRUE (file.deleteFile());
        ASSERT_TRUE (file.createDirectory().wasOk());

        EXPECT_FALSE (processor->getPresetsLibrary().saveCurrentPreset (parameters().copyState()));
        EXPECT_FALSE (processor->getPresetsLibrary().deleteCurrentPreset());
        EXPECT_TRUE (file.isDirectory());
        EXPECT_EQ (processor->getPresetsLibrary().getUserPresets().size(), 1u);
    }

    TEST_F (PresetFileIdentity, AReadOnlyFileIsNeitherReplacedNorDeleted)
    {
        const auto text = std::string (R"({ "presetName": "Kept", "delay1": 1.0 })");
        UserPresetFiles::write ("Kept.preset", text);
        // Mode 0444 alone stops neither a rename over the file nor an unlink, because both depend
        // on the folder's permissions. The refusal therefore has to come from a check of the file
        // itself.
        ASSERT_EQ (::chmod (rawPresetPath ("Kept.preset").c_str(), 0444), 0);
        start();
        ASSERT_TRUE (selectByName ("Kept"));
        auto& library = processor->getPresetsLibrary();

        parameters().getParameter ("delay1")->setValueNotifyingHost (0.5f);
        EXPECT_FALSE (library.saveCurrentPreset (parameters().copyState()));
        EXPECT_TRUE (library.isModified());
        EXPECT_FALSE (library.deleteCurrentPreset());

        EXPECT_EQ (readRaw ("Kept.preset"), text);
        EXPECT_EQ (library.getUserPresets().size(), 1u);
        EXPECT_TRUE (library.isCurrentUserPreset());
    }

    //==============================================================================
    TEST_F (PresetFileIdentity, SpecialAndOversizedFilesAreSkippedAndLeft)
    {
        // Opening a FIFO for reading waits for a writer, and /dev/zero never ends, so a scan that
        // read either like a plain file would hang.
        ASSERT_EQ (::mkfifo (rawPresetPath ("fifo.preset").c_str(), 0600), 0);
        ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (getPresetsFolder().getChildFile ("zero.preset"), false));
        UserPresetFiles::write ("huge.preset", "{ \"presetName\": \"Huge\", \"pad\": \"" + juce::String::repeatedString ("x", 5 * 1024 * 1024) + "\" }");
        UserPresetFiles::write ("ok.preset", R"({ "presetName": "Fine" })");

        auto& library = start();

        ASSERT_EQ (library.getUserPresets().size(), 1u);
        EXPECT_EQ (library.getUserPresets()[0].name, "Fine");
        // fifo.preset and huge.preset sort before ok.preset, yet it gets 101: a skipped file uses
        // up no index.
        EXPECT_EQ (library.getUserPresets()[0].index, 101u);
        EXPECT_TRUE (existsRaw ("fifo.preset"));
        EXPECT_TRUE (existsRaw ("zero.preset"));
        EXPECT_TRUE (existsRaw ("huge.preset"));
    }

    TEST_F (PresetFileIdentity, AFileNestedTooDeepIsAPresetOfDefaultsAndLoadsAgain)
    {
        // 70000 nested arrays would overflow the stack of a parser that recurses without a limit.
        // The expected result is an empty state, without even the delay1 that stands before them,
        // and a name taken from the file.
        UserPresetFiles::write ("Deep.preset", "{ \"delay1\": 5.0, \"x\": " + juce::String::repeatedString ("[", 70000)
                                                   + juce::String::repeatedString ("]", 70000) + " }");

        // The second pass shows that the first left the file in place and loadable.
        for (int run = 0; run < 2; ++run)
        {
            auto& library = start();
            ASSERT_EQ (library.getUserPresets().size(), 1u);
            EXPECT_EQ (library.getUserPresets()[0].name, "Deep");
            EXPECT_EQ (library.getUserPresets()[0].state.getNumChildren(), 0);
        }
    }
}
