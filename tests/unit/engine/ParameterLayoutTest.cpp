/*
 * Pins down the parameters that a freshly built processor shows to a host: their order,
 * identifiers, names, labels, defaults, ranges and texts. The expected values are written out in
 * tables here rather than read from the engine's own table, so a change there shows up as a
 * failure. Each test gets its own processor from the fixture and looks parameters up by identifier
 * or by index. Plain values go through the parameter's own range on the way to a text, so rounding
 * to the interval is tested along with the wording.
 */
#include "engine/ParameterTexts.h"
#include "plugin/RovanelShifterAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
    /** What the host sees of one parameter: identifier, name, label, default and its text. */
    struct ParameterCase
    {
        // The position in the processor's parameter list, used both to fetch the parameter and to
        // check the index it reports.
        int index;
        const char* identifier;
        const char* name;
        const char* label;
        // In the parameter's own unit, not normalised; the test converts the default before
        // comparing.
        float defaultPlain;
        const char* defaultText;
    };

    // Global parameters come first, then the eleven of module 1 and the same eleven of module 2,
    // so a module 2 index is the module 1 index plus 11: delay1 is 10, delay2 is 21. Within a
    // module this order differs from the link-slot order.
    const ParameterCase parameterTable[] = {
        { 0, "inLvl", "Input Level", "dB", 0.0f, "0.0" },
        { 1, "mono", "Mono", "", 0.0f, "Off" },
        { 2, "outLvl", "Output Level", "dB", 0.0f, "0.0" },
        { 3, "dryLvl", "Dry", "dB", 0.0f, "0.0" },
        { 4, "dryPan", "Dry Pan", "", 0.0f, "0.00" },
        { 5, "link", "Link", "", 0.0f, "Off" },
        { 6, "revLink", "RevLink", "", 0.0f, "Off" },
        { 7, "panLink", "PanLink", "", 0.0f, "Off" },
        { 8, "pingPong", "PingPong", "", 0.0f, "Off" },
        { 9, "fbBoth", "Feedback Both", "", 0.0f, "Off" },
        { 10, "delay1", "Delay 1", "ms", 0.0f, "0" },
        { 11, "pitch1", "Pitch 1", "cents", 0.0f, "0" },
        { 12, "micropitch1", "MicroPitch 1", "", 0.0f, "Off" },
        { 13, "wetLvl1", "Wet 1", "dB", 0.0f, "0.0" },
        { 14, "wetPan1", "Wet Pan 1", "", 0.0f, "0.00" },
        { 15, "feedback1", "Feedback 1", "%", 0.0f, "0" },
        { 16, "vintage1", "Vintage 1", "", 0.0f, "Off" },
        { 17, "hicut1", "HiCut 1", "Hz", 20000.0f, "20000" },
        { 18, "lfo1", "LFO 1", "Hz", 0.0f, "0.00" },
        { 19, "flange1", "Flange 1", "", 0.0f, "Off" },
        { 20, "off1", "Off 1", "", 0.0f, "Off" },
        { 21, "delay2", "Delay 2", "ms", 0.0f, "0" },
        { 22, "pitch2", "Pitch 2", "cents", 0.0f, "0" },
        { 23, "micropitch2", "MicroPitch 2", "", 0.0f, "Off" },
        { 24, "wetLvl2", "Wet 2", "dB", 0.0f, "0.0" },
        { 25, "wetPan2", "Wet Pan 2", "", 0.0f, "0.00" },
        { 26, "feedback2", "Feedback 2", "%", 0.0f, "0" },
        { 27, "vintage2", "Vintage 2", "", 0.0f, "Off" },
        { 28, "hicut2", "HiCut 2", "Hz", 20000.0f, "20000" },
        { 29, "lfo2", "LFO 2", "Hz", 0.0f, "0.00" },
        { 30, "flange2", "Flange 2", "", 0.0f, "Off" },
        { 31, "off2", "Off 2", "", 0.0f, "Off" },
    };

    class ParameterLayout : public ::testing::Test
    {
    protected:
        // GoogleTest builds a new fixture for each test, so a value set in one test can't reach
        // another.
        RovanelShifterAudioProcessor processor;

        juce::RangedAudioParameter& parameter (const char* identifier)
        {
            auto* p = processor.getValueTreeState()->getParameter (identifier);
            EXPECT_NE (p, nullptr) << identifier;
            return *p;
        }

        // getText expects a normalised value, so the plain one is converted first, which also
        // rounds it to the interval: -3.06 dB on a 0.1 step is shown as -3.1.
        juce::String textOf (const char* identifier, float plainValue)
        {
            auto& p = parameter (identifier);
            return p.getText (p.convertTo0to1 (plainValue), 0);
        }
    };

    TEST_F (ParameterLayout, ListsThirtyTwoParametersInHostOrder)
    {
        const auto& parameters = processor.getParameters();
        // Stops the test on a wrong count, because the loop below indexes the list with the
        // table's numbers.
        ASSERT_EQ (parameters.size(), 32);

        for (const auto& expected : parameterTable)
        {
            // The processor's list holds the base class, which has no identifier or plain range; a
            // parameter of another type ends the test here.
            auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters[expected.index]);
            ASSERT_NE (p, nullptr);
            SCOPED_TRACE (expected.identifier);
            EXPECT_EQ (p->getParameterID(), expected.identifier);
            // The argument is a maximum length, well above the longest name, so nothing is cut
            // off.
            EXPECT_EQ (p->getName (100), expected.name);
            EXPECT_EQ (p->getLabel(), expected.label);
            EXPECT_EQ (p->getParameterIndex(), expected.index);
            EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), expected.defaultPlain);
            EXPECT_EQ (p->getText (p->getDefaultValue(), 0), expected.defaultText);
            EXPECT_TRUE (p->isAutomatable());
            EXPECT_FALSE (p->isMetaParameter());
            EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        }
    }

    struct RangeCase
    {
        const char* identifier;
        // An interval of 0 means no steps, as for pitch, and a skew of 1 means a linear range.
        float start, end, interval, skew;
    };

    TEST_F (ParameterLayout, FloatRangesMatchTheTable)
    {
        // Module 1 stands for both modules here, apart from hicut2, which is listed as well.
        const RangeCase ranges[] = {
            { "inLvl", -12, 12, 0.1f, 1 }, { "outLvl", -12, 12, 0.1f, 1 }, { "dryLvl", -32, 0, 0.1f, 1 },
            { "dryPan", -1, 1, 0.01f, 1 }, { "delay1", 0, 1500, 1, 1 }, { "pitch1", -1, 1, 0, 1 },
            { "wetLvl1", -32, 0, 0.1f, 1 }, { "wetPan1", -1, 1, 0.01f, 1 }, { "feedback1", 0, 100, 1, 1 },
            { "hicut1", 50, 20000, 1, 0.5f }, { "lfo1", 0, 10, 0.05f, 0.5f }, { "hicut2", 50, 20000, 1, 0.5f },
        };

        for (const auto& expected : ranges)
        {
            SCOPED_TRACE (expected.identifier);
            const auto& range = parameter (expected.identifier).getNormalisableRange();
            // Compared exactly: the bounds and steps must be the same float values as in this
            // table, not merely close.
            EXPECT_EQ (range.start, expected.start);
            EXPECT_EQ (range.end, expected.end);
            EXPECT_EQ (range.interval, expected.interval);
            EXPECT_EQ (range.skew, expected.skew);
            // The skew has to start from the lower end, not spread out from the centre; the
            // squares in the next test depend on it.
            EXPECT_FALSE (range.symmetricSkew);
        }
    }

    // Half way on the high cut gives 50 + 4987.5 = 5037.5 Hz, which lies between two 1 Hz steps,
    // so the tolerance of 1 leaves room for the rounding. The LFO line checks the inverse: the
    // square root of 2.5 / 10 is 0.5.
    TEST_F (ParameterLayout, SkewedRangesMapSquares)
    {
        // Skew 0.5: normalised p gives start + (end - start) * p^2.
        EXPECT_NEAR (parameter ("hicut1").convertFrom0to1 (0.5f), 50.0f + 19950.0f * 0.25f, 1.0f);
        EXPECT_NEAR (parameter ("lfo2").convertTo0to1 (2.5f), 0.5f, 1.0e-6f);
    }

    TEST_F (ParameterLayout, ValueTextsFollowEachParametersRule)
    {
        // The level, delay and pitch texts themselves are checked with their rules
        // (ParameterTextsTest); here each parameter must use its rule.
        struct Case { const char* identifier; float plain; juce::String text; };
        // The rows include edges, such as a level at its bottom of -32 and one step above it. For
        // -3.06 the expected text comes from the unrounded value, while the parameter rounds
        // first, and both must agree. The pitch rows rely on the micro-pitch switches being at
        // their default, off.
        const Case cases[] = {
            { "dryLvl", -32.0f, levelValueToText (-32.0f, 0) }, { "wetLvl2", -31.9f, levelValueToText (-31.9f, 0) },
            { "inLvl", -12.0f, levelValueToText (-12.0f, 0) }, { "outLvl", 3.5f, levelValueToText (3.5f, 0) },
            { "wetLvl1", -3.06f, levelValueToText (-3.06f, 0) },
            { "delay1", 250.0f, delayValueToText (250.0f, 0) }, { "delay2", 1500.0f, delayValueToText (1500.0f, 0) },
            { "pitch1", 1.0f, pitchToCentsText (1.0f, false) }, { "pitch2", -0.5f, pitchToCentsText (-0.5f, false) },
            { "dryPan", -0.35f, "-0.35" }, { "wetPan1", 1.0f, "1.00" },
            { "feedback1", 37.0f, "37" }, { "hicut2", 20000.0f, "20000" }, { "lfo1", 2.5f, "2.50" },
            { "mono", 1.0f, "On" }, { "off2", 0.0f, "Off" },
        };

        for (const auto& c : cases)
            EXPECT_EQ (textOf (c.identifier, c.plain), c.text) << c.identifier << " at " << c.plain;
    }

    TEST_F (ParameterLayout, PlainValuesSnapToTheInterval)
    {
        auto& delay = parameter ("delay1");
        // 250.4 ms lies between two 1 ms steps and must read back as the nearer one, 250.
        delay.setValueNotifyingHost (delay.convertTo0to1 (250.4f));
        EXPECT_EQ (delay.convertFrom0to1 (delay.getValue()), 250.0f);

        auto& level = parameter ("wetLvl1");
        // -31.96 is 0.4 of a step above the bottom, so it rounds down to -32, which is shown as
        // "-INF". Only the text is asked for; the parameter itself doesn't move.
        EXPECT_EQ (level.getText (level.convertTo0to1 (-31.96f), 0), "-INF");
    }
}
