/*
 * Puts parameters at known values, restores a JSON text built by the test, and compares plain and
 * normalised values with the default, the end of the range or the number given. Some tests also
 * process audio afterwards, to see the effect of the values. Two take another way in: one loads a
 * preset file and one calls limitParameterValues on a tree built by hand. Preset files on disk are
 * shared state, so each test clears them before it builds a processor.
 */
#include "support/CaseName.h"
#include "support/ProcessorDriver.h"
#include "support/UserPresetFiles.h"
#include "data/StateCodec.h"

#include <gtest/gtest.h>

// State blocks as a damaged project or a hostile file can carry them: whatever they
// hold, the parameters end finite and within their ranges, nothing crashes, and the
// values that are usable are restored.
namespace
{
    // Taking a std::string with its length lets a block contain zero bytes, which the bit flips
    // below do produce.
    void restore (RovanelShifterAudioProcessor& processor, const std::string& text)
    {
        processor.setStateInformation (text.data(), (int) text.size());
    }

    float plainValue (ProcessorDriver& driver, const juce::String& id)
    {
        return driver.processor->getValueTreeState()->getRawParameterValue (id)->load();
    }

    // getDefaultValue is normalised, so it is converted to plain units to be comparable with
    // plainValue.
    float defaultOf (ProcessorDriver& driver, const juce::String& id)
    {
        auto& parameter = driver.parameter (id);
        return parameter.convertFrom0to1 (parameter.getDefaultValue());
    }

    // Looks at each sample, since one NaN or infinity is enough to spoil the output. An empty
    // buffer counts as finite.
    bool isFinite (const juce::AudioBuffer<float>& buffer)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                    return false;

        return true;
    }

    //==============================================================================
    struct NonFiniteCase
    {
        const char* parameterId;
        // Inserted into the JSON as it stands, so a text value brings its own quotes: "\"nan\"" is
        // a string member, while 1e39 is a number.
        const char* jsonValue;
    };

    void PrintTo (const NonFiniteCase& c, std::ostream* os) { *os << c.parameterId << " = " << c.jsonValue; }

    class NonFiniteStateValue : public ::testing::TestWithParam<NonFiniteCase>
    {
    protected:
        void SetUp() override { UserPresetFiles::clear(); }
    };

    TEST_P (NonFiniteStateValue, GivesTheDefaultAndProcessesFiniteAudio)
    {
        ProcessorDriver driver (1, 2, 48000.0, 256);
        // Starts the parameter away from its default, so that a value merely left alone can be
        // told from one that was reset.
        driver.set (GetParam().parameterId, driver.parameter (GetParam().parameterId).convertFrom0to1 (0.7f));
        driver.set ("wetPan2", 0.25f);

        // For the first case this gives {"delay1": "nan", "wetPan2": -0.5}.
        restore (*driver.processor, std::string ("{\"") + GetParam().parameterId + "\": " + GetParam().jsonValue
                                        + ", \"wetPan2\": -0.5}");

        EXPECT_EQ (plainValue (driver, GetParam().parameterId), defaultOf (driver, GetParam().parameterId));
        EXPECT_FLOAT_EQ (plainValue (driver, "wetPan2"), -0.5f);   // the usable member is still restored

        for (auto* parameter : driver.processor->getParameters())
            EXPECT_TRUE (std::isfinite (parameter->getValue())) << parameter->getName (32);

        const auto output = driver.run (ProcessorDriver::sine (440.0, 48000.0, 4096), 256);
        EXPECT_TRUE (isFinite (output));
        // A silent output would pass the finite check too, so some signal is required as well.
        EXPECT_GT (output.getMagnitude (0, 0, output.getNumSamples()), 0.0f);
    }

    // 1e39 is finite as a double but above the largest float, about 3.4e38, so it becomes infinite
    // only when narrowed. -1e400 is beyond the range of a double already.
    INSTANTIATE_TEST_SUITE_P (Values, NonFiniteStateValue, ::testing::Values (
        NonFiniteCase { "delay1", "\"nan\"" },
        NonFiniteCase { "pitch1", "\"NaN\"" },
        NonFiniteCase { "delay2", "\"-nan\"" },
        NonFiniteCase { "pitch2", "\"inf\"" },
        NonFiniteCase { "hicut1", "\"nan\"" },
        NonFiniteCase { "hicut2", "\"-inf\"" },
        NonFiniteCase { "outLvl", "\"nan\"" },
        NonFiniteCase { "feedback1", "1e39" },
        NonFiniteCase { "wetLvl1", "-1e400" },
        NonFiniteCase { "lfo2", "\"infinity\"" }),
        PrintedCaseName());

    TEST (StateInput, FiniteValuesOutsideTheRangeAreLimitedToIt)
    {
        UserPresetFiles::clear();
        ProcessorDriver driver;
        // 1e30 still fits in a float. It therefore counts as a finite value and is limited to the
        // end of the range, where 1e39 in the table above gives the default.
        restore (*driver.processor, "{ \"delay1\": 1e30, \"hicut1\": \"-5\", \"wetPan1\": -7.5, \"inLvl\": 1e6, \"mono\": 3 }");

        for (const auto* id : { "delay1", "hicut1", "wetPan1", "inLvl", "mono" })
        {
            auto& parameter = driver.parameter (id);
            const auto& range = parameter.getNormalisableRange();
            EXPECT_GE (plainValue (driver, id), range.start) << id;
            EXPECT_LE (plainValue (driver, id), range.end) << id;
        }

        EXPECT_EQ (plainValue (driver, "delay1"), driver.parameter ("delay1").getNormalisableRange().end);
        EXPECT_EQ (plainValue (driver, "hicut1"), driver.parameter ("hicut1").getNormalisableRange().start);
        EXPECT_EQ (plainValue (driver, "wetPan1"), -1.0f);
        EXPECT_EQ (driver.parameter ("mono").getValue(), 1.0f);
    }

    //==============================================================================
    TEST (StateInput, EveryParameterEndsAtExactlyTheRestoredNormalisedValue)
    {
        UserPresetFiles::clear();
        ProcessorDriver driver;

        // Raw values a host or a validator may leave: every switch at 0.457 (reads "off"),
        // every other parameter somewhere between its steps.
        for (auto* parameter : driver.processor->getParameters())
            parameter->setValueNotifyingHost (0.457f);

        // Parameters left out here go to their defaults, so the loop below can check them together
        // with the named ones.
        restore (*driver.processor, "{ \"presetName\": \"default\", \"mono\": 0.0, \"link\": false, \"off1\": \"0\", "
                                    "\"vintage2\": 1.0, \"delay1\": 250.0 }");

        for (auto* parameter : driver.processor->getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

            if (ranged == nullptr || ranged->paramID == "Bypass" || ranged->paramID == "Program")
                continue;

            const auto restored = plainValue (driver, ranged->paramID);
            // Works out the normalised value that belongs to the plain one. A switch still
            // standing at 0.457 would read as plain 0 but report 0.457, and the comparison catches
            // that difference.
            const auto expected = ranged->convertTo0to1 (restored);
            const auto reported = ranged->getValue();

            // A float parameter may round its normalised value by one step; a switch may not.
            if (dynamic_cast<juce::AudioParameterBool*> (ranged) != nullptr)
                EXPECT_EQ (reported, expected) << ranged->paramID;
            else
                EXPECT_EQ (ranged->convertFrom0to1 (reported), ranged->convertFrom0to1 (expected)) << ranged->paramID;
        }

        EXPECT_EQ (driver.parameter ("mono").getValue(), 0.0f);
        EXPECT_EQ (driver.parameter ("link").getValue(), 0.0f);
        EXPECT_EQ (driver.parameter ("off1").getValue(), 0.0f);
        EXPECT_EQ (driver.parameter ("vintage2").getValue(), 1.0f);
        EXPECT_EQ (driver.parameter ("off2").getValue(), 0.0f);   // left out: its default, exactly
    }

    //==============================================================================
    TEST (StateInput, AnEscapedZeroCharacterInTheNameStillRestoresTheParameters)
    {
        // Blocks written before names from file names were cleaned could hold \u0000,
        // which the framework's parser refuses.
        UserPresetFiles::clear();
        ProcessorDriver driver;
        restore (*driver.processor, "{\r\n  \"presetName\": \"x\\u0000y\",\r\n  \"userPreset\": true,\r\n"
                                    "  \"modifiedPreset\": true,\r\n  \"delay1\": 321.0\r\n}");

        EXPECT_FLOAT_EQ (plainValue (driver, "delay1"), 321.0f);
        EXPECT_TRUE (driver.processor->getPresetsLibrary().isModified());
    }

    TEST (StateInput, ABlockNestedAFewLevelsIsStillRead)
    {
        UserPresetFiles::clear();
        ProcessorDriver driver;
        // Gives 100 arrays, one inside the other. A limit on depth must let this through and still
        // stop the 300 nested objects in PluginStateTest.cpp.
        const auto nested = std::string (100, '[') + std::string (100, ']');
        restore (*driver.processor, "{ \"extra\": " + nested + ", \"delay2\": 77.0 }");

        EXPECT_FLOAT_EQ (plainValue (driver, "delay2"), 77.0f);
    }
}

namespace
{
    //==============================================================================
    TEST (StateInput, NonFiniteValuesOfAPresetFileGiveTheDefaults)
    {
        UserPresetFiles::clear();
        // Written before the driver is built, so that its library finds the file. 1e300 is a
        // finite double but infinite as a float, so it has to count as non-finite too.
        UserPresetFiles::write ("x.preset", "{ \"presetName\": \"x\", \"delay1\": \"nan\", \"hicut1\": \"inf\", "
                                            "\"pitch2\": 1e300, \"delay2\": 12.0 }");
        ProcessorDriver driver;
        driver.set ("delay1", 500.0f);
        driver.set ("hicut1", 3000.0f);

        auto& library = driver.processor->getPresetsLibrary();
        const auto index = library.findIndexByName ("x", true);
        // An index of 0 is taken to mean that the name was not found, so the test stops before
        // selecting it.
        ASSERT_NE (index, 0u);
        library.selectPreset (index, true);

        EXPECT_EQ (plainValue (driver, "delay1"), defaultOf (driver, "delay1"));
        EXPECT_EQ (plainValue (driver, "hicut1"), defaultOf (driver, "hicut1"));
        EXPECT_EQ (plainValue (driver, "pitch2"), defaultOf (driver, "pitch2"));
        EXPECT_FLOAT_EQ (plainValue (driver, "delay2"), 12.0f);
        // There is no fixture to tidy up after this test, so it removes x.preset itself.
        UserPresetFiles::clear();
    }

    TEST (StateInput, TreeValuesAreCheckedAsTheParameterStateWouldReadThem)
    {
        // Factory trees may hold their values as text; a text that reads as a finite
        // number in range stays text, as the tree held it.
        UserPresetFiles::clear();
        ProcessorDriver driver;
        auto& parameters = *driver.processor->getValueTreeState();

        // Built in the shape the parameter state uses: a PARAM child for each parameter, with "id"
        // and "value" properties.
        juce::ValueTree state ("STATE");
        const auto add = [&state] (const char* id, const juce::var& value)
        {
            juce::ValueTree child ("PARAM");
            child.setProperty ("id", id, nullptr);
            child.setProperty ("value", value, nullptr);
            state.appendChild (child, nullptr);
            // A ValueTree is a handle to shared data, so the returned child shows what
            // limitParameterValues later does inside the state tree.
            return child;
        };

        auto text = add ("hicut1", "8221.0");
        auto nan = add ("hicut2", "nan");
        auto infinite = add ("delay1", std::numeric_limits<double>::infinity());
        auto tooLarge = add ("delay2", 1.0e300);
        auto high = add ("feedback1", 1000.0);
        auto unknown = add ("notAParameter", "nan");
        juce::ValueTree other ("OTHER");
        other.setProperty ("value", "nan", nullptr);
        state.appendChild (other, nullptr);

        // Changes the tree in place, with three outcomes: a usable value or an entry that is no
        // known parameter stays as it is, a value that is not finite as a float loses its "value"
        // property, and a finite one above the range is set to the range end.
        limitParameterValues (state, parameters);

        EXPECT_EQ (text["value"], juce::var ("8221.0"));
        EXPECT_FALSE (nan.hasProperty ("value"));
        EXPECT_FALSE (infinite.hasProperty ("value"));
        EXPECT_FALSE (tooLarge.hasProperty ("value"));
        EXPECT_EQ ((double) high["value"], (double) driver.parameter ("feedback1").getNormalisableRange().end);
        EXPECT_EQ (unknown["value"], juce::var ("nan"));
        EXPECT_EQ (other["value"], juce::var ("nan"));
    }
}

namespace
{
    TEST (StateInput, NumbersWrittenBeforeInJuce7sFormReadBackAsTheSameValues)
    {
        UserPresetFiles::clear();
        ProcessorDriver driver;
        // The two level texts differ in their number of digits, but both stand for the float
        // nearest to -12.3.
        restore (*driver.processor, "{\r\n  \"wetLvl1\": -12.30000019073486,\r\n  \"hicut1\": 1500.0,\r\n"
                                    "  \"pitch1\": 0.1865303516387939,\r\n  \"wetLvl2\": -12.300000190734863\r\n}");

        // The level snaps to its steps; both texts give the value that -12.3f snaps to.
        auto& level = driver.parameter ("wetLvl1");
        EXPECT_EQ (plainValue (driver, "wetLvl1"), level.convertFrom0to1 (level.convertTo0to1 (-12.3f)));
        EXPECT_EQ (plainValue (driver, "wetLvl2"), plainValue (driver, "wetLvl1"));
        EXPECT_EQ (plainValue (driver, "hicut1"), 1500.0f);
        // Nine significant digits are enough to identify a float, so these sixteen must give back
        // exactly the same one.
        EXPECT_EQ (plainValue (driver, "pitch1"), 0.1865303516387939f);
    }
}

namespace
{
    // Damage as a broken disk or transfer gives it: every prefix and every single-bit
    // flip of a real state block leaves every parameter finite and in range, and the
    // audio finite.
    TEST (StateInput, EveryPrefixAndBitFlipOfARealBlockLeavesUsableParameters)
    {
        UserPresetFiles::clear();
        juce::MemoryBlock original;
        {
            RovanelShifterAudioProcessor source;
            source.setCurrentProgram (25);
            source.getStateInformation (original);
        }

        // The length is passed because a state block has no terminating zero.
        const std::string text (static_cast<const char*> (original.getData()), original.getSize());
        // One processor takes all the damaged blocks in turn, so each restore starts from whatever
        // the one before it left behind.
        ProcessorDriver driver (2, 2, 48000.0, 32);
        juce::AudioBuffer<float> audio (2, 32);
        int unusable = 0, restores = 0;

        const auto restoreAndCheck = [&] (const std::string& bytes)
        {
            restore (*driver.processor, bytes);

            // The range test is written as a negation so that NaN, for which both comparisons are
            // false, is counted as unusable.
            for (auto* parameter : driver.processor->getParameters())
                if (! (parameter->getValue() >= 0.0f && parameter->getValue() <= 1.0f))
                    ++unusable;

            // Audio is processed on each 16th restore only, while the parameter check above runs
            // on all of them.
            if (++restores % 16 == 0)
            {
                // The buffer is processed in place, so it has to be filled again with the input
                // sine each time.
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 32; ++i)
                        audio.setSample (c, i, 0.5f * std::sin (0.1f * (float) i));

                driver.processBlock (audio);
                unusable += isFinite (audio) ? 0 : 1;
            }
        };

        // The bound is inclusive: the prefixes run from the empty text to the complete block.
        for (size_t length = 0; length <= text.size(); ++length)
            restoreAndCheck (text.substr (0, length));

        for (size_t i = 0; i < text.size(); ++i)
            for (int bit = 0; bit < 8; ++bit)
            {
                auto flipped = text;
                // Some flips leave valid JSON with another value, as bit 0 turns the digit 0 into
                // 1, so only ranges can be checked and not the original values. Bit 5 turns a
                // space into a zero byte.
                flipped[i] = (char) (flipped[i] ^ (1 << bit));
                restoreAndCheck (flipped);
            }

        EXPECT_EQ (unusable, 0);
        // A block of n bytes gives n + 1 prefixes and 8n flips, so 1000 bytes would mean 1001 +
        // 8000 = 9001 restores. This shows that no case was skipped.
        EXPECT_EQ (restores, (int) (text.size() * 9 + 1));
    }
}
