#include "data/PresetsLibrary.h"
#include "data/SettingsFile.h"
#include "support/TestEnvironment.h"
#include "support/UserPresetFiles.h"

#include <gtest/gtest.h>

// The bounds on input from outside, each at its boundary and one step beyond, through the
// readers that apply them: the settings file, the scan of the preset files and the file
// name of a new preset. The numbers are written out, so that a changed bound shows here.
// The size is checked where a file is read and again by the XML reader, so both appear.
namespace
{
    std::string repeated (const std::string& piece, size_t times)
    {
        std::string result;

        for (size_t i = 0; i < times; ++i)
            result += piece;

        return result;
    }

    //==============================================================================
    /** The "Scale" value of a settings file that holds the text: "1.25" when the file is
        read, empty when it is refused. */
    juce::String scaleOfSettingsFile (const std::string& text)
    {
        const auto folder = TestEnvironment::getScratchFolder().getNonexistentChildFile ("input-limits", {}, false);
        folder.createDirectory();
        folder.getChildFile ("Kestrune.cfg").replaceWithData (text.data(), text.size());

        Utils::SettingsFile::Options options;
        options.applicationName = "Kestrune";
        options.filenameSuffix = ".cfg";
        options.folderName = folder.getFullPathName();
        options.millisecondsBeforeSaving = -1;

        const auto scale = Utils::SettingsFile (options).getValue ("Scale");
        TestEnvironment::deleteInsideScratch (folder);
        return scale;
    }

    /** JSON whose "x" member makes the whole text nested that deep (the object counts). */
    std::string jsonNested (size_t depth)
    {
        return "{ \"Scale\": \"1.25\", \"x\": " + std::string (depth - 1, '[') + std::string (depth - 1, ']') + " }";
    }

    /** XML nested that deep, the root and the "VALUE" element counted. */
    std::string xmlNested (size_t depth)
    {
        return "<PROPERTIES><VALUE name=\"Scale\" val=\"1.25\"/><VALUE name=\"x\">"
               + repeated ("<a>", depth - 2) + repeated ("</a>", depth - 2) + "</VALUE></PROPERTIES>";
    }

    /** XML of that many elements and attributes: the root, one value with its two
        attributes, and elements that hold no value. */
    std::string xmlItems (size_t items)
    {
        return "<PROPERTIES><VALUE name=\"Scale\" val=\"1.25\"/>" + repeated ("<a/>", items - 4) + "</PROPERTIES>";
    }

    /** XML of exactly that many bytes. */
    std::string xmlOfSize (size_t bytes)
    {
        const std::string start = "<PROPERTIES><VALUE name=\"Scale\" val=\"1.25\"/><VALUE name=\"pad\" val=\"";
        const std::string end = "\"/></PROPERTIES>";
        return start + std::string (bytes - start.size() - end.size(), 'x') + end;
    }

    //==============================================================================
    /** The names of the user presets that a scan finds when the presets folder holds one
        file "Large.preset" with the text: "Whole" when it is read, empty when skipped. */
    juce::String presetsListedFromOneFile (const std::string& text)
    {
        UserPresetFiles::clear();
        getPresetsFolder().getChildFile ("Large.preset").replaceWithData (text.data(), text.size());

        PresetsLibrary library;
        library.scanUserPresets();
        UserPresetFiles::clear();

        juce::StringArray names;

        for (const auto& preset : library.getUserPresets())
            names.add (preset.name);

        return names.joinIntoString (", ");
    }

    /** A preset file of exactly that many bytes, named "Whole" inside. */
    std::string presetFileOfSize (size_t bytes)
    {
        const std::string start = "{ \"presetName\": \"Whole\", \"pad\": \"";
        const std::string end = "\" }";
        return start + std::string (bytes - start.size() - end.size(), 'x') + end;
    }

    //==============================================================================
    /** The file name, without its suffix, that a new preset of that name is first given. */
    juce::String fileStemOfNewPreset (const std::string& utf8Name)
    {
        return PresetsLibrary::getPresetFile (juce::String::fromUTF8 (utf8Name.data(), (int) utf8Name.size()))
            .getFileNameWithoutExtension();
    }

    juce::String fromUtf8 (const std::string& text)
    {
        return juce::String::fromUTF8 (text.data(), (int) text.size());
    }

    // Two bytes of UTF-8 each; the framework's own cut of a file name, at 128 characters,
    // stays out of the way of these names.
    const std::string eAcute = "\xc3\xa9";

    //==============================================================================
    struct LimitCase
    {
        const char* name;
        juce::String (*outcome)();
        juce::String expected;
    };

    void PrintTo (const LimitCase& c, std::ostream* os) { *os << c.name; }

    class InputLimitAtItsBoundary : public ::testing::TestWithParam<LimitCase> {};

    TEST_P (InputLimitAtItsBoundary, GivesTheExpectedOutcome)
    {
        EXPECT_EQ (GetParam().outcome(), GetParam().expected);
    }

    INSTANTIATE_TEST_SUITE_P (Limits, InputLimitAtItsBoundary, ::testing::Values (
        LimitCase { "JsonNested256DeepIsRead", [] { return scaleOfSettingsFile (jsonNested (256)); }, "1.25" },
        LimitCase { "JsonNested257DeepIsRefused", [] { return scaleOfSettingsFile (jsonNested (257)); }, "" },
        LimitCase { "XmlNested256DeepIsRead", [] { return scaleOfSettingsFile (xmlNested (256)); }, "1.25" },
        LimitCase { "XmlNested257DeepIsRefused", [] { return scaleOfSettingsFile (xmlNested (257)); }, "" },
        LimitCase { "XmlWith2000ItemsIsRead", [] { return scaleOfSettingsFile (xmlItems (2000)); }, "1.25" },
        LimitCase { "XmlWith2001ItemsIsRefused", [] { return scaleOfSettingsFile (xmlItems (2001)); }, "" },
        LimitCase { "XmlFileOf4194304BytesIsRead", [] { return scaleOfSettingsFile (xmlOfSize (4194304)); }, "1.25" },
        LimitCase { "PresetFileOf4194304BytesIsRead", [] { return presetsListedFromOneFile (presetFileOfSize (4194304)); }, "Whole" },
        LimitCase { "PresetFileOf4194305BytesIsSkipped", [] { return presetsListedFromOneFile (presetFileOfSize (4194305)); }, "" },
        LimitCase { "FileStemOf200BytesIsKept", [] { return fileStemOfNewPreset (repeated (eAcute, 100)); },
                    fromUtf8 (repeated (eAcute, 100)) },
        LimitCase { "FileStemOf201BytesIsCutTo200", [] { return fileStemOfNewPreset (repeated (eAcute, 100) + "a"); },
                    fromUtf8 (repeated (eAcute, 100)) },
        LimitCase { "FileStemCutInsideACharacterLosesTheWholeCharacter", [] { return fileStemOfNewPreset ("a" + repeated (eAcute, 100)); },
                    fromUtf8 ("a" + repeated (eAcute, 99)) }),
        [] (const auto& info) { return std::string (info.param.name); });
}
