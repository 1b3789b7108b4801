#include "data/SettingsFile.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

// Damaged and hostile settings files: loading never hangs, crashes or takes long, gives
// no values, and leaves the file as it is until a setting changes.
namespace
{
    juce::MemoryBlock bytesOf (const std::string& text)
    {
        return { text.data(), text.size() };
    }

    std::string xmlSettings()
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<PROPERTIES>\n"
               "  <VALUE name=\"Scale\" val=\"1.25\"/>\n"
               "  <VALUE name=\"Window\"><BOUNDS x=\"1\" y=\"2\">a &amp; b</BOUNDS></VALUE>\n"
               "</PROPERTIES>\n";
    }

    class SettingsFileInput : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            folder = TestEnvironment::getScratchFolder().getNonexistentChildFile ("settings-input", {}, false);
            ASSERT_TRUE (folder.createDirectory().wasOk());
            options.applicationName = "Kestrune";
            options.filenameSuffix = ".cfg";
            options.folderName = folder.getFullPathName();
            options.millisecondsBeforeSaving = -1;
            options.processLock = &lock;
        }

        void TearDown() override
        {
            ::chmod (settingsPath().getFullPathName().toRawUTF8(), 0644);
            folder.deleteRecursively();
        }

        juce::File settingsPath() const { return folder.getChildFile ("Kestrune.cfg"); }

        void store (const juce::MemoryBlock& content) const
        {
            ASSERT_TRUE (settingsPath().replaceWithData (content.getData(), content.getSize()));
        }

        juce::MemoryBlock stored() const
        {
            juce::MemoryBlock content;
            settingsPath().loadFileAsData (content);
            return content;
        }

        std::unique_ptr<Utils::SettingsFile> open() const { return std::make_unique<Utils::SettingsFile> (options); }

        /** Opens the settings and expects no values and nothing to write. */
        void expectNoValues (const char* what) const
        {
            auto settings = open();
            EXPECT_TRUE (settings->getAllProperties().getAllKeys().isEmpty()) << what;
            EXPECT_FALSE (settings->needsToBeSaved()) << what;
        }

        juce::File folder;
        Utils::FileLock lock { TestEnvironment::getScratchFolder().getChildFile ("SettingsInputTestLock") };
        Utils::SettingsFile::Options options;
    };

    //==============================================================================
    TEST_F (SettingsFileInput, TheXmlLayoutIsStillReadAsBefore)
    {
        store (bytesOf (xmlSettings()));
        auto settings = open();

        EXPECT_EQ (settings->getValue ("Scale"), "1.25");
        EXPECT_EQ (settings->getValue ("Window"), "<BOUNDS x=\"1\" y=\"2\">a &amp; b</BOUNDS>");
        EXPECT_FALSE (settings->needsToBeSaved());
    }

    TEST_F (SettingsFileInput, EveryDamagedFormOfAnXmlFileGivesNoValuesAndStaysAsItIs)
    {
        const auto whole = xmlSettings();
        std::vector<std::string> damaged;

        for (size_t length = 1; length < whole.size() - 14; ++length)   // every prefix short of the closing tag
            damaged.push_back (whole.substr (0, length));

        damaged.push_back ("<PROPERTIES><VALUE name=\"Scale\" val=\"1.25\"></PROPERTIES>");
        damaged.push_back ("<PROPERTIES><VALUE name=\"Scale\" val=\"1.25\"/><!-- never closed");
        damaged.push_back ("<PROPERTIES><VALUE name=\"Scale\" val=\"1.25\"/><![CDATA[ never closed");
        damaged.push_back ("<PROPERTIES><VALUE name=\"Scale\" val=\"&unknown;\"/></PROPERTIES>");
        damaged.push_back ("<PROPERTIES><VALUE name=\"Scale\" val=\"1.25\" val=\"2\"/></PROPERTIES>");
        damaged.push_back ("<PROPERTIES><?pi <VALUE name=\"Scale\" val=\"1.25\"/></PROPERTIES>");
        damaged.push_back (std::string ("<PROPERTIES><VALUE name=\"Sc\0ale\" val=\"1.25\"/></PROPERTIES>", 58));
        damaged.push_back ("<PROPERTIES><VALUE name=\"Scale\" val=\"\xff\xfe\"/></PROPERTIES>");

        // Damaged files on which JUCE 7's own XML parser loops for ever.
        damaged.push_back ("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"a&a/mp;b\" val=\"&#65;&lt;\"/><?i x?>J/PROPERTIES>");
        damaged.push_back ("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"a&amp;b\" val=\"&#t;\"/><?pi\xf4x?></PROPERTIES>");

        // Damaged files on which JUCE 7's own XML parser aborts the process.
        damaged.push_back ("<!DOCTYPE PRO\x8d" "ERTIES [<!ENTITY a \"x\">]><PROPERTIES><VALUE name=\"a\" val=\"&a;\"");
        damaged.push_back ("<!DOCTYPE PERTIES [<!ENTI\xd9Y a\x8d\"x\">]><PROPERTIES><VALUE name=\"a\" val=\"&a;");
        damaged.push_back ("<!DOCTYPE PROPE\x8aTIES [<!ENTITY a \"x\">]><PROPERTIES><VALUE n|me=\"a\" val=\"&a;\"/></PROPERTI");

        for (const auto& text : damaged)
        {
            store (bytesOf (text));
            expectNoValues (text.c_str());
            EXPECT_EQ (stored(), bytesOf (text)) << "not rewritten: " << text;
        }
    }

    // Well-formed documents that expat would expand: a plain entity, and one that grows
    // tenfold per level to a million bytes (below the size at which expat itself stops an
    // expansion). Only the refusal of the document type declaration keeps them out.
    TEST_F (SettingsFileInput, XmlWithItsOwnEntitiesIsNotExpanded)
    {
        const std::string plain = "<?xml version=\"1.0\"?>\n<!DOCTYPE PROPERTIES [ <!ENTITY a \"1.25\"> ]>\n"
                                  "<PROPERTIES><VALUE name=\"Scale\" val=\"&a;\"/></PROPERTIES>";

        std::string growing = "<?xml version=\"1.0\"?>\n<!DOCTYPE PROPERTIES [ <!ENTITY a \"aaaaaaaaaa\">";

        for (char c = 'b'; c <= 'f'; ++c)
        {
            growing += std::string ("<!ENTITY ") + c + " \"";

            for (int i = 0; i < 10; ++i)
                growing += std::string ("&") + (char) (c - 1) + ";";

            growing += "\">";
        }

        growing += " ]>\n<PROPERTIES><VALUE name=\"Scale\" val=\"&f;\"/></PROPERTIES>";

        for (const auto& text : { plain, growing })
        {
            store (bytesOf (text));
            expectNoValues (text.c_str());
            EXPECT_EQ (stored(), bytesOf (text)) << "not rewritten: " << text;
        }
    }

    //==============================================================================
    struct NestingCase
    {
        const char* name;
        std::string text;
    };

    void PrintTo (const NestingCase& c, std::ostream* os) { *os << c.name; }

    class SettingsFileNesting : public SettingsFileInput, public ::testing::WithParamInterface<NestingCase> {};

    TEST_P (SettingsFileNesting, IsRefusedBeforeParsing)
    {
        store (bytesOf (GetParam().text));
        expectNoValues (GetParam().name);
        EXPECT_EQ (stored(), bytesOf (GetParam().text));
    }

    std::string repeated (const std::string& piece, int times)
    {
        std::string result;

        for (int i = 0; i < times; ++i)
            result += piece;

        return result;
    }

    INSTANTIATE_TEST_SUITE_P (Deep, SettingsFileNesting, ::testing::Values (
        NestingCase { "Json70000", "{ \"Scale\": \"1.25\", \"x\": " + std::string (70000, '[') + std::string (70000, ']') + " }" },
        NestingCase { "Xml70000", "<PROPERTIES><VALUE name=\"Scale\" val=\"1.25\"/><VALUE name=\"x\">"
                                      + repeated ("<a>", 70000) + repeated ("</a>", 70000) + "</VALUE></PROPERTIES>" },
        NestingCase { "Xml300", "<PROPERTIES><VALUE name=\"Scale\" val=\"1.25\"/><VALUE name=\"x\">"
                                    + repeated ("<a>", 300) + repeated ("</a>", 300) + "</VALUE></PROPERTIES>" }),
        [] (const auto& info) { return std::string (info.param.name); });

    //==============================================================================
    TEST_F (SettingsFileInput, ManyKeysAreRefusedInsteadOfTakingSeconds)
    {
        std::string json = "{ \"Scale\": \"1.25\"";
        std::string xml = "<PROPERTIES><VALUE name=\"Scale\" val=\"1.25\"/>";

        for (int i = 0; i < 100000; ++i)
        {
            json += ", \"k" + std::to_string (i) + "\": \"v\"";
            xml += "<VALUE name=\"k" + std::to_string (i) + "\" val=\"v\"/>";
        }

        store (bytesOf (json + " }"));
        expectNoValues ("JSON");

        store (bytesOf (xml + "</PROPERTIES>"));
        expectNoValues ("XML");

        // Few keys but long ones with a common start: each is compared with every other.
        std::string longKeys = "{ \"Scale\": \"1.25\"";

        for (int i = 0; i < 1900; ++i)
            longKeys += ", \"" + std::string (2000, 'k') + std::to_string (i) + "\": \"v\"";

        store (bytesOf (longKeys + " }"));
        expectNoValues ("long keys");
    }

    TEST_F (SettingsFileInput, AFewHundredKeysAreStillRead)
    {
        std::string json = "{ \"Scale\": \"1.25\"";

        for (int i = 0; i < 500; ++i)
            json += ", \"k" + std::to_string (i) + "\": \"v\"";

        store (bytesOf (json + " }"));
        auto settings = open();
        EXPECT_EQ (settings->getAllProperties().size(), 501);
        EXPECT_EQ (settings->getValue ("k499"), "v");
    }

    TEST_F (SettingsFileInput, ACompressedValueThatExpandsBeyondTheLimitStoresNothing)
    {
        juce::MemoryOutputStream pairs;
        pairs.writeInt (1);
        pairs.writeString ("Huge");
        pairs.writeRepeatedByte ('x', 8 * 1024 * 1024);
        pairs.writeByte (0);

        juce::MemoryOutputStream file;
        file.write ("CPRP", 4);
        {
            juce::GZIPCompressorOutputStream zipper (file, 1);
            zipper.write (pairs.getData(), pairs.getDataSize());
        }

        ASSERT_LT (file.getDataSize(), (size_t) 100000);
        store (file.getMemoryBlock());
        expectNoValues ("expands to 8 MB");
    }

    TEST_F (SettingsFileInput, AFileLargerThanTheLimitIsNotRead)
    {
        store (bytesOf ("{ \"Scale\": \"1.25\", \"pad\": \"" + std::string (5 * 1024 * 1024, 'x') + "\" }"));
        expectNoValues ("5 MB");
        EXPECT_EQ (settingsPath().getSize(), (juce::int64) (5 * 1024 * 1024 + 30));
    }

    //==============================================================================
    TEST_F (SettingsFileInput, AFifoIsNeitherWaitedOnNorReplaced)
    {
        ASSERT_EQ (::mkfifo (settingsPath().getFullPathName().toRawUTF8(), 0600), 0);

        auto settings = open();
        EXPECT_TRUE (settings->getAllProperties().getAllKeys().isEmpty());

        settings->setValue ("Scale", 1.5);
        EXPECT_FALSE (settings->save());

        struct stat status {};
        ASSERT_EQ (::stat (settingsPath().getFullPathName().toRawUTF8(), &status), 0);
        EXPECT_TRUE (S_ISFIFO (status.st_mode));
    }

    TEST_F (SettingsFileInput, ALinkToAnEndlessDeviceIsNotRead)
    {
        ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (settingsPath(), false));
        expectNoValues ("/dev/zero");
        EXPECT_TRUE (settingsPath().isSymbolicLink());
    }

    TEST_F (SettingsFileInput, AReadOnlyFileIsNotReplaced)
    {
        const std::string text = "{\r\n  \"Scale\": \"1.25\"\r\n}";
        store (bytesOf (text));
        ASSERT_EQ (::chmod (settingsPath().getFullPathName().toRawUTF8(), 0444), 0);

        auto settings = open();
        EXPECT_EQ (settings->getValue ("Scale"), "1.25");
        settings->setValue ("Scale", 0.75);

        EXPECT_FALSE (settings->save());
        EXPECT_TRUE (settings->needsToBeSaved());
        EXPECT_EQ (stored(), bytesOf (text));
    }

    //==============================================================================
    TEST_F (SettingsFileInput, AValueCutShortInTheMiddleOfACharacterIsSavedAsAReplacementCharacter)
    {
        juce::MemoryOutputStream file;
        file.write ("PROP", 4);
        file.writeInt (1);
        file.write ("Name\0ab\xe2\x82\0", 10);
        store (file.getMemoryBlock());

        auto settings = open();
        settings->setValue ("Scale", 1.0);
        ASSERT_TRUE (settings->save());

        EXPECT_EQ (stored(), bytesOf ("{\r\n  \"Name\": \"ab\xef\xbf\xbd\",\r\n  \"Scale\": \"1.0\"\r\n}"));
    }
}
