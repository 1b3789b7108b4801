/*
 * Runs the preset compiler as a child process on a table file and judges it by its exit code, its
 * printed text and the source file it writes. The fixture gives each test a scratch folder of its
 * own, and the tests start the tool through compile(). Good input is checked by comparing bytes,
 * broken input by a refusal that leaves no source behind.
 */
#include "support/CaseName.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
    struct Run
    {
        juce::uint32 exitCode;
        juce::String output;
    };

    Run compile (const juce::File& table, const juce::File& source)
    {
        juce::ChildProcess compiler;
        const juce::StringArray command { KESTRUNE_PRESET_COMPILER, table.getFullPathName(), source.getFullPathName() };

        if (! compiler.start (command))
            return { 255, "could not start " KESTRUNE_PRESET_COMPILER };

        // The output is read to its end before the wait, because a child whose pipe is full blocks
        // until someone reads it.
        const auto output = compiler.readAllProcessOutput();
        compiler.waitForProcessToFinish (10000);
        return { compiler.getExitCode(), output };
    }

    class PresetCompiler : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Picks a name not in use yet, so a folder left by another run is not mixed in:
            // presetcompiler, then presetcompiler2.
            folder = TestEnvironment::getScratchFolder().getNonexistentChildFile ("presetcompiler", {}, false);
            ASSERT_TRUE (folder.createDirectory().wasOk());
        }

        void TearDown() override { folder.deleteRecursively(); }

        /** The real table with one line replaced by another text. */
        juce::File tableWith (const juce::String& lineStart, const juce::String& replacement)
        {
            juce::StringArray lines;
            juce::File (KESTRUNE_FACTORY_PRESET_TABLE).readLines (lines);

            // Prefixes such as "2 " end in a space, so a line starting with "20" is left alone.
            // Without a match the text of the lines stays as it was.
            for (auto& line : lines)
                if (line.startsWith (lineStart))
                    line = replacement;

            const auto table = folder.getChildFile ("table.csv");
            table.replaceWithText (lines.joinIntoString ("\n"));
            return table;
        }

        juce::File folder;
    };

    TEST_F (PresetCompiler, GivesTheSameSourceAsTheBuildEveryTime)
    {
        const auto first = folder.getChildFile ("first.cpp");
        const auto second = folder.getChildFile ("second.cpp");

        // The two runs get different output names, so a source that held its own path would show
        // up as a difference.
        ASSERT_EQ (compile (juce::File (KESTRUNE_FACTORY_PRESET_TABLE), first).exitCode, 0u);
        ASSERT_EQ (compile (juce::File (KESTRUNE_FACTORY_PRESET_TABLE), second).exitCode, 0u);

        EXPECT_TRUE (first.hasIdenticalContentTo (second));
        EXPECT_TRUE (first.hasIdenticalContentTo (juce::File (KESTRUNE_FACTORY_PRESET_SOURCE)));
    }

    struct BrokenTable
    {
        const char* description;
        const char* lineStart;
        const char* replacement;
    };

    void PrintTo (const BrokenTable& c, std::ostream* os) { *os << c.description; }

    class PresetCompilerRefuses : public PresetCompiler,
                                  public ::testing::WithParamInterface<BrokenTable> {};

    TEST_P (PresetCompilerRefuses, ABrokenTable)
    {
        const auto source = folder.getChildFile ("out.cpp");
        const auto run = compile (tableWith (GetParam().lineStart, GetParam().replacement), source);

        EXPECT_NE (run.exitCode, 0u);
        // The prefix tells a refusal printed by the tool from a failed start, which gives 255 and
        // so passes the check above.
        EXPECT_TRUE (run.output.contains ("KestrunePresetCompiler:")) << run.output;
        EXPECT_FALSE (source.exists());
    }

    // "-6.0x" begins like a number, so a parser that stops at the first odd character would take
    // it as -6.0. The row with index 5 has its full 32 values and is wrong by its place alone.
    INSTANTIATE_TEST_SUITE_P (Tables, PresetCompilerRefuses, ::testing::Values (
        BrokenTable { "a row short of a cell", "40 ", "40, FX - Zero Gravity Drops, 0.0" },
        BrokenTable { "a preset missing", "40 ", "# gone" },
        BrokenTable { "a value that is no number", "2 ", "2, Micro-pitch - '86 Night, 0.0, 0.0, 0.0, -6.0x, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 12.0, 0.16, 1.0, -5.0, -1.0, 0.0, 1.0, 6000.0, 0.0, 0.0, 0.0, 25.0, -0.16, 1.0, -5.0, 1.0, 0.0, 1.0, 5800.0, 0.0, 0.0, 0.0" },
        BrokenTable { "presets out of order", "3 ", "5, Micro-pitch - Fair Shifting, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 8.0, 0.1, 1.0, -8.0, -0.7, 0.0, 0.0, 20000.0, 0.0, 0.0, 0.0, 16.0, -0.1, 1.0, -8.0, 0.7, 0.0, 0.0, 20000.0, 0.0, 0.0, 0.0" },
        BrokenTable { "no header", "index", "" }),
        PrintedCaseName());
}
