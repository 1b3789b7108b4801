/*
 * Checks the text that parameter values are shown as: levels, delays, pitches in cents and numbers
 * in general notation. The value tables each feed one assertion through a parameterised suite,
 * where the case's number goes into the test name and PrintTo describes it in failures. The
 * closing test repeats three of the conversions while another global locale is set, so the
 * expected texts hold whatever the host has chosen.
 */
#include "engine/ParameterTexts.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <locale>

namespace
{
    struct TextCase
    {
        float value;
        const char* expected;
    };

    // GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
    // TextCase.
    void PrintTo (const TextCase& c, std::ostream* os) { *os << c.value << " -> " << c.expected; }

    class LevelText : public ::testing::TestWithParam<TextCase> {};

    TEST_P (LevelText, ShowsOneDecimalOrInfinity)
    {
        EXPECT_EQ (levelValueToText (GetParam().value, 0), juce::String (GetParam().expected));
    }

    // The lowest level, -32, reads as minus infinity, while -31.9 is still a number. Names are
    // built from the value alone and must be unique, so a value may stand only once in this table.
    INSTANTIATE_TEST_SUITE_P (Levels, LevelText, ::testing::Values (
        TextCase { -32.0f, "-INF" },
        TextCase { -31.9f, "-31.9" },
        TextCase { -12.0f, "-12.0" },
        TextCase { 0.0f, "0.0" },
        TextCase { 3.5f, "3.5" },
        TextCase { 12.0f, "12.0" },
        TextCase { 0.04f, "0.0" },
        TextCase { -3.06f, "-3.1" }),
        [] (const auto& info) { return caseName (::testing::PrintToString (info.param.value) + "dB"); });

    class DelayText : public ::testing::TestWithParam<TextCase> {};

    TEST_P (DelayText, ShowsWholeMilliseconds)
    {
        EXPECT_EQ (delayValueToText (GetParam().value, 0), juce::String (GetParam().expected));
    }

    INSTANTIATE_TEST_SUITE_P (Delays, DelayText, ::testing::Values (
        TextCase { 0.0f, "0" },
        TextCase { 250.0f, "250" },
        TextCase { 1500.0f, "1500" },
        TextCase { 1.0f, "1" }),
        [] (const auto& info) { return caseName (::testing::PrintToString (info.param.value) + "ms"); });

    struct PitchCase
    {
        float value;
        bool microPitch;
        const char* expected;
    };

    void PrintTo (const PitchCase& c, std::ostream* os)
    {
        *os << c.value << (c.microPitch ? " micro" : "") << " -> " << c.expected;
    }

    class PitchText : public ::testing::TestWithParam<PitchCase> {};

    TEST_P (PitchText, ShowsRoundedCentsOnTheSwitchedScale)
    {
        const auto& c = GetParam();
        EXPECT_EQ (pitchToCentsText (c.value, c.microPitch), juce::String (c.expected));
    }

    // One unit is 1200 cents, or 50 with micro-pitch: 0.7 x 50 gives 35 and 7/12 x 1200 gives 700.
    // The value -0.0001 gives -0.12 cents, which rounds to negative zero.
    INSTANTIATE_TEST_SUITE_P (Pitches, PitchText, ::testing::Values (
        PitchCase { 1.0f, false, "1200" },
        PitchCase { 1.0f, true, "50" },
        PitchCase { -1.0f, false, "-1200" },
        PitchCase { -0.5f, false, "-600" },
        PitchCase { -0.5f, true, "-25" },
        PitchCase { 0.0f, false, "0" },
        PitchCase { 0.7f, true, "35" },
        PitchCase { -0.0001f, false, "-0" },   // a negative zero keeps its sign
        PitchCase { 0.01f, true, "1" },        // 0.5 cent rounds away from zero
        PitchCase { -0.01f, true, "-1" },
        PitchCase { 7.0f / 12.0f, false, "700" }),
        [] (const auto& info)
        {
            // The values 1 and -0.5 occur on both scales, so the suffix is what keeps their test
            // names apart.
            return caseName ("pitch " + ::testing::PrintToString (info.param.value) + (info.param.microPitch ? " micro" : ""));
        });

    TEST (GeneralNotation, KeepsSixSignificantDigits)
    {
        EXPECT_EQ (toGeneralNotation (20000.0f), "20000");
        // Seven digits do not fit into six, so the number is rounded and takes an exponent; 20000
        // fits and stays plain.
        EXPECT_EQ (toGeneralNotation (1234567.0f), "1.23457e+06");
        EXPECT_EQ (toGeneralNotation (-0.0f), "-0");
    }

    /** A locale that writes a decimal comma, as a desktop in many languages does. */
    struct CommaDecimals : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
        // Groups of three digits: a stream that used this locale would write 1500 as 1.500.
        std::string do_grouping() const override { return "\3"; }
        char do_thousands_sep() const override { return '.'; }
    };

    TEST (ValueTexts, IgnoreTheLocaleTheHostHasSet)
    {
        // The locale takes ownership of the facet and deletes it with its last copy.
        const auto previous = std::locale::global (std::locale (std::locale::classic(), new CommaDecimals()));

        const auto level = levelValueToText (3.5f, 0);
        const auto delay = delayValueToText (1500.0f, 0);
        const auto general = toGeneralNotation (1234567.0f);

        // Restored before the checks, so that failure messages and later tests do not run under
        // the comma locale. The conversions have to come before this line to be tested at all.
        std::locale::global (previous);

        EXPECT_EQ (level, "3.5");
        EXPECT_EQ (delay, "1500");
        EXPECT_EQ (general, "1.23457e+06");
    }
}
