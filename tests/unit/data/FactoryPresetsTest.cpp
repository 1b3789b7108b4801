/*
 * Checks the factory presets at three levels: the stored trees decoded straight from the records,
 * the parameter values after a preset is selected as a program, and the sound that the processor
 * then makes. Program 0 is the default preset, so program p belongs to entry p - 1 of both the
 * records and the names below. The category tests rely on that order, as they pick their presets
 * by ranges of program numbers.
 */
#include "data/FactoryPresetRecord.h"
#include "plugin/RovanelShifterAudioProcessor.h"
#include "support/UserPresetFiles.h"

#include <gtest/gtest.h>

namespace
{
    // Entry i names record i, so a preset that is added or moved has to be added or moved here as
    // well. Too many names do not compile, while too few leave null pointers at the end.
    const char* const factoryNames[numFactoryPresets] = {
        "Micro-pitch - '86 Sunset", "Micro-pitch - '86 Night", "Micro-pitch - Fair Shifting",
        "Micro-pitch - Wet Dry Wet", "Micro-pitch - Hot Shoe", "Micro-pitch - Shift Down And Play Yer Guitar",
        "Micro-pitch - Equilibrium", "Micro-pitch - Tell You Later", "Micro-pitch - Wider & Bigger",
        "Micro-pitch - 1984", "Micro-pitch - Pseudo leslie", "Micro-pitch - Rotative",
        "Micro-pitch - Stereo Chorus", "Harmonizer - Fifth", "Harmonizer - 4th-6th",
        "Harmonizer - Stereoctaver", "Harmonizer - Stereoctavia", "Harmonizer - Lonely Voice",
        "Harmonizer - Eye of Doom", "Harmonizer - Twelve Twenty Four", "Flanger - Immediate Flanger",
        "Flanger - Caramel Flange", "Flanger - Slow and deep", "Flanger - Ned Flanger",
        "Delay - Coliseum", "Delay - Panoramic Echo", "Delay - Memory Lane",
        "FX - Wobbling Harmony", "FX - Empty Space", "FX - Steel Drums",
        "FX - From Outer Space", "FX - Vynil", "FX - Gravity Well",
        "FX - Power Up", "FX - Shattered Glass", "FX - Mystical Journey",
        "FX - Galactic Minor", "FX - Meteor Rain", "FX - Synthetic Tweet",
        "FX - Zero Gravity Drops"
    };

    /** Presets whose every stored value is fixed: host-order values, "-" where the preset
        stores no child for the parameter. */
    const char* const hostOrder = "inLvl mono outLvl dryLvl dryPan link revLink panLink pingPong fbBoth "
                                  "delay1 pitch1 micropitch1 wetLvl1 wetPan1 feedback1 vintage1 hicut1 lfo1 flange1 off1 "
                                  "delay2 pitch2 micropitch2 wetLvl2 wetPan2 feedback2 vintage2 hicut2 lfo2 flange2 off2";

    // The index is the program number, counted from 1, and the values are 32 words separated by
    // spaces, one for each identifier in hostOrder.
    struct FixedPreset
    {
        int index;
        const char* values;
    };

    // The numbers are floats written out as doubles, hence -0.9900000095367432 for -0.99, because
    // the test compares them without a tolerance. A dash is not the same as 0.0: it says that the
    // preset stores nothing for that parameter.
    const FixedPreset fixedPresets[] = {
        { 1, "0.0 1.0 0.0 -4.5 -0.9900000095367432 0.0 0.0 0.0 0.0 0.0 "
             "0.0 0.1865303516387939 1.0 -5.399999618530273 -1.0 0.0 0.0 8221.0 0.0 0.0 1.0 "
             "21.0 -0.1817655563354492 1.0 -4.600000381469727 1.0 0.0 0.0 8222.0 0.0 0.0 0.0" },
        { 14, "0.0 - -3.09999942779541 0.0 0.0 - - - - - "
              "0.0 -0.4166666865348816 0.0 0.0 -0.7000000476837158 0.0 0.0 20000.0 - - - "
              "0.0 0.5833333730697632 0.0 0.0 0.6999999284744263 0.0 0.0 11695.0 - - -" },
        { 21, "0.0 - 0.0 -32.0 0.0 0.0 1.0 - - 0.0 "
              "0.0 0.2646780014038086 1.0 0.0 -1.0 0.0 0.0 13998.0 0.0 1.0 0.0 "
              "0.0 -0.2646780014038086 1.0 0.0 1.0 0.0 0.0 13998.0 0.0 1.0 0.0" },
        { 25, "0.0 0.0 0.0 -4.5 0.0 0.0 0.0 - 1.0 0.0 "
              "450.0 0.2906274795532227 1.0 -6.5 -0.8400000333786011 59.0 0.0 5979.0 0.0 1.0 - "
              "150.0 0.125481128692627 1.0 -4.5 0.8399999141693115 59.0 0.0 6041.0 0.0 1.0 0.0" },
        { 31, "0.0 0.0 -3.09999942779541 -32.0 0.0 0.0 0.0 1.0 0.0 0.0 "
              "140.0 -0.08333331346511841 0.0 -5.299999237060547 -0.800000011920929 88.0 0.0 7620.0 0.0 0.0 0.0 "
              "65.0 0.1666666269302368 0.0 -5.399999618530273 0.7999999523162842 88.0 0.0 7425.0 0.0 0.0 0.0" },
    };

    // The stream reads the record's bytes in place, without a copy. The optional flag tells
    // whether the tree used up all the bytes, which shows a wrong record size or trailing data
    // that the tree alone would not reveal.
    juce::ValueTree decode (const FactoryPresetRecord& record, bool* readWholly = nullptr)
    {
        juce::MemoryInputStream stream (record.data, (size_t) record.size, false);
        auto tree = juce::ValueTree::readFromStream (stream);

        if (readWholly != nullptr)
            *readWholly = stream.isExhausted();

        return tree;
    }

    // Gives each test a processor of its own, so that programs and parameter values set in one
    // test do not carry over to the next.
    class FactoryPresets : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Comes before the processor is made, so that no preset file from an earlier test is
            // there when it starts.
            UserPresetFiles::clear();
            processor = std::make_unique<RovanelShifterAudioProcessor>();
        }

        void TearDown() override { processor.reset(); }

        juce::RangedAudioParameter* parameter (const juce::String& id)
        {
            return processor->getValueTreeState()->getParameter (id);
        }

        float plainValue (const juce::String& id)
        {
            // This is the plain value, not the 0 to 1 one. The identifier must exist, as
            // getRawParameterValue gives null for an unknown one.
            return processor->getValueTreeState()->getRawParameterValue (id)->load();
        }

        /** The value the parameter takes for a stored number: clamped and snapped by its range. */
        float expectedPlain (const juce::String& id, double stored)
        {
            auto* p = parameter (id);
            return p->convertFrom0to1 (p->convertTo0to1 ((float) stored));
        }

        std::unique_ptr<RovanelShifterAudioProcessor> processor;
    };

    //==============================================================================
    TEST_F (FactoryPresets, EveryBlobIsAWholeParameterTreeOfKnownParametersInRange)
    {
        for (int i = 0; i < numFactoryPresets; ++i)
        {
            SCOPED_TRACE (factoryNames[i]);
            bool readWholly = false;
            const auto tree = decode (factoryPresetRecords[i], &readWholly);

            ASSERT_TRUE (tree.isValid());
            EXPECT_TRUE (readWholly);
            EXPECT_TRUE (tree.hasType ("STATE"));
            EXPECT_EQ (tree.getNumProperties(), 0);
            // A preset may leave parameters out, but it cannot hold more than the 32 in hostOrder.
            EXPECT_GE (tree.getNumChildren(), 20);
            EXPECT_LE (tree.getNumChildren(), 32);

            juce::StringArray seen;

            for (const auto& child : tree)
            {
                const auto id = child["id"].toString();
                SCOPED_TRACE (id);
                EXPECT_TRUE (child.hasType ("PARAM"));
                EXPECT_EQ (child.getNumChildren(), 0);
                // The other tests look children up with getChildWithProperty, which returns the
                // first match, so a second child with the same identifier would go unnoticed
                // there.
                EXPECT_FALSE (seen.contains (id));
                seen.add (id);

                auto* p = parameter (id);
                // Has to stop the test on failure, because the range checks below use the pointer.
                ASSERT_NE (p, nullptr);
                ASSERT_TRUE (child.hasProperty ("value"));

                const auto value = (double) child["value"];
                // A void value converts to 0.0, which can lie within the range, so it needs a
                // check of its own.
                EXPECT_FALSE (child["value"].isVoid());
                // Compares the stored number itself; expectedPlain clamps, so a value out of range
                // would not show up in the program test.
                EXPECT_GE (value, p->getNormalisableRange().start);
                EXPECT_LE (value, p->getNormalisableRange().end);
            }
        }
    }

    TEST_F (FactoryPresets, CarryTheirNamesInIndexOrder)
    {
        const auto& presets = processor->getPresetsLibrary().getFactoryPresets();
        // The default preset and the 40 names above; this number has to change along with the
        // list.
        ASSERT_EQ (presets.size(), 41u);
        EXPECT_EQ (presets[0].name, "default");

        for (int i = 0; i < numFactoryPresets; ++i)
        {
            EXPECT_STREQ (factoryPresetRecords[i].name, factoryNames[i]);
            EXPECT_EQ (presets[(size_t) i + 1].name, factoryNames[i]);
            EXPECT_EQ (presets[(size_t) i + 1].index, (juce::uint32) i + 1);
            EXPECT_EQ (processor->getProgramName (i + 1), factoryNames[i]);
        }
    }

    TEST_F (FactoryPresets, TheFixedPresetsHoldExactlyTheirValues)
    {
        const auto ids = juce::StringArray::fromTokens (hostOrder, " ", {});

        for (const auto& fixed : fixedPresets)
        {
            SCOPED_TRACE (fixed.index);
            const auto values = juce::StringArray::fromTokens (fixed.values, " ", {});
            // Catches a slip in the table: if a line of a joined literal lacks its closing space,
            // two words merge and only 31 are left.
            ASSERT_EQ (values.size(), 32);
            const auto tree = decode (factoryPresetRecords[fixed.index - 1]);

            for (int i = 0; i < 32; ++i)
            {
                SCOPED_TRACE (ids[i]);
                const auto child = tree.getChildWithProperty ("id", ids[i]);

                if (values[i] == "-")
                {
                    // A stored value equal to the default would fail here too, since the child
                    // itself must be absent.
                    EXPECT_FALSE (child.isValid());
                }
                else
                {
                    ASSERT_TRUE (child.isValid());
                    // Exact on purpose of the table: strtod gives back the same double that the
                    // stored float widens to.
                    EXPECT_EQ ((double) child["value"], std::strtod (values[i].toRawUTF8(), nullptr));
                }
            }
        }
    }

    TEST_F (FactoryPresets, SelectingEachAsAProgramAppliesItsValuesAndDefaultsForTheRest)
    {
        for (int program = 1; program <= numFactoryPresets; ++program)
        {
            SCOPED_TRACE (factoryNames[program - 1]);

            // Start from a sound unlike any preset, so that left-over values would show.
            for (auto* p : processor->getParameters())
                p->setValueNotifyingHost (0.37f);

            processor->setCurrentProgram (program);

            EXPECT_EQ (processor->getCurrentProgram(), program);
            // Selecting the program changes many parameters, yet that must not count as an edit by
            // the user.
            EXPECT_FALSE (processor->getPresetsLibrary().isModified());

            const auto tree = decode (factoryPresetRecords[program - 1]);

            for (auto* p : processor->getParameters())
            {
                // Parameters that the value tree state does not hold cannot be looked up in a
                // preset. They are skipped when they are not ranged, or when their identifier does
                // not lead back to the same object.
                auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);

                if (ranged == nullptr || parameter (ranged->paramID) != ranged)
                    continue;

                const auto child = tree.getChildWithProperty ("id", ranged->paramID);
                // Program 14, for example, stores no flange1, so that parameter must go from 0.37
                // to its default. getDefaultValue is on the 0 to 1 scale and needs converting
                // before the comparison.
                const auto expected = child.isValid() ? expectedPlain (ranged->paramID, (double) child["value"])
                                                      : ranged->convertFrom0to1 (ranged->getDefaultValue());

                // Allows for a few units of float rounding, which the conversions to and from 0 to
                // 1 can bring in.
                EXPECT_FLOAT_EQ (plainValue (ranged->paramID), expected) << ranged->paramID;
            }
        }
    }

    //==============================================================================
    // What each category of preset is made of, as its name promises.

    double valueOf (const juce::ValueTree& tree, const juce::String& id, double fallback = 0.0)
    {
        const auto child = tree.getChildWithProperty ("id", id);
        // A missing child gives the fallback and not the parameter's own default, so a missing
        // delay reads as 0.
        return child.isValid() ? (double) child["value"] : fallback;
    }

    // Switches are stored as 0.0 or 1.0, and a missing one reads as 0.0. A preset without off1,
    // such as 14, therefore has its first voice checked.
    bool isOn (const juce::ValueTree& tree, const juce::String& id) { return valueOf (tree, id) >= 0.5; }

    TEST_F (FactoryPresets, MicroPitchPresetsDetuneByAFewCentsWithShortDelaysAndWidePans)
    {
        for (int i = 1; i <= 13; ++i)
        {
            SCOPED_TRACE (factoryNames[i - 1]);
            const auto tree = decode (factoryPresetRecords[i - 1]);

            for (const juce::String n : { "1", "2" })
            {
                // The values of a voice that is switched off are not checked: in preset 1 off1 is
                // 1.0, so only the second voice counts.
                if (isOn (tree, "off" + n))
                    continue;

                EXPECT_TRUE (isOn (tree, "micropitch" + n));
                // With micropitch on, a stored pitch of 1.0 stands for 50 cents. The second voice
                // of preset 1 has -0.18177, which is about 9.1 cents down and within the 20
                // allowed.
                EXPECT_LE (std::abs (valueOf (tree, "pitch" + n)) * 50.0, 20.0);   // cents
                EXPECT_LE (valueOf (tree, "delay" + n), 100.0);
                EXPECT_GE (std::abs (valueOf (tree, "wetPan" + n)), 0.7);
            }
        }
    }

    TEST_F (FactoryPresets, HarmonizerPresetsShiftByWholeSemitones)
    {
        for (int i = 14; i <= 20; ++i)
        {
            SCOPED_TRACE (factoryNames[i - 1]);
            const auto tree = decode (factoryPresetRecords[i - 1]);

            for (const juce::String n : { "1", "2" })
            {
                if (isOn (tree, "off" + n))
                    continue;

                // With micropitch off, 1.0 stands for 12 semitones. Preset 14 stores 0.58333337
                // for its second voice, which gives 7.0000005, a fifth; the tolerance below takes
                // up that float rounding.
                const auto semitones = valueOf (tree, "pitch" + n) * 12.0;
                EXPECT_FALSE (isOn (tree, "micropitch" + n));
                EXPECT_FALSE (isOn (tree, "flange" + n));
                EXPECT_NEAR (semitones, std::round (semitones), 1.0e-5);
                // A voice that is switched on must really shift, so unison fails.
                EXPECT_NE (std::round (semitones), 0.0);
            }
        }
    }

    TEST_F (FactoryPresets, FlangerPresetsUseTheFlangeSwitch)
    {
        // Both voices have to flange here, with no exception for one that is switched off.
        for (int i = 21; i <= 24; ++i)
        {
            SCOPED_TRACE (factoryNames[i - 1]);
            const auto tree = decode (factoryPresetRecords[i - 1]);
            EXPECT_TRUE (isOn (tree, "flange1"));
            EXPECT_TRUE (isOn (tree, "flange2"));

            // Beyond the fixed preset 21, each sweeps with the LFO.
            if (i > 21)
                EXPECT_GT (valueOf (tree, "lfo1"), 0.0);
        }
    }

    TEST_F (FactoryPresets, DelayPresetsUseLongDelaysWithFeedbackAndPingPong)
    {
        for (int i = 25; i <= 27; ++i)
        {
            SCOPED_TRACE (factoryNames[i - 1]);
            const auto tree = decode (factoryPresetRecords[i - 1]);
            EXPECT_TRUE (isOn (tree, "pingPong"));
            // One long delay is enough: preset 25 has 450 and 150. The feedback has to reach 40 on
            // both sides, and there it is 59.
            EXPECT_GE (std::max (valueOf (tree, "delay1"), valueOf (tree, "delay2")), 300.0);
            EXPECT_GE (valueOf (tree, "feedback1"), 40.0);
            EXPECT_GE (valueOf (tree, "feedback2"), 40.0);
        }
    }

    //==============================================================================
    /** Mean power (dB) per second of the processor's output for tone bursts during the
        first two seconds and silence after them. */
    std::vector<double> levelsPerSecond (RovanelShifterAudioProcessor& processor, int seconds, float& peak)
    {
        constexpr double sampleRate = 48000.0;
        constexpr int blockSize = 512;
        processor.releaseResources();
        processor.prepareToPlay (sampleRate, blockSize);

        // The processor works in place: the input goes into channel 0, and both channels hold
        // output after the call.
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        std::vector<double> energy ((size_t) seconds, 0.0);
        peak = 0.0f;

        for (int start = 0; start < seconds * (int) sampleRate; start += blockSize)
        {
            buffer.clear();

            for (int i = 0; i < blockSize; ++i)
            {
                const auto n = start + i;
                // Restarts every 24000 samples, so a burst begins each half second, four in the
                // first 96000 samples. Each one decays by a factor of e per 4000 samples and is
                // down to about 0.0025 of its start when the next begins.
                const auto sinceBurst = n % 24000;

                if (n < 96000)
                    buffer.setSample (0, i, 0.3f * std::sin ((float) (2.0 * juce::MathConstants<double>::pi * 220.0 * n / sampleRate))
                                               * std::exp ((float) -sinceBurst / 4000.0f));
            }

            processor.processBlock (buffer, midi);

            for (int channel = 0; channel < 2; ++channel)
            {
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto y = buffer.getSample (channel, i);
                    // A NaN could get lost in std::max, so a sample that is not finite sets the
                    // peak to infinity. It stays there for the rest of the run and fails the peak
                    // check.
                    peak = std::isfinite (y) ? std::max (peak, std::abs (y)) : std::numeric_limits<float>::infinity();

                    // The last block can run past the end: 10 seconds are 480000 samples, but 938
                    // blocks hold 480256. The extra 256 count towards the peak but have no second
                    // to go into.
                    if (const auto second = (size_t) ((start + i) / (int) sampleRate); second < energy.size())
                        energy[second] += (double) y * y;
                }
            }
        }

        for (auto& e : energy)
            e = 10.0 * std::log10 (e / (2.0 * sampleRate) + 1.0e-15);

        return energy;
    }

    TEST_F (FactoryPresets, EveryPresetStaysBelowTheClipAndDiesAwayAfterTheInputStops)
    {
        // One input and two outputs; the rate and block size have to match the constants in
        // levelsPerSecond.
        processor->setPlayConfigDetails (1, 2, 48000.0, 512);

        for (int program = 1; program <= numFactoryPresets; ++program)
        {
            SCOPED_TRACE (factoryNames[program - 1]);
            processor->setCurrentProgram (program);

            float peak = 0.0f;
            // The input stops after 2 seconds and the last value covers the tenth, so a tail has 7
            // seconds to fall by 20 dB before it is measured.
            const auto levels = levelsPerSecond (*processor, 10, peak);
            const auto loudest = *std::max_element (levels.begin(), levels.end());

            EXPECT_LT (peak, 1.0f);                       // no runaway feedback up to the clip
            EXPECT_GT (loudest, -40.0);                   // and it does make a sound
            EXPECT_LT (levels.back(), loudest - 20.0);    // long tails, but they end
        }
    }
}
