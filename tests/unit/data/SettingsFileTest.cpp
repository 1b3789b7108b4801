#include "data/SettingsFile.h"
#include "support/FileSizeLimit.h"
#include "support/MessageLoop.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
    juce::MemoryBlock bytesOf (const juce::String& text)
    {
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }

    /** The framework's binary layout: a count, then NUL-terminated key and value pairs. */
    juce::MemoryBlock binaryPairs (int count, const juce::StringArray& keysAndValues)
    {
        juce::MemoryOutputStream out;
        out.writeInt (count);

        for (const auto& text : keysAndValues)
            out.writeString (text);

        return out.getMemoryBlock();
    }

    juce::MemoryBlock withMagic (const char* magic, const juce::MemoryBlock& rest)
    {
        juce::MemoryBlock block (magic, 4);
        block.append (rest.getData(), rest.getSize());
        return block;
    }

    juce::MemoryBlock compressed (const juce::MemoryBlock& data)
    {
        juce::MemoryOutputStream out;
        {
            juce::GZIPCompressorOutputStream zipper (out);
            zipper.write (data.getData(), data.getSize());
        }
        return out.getMemoryBlock();
    }

    class SettingsFileTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            folder = TestEnvironment::getScratchFolder().getNonexistentChildFile ("settings", {}, false);
            ASSERT_TRUE (folder.createDirectory().wasOk());
            options.applicationName = "Kestrune";
            options.filenameSuffix = ".cfg";
            options.folderName = folder.getFullPathName();
            options.millisecondsBeforeSaving = 2000;
            options.processLock = &lock;
        }

        void TearDown() override { folder.deleteRecursively(); }

        juce::File settingsPath() const { return folder.getChildFile ("Kestrune.cfg"); }

        void store (const juce::MemoryBlock& content) const
        {
            ASSERT_TRUE (settingsPath().replaceWithData (content.getData(), content.getSize()));
        }

        std::unique_ptr<Utils::SettingsFile> open() const { return std::make_unique<Utils::SettingsFile> (options); }

        juce::File folder;
        Utils::FileLock lock { TestEnvironment::getScratchFolder().getChildFile ("SettingsTestLock"), 200 };
        Utils::SettingsFile::Options options;
    };
}

//==============================================================================
TEST_F (SettingsFileTest, WritesOneJsonObjectOfStrings)
{
    auto settings = open();
    settings->setValue ("Scale", 1.25);
    settings->setValue ("ServiceURL", "http://127.0.0.1:8080/api");
    settings->setValue ("Name", juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f\x65 \"A\"")));
    settings->setValue ("Scale", 1.5); // keeps its place

    ASSERT_TRUE (settings->save());
    EXPECT_FALSE (settings->needsToBeSaved());

    juce::MemoryBlock written;
    settingsPath().loadFileAsData (written);
    EXPECT_EQ (written, bytesOf (juce::CharPointer_UTF8 ("{\r\n"
                                                         "  \"Scale\": \"1.5\",\r\n"
                                                         "  \"ServiceURL\": \"http://127.0.0.1:8080/api\",\r\n"
                                                         "  \"Name\": \"Gr\xc3\xbc\xc3\x9f\x65 \\\"A\\\"\"\r\n"
                                                         "}")));
}

TEST_F (SettingsFileTest, WritesOnlyWhileHoldingTheLock)
{
    auto settings = open();
    settings->setValue ("Scale", 1.25);

    {
        Utils::FileLock otherInstance (lock.getLockFile());
        ASSERT_TRUE (otherInstance.enter());
        EXPECT_FALSE (settings->save()) << "wrote while another instance held the lock";
        EXPECT_FALSE (settingsPath().exists());
        EXPECT_TRUE (settings->needsToBeSaved());
        otherInstance.exit();
    }

    EXPECT_TRUE (settings->save()) << "the value kept in memory is written once the lock is free";
    EXPECT_EQ (settingsPath().loadFileAsString(), "{\r\n  \"Scale\": \"1.25\"\r\n}");
}

TEST_F (SettingsFileTest, WithoutAFileNothingIsReadAndNothingWrittenUntilAChange)
{
    auto settings = open();
    EXPECT_TRUE (settings->isValidFile());
    EXPECT_EQ (settings->getFile(), settingsPath());
    EXPECT_TRUE (settings->getAllProperties().getAllKeys().isEmpty());
    EXPECT_FALSE (settings->needsToBeSaved());

    settings.reset();
    EXPECT_FALSE (settingsPath().exists());
}

struct LayoutCase
{
    const char* name;
    std::function<juce::MemoryBlock()> content;
    juce::StringPairArray expected;
    bool rewritten;  ///< only what JSON stores counts as a change
};

static void PrintTo (const LayoutCase& c, std::ostream* os) { *os << c.name; }

static juce::StringPairArray pairs (const juce::StringArray& keysAndValues)
{
    juce::StringPairArray result;

    for (int i = 0; i + 1 < keysAndValues.size(); i += 2)
        result.set (keysAndValues[i], keysAndValues[i + 1]);

    return result;
}

class SettingsFileLayout : public SettingsFileTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P (SettingsFileLayout, IsRead)
{
    store (GetParam().content());

    auto settings = open();

    EXPECT_TRUE (settings->isValidFile());
    EXPECT_EQ (settings->getAllProperties(), GetParam().expected);
    EXPECT_EQ (settings->needsToBeSaved(), GetParam().rewritten);
}

INSTANTIATE_TEST_SUITE_P (SettingsFile, SettingsFileLayout, ::testing::Values (
    LayoutCase { "Binary",
                 [] { return withMagic ("PROP", binaryPairs (3, { "Scale", "1.25", "", "skipped", "ServiceURL", "http://127.0.0.1" })); },
                 pairs ({ "Scale", "1.25", "ServiceURL", "http://127.0.0.1" }), false },
    LayoutCase { "BinaryCutShort",
                 [] { return withMagic ("PROP", binaryPairs (1000, { "Scale", "0.75" })); },
                 pairs ({ "Scale", "0.75" }), false },
    LayoutCase { "CompressedBinary",
                 [] { return withMagic ("CPRP", compressed (binaryPairs (2, { "Scale", "1.5", "Other", "x y" }))); },
                 pairs ({ "Scale", "1.5", "Other", "x y" }), false },
    LayoutCase { "Xml",
                 [] { return bytesOf ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "<PROPERTIES>\n"
                                      "  <VALUE name=\"Scale\" val=\"1.25\"/>\n"
                                      "  <VALUE name=\"\" val=\"skipped\"/>\n"
                                      "  <VALUE name=\"Window\">\n"
                                      "    <BOUNDS x=\"1\" y=\"2\"/>\n"
                                      "  </VALUE>\n"
                                      "</PROPERTIES>\n"); },
                 pairs ({ "Scale", "1.25", "Window", "<BOUNDS x=\"1\" y=\"2\"/>" }), false },
    LayoutCase { "XmlOfAnotherKindIsReadAsText",
                 [] { return bytesOf ("<OTHER><VALUE name=\"Scale\" val=\"2\"/></OTHER>"); },
                 {}, false },
    LayoutCase { "Json",
                 [] { return bytesOf ("{ \"Scale\": \"1.25\", \"Number\": 0.5, \"Whole\": 3, \"Empty\": null}"); },
                 pairs ({ "Scale", "1.25", "Number", "0.5", "Whole", "3", "Empty", "" }), true },
    LayoutCase { "JsonArray",
                 [] { return bytesOf ("[ \"Scale\", 1.25 ]"); },
                 {}, false },
    LayoutCase { "NotJson",
                 [] { return bytesOf ("Scale = 1.25\n"); },
                 {}, false }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (SettingsFileTest, TextThatIsNotJsonIsReplacedOnTheNextChange)
{
    store (bytesOf ("Scale = 1.25\n"));
    options.millisecondsBeforeSaving = 0;

    auto settings = open();
    EXPECT_EQ (settingsPath().loadFileAsString(), "Scale = 1.25\n") << "reading changes nothing";

    settings->setValue ("Scale", 1.25);
    EXPECT_EQ (settingsPath().loadFileAsString(), "{\r\n  \"Scale\": \"1.25\"\r\n}");
}

TEST_F (SettingsFileTest, WritesOnce2000MsAfterTheLastOfABurstOfChanges)
{
    auto settings = open();
    juce::uint32 lastChange = 0;

    for (const auto scale : { 0.75, 1.0, 1.25 })
    {
        settings->setValue ("Scale", scale);
        lastChange = juce::Time::getMillisecondCounter();
        runMessageLoopFor (400);
    }

    // Well past 2000 ms after the first change: each change restarted the delay. (The
    // framework's timers may fire up to a tick of its timer thread early.)
    runMessageLoopUntil ([&] { return juce::Time::getMillisecondCounter() >= lastChange + 1500; }, 5000);
    EXPECT_FALSE (settingsPath().exists()) << "written before 2000 ms after the last change";

    ASSERT_TRUE (runMessageLoopUntil ([&] { return settingsPath().exists(); }, 1500));
    EXPECT_GE (juce::Time::getMillisecondCounter() - lastChange, 1700u);
    EXPECT_EQ (settingsPath().loadFileAsString(), "{\r\n  \"Scale\": \"1.25\"\r\n}");
    EXPECT_FALSE (settings->needsToBeSaved());

    settingsPath().deleteFile();
    runMessageLoopFor (300);
    EXPECT_FALSE (settingsPath().exists()) << "written a second time";
}

TEST_F (SettingsFileTest, AJsonFileIsWrittenBackInTheWritersLayout)
{
    store (bytesOf ("{\"Scale\":\"1.25\"}"));

    auto settings = open();
    EXPECT_EQ (settings->getDoubleValue ("Scale", 1.0), 1.25);

    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! settings->needsToBeSaved(); }, 3000));
    EXPECT_EQ (settingsPath().loadFileAsString(), "{\r\n  \"Scale\": \"1.25\"\r\n}");
}

// The plug-in writes JSON only, but the other storage formats write the layouts that the
// reader accepts, as the framework's properties files do.
TEST_F (SettingsFileTest, TheOtherStorageFormatsWriteTheLayoutsThatAreRead)
{
    const std::pair<Utils::SettingsFile::StorageFormat, const char*> formats[] = {
        { Utils::SettingsFile::storeAsBinary, "PROP" },
        { Utils::SettingsFile::storeAsCompressedBinary, "CPRP" },
        { Utils::SettingsFile::storeAsXML, "<?xm" }
    };

    for (const auto& [format, start] : formats)
    {
        settingsPath().deleteFile();
        options.millisecondsBeforeSaving = -1;
        options.storageFormat = format;

        {
            auto settings = open();
            settings->setValue ("Scale", 1.25);
            settings->setValue ("Window", "<BOUNDS x=\"1\" y=\"2\"/>");
            EXPECT_TRUE (settings->save()) << start;
            EXPECT_FALSE (settings->needsToBeSaved()) << start;
        }

        juce::MemoryBlock written;
        settingsPath().loadFileAsData (written);
        EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (written.getData()), juce::jmin (4, (int) written.getSize())),
                   start);

        options.storageFormat = Utils::SettingsFile::storeAsJSON;
        auto reread = open();
        EXPECT_EQ (reread->getAllProperties(), pairs ({ "Scale", "1.25", "Window", "<BOUNDS x=\"1\" y=\"2\"/>" })) << start;
        EXPECT_FALSE (reread->needsToBeSaved()) << start;
    }
}

TEST_F (SettingsFileTest, DestructionWritesAPendingChange)
{
    auto settings = open();
    settings->setValue ("Scale", 1.5);
    EXPECT_FALSE (settingsPath().exists());

    settings.reset();
    EXPECT_EQ (settingsPath().loadFileAsString(), "{\r\n  \"Scale\": \"1.5\"\r\n}");
}

TEST_F (SettingsFileTest, AFailedWriteLeavesThePreviousFileAndTriesAgainLater)
{
    const juce::String previous ("{\r\n  \"Scale\": \"1.25\"\r\n}");
    store (bytesOf (previous));
    options.millisecondsBeforeSaving = -1;

    auto settings = open();
    settings->setValue ("ServiceURL", juce::String::repeatedString ("x", 4000));

    {
        const FileSizeLimit limit (16);
        EXPECT_FALSE (settings->save());
    }

    EXPECT_EQ (settingsPath().loadFileAsString(), previous);
    EXPECT_TRUE (settings->needsToBeSaved());

    EXPECT_TRUE (settings->saveIfNeeded());
    EXPECT_TRUE (settingsPath().loadFileAsString().contains ("xxxx"));
}

TEST_F (SettingsFileTest, SavingTimes)
{
    options.millisecondsBeforeSaving = 0;
    auto atOnce = open();
    atOnce->setValue ("Scale", 1.5);
    EXPECT_TRUE (settingsPath().exists()) << "0 writes at once";
    atOnce.reset();
    settingsPath().deleteFile();

    options.millisecondsBeforeSaving = -1;
    auto onRequest = open();
    onRequest->setValue ("Scale", 1.5);
    runMessageLoopFor (100);
    EXPECT_FALSE (settingsPath().exists()) << "below 0 writes only when asked";
    EXPECT_TRUE (onRequest->saveIfNeeded());
    EXPECT_TRUE (settingsPath().exists());

    options.doNotSave = true;
    auto never = open();
    never->setValue ("Scale", 0.75);
    EXPECT_FALSE (never->save());
}

TEST (SettingsFileOptions, DefaultFile)
{
    const auto applicationData = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    Utils::SettingsFile::Options options;
    options.applicationName = "Kestrune";
    options.filenameSuffix = ".cfg";
    EXPECT_EQ (options.getDefaultFile(), applicationData.getChildFile ("Kestrune").getChildFile ("Kestrune.cfg"));

    options.filenameSuffix = "settings";
    EXPECT_EQ (options.getDefaultFile(), applicationData.getChildFile ("Kestrune").getChildFile ("Kestrune.settings"));

    options.folderName = "/some/full/path";
    EXPECT_EQ (options.getDefaultFile(), juce::File ("/some/full/path/Kestrune.settings"));

    options.folderName = "Sub";
    EXPECT_EQ (options.getDefaultFile(), applicationData.getChildFile ("Sub").getChildFile ("Kestrune.settings"));
}

TEST (SettingsFileOptions, Defaults)
{
    const Utils::SettingsFile::Options options;
    EXPECT_EQ (options.millisecondsBeforeSaving, 3000);
    EXPECT_EQ (options.storageFormat, Utils::SettingsFile::storeAsJSON);
    EXPECT_FALSE (options.commonToAllUsers || options.ignoreCaseOfKeyNames || options.doNotSave);
    EXPECT_EQ (options.processLock, nullptr);
}
