#include "engine/ShifterModule.h"
#include "support/ProcessorDriver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    /** Plain transposed direct form II biquad, as the module's high cut runs it. */
    struct ReferenceHighCut
    {
        explicit ReferenceHighCut (ShifterModule::HighCutCoefficients c) : k (c) {}

        float process (float y)
        {
            const float out = y * k.b0 + z1;
            z1 = y * k.b1 - k.a1 * out + z2;
            z2 = y * k.b2 - k.a2 * out;
            return out;
        }

        ShifterModule::HighCutCoefficients k;
        float z1 = 0.0f, z2 = 0.0f;
    };

    /** Module 1 alone on a mono channel: dry muted, module 2 off, parameters taken up. */
    ProcessorDriver soloModule (double rate = 48000.0, int numOutputs = 1)
    {
        ProcessorDriver d (1, numOutputs, rate, 512);
        d.set ("dryLvl", -32.0f);
        d.set ("off2", 1.0f);
        return d;
    }

    /** Power of a signal at one frequency (Goertzel). */
    double powerAt (const float* x, int n, double frequency, double rate)
    {
        const double w = 2.0 * juce::MathConstants<double>::pi * frequency / rate;
        const double coefficient = 2.0 * std::cos (w);
        double s1 = 0.0, s2 = 0.0;

        for (int i = 0; i < n; ++i)
        {
            const double s0 = x[i] + coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
        }

        return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    }

    double strongestFrequency (const float* x, int n, double from, double to, double step, double rate)
    {
        double best = from, bestPower = -1.0;

        for (double f = from; f <= to; f += step)
        {
            const auto p = powerAt (x, n, f, rate);

            if (p > bestPower)
            {
                bestPower = p;
                best = f;
            }
        }

        return best;
    }

    //==============================================================================
    TEST (GrainModes, WindowsFollowTheSampleRate)
    {
        struct Case { double rate; int mode, window, compare; bool bestMatch; };

        for (const auto& c : { Case { 44100.0, 0, 1323, 1323, false }, Case { 44100.0, 1, 551, 276, true },
                               Case { 48000.0, 0, 1440, 1440, false }, Case { 48000.0, 1, 600, 300, true } })
        {
            const auto config = GrainConfig::forMode (c.mode, c.rate);
            EXPECT_EQ (config.window, c.window) << c.rate << " mode " << c.mode;
            EXPECT_EQ (config.compare, c.compare) << c.rate << " mode " << c.mode;
            EXPECT_EQ (config.bestMatch, c.bestMatch);
        }

        const auto vintage = GrainConfig::forMode (0, 48000.0);
        EXPECT_FLOAT_EQ (vintage.jitter, 0.025f);
        EXPECT_FLOAT_EQ (vintage.flangeFixedMs, 12.5f);
        const auto normal = GrainConfig::forMode (1, 48000.0);
        EXPECT_FLOAT_EQ (normal.flangeMinMs, 0.1f);
        EXPECT_FLOAT_EQ (normal.flangeMaxMs, 5.1f);
        EXPECT_FLOAT_EQ (normal.flangeFixedMs, 0.0f);
    }

    TEST (HighCut, ButterworthCoefficientsAt44100)
    {
        const auto c = ShifterModule::computeHighCut (20000.0, 44100.0);
        // K = 1 / tan (20000 pi / 44100) = 0.14708 in the Butterworth formula.
        EXPECT_NEAR (c.b0, 0.81324f, 1.0e-5f);
        EXPECT_NEAR (c.b1, 1.62649f, 1.0e-5f);
        EXPECT_NEAR (c.b2, 0.81324f, 1.0e-5f);
        EXPECT_NEAR (c.a1, 1.59130f, 1.0e-5f);
        EXPECT_NEAR (c.a2, 0.66168f, 1.0e-5f);
        EXPECT_EQ (c.b1, 2.0f * c.b0);

        // The module computes them at its rate in its first block.
        auto d = soloModule (44100.0);
        d.settle();
        const auto m = d.processor->getModule (0).getHighCutCoefficients();
        EXPECT_EQ (m.b0, c.b0);
        EXPECT_EQ (m.a1, c.a1);
        EXPECT_EQ (m.a2, c.a2);
    }

    TEST (HighCut, CoefficientsKeepTheirRateUntilTheCutOffMoves)
    {
        auto d = soloModule (44100.0);
        d.set ("hicut1", 5000.0f);
        d.settle();
        const auto before = d.processor->getModule (0).getHighCutCoefficients();

        d.prepare (96000.0, 512);
        d.settle();
        EXPECT_EQ (d.processor->getModule (0).getHighCutCoefficients().b0, before.b0);
        EXPECT_EQ (d.processor->getModule (0).getConfig().window, 1200);

        d.set ("hicut1", 5001.0f);
        d.settle();
        EXPECT_EQ (d.processor->getModule (0).getHighCutCoefficients().b0,
                   ShifterModule::computeHighCut (5001.0, 96000.0).b0);
    }

    TEST (HighCut, CutOffAtOrAboveHalfTheRatePassesTheSignalUnchanged)
    {
        // The bilinear formula's poles leave the unit circle there: at 32 kHz the default
        // 20 kHz cut-off would run away and pin the output at the clip.
        for (const double cutoff : { 16000.0, 16001.0, 20000.0 })
        {
            const auto c = ShifterModule::computeHighCut (cutoff, 32000.0);
            EXPECT_EQ (c.b0, 1.0f) << cutoff;
            EXPECT_EQ (c.b1, 0.0f) << cutoff;
            EXPECT_EQ (c.b2, 0.0f) << cutoff;
            EXPECT_EQ (c.a1, 0.0f) << cutoff;
            EXPECT_EQ (c.a2, 0.0f) << cutoff;
        }

        // Just below half the rate the formula stands (15999 Hz, the last whole hertz below,
        // rounds to float coefficients with a pole on the unit circle and passes too).
        EXPECT_NE (ShifterModule::computeHighCut (15998.0, 32000.0).b0, 1.0f);

        // A module at pitch 0 with the default cut-off: the delayed input itself.
        for (const double rate : { 22050.0, 32000.0 })
        {
            auto d = soloModule (rate);
            d.set ("delay1", 100.0f);
            d.settle();
            const auto& m = d.processor->getModule (0);
            const int compare = m.getConfig().compare;
            const int lag = (int) (rate / 10.0) + compare + compare / 2 + 1;  // 100 ms: 2205 and 3200 samples

            const auto input = ProcessorDriver::noise ((int) rate);
            const auto output = d.run (input, 256);

            for (int t = 0; t < input.getNumSamples(); ++t)
                ASSERT_EQ (output.getSample (0, t), t >= lag ? input.getSample (0, t - lag) : 0.0f) << rate << " sample " << t;
        }
    }

    //==============================================================================
    TEST (PitchRatio, SemitonesMicroPitchAndLfo)
    {
        auto d = soloModule();
        const auto& m = d.processor->getModule (0);

        d.set ("pitch1", 7.0f / 12.0f);
        d.settle();
        EXPECT_FLOAT_EQ (m.getPitchRatio(), std::pow (2.0f, 7.0f / 12.0f));

        d.set ("pitch1", 1.0f);
        d.set ("micropitch1", 1.0f);
        d.settle();
        EXPECT_EQ (m.getPitchRatio(), std::pow (2.0f, 1.0f * 50.0f / 1200.0f));
        EXPECT_NEAR (m.getPitchRatio(), std::pow (2.0, 50.0 / 1200.0), 1.0e-6);

        // With the LFO the pitch becomes a vibrato depth: between 2^-p and 2^p at the rate.
        d.set ("micropitch1", 0.0f);
        d.set ("pitch1", 0.5f);
        d.set ("lfo1", 2.0f);
        d.settle();
        float lowest = 10.0f, highest = 0.0f;

        for (int s = 0; s < 24000; ++s)
        {
            lowest = std::min (lowest, m.getRatioAt (s));
            highest = std::max (highest, m.getRatioAt (s));
        }

        EXPECT_NEAR (highest, std::sqrt (2.0f), 1.0e-5f);
        EXPECT_NEAR (lowest, 1.0f / std::sqrt (2.0f), 1.0e-5f);
        EXPECT_NEAR (m.getRatioAt (6000), std::sqrt (2.0f), 1.0e-6f); // a quarter period of 2 Hz at 48 kHz
        EXPECT_FLOAT_EQ (m.getRatioAt (0), 1.0f);

        d.set ("pitch1", 0.0f);
        d.settle();

        for (int s = 0; s < 24000; s += 97)
            EXPECT_EQ (m.getRatioAt (s), 1.0f);
    }

    struct PitchCase
    {
        const char* name;
        float pitch;      // octaves
        bool vintage;
        double input, expected, tolerance;  // Hz
    };

    void PrintTo (const PitchCase& c, std::ostream* os) { *os << c.name; }

    class PitchShift : public ::testing::TestWithParam<PitchCase> {};

    TEST_P (PitchShift, ComesOutAtTheRatioOfTheFrequency)
    {
        const auto& c = GetParam();
        auto d = soloModule();
        d.set ("pitch1", c.pitch);
        d.set ("vintage1", c.vintage ? 1.0f : 0.0f);
        d.settle();

        const auto output = d.run (ProcessorDriver::sine (c.input, 48000.0, 96000, 0.5f), 512);
        const auto measured = strongestFrequency (output.getReadPointer (0, 24000), 72000,
                                                  c.expected * 0.9, c.expected * 1.1, 0.25, 48000.0);
        EXPECT_NEAR (measured, c.expected, c.tolerance);
    }

    // Normal-mode splices are phase-matched, so the strongest frequency is the shifted one
    // within the 1 Hz of the measurement. Vintage splices are not: each one jumps the phase,
    // which moves the strongest frequency of the output off the shifted tone by up to about
    // 2 %; the check there is that it lies within half a semitone (3 %), so that the nearest
    // semitone is the one asked for.
    INSTANTIATE_TEST_SUITE_P (Shifts, PitchShift, ::testing::Values (
        PitchCase { "sevenUp", 7.0f / 12.0f, false, 440.0, 440.0 * 1.4983070768766815, 1.0 },
        PitchCase { "octaveDown", -1.0f, false, 880.0, 440.0, 1.0 },
        PitchCase { "sevenUpVintage", 7.0f / 12.0f, true, 440.0, 440.0 * 1.4983070768766815, 440.0 * 1.4983070768766815 * 0.03 },
        PitchCase { "octaveDownVintage", -1.0f, true, 880.0, 440.0, 440.0 * 0.03 }),
        [] (const auto& info) { return std::string (info.param.name); });

    //==============================================================================
    TEST (PitchZero, FirstGrainStartsOneWindowBehindTheDelayedReadIndex)
    {
        auto d = soloModule();
        d.set ("delay1", 100.0f);
        d.settle();
        const auto& m = d.processor->getModule (0);
        const int length = d.processor->getCircularLength();
        const int window = m.getConfig().window;

        d.run (ProcessorDriver::noise (1), 1);

        const auto& a = m.getGrain (0);
        EXPECT_EQ (a.getState(), SpliceVoice::FadeIn);
        EXPECT_EQ (a.getStartIndex(), (0 - 4800 - window + length) % length);
        EXPECT_EQ (m.getCurrentGrain(), 0);
    }

    TEST (PitchZero, OutputIsTheDelayedInputThroughTheHighCut)
    {
        // The first poll counts as a delay change at ratio 1, so the first grain is spliced
        // once as soon as it sustains. That splice happens in the silence before the delayed
        // input arrives, where every offset scores 0 and the tie goes to the last one: the
        // new grain sits compare + compare / 2 + 1 samples behind the read index and then
        // sustains for good.
        auto d = soloModule();
        d.set ("delay1", 100.0f);
        d.set ("hicut1", 9000.0f);
        d.settle();
        const auto& m = d.processor->getModule (0);
        const int compare = m.getConfig().compare;
        const int lag = 4800 + compare + compare / 2 + 1;

        const auto input = ProcessorDriver::noise (24000);
        const auto output = d.run (input, 256);

        ReferenceHighCut reference (m.getHighCutCoefficients());

        for (int t = 0; t < input.getNumSamples(); ++t)
        {
            const float expected = reference.process (t >= lag ? input.getSample (0, t - lag) : 0.0f);
            ASSERT_EQ (output.getSample (0, t), expected) << "sample " << t;
        }

        EXPECT_EQ (m.getGrain (m.getCurrentGrain()).getState(), SpliceVoice::Sustain);
        EXPECT_FALSE (m.isRestartRequested());
    }

    TEST (PitchZero, DelayChangeFadesTheSustainingGrainAndStartsAtTheNewDelay)
    {
        auto d = soloModule();
        d.set ("delay1", 50.0f);
        d.settle();
        const auto& m = d.processor->getModule (0);
        d.run (ProcessorDriver::noise (9600), 480);

        const int sustaining = m.getCurrentGrain();
        ASSERT_EQ (m.getGrain (sustaining).getState(), SpliceVoice::Sustain);
        const double position = m.getGrain (sustaining).getPosition();

        d.set ("delay1", 60.0f);
        d.run (ProcessorDriver::noise (1, 0.5f, 1, 99), 1);

        EXPECT_NE (m.getCurrentGrain(), sustaining);
        const auto& old = m.getGrain (sustaining);
        EXPECT_EQ (old.getState(), SpliceVoice::FadePending);
        EXPECT_DOUBLE_EQ (old.getFadeOutPosition(), position + 2.0);

        // The new grain starts in the search region before the read index, which the delay
        // ramp across the block still puts at the previous delay (2400 samples) at its first sample.
        const int length = d.processor->getCircularLength();
        const int readIndex = (d.processor->getWritePosition() - 1 - 2400 + length) % length;
        const int behind = (readIndex - m.getGrain (m.getCurrentGrain()).getStartIndex() + length) % length;
        const int window = m.getConfig().window, compare = m.getConfig().compare;
        EXPECT_GT (behind, compare / 2);
        EXPECT_LE (behind, compare / 2 + window);
    }

    TEST (DelayRamp, MovesAcrossTheBlockInWholeMilliseconds)
    {
        // The read index of a block's last sample, as the grains follow it, shows the
        // ramp from the previous delay to the new one: (new - old) x s / n + old, rounded
        // to whole milliseconds, then to samples.
        struct Case { float from, to; int n; };

        for (const auto& c : { Case { 0.0f, 100.0f, 100 }, Case { 300.0f, 20.0f, 480 }, Case { 10.0f, 11.0f, 7 } })
        {
            auto d = soloModule();
            d.set ("delay1", c.from);
            d.settle();
            d.run (ProcessorDriver::noise (4800), 480);

            d.set ("delay1", c.to);
            const int start = d.processor->getWritePosition();
            d.run (ProcessorDriver::noise (c.n), c.n);

            const auto& m = d.processor->getModule (0);
            const int s = c.n - 1;
            const float milliseconds = (c.to - c.from) * (float) s / (float) c.n + c.from;
            const int delay = (int) std::round (std::round (milliseconds) * 48000.0 * (double) 0.001f);
            const int length = d.processor->getCircularLength();
            EXPECT_EQ (m.getGrain (m.getCurrentGrain()).getWriteIndex(), (start + s - delay + length) % length)
                << c.from << " -> " << c.to;
        }
    }

    TEST (DelayRamp, FlangerJumpsAndRestartsTheGrains)
    {
        auto d = soloModule();
        d.set ("flange1", 1.0f);
        d.set ("delay1", 40.0f);
        d.settle();
        d.run (ProcessorDriver::noise (4800), 480);

        d.set ("delay1", 80.0f);
        const int start = d.processor->getWritePosition();
        d.run (ProcessorDriver::noise (1), 1);

        // The new delay holds from the block's first sample, and the swept grain starts anew
        // its smallest distance (0.1 ms, 5 samples) behind the read index.
        const auto& a = d.processor->getModule (0).getGrain (0);
        const int length = d.processor->getCircularLength();
        EXPECT_EQ (a.getState(), SpliceVoice::FlangeFallBack);
        EXPECT_EQ (a.getStartIndex(), (start - 3840 - 5 + length) % length);
    }

    //==============================================================================
    TEST (VintageStart, WandersAroundOneWindowBehindTheReadIndex)
    {
        // Each new vintage grain starts trunc(j x 36) samples before one window (1440
        // samples at 48 kHz) behind the read index, where j is the slow three-sine wander
        // at the read index's time.
        auto d = soloModule();
        d.set ("vintage1", 1.0f);
        d.set ("pitch1", 7.0f / 12.0f);
        d.settle();
        const auto& m = d.processor->getModule (0);
        const int length = d.processor->getCircularLength();
        const int window = 1440;
        ASSERT_EQ (m.getConfig().window, window);

        juce::AudioBuffer<float> sample (1, 1);
        int starts = 0, wandering = 0;

        for (int t = 0; t < 48000 && starts < 6; ++t)
        {
            const bool wasIdle = m.getGrain (0).isIdle() && m.getGrain (1).isIdle();
            const int grainBefore = m.getCurrentGrain();
            const double time = m.getTime();
            const int r = d.processor->getWritePosition();  // delay 0: the read index is the sample's own

            sample.setSample (0, 0, 0.5f * std::sin (0.05f * (float) t));
            d.run (sample, 1);

            if (wasIdle || m.getCurrentGrain() == grainBefore)
                continue;

            ++starts;
            constexpr auto pi = juce::MathConstants<double>::pi;
            const double tPrime = ((double) r / 48000.0 + time) * (double) 0.4f;
            const double j = 0.4 * std::sin (2.0 * tPrime * pi) + 0.3 * std::sin (tPrime * (double) 2.9f * pi)
                             + 0.3 * std::sin (tPrime * (double) 0.033f * pi);
            const int offset = (int) ((float) j * ((float) window * 0.025f));
            wandering += offset != 0 ? 1 : 0;

            EXPECT_EQ (m.getGrain (m.getCurrentGrain()).getStartIndex(), ((r - offset - window) % length + length) % length)
                << "grain start " << starts << " at sample " << t << ", wander " << offset;
        }

        ASSERT_EQ (starts, 6);
        ASSERT_GT (wandering, 0) << "no start wandered, so the direction of the wander went unchecked";
    }

    //==============================================================================
    TEST (Flanger, DistancesOfBothModes)
    {
        struct Case { bool vintage; int minimum, maximum; };

        for (const auto& c : { Case { false, 5, 245 }, Case { true, 360, 840 } })
        {
            auto d = soloModule();
            d.set ("flange1", 1.0f);
            d.set ("vintage1", c.vintage ? 1.0f : 0.0f);
            d.settle();
            d.run (ProcessorDriver::noise (1), 1);

            const auto& a = d.processor->getModule (0).getGrain (0);
            EXPECT_EQ (a.getState(), SpliceVoice::FlangeFallBack);
            EXPECT_EQ (a.getFade(), c.minimum);
            EXPECT_EQ (a.getSpan(), c.maximum);
            EXPECT_TRUE (d.processor->getModule (0).getGrain (1).isIdle());
        }
    }

    TEST (Flanger, NormalModeFixedTapIsTheReadIndexItself)
    {
        // At ratio 1 the swept tap stays at its start; the output is half the delayed input
        // plus half of it 0.1 ms (5 samples) earlier, through the high cut.
        auto d = soloModule();
        d.set ("flange1", 1.0f);
        d.set ("delay1", 10.0f);
        d.settle();
        const auto input = ProcessorDriver::noise (4800);
        const auto output = d.run (input, 100);

        ReferenceHighCut reference (d.processor->getModule (0).getHighCutCoefficients());
        const auto at = [&] (int t) { return t >= 0 ? input.getSample (0, t) : 0.0f; };

        for (int t = 0; t < 4800; ++t)
        {
            const float expected = reference.process (0.5f * at (t - 480) + 0.5f * at (t - 485));
            ASSERT_EQ (output.getSample (0, t), expected) << t;
        }
    }

    TEST (ModuleOff, SilentWhileTimeRunsOn)
    {
        auto d = soloModule();
        d.set ("off1", 1.0f);
        d.set ("dryLvl", -32.0f);
        d.settle();
        const auto output = d.run (ProcessorDriver::noise (4800), 480);

        EXPECT_EQ (output.getMagnitude (0, 0, 4800), 0.0f);
        EXPECT_DOUBLE_EQ (d.processor->getModule (0).getTime(), 4800.0 / 48000.0);
        EXPECT_TRUE (d.processor->getModule (0).getGrain (0).isIdle());

        d.set ("off1", 0.0f);
        d.run (ProcessorDriver::noise (1), 1);
        EXPECT_EQ (d.processor->getModule (0).getGrain (0).getState(), SpliceVoice::FadeIn);
    }

    TEST (PitchText, FollowsMicroPitchAfterTheNextBlock)
    {
        ProcessorDriver d;
        auto& pitch = d.parameter ("pitch2");
        EXPECT_EQ (pitch.getText (pitch.convertTo0to1 (-0.5f), 0), "-600");

        d.set ("micropitch2", 1.0f);
        EXPECT_EQ (pitch.getText (pitch.convertTo0to1 (-0.5f), 0), "-600");
        d.settle();
        EXPECT_EQ (pitch.getText (pitch.convertTo0to1 (-0.5f), 0), "-25");
        EXPECT_EQ (pitch.getText (1.0f, 0), "50");
    }
}
