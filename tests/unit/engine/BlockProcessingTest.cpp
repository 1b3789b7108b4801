/*
 * Runs a whole audio processor on known input and checks the samples, meters, circular buffer and
 * parameters that result. A test sets parameters by identifier on a ProcessorDriver, calls
 * settle() so the changes take hold without moving the write position, then feeds a buffer through
 * run() in blocks of a chosen length. Without that settle() a level change is still ramping during
 * the first block, so the order set, settle, run matters wherever exact samples are compared. The
 * groups go from the static gain formulas through the dry path, the wet path with its feedback,
 * clipping and the meters to the switches that tie the two modules together. The last groups vary
 * block size, sample rate, layout and automation, and compare whole renderings sample by sample or
 * by energy.
 */
#include "engine/ShifterModule.h"
#include "support/CaseName.h"
#include "support/ProcessorDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    //==============================================================================
    struct PanCase
    {
        // Pan runs from -1 (left) to 1 (right); left and right are the linear gains expected for
        // it.
        float pan, left, right;
    };

    // GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace
    // as PanCase. The test's failure text then shows the pan rather than raw bytes.
    void PrintTo (const PanCase& c, std::ostream* os) { *os << "pan " << c.pan; }

    class PanLaw : public ::testing::TestWithParam<PanCase> {};

    TEST_P (PanLaw, GivesTheGainsOfBothChannels)
    {
        // No gain under this law is negative, so starting at -1 makes an output that was never
        // written fail, even in the rows that expect 0.
        float left = -1.0f, right = -1.0f;
        RovanelShifterAudioProcessor::getPanGains (GetParam().pan, left, right);
        EXPECT_NEAR (left, GetParam().left, 1.0e-5f);
        EXPECT_NEAR (right, GetParam().right, 1.0e-5f);

        // The same law written the short way.
        const double p = (GetParam().pan + 1.0) * 0.5;
        // For pan 0.5, p is 0.75: left is 0.5 to the power 0.75, or 0.594604, and right is 1.5 to
        // the power 0.75, or 1.355403. This checks the table as well as the function, since both
        // are compared with the same result.
        EXPECT_NEAR (left, std::pow (2.0 * (1.0 - p), 0.75), 1.0e-5);
        EXPECT_NEAR (right, std::pow (2.0 * p, 0.75), 1.0e-5);
    }

    // At either end one side is silent and the other reaches 2 to the power 0.75, which is
    // 1.681793. The two rows off centre lie on opposite sides, so swapped channels would show.
    INSTANTIATE_TEST_SUITE_P (Pans, PanLaw, ::testing::Values (
        PanCase { 0.0f, 1.0f, 1.0f },
        PanCase { -1.0f, 1.681793f, 0.0f },
        PanCase { 1.0f, 0.0f, 1.681793f },
        PanCase { 0.5f, 0.594604f, 1.355403f },
        PanCase { -0.3f, 1.217468f, 0.765286f }),
        PrintedCaseName());

    // The step between floats just above 1 is about 1.19e-7, wider than this tolerance, so only 1
    // itself or the float directly below it passes. The table's tolerance of 1.0e-5 is far looser.
    TEST (PanLaw, CentreIsExactlyUnity)
    {
        float left = 0.0f, right = 0.0f;
        RovanelShifterAudioProcessor::getPanGains (0.0f, left, right);
        EXPECT_NEAR (left, 1.0f, 1.0e-7f);
        EXPECT_NEAR (right, 1.0f, 1.0e-7f);
    }

    // The bottom of the range is a special value and not a point on the decibel curve. The curve
    // gives 10 to the power (-31.9 / 20), or 0.0254, just above it, and the gain then drops
    // straight to exactly 0 at -32.
    TEST (LevelGain, MinusThirtyTwoIsSilence)
    {
        EXPECT_EQ (RovanelShifterAudioProcessor::levelToGain (-32.0f), 0.0f);
        EXPECT_NEAR (RovanelShifterAudioProcessor::levelToGain (-31.9f), 0.0254f, 1.0e-4f);
        EXPECT_EQ (RovanelShifterAudioProcessor::levelToGain (0.0f), 1.0f);
        EXPECT_NEAR (RovanelShifterAudioProcessor::levelToGain (6.0f), 1.995262f, 1.0e-6f);
    }

    // The level is 20 * log10 of the magnitude, held at -100 from below. 1.0e-7 would come to -140
    // and is raised to the floor, which also covers 0, whose logarithm has no finite value.
    TEST (MeterLevel, FloorAndPeak)
    {
        EXPECT_EQ (RovanelShifterAudioProcessor::magnitudeToLevel (0.0f), -100.0f);
        EXPECT_EQ (RovanelShifterAudioProcessor::magnitudeToLevel (1.0e-7f), -100.0f);
        EXPECT_NEAR (RovanelShifterAudioProcessor::magnitudeToLevel (0.1f), -20.0f, 1.0e-5f);
        EXPECT_NEAR (RovanelShifterAudioProcessor::magnitudeToLevel (2.0f), 6.0206f, 1.0e-4f);
    }

    //==============================================================================
    /** Both modules off, so only the dry path sounds. */
    ProcessorDriver dryOnly (int ins, int outs)
    {
        // The driver takes inputs, outputs, sample rate and block size. It is returned without a
        // settle(), so callers can add settings of their own and settle once.
        ProcessorDriver d (ins, outs, 48000.0, 512);
        d.set ("off1", 1.0f);
        d.set ("off2", 1.0f);
        return d;
    }

    TEST (DryPath, UnityPassesTheInputThrough)
    {
        for (const auto& [ins, outs] : { std::pair { 1, 1 }, std::pair { 1, 2 }, std::pair { 2, 2 } })
        {
            auto d = dryOnly (ins, outs);
            const auto input = ProcessorDriver::noise (4096, 0.9f, ins);
            const auto output = d.run (input, 512);

            // With one input and two outputs, jmin (c, ins - 1) compares output 1 with input 0.
            // Exact equality is demanded, so the dry path may not add even a rounding error at its
            // default settings.
            for (int c = 0; c < outs; ++c)
                for (int i = 0; i < 4096; ++i)
                    ASSERT_EQ (output.getSample (c, i), input.getSample (juce::jmin (c, ins - 1), i)) << ins << outs << c;
        }
    }

    TEST (DryPath, MonoSwitchMixesBothChannels)
    {
        auto d = dryOnly (2, 2);
        d.set ("mono", 1.0f);
        const auto input = ProcessorDriver::noise (2048, 0.9f, 2);
        const auto output = d.run (input, 512);

        for (int i = 0; i < 2048; ++i)
        {
            // Halving a float is exact in this range, so only the addition rounds and the samples
            // can be compared for equality. Inputs of 0.8 and 0.4 give 0.6 on both outputs.
            const float expected = input.getSample (0, i) * 0.5f + input.getSample (1, i) * 0.5f;
            ASSERT_EQ (output.getSample (0, i), expected);
            ASSERT_EQ (output.getSample (1, i), expected);
        }
    }

    TEST (DryPath, MonoInStereoOutCopiesTheInputAndItsMeter)
    {
        auto d = dryOnly (1, 2);
        const auto input = ProcessorDriver::sine (300.0, 48000.0, 512, 0.25f);
        d.run (input, 512);
        // The whole input is one block, so the meter's block peak is the peak of the buffer: 0.25
        // reads about -12.04 dB. The right meter has no input channel of its own here and has to
        // repeat the left one.
        EXPECT_NEAR (d.processor->getInputLevelLeft(), 20.0f * std::log10 (input.getMagnitude (0, 0, 512)), 1.0e-5f);
        EXPECT_EQ (d.processor->getInputLevelRight(), d.processor->getInputLevelLeft());
    }

    TEST (DryPath, MinusInfinityMutesAndPanMovesTheSignal)
    {
        {
            auto d = dryOnly (1, 2);
            d.set ("dryLvl", -32.0f);
            // A new level ramps in over the block that first sees it. Taking the change up here
            // lets the final gain hold from the first sample, without which the opening of the
            // output would not be silent.
            d.settle();
            const auto output = d.run (ProcessorDriver::noise (2048), 512);
            // With two arguments getMagnitude takes a start and a length and scans all channels;
            // with three, as below, the first one selects the channel.
            EXPECT_EQ (output.getMagnitude (0, 2048), 0.0f);
        }
        {
            auto d = dryOnly (1, 2);
            d.set ("dryLvl", -31.9f);
            d.settle();
            const auto input = ProcessorDriver::noise (2048);
            const auto output = d.run (input, 512);
            // One constant gain scales the whole signal, so the ratio of the peaks is that gain.
            // One tenth of a decibel above the bottom the signal is quiet but still there.
            EXPECT_NEAR (output.getMagnitude (0, 0, 2048) / input.getMagnitude (0, 0, 2048), 0.0254f, 1.0e-4f);
        }
        {
            auto d = dryOnly (2, 2);
            d.set ("dryPan", -1.0f);
            d.settle();
            const auto input = ProcessorDriver::noise (2048, 0.5f, 2);
            const auto output = d.run (input, 512);
            float left = 0.0f, right = 0.0f;
            RovanelShifterAudioProcessor::getPanGains (-1.0f, left, right);

            // With two inputs the pan scales each channel in place. Full left raises the left
            // input by 1.6818 and silences the right output; nothing of the right input is folded
            // into the left.
            for (int i = 0; i < 2048; ++i)
                ASSERT_EQ (output.getSample (0, i), input.getSample (0, i) * left);

            EXPECT_EQ (output.getMagnitude (1, 0, 2048), 0.0f);
            EXPECT_NEAR (left, 1.6818f, 1.0e-4f);
        }
    }

    // The gain at sample i of a block of N is start + (end - start) * i / N, so the target is
    // first reached at sample 0 of the next block. For -6 dB the end is 0.5012: sample 50 comes
    // out at 0.3753, sample 99 at 0.2531, and the next block opens at 0.2506. Blocks of 100 let i
    // read as a percentage.
    TEST (DryPath, LevelChangesRampAcrossOneBlock)
    {
        auto d = dryOnly (1, 1);
        d.settle();
        juce::AudioBuffer<float> ones (1, 100);
        ones.clear();

        // The constant 0.5 turns the output into a direct reading of the gain curve, at half its
        // height.
        for (int i = 0; i < 100; ++i)
            ones.setSample (0, i, 0.5f);

        d.set ("outLvl", -6.0f);
        const auto output = d.run (ones, 100);
        const float end = RovanelShifterAudioProcessor::levelToGain (-6.0f);
        EXPECT_EQ (output.getSample (0, 0), 0.5f);
        EXPECT_NEAR (output.getSample (0, 50), 0.5f * (1.0f + (end - 1.0f) * 0.5f), 1.0e-6f);
        EXPECT_NEAR (output.getSample (0, 99), 0.5f * (1.0f + (end - 1.0f) * 0.99f), 1.0e-6f);

        const auto next = d.run (ones, 100);
        EXPECT_EQ (next.getSample (0, 0), 0.5f * end);
    }

    //==============================================================================
    TEST (WetPath, MinusInfinityMutesTheModule)
    {
        // Both modules are left switched on, so the silence has to come from their levels. With
        // the dry path muted as well, any leak from a module would make the peak differ from 0.
        ProcessorDriver d (1, 2);
        d.set ("dryLvl", -32.0f);
        d.set ("wetLvl1", -32.0f);
        d.set ("wetLvl2", -32.0f);
        d.settle();
        const auto output = d.run (ProcessorDriver::noise (9600), 480);
        EXPECT_EQ (output.getMagnitude (0, 9600), 0.0f);
    }

    TEST (WetPath, MonoOutputTakesBothModulesWithoutPan)
    {
        // Mono out: each module reaches the output at pan gain 1, whatever its pan, and the
        // output is the sum of the two.
        const auto input = ProcessorDriver::noise (9600);

        // Each call builds its own processor, so no history or grain state carries over from one
        // rendering to the next. The delay of 7 on module 2 makes the two modules sound different,
        // and swapping them would show.
        const auto render = [&input] (bool first, bool second, float pan1, float pan2)
        {
            ProcessorDriver d (1, 1);
            d.set ("dryLvl", -32.0f);
            d.set ("wetPan1", pan1);
            d.set ("wetPan2", pan2);
            d.set ("delay2", 7.0f);
            d.set ("off1", first ? 0.0f : 1.0f);
            d.set ("off2", second ? 0.0f : 1.0f);
            d.settle();
            return d.run (input, 480);
        };

        // If pan reached a mono output, module 1 at full left would come out 1.6818 times too
        // loud, and module 2 at full right would vanish from the left side.
        const auto one = render (true, false, -1.0f, 1.0f);
        const auto oneCentred = render (true, false, 0.0f, 0.0f);
        const auto two = render (false, true, -1.0f, 1.0f);
        const auto both = render (true, true, -1.0f, 1.0f);
        // Without these two checks the sum below would also hold for silence.
        ASSERT_GT (one.getMagnitude (0, 9600), 0.1f);
        ASSERT_GT (two.getMagnitude (0, 9600), 0.1f);

        for (int i = 0; i < 9600; ++i)
        {
            ASSERT_EQ (one.getSample (0, i), oneCentred.getSample (0, i)) << "pan changed the mono output at sample " << i;
            // Adding two finished renderings rounds in a different order from mixing inside the
            // processor, so a small tolerance stands in for equality here.
            ASSERT_NEAR (both.getSample (0, i), one.getSample (0, i) + two.getSample (0, i), 1.0e-6f) << "sample " << i;
        }
    }

    //==============================================================================
    struct FeedbackCase
    {
        // Each row names a route and the circular buffer channels that should receive module 1's
        // feedback. With one channel only toLeft is checked, so toRight has no effect in the mono
        // rows.
        const char* name;
        int channels;  // inputs and outputs
        bool pingPong, both;
        bool toLeft, toRight;
    };

    void PrintTo (const FeedbackCase& c, std::ostream* os) { *os << c.name; }

    class FeedbackRouting : public ::testing::TestWithParam<FeedbackCase> {};

    // With the dry path muted and module 2 off, the output is module 1's wet signal. That lets the
    // test rebuild what was written to the circular buffer from the input and output alone.
    TEST_P (FeedbackRouting, AddsTheWetSignalToTheRightChannels)
    {
        const auto& c = GetParam();
        ProcessorDriver d (c.channels, c.channels);
        d.set ("dryLvl", -32.0f);
        d.set ("off2", 1.0f);
        d.set ("delay1", 5.0f);
        d.set ("feedback1", 50.0f);
        d.set ("pingPong", c.pingPong ? 1.0f : 0.0f);
        d.set ("fbBoth", c.both ? 1.0f : 0.0f);
        d.settle();

        const int n = 480;
        const auto input = ProcessorDriver::noise (n * 10, 0.4f, c.channels);
        const auto output = d.run (input, n);

        // The last block's region of the circular buffer: input plus half the wet output.
        const auto& circular = d.processor->getCircularBuffer();
        const int length = d.processor->getCircularLength();
        // The write position is where the next sample will go, so the last block starts n samples
        // before it. Adding length first keeps the left side of % from being negative near the
        // wrap: position 100 in a buffer of 76800 gives 76420, not -380.
        const int start = (d.processor->getWritePosition() - n + length) % length;
        // The normalised value serves as the feedback gain. The check that 50 maps to exactly 0.5
        // guards the sample comparisons below, which allow no tolerance.
        const float f = d.parameter ("feedback1").getValue();
        ASSERT_EQ (f, 0.5f);
        ASSERT_EQ (circular.getNumChannels(), c.channels);
        // If the wet signal were silent in the last block, every route would match and the test
        // would prove nothing.
        ASSERT_GT (output.getMagnitude (0, 9 * n, n), 0.01f);

        for (int s = 0; s < n; ++s)
        {
            // Sample s of the tenth block, which starts at 9 * 480 = 4320 in the linear buffers.
            // idx is the matching place in the circular one.
            const int t = 9 * n + s;
            const float y = output.getSample (0, t);
            const int idx = (start + s) % length;
            ASSERT_EQ (circular.getSample (0, idx), input.getSample (0, t) + (c.toLeft ? f * y : 0.0f)) << c.name << s;

            if (c.channels > 1)
                ASSERT_EQ (circular.getSample (1, idx), input.getSample (1, t) + (c.toRight ? f * y : 0.0f)) << c.name << s;
        }
    }

    // By default module 1 feeds the left channel, ping-pong sends it to the right one instead, and
    // "both" feeds the two. A mono buffer has one channel, so there each route ends in it.
    INSTANTIATE_TEST_SUITE_P (Routes, FeedbackRouting, ::testing::Values (
        FeedbackCase { "own", 2, false, false, true, false },
        FeedbackCase { "pingPong", 2, true, false, false, true },
        FeedbackCase { "both", 2, false, true, true, true },
        FeedbackCase { "monoOwn", 1, false, false, true, false },
        FeedbackCase { "monoPingPongFeedsTheOneChannel", 1, true, false, true, false },
        FeedbackCase { "monoBoth", 1, false, true, true, false }),
        [] (const auto& info) { return std::string (info.param.name); });

    //==============================================================================
    TEST (Clipping, FeedbackStaysWithinTwoInTheBufferAndTheOutputWithinTwo)
    {
        // Full feedback from both modules into both channels, driven by a sine of 1.8 and followed
        // by 12 dB of output gain, pushes the signal into both limits.
        ProcessorDriver d (1, 2);
        d.set ("feedback1", 100.0f);
        d.set ("feedback2", 100.0f);
        d.set ("fbBoth", 1.0f);
        d.set ("outLvl", 12.0f);
        d.set ("delay1", 3.0f);
        d.set ("delay2", 4.0f);
        d.settle();

        const auto input = ProcessorDriver::sine (200.0, 48000.0, 48000, 1.8f);
        const auto output = d.run (input, 480);

        // Equality checks two things at once: no sample goes beyond 2, and the limit is really
        // reached, so the settings above are loud enough to test it.
        EXPECT_EQ (output.getMagnitude (0, 48000), 2.0f);
        EXPECT_EQ (d.processor->getCircularBuffer().getMagnitude (0, d.processor->getCircularLength()), 2.0f);
        // A peak of exactly 2 would read 6.0206 dB, so a reading above 6.03 can only come from the
        // signal as it was before limiting.
        EXPECT_GT (d.processor->getOutputLevelLeft(), 6.03f); // metered before the clip
    }

    TEST (Clipping, NotANumberFromTheHostIsSilencedAndLeavesNoTrace)
    {
        // One corrupt block from upstream must not poison the history, the filters or
        // the output; the NaNs sit at the start and in the last, unaligned samples of
        // the eleventh block of 483.
        ProcessorDriver d (1, 2);
        // The settings bring in the places where a bad sample could live on: the delayed history,
        // the feedback loop of module 1 and the filter of module 2.
        d.set ("pitch1", 7.0f / 12.0f);
        d.set ("pitch2", -5.0f / 12.0f);
        d.set ("delay1", 20.0f);
        d.set ("feedback1", 50.0f);
        d.set ("hicut2", 9000.0f);
        d.settle();

        auto input = ProcessorDriver::sine (300.0, 48000.0, 48000);
        const auto nan = std::numeric_limits<float>::quiet_NaN();

        // Ten blocks of 483 end at 4830, so the first two positions open the eleventh block. 5310
        // and 5312 are its offsets 480 and 482, in the three samples left over after 480, where a
        // vectorised loop would hand over to its scalar remainder.
        for (int i : { 4830, 4831, 5310, 5312 })
            input.setSample (0, i, nan);

        const auto output = d.run (input, 483);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < output.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (output.getSample (c, i)) && std::abs (output.getSample (c, i)) <= 2.0f)
                    << "channel " << c << " sample " << i;

        const auto& history = d.processor->getCircularBuffer();

        for (int c = 0; c < history.getNumChannels(); ++c)
            for (int i = 0; i < d.processor->getCircularLength(); ++i)
                ASSERT_TRUE (std::isfinite (history.getSample (c, i))) << "channel " << c << " sample " << i;

        EXPECT_GT (output.getMagnitude (0, 24000, 24000), 0.1f) << "the modules still play after the corrupt block";
    }

    // The same run gives a peak of 1.0 in the circular buffer and 1.5 at the output. The limit of
    // 1 therefore applies to what the modules read, while the dry path carries the input
    // unlimited.
    TEST (Clipping, InputIsClippedToOneInTheBuffer)
    {
        auto d = dryOnly (1, 1);
        const auto output = d.run (ProcessorDriver::sine (200.0, 48000.0, 4800, 1.5f), 480);
        EXPECT_FLOAT_EQ (d.processor->getCircularBuffer().getMagnitude (0, 0, 4800), 1.0f);
        EXPECT_NEAR (output.getMagnitude (0, 0, 4800), 1.5f, 1.0e-3f);
    }

    //==============================================================================
    TEST (Meters, ReadZeroBeforeActivationThenFloor)
    {
        // The processor is built directly rather than through the driver, because its readings
        // before prepareToPlay are part of what is tested. Preparing alone moves the meters to
        // -100, with no block processed.
        RovanelShifterAudioProcessor processor;
        EXPECT_EQ (processor.getInputLevelLeft(), 0.0f);
        EXPECT_EQ (processor.getOutputLevelRight(), 0.0f);

        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
        EXPECT_EQ (processor.getInputLevelLeft(), -100.0f);
        EXPECT_EQ (processor.getInputLevelRight(), -100.0f);
        EXPECT_EQ (processor.getOutputLevelLeft(), -100.0f);
        EXPECT_EQ (processor.getOutputLevelRight(), -100.0f);
    }

    TEST (Meters, RiseAtOnceAndFallLinearlyOverPointTwoSeconds)
    {
        auto d = dryOnly (1, 2);
        juce::AudioBuffer<float> tone (1, 480);

        // Alternating signs give each block a peak of exactly 0.1 wherever it begins, so the meter
        // should read a steady -20 dB.
        for (int i = 0; i < 480; ++i)
            tone.setSample (0, i, i % 2 == 0 ? 0.1f : -0.1f);

        juce::AudioBuffer<float> silence (1, 480);
        silence.clear();

        d.run (tone, 480);
        const float peak = d.processor->getInputLevelLeft();
        EXPECT_NEAR (peak, -20.0f, 1.0e-4f);
        EXPECT_NEAR (d.processor->getOutputLevelLeft(), -20.0f, 1.0e-4f);

        // The fall starts in the first silent block and takes 9600 samples (20 blocks).
        for (int k = 1; k <= 20; ++k)
        {
            d.run (silence, 480);
            // The reading lags by one block: silent block 1 still shows -20, block 2 shows -24 and
            // block 20 shows -96. The floor is reached only with the extra block after the loop.
            const float expected = peak + (-100.0f - peak) * (float) (k - 1) / 20.0f;
            EXPECT_NEAR (d.processor->getInputLevelLeft(), expected, 1.0e-3f) << k;
        }

        d.run (silence, 480);
        EXPECT_EQ (d.processor->getInputLevelLeft(), -100.0f);

        d.run (tone, 480);
        EXPECT_NEAR (d.processor->getInputLevelLeft(), -20.0f, 1.0e-4f);
    }

    TEST (Meters, EachSideReadsItsOwnChannel)
    {
        // Left at -20 dB, right at -6 dB (0.5), in and out.
        auto d = dryOnly (2, 2);
        juce::AudioBuffer<float> tone (2, 480);

        for (int i = 0; i < 480; ++i)
        {
            // The two channels differ in level and start with opposite signs. Swapped sides would
            // exchange the readings, and a meter that took the signed maximum or skipped the sign
            // would not be confused with one that reads the wrong channel.
            tone.setSample (0, i, i % 2 == 0 ? 0.1f : -0.1f);
            tone.setSample (1, i, i % 2 == 0 ? -0.5f : 0.5f);
        }

        d.run (tone, 480);
        EXPECT_NEAR (d.processor->getInputLevelLeft(), -20.0f, 1.0e-4f);
        EXPECT_NEAR (d.processor->getInputLevelRight(), -6.0206f, 1.0e-4f);
        EXPECT_NEAR (d.processor->getOutputLevelLeft(), -20.0f, 1.0e-4f);
        EXPECT_NEAR (d.processor->getOutputLevelRight(), -6.0206f, 1.0e-4f);
    }

    TEST (Meters, EmptyBlockMovesTowardsTheFloorAndKeepsAudio)
    {
        auto d = dryOnly (1, 2);
        d.run (ProcessorDriver::sine (100.0, 48000.0, 480), 480);
        const int position = d.processor->getWritePosition();
        const float before = d.processor->getInputLevelLeft();

        // This settle() is the empty block: it carries no samples, so the write position must stay
        // where it is.
        d.settle();
        EXPECT_EQ (d.processor->getWritePosition(), position);
        juce::AudioBuffer<float> silence (1, 4800);
        silence.clear();
        d.run (silence, 4800); // the ramp towards -100 began with the empty block
        // In the test of the linear fall, the first silent block still reads the old peak. A lower
        // reading after a single silent block shows that the empty block already counted as the
        // start of the fall.
        EXPECT_LT (d.processor->getInputLevelLeft(), before);
    }

    //==============================================================================
    /** Records the host-visible parameter changes the processor sends. */
    struct ChangeRecorder : juce::AudioProcessorListener
    {
        // Changes are kept in order of arrival, as pairs of parameter index and normalised value.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            changes.push_back ({ index, value });
        }

        // The listener interface declares this callback pure virtual, so it needs a body although
        // nothing here uses it.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        // Index and value both have to match exactly. That suits switches, which are only ever
        // looked up here as exactly 0.
        bool sawChange (int index, float value) const
        {
            for (const auto& c : changes)
                if (c.first == index && c.second == value)
                    return true;

            return false;
        }

        std::vector<std::pair<int, float>> changes;
    };

    // The host callback identifies a parameter by index while the tests use identifiers, so this
    // translates one into the other.
    int indexOf (ProcessorDriver& d, const char* identifier)
    {
        return d.parameter (identifier).getParameterIndex();
    }

    struct ExclusionCase
    {
        const char* name;
        const char* earlier;        // turned on a block before, or null
        const char* const now[2];   // turned on in the same block (the second may be null)
        const char* staysOn;
        const char* turnedOff;
    };

    void PrintTo (const ExclusionCase& c, std::ostream* os) { *os << c.name; }

    class SwitchExclusion : public ::testing::TestWithParam<ExclusionCase> {};

    TEST_P (SwitchExclusion, OneSwitchTurnsTheOtherOffAndTheHostHearsOfIt)
    {
        const auto& c = GetParam();
        ProcessorDriver d;
        ChangeRecorder recorder;

        if (c.earlier != nullptr)
            d.set (c.earlier, 1.0f);

        d.settle();
        d.settle();  // the poll has seen the earlier switch
        d.processor->addListener (&recorder);

        for (const auto* identifier : c.now)
            if (identifier != nullptr)
                d.set (identifier, 1.0f);

        // Clearing after the switches have been set leaves only what the processor itself reports
        // during the next settle(). The test's own changes cannot be mistaken for it.
        recorder.changes.clear();
        d.settle();

        EXPECT_EQ (d.get (c.staysOn), 1.0f);
        EXPECT_EQ (d.get (c.turnedOff), 0.0f);
        EXPECT_TRUE (recorder.sawChange (indexOf (d, c.turnedOff), 0.0f));
        // The recorder is declared after the driver and so is destroyed first. Left registered, it
        // would be a dangling pointer in the processor. The EXPECT checks above do not return
        // early, so this line is reached even when one fails.
        d.processor->removeListener (&recorder);
    }

    // Switches turned on in the same block follow a fixed priority: link beats revLink, and fbBoth
    // beats pingPong. In separate blocks the later switch wins, as the second and fourth rows
    // show.
    INSTANTIATE_TEST_SUITE_P (Switches, SwitchExclusion, ::testing::Values (
        ExclusionCase { "linkWinsOverRevLinkInOneBlock", nullptr, { "link", "revLink" }, "link", "revLink" },
        ExclusionCase { "revLinkTurnsLinkOff", "link", { "revLink", nullptr }, "revLink", "link" },
        ExclusionCase { "fbBothWinsOverPingPongInOneBlock", nullptr, { "fbBoth", "pingPong" }, "fbBoth", "pingPong" },
        ExclusionCase { "pingPongTurnsFbBothOff", "fbBoth", { "pingPong", nullptr }, "pingPong", "fbBoth" }),
        [] (const auto& info) { return std::string (info.param.name); });

    // The conflict is settled over two blocks. Pitch 0.25 first arrives in module 2 as -0.25,
    // although revLink is turned off in that block, and the second settle() replaces it with 0.25
    // without any new move of module 1.
    TEST (Switches, LinkAndRevLinkInOneBlockMirrorOnceThenCopy)
    {
        ProcessorDriver d;
        d.settle();
        d.set ("pitch1", 0.25f);
        d.set ("link", 1.0f);
        d.set ("revLink", 1.0f);
        d.settle();
        EXPECT_FLOAT_EQ (d.get ("pitch2"), -0.25f); // still mirrored in this block (mask 5)

        d.settle();
        EXPECT_FLOAT_EQ (d.get ("pitch2"), 0.25f);  // the next block copies under the mask 1
    }

    // Sets the eleven parameters that moduleWords lists, on module 1 only. The two lists belong
    // together: a word missing from one leaves that setting either unset or unchecked. Nothing is
    // settled here, so the caller decides which block takes the values up.
    void setModuleOne (ProcessorDriver& d)
    {
        d.set ("delay1", 300.0f);
        d.set ("pitch1", 7.0f / 12.0f);
        d.set ("micropitch1", 1.0f);
        d.set ("wetLvl1", -6.0f);
        d.set ("wetPan1", 0.5f);
        d.set ("feedback1", 40.0f);
        d.set ("vintage1", 1.0f);
        d.set ("hicut1", 9000.0f);
        d.set ("lfo1", 2.5f);
        d.set ("flange1", 1.0f);
        d.set ("off1", 1.0f);
    }

    // Base names; appending "1" or "2" gives the parameter of that module.
    const char* const moduleWords[] = { "delay", "pitch", "micropitch", "wetLvl", "wetPan", "feedback",
                                        "vintage", "hicut", "lfo", "flange", "off" };

    TEST (Switches, TurningLinkOnCopiesEveryModuleOneSetting)
    {
        ProcessorDriver d;
        setModuleOne (d);
        d.settle();
        // Module 1's values were taken up a block earlier, so they are no longer new when link is
        // turned on. The copy has to come from the switch itself and not from a change of module
        // 1.
        d.set ("link", 1.0f);
        d.settle();

        for (const auto* word : moduleWords)
            EXPECT_FLOAT_EQ (d.get (juce::String (word) + "2"), d.get (juce::String (word) + "1")) << word;
    }

    TEST (Switches, RevLinkMirrorsPitchAndPanOnly)
    {
        ProcessorDriver d;
        setModuleOne (d);
        d.set ("revLink", 1.0f);
        d.settle();

        // Pitch and pan arrive with their signs reversed (7/12 becomes -7/12, 0.5 becomes -0.5),
        // while the other settings are copied as they are.
        EXPECT_FLOAT_EQ (d.get ("pitch2"), -7.0f / 12.0f);
        EXPECT_NEAR (d.get ("wetPan2"), -0.5f, 1.0e-6f);
        EXPECT_FLOAT_EQ (d.get ("delay2"), 300.0f);
        EXPECT_FLOAT_EQ (d.get ("hicut2"), 9000.0f);

        // Turning it off again leaves module 2 alone from then on.
        d.set ("revLink", 0.0f);
        // The release gets a block of its own, so the move to 20 that follows happens with the
        // link already off and delay2 keeps its 300.
        d.settle();
        d.set ("delay1", 20.0f);
        d.settle();
        EXPECT_FLOAT_EQ (d.get ("delay2"), 300.0f);
    }

    TEST (Switches, PanLinkAloneMirrorsOnlyThePan)
    {
        ProcessorDriver d;
        d.set ("panLink", 1.0f);
        d.settle();
        d.set ("wetPan1", 0.3f);
        d.set ("delay1", 250.0f);
        d.set ("pitch1", 0.5f);
        d.settle();

        // Pan 0.3 becomes -0.3, while delay and pitch of module 2 keep their defaults of 0
        // although module 1 moved both in the same block.
        EXPECT_NEAR (d.get ("wetPan2"), -0.3f, 1.0e-6f);
        EXPECT_FLOAT_EQ (d.get ("delay2"), 0.0f);
        EXPECT_FLOAT_EQ (d.get ("pitch2"), 0.0f);
    }

    TEST (Switches, LinkedChangeOfModuleOneReachesModuleTwoInTheSameBlock)
    {
        ProcessorDriver d;
        d.set ("link", 1.0f);
        d.settle();
        d.set ("delay1", 120.0f);
        d.settle();
        EXPECT_FLOAT_EQ (d.get ("delay2"), 120.0f);

        // Module 2's watcher took the new value up in that same block.
        d.set ("delay1", 120.0f);
        // Both modules move before the next block is processed. If module 2 won the conflict, both
        // delays would end at 900.
        d.set ("delay2", 900.0f);
        d.set ("delay1", 450.0f);
        d.settle();
        EXPECT_FLOAT_EQ (d.get ("delay1"), 450.0f);
        EXPECT_FLOAT_EQ (d.get ("delay2"), 450.0f); // module 1 wins a same-block conflict
    }

    TEST (Switches, LinkedChangeOfModuleTwoReachesModuleOneInTheSameBlock)
    {
        // Both modules at their defaults: turning "link" on copies equal values, which
        // must leave nothing behind to swallow module 2's first real move.
        ProcessorDriver d;
        d.settle();
        d.set ("link", 1.0f);
        d.settle();
        // The link works both ways: here module 2 is the one that moves and module 1 has to
        // follow.
        d.set ("delay2", 300.0f);
        d.settle();
        EXPECT_FLOAT_EQ (d.get ("delay1"), 300.0f);

        // And every move after that one.
        d.set ("delay2", 40.0f);
        d.settle();
        EXPECT_FLOAT_EQ (d.get ("delay1"), 40.0f);
    }

    TEST (CopyShifter, CopiesEverythingWhateverTheLinks)
    {
        ProcessorDriver d;
        setModuleOne (d);
        d.settle();
        // The first argument is the module copied from; the other one receives the values. They
        // are read back with no settle() between, so the copy has to take effect within the call.
        d.processor->copyShifter (1, 1);

        for (const auto* word : moduleWords)
            EXPECT_FLOAT_EQ (d.get (juce::String (word) + "2"), d.get (juce::String (word) + "1")) << word;

        d.set ("delay2", 777.0f);
        d.set ("off2", 0.0f);
        d.processor->copyShifter (2, 1);
        EXPECT_FLOAT_EQ (d.get ("delay1"), 777.0f);
        EXPECT_FLOAT_EQ (d.get ("off1"), 0.0f);

        // The written watchers skip their next callback: with link on nothing echoes back.
        d.set ("link", 1.0f);
        d.settle();
        EXPECT_FLOAT_EQ (d.get ("delay2"), 777.0f);
    }

    TEST (CopyShifter, RunsOnAnotherThreadWhileBlocksAreProcessed)
    {
        ProcessorDriver d (1, 2);
        d.set ("link", 1.0f);
        d.settle();
        // Written by the test thread and read by the copier, so a plain bool would be a data race.
        std::atomic<bool> stop { false };

        std::thread copier ([&]
        {
            for (int i = 0; ! stop.load(); ++i)
            {
                // The source alternates between 1 and 2, so both modules are overwritten while the
                // link and the changes in the callback below write to them too.
                d.processor->copyShifter ((std::uint8_t) (1 + i % 2), 1);
                std::this_thread::yield();
            }
        });

        // The fixed seed makes the parameter changes repeat from run to run: whole delays from 0
        // to 199 and pitches from -0.5 up to, but not including, 0.5. How the two threads
        // interleave still varies, so only finite output is asked for and no exact samples.
        juce::Random random (5);
        const auto input = ProcessorDriver::noise (48000);
        const auto output = d.run (input, 256, [&] (int)
        {
            d.set ("delay1", (float) random.nextInt (200));
            d.set ("pitch2", random.nextFloat() - 0.5f);
        });
        stop = true;
        // The join has to come before the assertions. A failing ASSERT returns from the test, and
        // destroying a std::thread that is still joinable ends the program.
        copier.join();

        for (int i = 0; i < output.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (output.getSample (0, i)));
    }

    //==============================================================================
    TEST (Robustness, BlockLongerThanTheBufferGoesThroughInPieces)
    {
        const double rate = 44100.0;
        ProcessorDriver whole (1, 2, rate, 512), pieces (1, 2, rate, 512);

        // Both processors get identical settings, so the way the input is cut into blocks is the
        // only difference between them.
        for (auto* d : { &whole, &pieces })
        {
            d->set ("delay1", 200.0f);
            d->set ("pitch1", 0.3f);
            d->set ("feedback1", 30.0f);
            d->set ("delay2", 1500.0f);
            d->set ("pitch2", -0.4f);
            d->set ("feedback2", 60.0f);
            d->set ("pingPong", 1.0f);
            d->settle();
        }

        const int length = whole.processor->getCircularLength();
        ASSERT_EQ (length, 70560);
        // Two full turns of the buffer and 1234 more make 142354 samples. One processor gets them
        // as a single block, the other as 70560, 70560 and 1234, and the outputs must match
        // exactly.
        const auto input = ProcessorDriver::noise (2 * length + 1234);
        const auto a = whole.run (input, input.getNumSamples());
        const auto b = pieces.run (input, length);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_EQ (a.getSample (c, i), b.getSample (c, i)) << c << " " << i;

        // 142354 modulo 70560 is 1234: the position starts at 0 and wraps twice.
        EXPECT_EQ (whole.processor->getWritePosition(), 1234);
    }

    TEST (Robustness, RateAndLayoutChangesBetweenActivations)
    {
        ProcessorDriver d (1, 2, 44100.0, 512);
        d.set ("delay1", 50.0f);
        d.run (ProcessorDriver::noise (4410), 441);
        d.processor->releaseResources();

        // Expected sizes follow the rate: at 96000 Hz, 1.6 s is 153600 samples and 12.5 ms is
        // 1200. The steps change layout and rate together, so sizes kept from the previous
        // activation would show.
        struct Step { int ins, outs; double rate; int length, window; };

        // 1600 ms of buffer and 12.5 ms windows at each rate.
        for (const auto& step : { Step { 2, 2, 96000.0, 153600, 1200 }, Step { 1, 1, 192000.0, 307200, 2400 }, Step { 1, 2, 48000.0, 76800, 600 } })
        {
            // The layout is changed between releaseResources() and prepare(), while the processor
            // is inactive, since buffers are sized for the layout when it is prepared.
            ASSERT_TRUE (d.setLayout (step.ins, step.outs));
            d.prepare (step.rate, 512);
            EXPECT_EQ (d.processor->getCircularLength(), step.length);
            // The buffer follows the number of outputs, not inputs: the last step has one input
            // and two channels of history.
            EXPECT_EQ (d.processor->getCircularBuffer().getNumChannels(), step.outs);
            EXPECT_EQ (d.processor->getModule (0).getConfig().window, step.window);

            // A tenth of a second in blocks of 1000, longer than the 512 given to prepare(), so
            // each new rate is also tried with oversized blocks.
            const auto output = d.run (ProcessorDriver::noise ((int) step.rate / 10, 0.5f, step.ins), 1000);

            for (int c = 0; c < step.outs; ++c)
                for (int i = 0; i < output.getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (output.getSample (c, i)));

            d.processor->releaseResources();
            // A grain still playing here would carry a position and window from the old rate into
            // the next activation.
            EXPECT_TRUE (d.processor->getModule (0).getGrain (0).isIdle());
        }
    }

    /** Every parameter set to a random value, as wild automation would. */
    void randomise (ProcessorDriver& d, juce::Random& random)
    {
        // About one parameter in three changes per call. A quarter of those jump to exactly 0 or
        // 1; the ends need their own draw because nextFloat() never returns 1. The values are
        // normalised, so switches and ranges are treated alike.
        for (auto* parameter : d.processor->getParameters())
            if (random.nextInt (3) == 0)
                parameter->setValueNotifyingHost (random.nextInt (4) == 0 ? (float) random.nextInt (2) : random.nextFloat());
    }

    bool isClean (float x)
    {
        // Zero passes, since it is not classed as subnormal. NaN and infinity fail the first test,
        // and the limits of -2 and 2 are themselves allowed.
        return std::isfinite (x) && std::fpclassify (x) != FP_SUBNORMAL && x >= -2.0f && x <= 2.0f;
    }

    struct SafetyCase
    {
        double rate;
        int blockSize;
    };

    void PrintTo (const SafetyCase& c, std::ostream* os) { *os << c.rate << " Hz, blocks of " << c.blockSize; }

    class OutputSafety : public ::testing::TestWithParam<SafetyCase> {};

    TEST_P (OutputSafety, NeverNanInfDenormalOrBeyondTwo)
    {
        const auto [rate, blockSize] = GetParam();
        ProcessorDriver d (2, 2, rate, blockSize);
        // The seed depends on the case, so each one has its own sequence of changes, which repeats
        // when the test is run again.
        juce::Random random ((juce::int64) rate + blockSize);
        // At least six blocks and at least 0.15 s: blocks of 8192 at 44100 Hz need 49152 samples,
        // while blocks of 3 at 192000 Hz run for about 28800.
        const int total = juce::jmax (blockSize * 6, (int) (rate * 0.15));
        auto input = ProcessorDriver::noise (total, 3.0f, 2);

        // A stretch of tiny values too, which the filters and feedback must not turn into denormals.
        for (int i = total / 2; i < total; ++i)
            input.setSample (0, i, input.getSample (0, i) * 1.0e-30f);

        // Parameters change about every 2048 samples whatever the block size: every 55 blocks at
        // size 37. For 4096 and 8192 the division gives 0, and jmax raises it to 1 so that the
        // modulo below is defined.
        const int changeEvery = juce::jmax (1, 2048 / blockSize);
        int block = 0;
        const auto output = d.run (input, blockSize, [&] (int)
        {
            if (block++ % changeEvery == 0)
                randomise (d, random);
        });

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < total; ++i)
                ASSERT_TRUE (isClean (output.getSample (c, i))) << c << " " << i << " " << output.getSample (c, i);

        const auto& circular = d.processor->getCircularBuffer();
        EXPECT_LE (circular.getMagnitude (0, d.processor->getCircularLength()), 2.0f);
    }

    // Sizes 1, 3 and 37 leave remainders in any loop that works in groups of four or eight. The
    // name casts the rate to int because GoogleTest allows only letters, digits and underscores,
    // and a double would print a decimal point.
    INSTANTIATE_TEST_SUITE_P (RatesAndBlocks, OutputSafety, ::testing::Values (
        SafetyCase { 44100.0, 1 }, SafetyCase { 44100.0, 8192 }, SafetyCase { 48000.0, 37 }, SafetyCase { 48000.0, 512 },
        SafetyCase { 96000.0, 256 }, SafetyCase { 96000.0, 4096 }, SafetyCase { 192000.0, 3 }, SafetyCase { 192000.0, 8192 }),
        [] (const auto& info) { return std::to_string ((int) info.param.rate) + "Hz_" + std::to_string (info.param.blockSize); });

    //==============================================================================
    struct Settings
    {
        // Both settings take their movement from the running time, so the tests switch them off
        // where they demand independence from the block size.
        bool lfo, vintage;
    };

    void applySettings (ProcessorDriver& d, Settings s)
    {
        d.set ("delay1", 120.0f);
        d.set ("pitch1", 7.0f / 12.0f);
        d.set ("feedback1", 40.0f);
        d.set ("hicut1", 9000.0f);
        d.set ("delay2", 250.0f);
        d.set ("pitch2", -5.0f / 12.0f);
        d.set ("feedback2", 40.0f);
        d.set ("hicut2", 9000.0f);
        d.set ("wetPan1", -0.4f);
        d.set ("pingPong", 1.0f);
        d.set ("lfo1", s.lfo ? 3.0f : 0.0f);
        d.set ("vintage2", s.vintage ? 1.0f : 0.0f);
        // Has to stay last, so that the first sample of the input already meets the final
        // settings.
        d.settle();
    }

    juce::AudioBuffer<float> render (Settings s, int blockSize, const juce::AudioBuffer<float>& input)
    {
        // A new processor for each rendering, so two results differ only through the arguments.
        ProcessorDriver d (2, 2, 48000.0, blockSize);
        applySettings (d, s);
        return d.run (input, blockSize);
    }

    // LFO and vintage are both on, so any variation they add has to start from the same state in
    // every new processor. A seed taken from the clock or shared between instances would fail
    // here.
    TEST (Determinism, SameInputGivesTheSameSamples)
    {
        const auto input = ProcessorDriver::noise (24000, 0.5f, 2);
        const auto a = render ({ true, true }, 512, input);
        const auto b = render ({ true, true }, 512, input);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 24000; ++i)
                ASSERT_EQ (a.getSample (c, i), b.getSample (c, i));
    }

    TEST (Determinism, BlockSizeChangesNothingWhileParametersHoldStill)
    {
        const auto input = ProcessorDriver::noise (48000, 0.5f, 2);
        const auto reference = render ({ false, false }, 512, input);

        // Single samples, an even divisor of the input and a size that does not divide it: 48000
        // leaves a last block of 2944 after eleven of 4096. Grain starts and filter state
        // therefore may not depend on where blocks begin.
        for (const int blockSize : { 1, 100, 4096 })
        {
            const auto other = render ({ false, false }, blockSize, input);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 48000; ++i)
                    ASSERT_EQ (other.getSample (c, i), reference.getSample (c, i)) << blockSize << " " << c << " " << i;
        }
    }

    TEST (Determinism, WithLfoAndVintageOnlyTimingBitsDiffer)
    {
        // The running time sums the block lengths, so its last bits depend on the block
        // size. Those bits feed the LFO and the vintage wander; once they tip a grain start
        // by a sample, the two renderings part. So they are identical at first, and close
        // (the difference 30 dB below the signal) over the whole second.
        const auto input = ProcessorDriver::sine (150.0, 48000.0, 48000, 0.5f, 2);
        ProcessorDriver a (2, 2, 48000.0, 512), b (2, 2, 48000.0, 300);
        applySettings (a, { true, true });
        applySettings (b, { true, true });
        const auto reference = a.run (input, 512);
        const auto other = b.run (input, 300);

        // Both have processed the same 48000 samples, so their times may differ only by the
        // rounding of the separate sums.
        for (int m = 0; m < 2; ++m)
            EXPECT_NEAR (a.processor->getModule (m).getTime(), b.processor->getModule (m).getTime(), 1.0e-12);

        double difference = 0.0, energy = 0.0;

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 48000; ++i)
            {
                if (i < 12000)
                    ASSERT_EQ (reference.getSample (c, i), other.getSample (c, i)) << "within the first quarter second, channel " << c << " sample " << i;

                // Both sums are kept in double over 96000 squares, and the error is judged as
                // energy. A grain that starts one sample off moves many samples a little, which a
                // limit on single samples would describe badly.
                const double e = reference.getSample (c, i) - other.getSample (c, i);
                difference += e * e;
                energy += (double) reference.getSample (c, i) * reference.getSample (c, i);
            }

        // For scale, shifting a 150 Hz sine by one sample at 48000 Hz leaves a difference of about
        // (2 * pi * 150 / 48000) squared, or 3.9e-4 of its energy, which is below this limit.
        EXPECT_LT (difference, energy * 1.0e-3);
    }
}
