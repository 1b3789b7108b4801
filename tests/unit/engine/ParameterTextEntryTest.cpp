#include "engine/ParameterTable.h"
#include "support/CaseName.h"
#include "support/ProcessorDriver.h"

#include <gtest/gtest.h>

#include <locale>

namespace
{
    /** A locale that writes a decimal comma, as a desktop in many languages does. */
    struct CommaDecimals : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
        std::string do_grouping() const override { return "\3"; }
        char do_thousands_sep() const override { return '.'; }
    };

    struct ScopedCommaLocale
    {
        ScopedCommaLocale() : previous (std::locale::global (std::locale (std::locale::classic(), new CommaDecimals()))) {}
        ~ScopedCommaLocale() { std::locale::global (previous); }
        std::locale previous;
    };

    //==============================================================================
    /** What a host's text entry (VST3 string-to-value) gives for a typed text. */
    struct TypedCase
    {
        const char* identifier;
        bool microPitch;
        const char* text;
        float plainValue;
    };

    void PrintTo (const TypedCase& c, std::ostream* os)
    {
        *os << c.identifier << (c.microPitch ? " (micro-pitch)" : "") << " \"" << c.text << "\"";
    }

    class TypedValue : public ::testing::TestWithParam<TypedCase> {};

    TEST_P (TypedValue, GivesTheValueThatTheTextShows)
    {
        const auto& c = GetParam();
        ProcessorDriver d;
        d.set ("micropitch1", c.microPitch ? 1.0f : 0.0f);
        d.settle(); // the pitch text follows the scale the engine polled

        auto& parameter = d.parameter (c.identifier);
        const auto normalised = parameter.getValueForText (c.text);
        EXPECT_NEAR (parameter.convertFrom0to1 (normalised), c.plainValue, 1.0e-5f);
    }

    INSTANTIATE_TEST_SUITE_P (Texts, TypedValue, ::testing::Values (
        TypedCase { "dryLvl", false, "-INF", -32.0f },
        TypedCase { "wetLvl1", false, "-inf dB", -32.0f },
        TypedCase { "inLvl", false, "-12.0", -12.0f },
        TypedCase { "outLvl", false, "3.5", 3.5f },
        TypedCase { "pitch1", false, "700", 700.0f / 1200.0f },
        TypedCase { "pitch1", false, "-1200 cents", -1.0f },
        TypedCase { "pitch1", true, "25", 0.5f },
        TypedCase { "pitch1", true, "-50", -1.0f },
        TypedCase { "delay2", false, "250", 250.0f },
        TypedCase { "hicut1", false, "20000", 20000.0f },
        TypedCase { "hicut2", false, "440 Hz", 440.0f },
        TypedCase { "lfo1", false, "0.05", 0.05f },
        TypedCase { "lfo2", false, "2,50", 2.5f },
        TypedCase { "dryPan", false, "-0.35", -0.35f },
        TypedCase { "wetPan2", false, "1.00", 1.0f },
        TypedCase { "feedback1", false, "37", 37.0f },
        TypedCase { "delay1", false, "nan", 0.0f },     // no number: the default
        TypedCase { "hicut1", false, "inf", 20000.0f }),
        PrintedCaseName());

    //==============================================================================
    /** For every float parameter, on both pitch scales: the text shown for a value, typed
        back in, gives a value that shows the same text. */
    TEST (TypedValue, EveryShownTextTypedBackShowsItself)
    {
        for (const bool microPitch : { false, true })
        {
            ProcessorDriver d;
            d.set ("micropitch1", microPitch ? 1.0f : 0.0f);
            d.set ("micropitch2", microPitch ? 1.0f : 0.0f);
            d.settle();

            for (auto* parameter : d.processor->getParameters())
            {
                if (parameter->isBoolean())
                    continue;

                for (int step = 0; step <= 200; ++step)
                {
                    const auto shown = parameter->getText ((float) step / 200.0f, 0);
                    const auto typed = parameter->getValueForText (shown);

                    // A pitch a hair below zero shows "-0"; typed, that is zero, which shows "0".
                    const auto expected = shown == "-0" ? juce::String ("0") : shown;
                    ASSERT_EQ (parameter->getText (typed, 0), expected) << parameter->getName (64) << " at step " << step;
                }
            }
        }
    }

    //==============================================================================
    /** The texts the framework would print (pans, feedback, high cut, LFO), now printed by
        the parameters themselves: the same in the classic locale, and still with a point
        when the host has set a locale that writes a comma. */
    TEST (StandardTexts, MatchTheFrameworkAndIgnoreTheLocale)
    {
        ProcessorDriver d;

        for (const char* identifier : { "dryPan", "wetPan1", "feedback2", "hicut1", "lfo2" })
        {
            auto& ours = d.parameter (identifier);
            const auto& range = ours.getNormalisableRange();
            const juce::AudioParameterFloat frameworkParameter ({ "framework", 0 }, "framework", range, range.start);
            const juce::AudioProcessorParameter& framework = frameworkParameter;

            for (int step = 0; step <= 100; ++step)
            {
                const auto v = (float) step / 100.0f;
                EXPECT_EQ (ours.getText (v, 0), framework.getText (v, 0)) << identifier << " " << v;
                EXPECT_EQ (ours.getText (v, 3), framework.getText (v, 3)) << identifier << " " << v;
            }
        }

        ScopedCommaLocale comma;
        EXPECT_EQ (d.parameter ("dryPan").getText (d.parameter ("dryPan").convertTo0to1 (-0.35f), 0), "-0.35");
        EXPECT_EQ (d.parameter ("lfo1").getText (d.parameter ("lfo1").convertTo0to1 (2.5f), 0), "2.50");
        EXPECT_EQ (d.parameter ("hicut1").getText (1.0f, 0), "20000");
        EXPECT_EQ (d.parameter ("feedback1").getText (0.37f, 0), "37");
        EXPECT_NEAR (d.parameter ("lfo1").convertFrom0to1 (d.parameter ("lfo1").getValueForText ("2.50")), 2.5f, 1.0e-6f);
    }
}
