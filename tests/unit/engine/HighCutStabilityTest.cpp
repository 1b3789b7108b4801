#include "engine/ShifterModule.h"
#include "engine/SpliceVoice.h"
#include "engine/BaseInterpolator.h"
#include "engine/LagrangeTraits.h"
#include "support/ProcessorDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
    //==============================================================================
    /** Runs many high cuts side by side over the same input, each lane exactly as the
        module runs its filter (transposed direct form II, single precision), and says
        whether every output stayed finite and within the limit. */
    bool allStayBounded (const std::vector<ShifterModule::HighCutCoefficients>& filters,
                         const std::vector<float>& input, float limit)
    {
        constexpr size_t lanes = 16;
        bool bounded = true;

        for (size_t first = 0; first < filters.size(); first += lanes)
        {
            float b0[lanes], b1[lanes], b2[lanes], a1[lanes], a2[lanes];
            float z1[lanes] = {}, z2[lanes] = {};
            int inside[lanes];

            for (size_t l = 0; l < lanes; ++l)
            {
                const auto& c = filters[std::min (first + l, filters.size() - 1)];
                b0[l] = c.b0; b1[l] = c.b1; b2[l] = c.b2; a1[l] = c.a1; a2[l] = c.a2;
                inside[l] = 1;
            }

            for (const float y : input)
            {
                for (size_t l = 0; l < lanes; ++l)
                {
                    const float out = y * b0[l] + z1[l];
                    z1[l] = y * b1[l] - a1[l] * out + z2[l];
                    z2[l] = y * b2[l] - a2[l] * out;
                    inside[l] &= (out <= limit) & (out >= -limit); // false for a NaN
                }
            }

            for (size_t l = 0; l < lanes; ++l)
                bounded = bounded && inside[l] != 0;
        }

        return bounded;
    }

    class HighCutNearHalfTheRate : public ::testing::TestWithParam<double> {};

    TEST_P (HighCutNearHalfTheRate, EveryWholeHertzCornerFromFifteenKilohertzStaysBounded)
    {
        // 20 s of a 0.25 sine; a filter whose rounded coefficients put a pole outside the
        // unit circle (40 kHz, 19999 Hz, for one) reaches the clip within seconds.
        const double rate = GetParam();
        std::vector<float> input ((size_t) (20.0 * rate));

        for (size_t i = 0; i < input.size(); ++i)
            input[i] = 0.25f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 997.0 * (double) i / rate);

        // Each different set of coefficients once (every corner at or above half the rate passes).
        std::vector<ShifterModule::HighCutCoefficients> filters;

        for (int corner = 15000; corner <= 20000; ++corner)
        {
            const auto c = ShifterModule::computeHighCut (corner, rate);
            EXPECT_TRUE (ShifterModule::hasPolesInsideUnitCircle (c) || c.b0 == 1.0f) << corner;

            const bool seen = ! filters.empty() && filters.back().b0 == c.b0 && filters.back().a1 == c.a1
                              && filters.back().a2 == c.a2;
            if (! seen)
                filters.push_back (c);
        }

        EXPECT_TRUE (allStayBounded (filters, input, 0.5f));
    }

    INSTANTIATE_TEST_SUITE_P (Rates, HighCutNearHalfTheRate, ::testing::Values (22050.0, 32000.0, 40000.0, 44100.0, 48000.0),
                              [] (const auto& info) { return std::to_string ((int) info.param) + "Hz"; });

    TEST (HighCut, TheCornerThatRanAwayAtFortyKilohertzNowPasses)
    {
        // Rounded to float, 19999 Hz at 40 kHz had a pole just outside the unit circle; the
        // output sat at the clip after 1.5 s and the whole plug-in fell silent after 15 s.
        const double k = 1.0 / std::tan (19999.0 * juce::MathConstants<double>::pi / 40000.0);
        const double n = 1.0 / (k * std::sqrt (2.0) + 1.0 + k * k);
        const ShifterModule::HighCutCoefficients rounded { (float) n, (float) (2.0 * n), (float) n,
                                                           (float) ((1.0 - k * k) * 2.0 * n),
                                                           (float) ((1.0 - k * std::sqrt (2.0) + k * k) * n) };
        EXPECT_FALSE (ShifterModule::hasPolesInsideUnitCircle (rounded));
        std::vector<float> threeSeconds (3 * 40000);
        for (size_t i = 0; i < threeSeconds.size(); ++i)
            threeSeconds[i] = 0.25f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 997.0 * (double) i / 40000.0);
        EXPECT_FALSE (allStayBounded ({ rounded }, threeSeconds, 2.0f));

        const auto c = ShifterModule::computeHighCut (19999.0, 40000.0);
        EXPECT_EQ (c.b0, 1.0f);
        EXPECT_EQ (c.a1, 0.0f);

        ProcessorDriver d (1, 1, 40000.0, 512);
        d.set ("hicut1", 19999.0f);
        d.set ("off2", 1.0f);
        const auto output = d.run (ProcessorDriver::sine (997.0, 40000.0, 20 * 40000, 0.25f), 512);

        // Dry plus module 1 at unity: never more than twice the input, and still sounding at the end.
        EXPECT_LE (output.getMagnitude (0, 0, output.getNumSamples()), 0.5f + 1.0e-4f);
        EXPECT_GT (output.getRMSLevel (0, output.getNumSamples() - 40000, 40000), 0.1f);
    }

    //==============================================================================
    TEST (HighCut, StateThatIsNotANumberStartsAgainFromRest)
    {
        // Whatever put it there, a NaN in the history reaches the filter through the grains;
        // once the history is clean again the module and the output must sound again.
        ProcessorDriver d (1, 1, 48000.0, 512);
        d.set ("pitch1", 7.0f / 12.0f);
        d.set ("off2", 1.0f);
        d.run (ProcessorDriver::sine (440.0, 48000.0, 24000), 512);

        auto& history = const_cast<juce::AudioBuffer<float>&> (d.processor->getCircularBuffer());
        for (int i = 0; i < history.getNumSamples(); ++i)
            history.setSample (0, i, std::numeric_limits<float>::quiet_NaN());

        const auto output = d.run (ProcessorDriver::sine (440.0, 48000.0, 3 * 48000), 512);
        const int lastSecond = 2 * 48000;

        for (int i = lastSecond; i < output.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (output.getSample (0, i))) << i;

        // Dry alone would give 0.354; the module adds its own.
        EXPECT_GT (output.getRMSLevel (0, lastSecond, 48000), 0.4f);
    }

    TEST (HighCut, ActivationStartsTheFilterFromRest)
    {
        // With a low corner the filter holds a large state; after deactivation and a fresh
        // activation, silence in gives silence out from the first sample.
        ProcessorDriver d (1, 1, 48000.0, 512);
        d.set ("dryLvl", -32.0f);
        d.set ("off2", 1.0f);
        d.set ("hicut1", 200.0f);
        d.set ("delay1", 0.0f);
        d.run (ProcessorDriver::sine (100.0, 48000.0, 4800 + 137, 0.9f), 512);

        d.processor->releaseResources();
        d.prepare (48000.0, 512);

        juce::AudioBuffer<float> silence (1, 256);
        silence.clear();
        const auto output = d.run (silence, 256);
        EXPECT_EQ (output.getMagnitude (0, 0, 256), 0.0f);
    }

    //==============================================================================
    /** Host-written values that are not numbers: the engine reads them as the parameter's
        default and never turns them into a delay, ratio, corner or index. */
    class NonFiniteParameter : public ::testing::TestWithParam<const char*> {};

    TEST_P (NonFiniteParameter, NeitherCrashesNorSilencesTheEngine)
    {
        for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
        {
            ProcessorDriver d (1, 2, 48000.0, 512);
            d.set ("pitch1", 0.3f);
            d.set ("pitch2", -0.4f);
            d.set ("lfo2", 2.0f);
            d.set ("flange2", 1.0f);
            d.run (ProcessorDriver::sine (440.0, 48000.0, 9600), 512);

            for (auto* module : { "1", "2" })
                d.parameter (juce::String (GetParam()) + module).setValue (bad);

            const auto during = d.run (ProcessorDriver::sine (440.0, 48000.0, 48000), 512);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < during.getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (during.getSample (c, i))) << GetParam() << " " << bad << " sample " << i;

            // The dry path goes on, and so do the modules once the value is good again.
            EXPECT_GT (during.getRMSLevel (0, 24000, 24000), 0.1f) << GetParam();

            d.parameter (juce::String (GetParam()) + "1").setValueNotifyingHost (0.5f);
            d.parameter (juce::String (GetParam()) + "2").setValueNotifyingHost (0.5f);
            const auto after = d.run (ProcessorDriver::sine (440.0, 48000.0, 48000), 512);
            EXPECT_GT (after.getRMSLevel (0, 24000, 24000), 0.1f) << GetParam();
        }
    }

    INSTANTIATE_TEST_SUITE_P (Parameters, NonFiniteParameter,
                              ::testing::Values ("delay", "pitch", "wetLvl", "wetPan", "feedback", "hicut", "lfo",
                                                 "micropitch", "flange", "off", "vintage"),
                              [] (const auto& info) { return std::string (info.param); });

    TEST (SpliceVoice, ARatioThatIsNotANumberSendsTheGrainIdle)
    {
        std::vector<float> buffer (1000, 0.5f);
        Utils::BaseInterpolator<Utils::Interpolators::LagrangeTraits, 5> interpolator;
        SpliceVoice grain;
        grain.prepare (64);
        grain.start (buffer.data(), 1000, 100, 64, 32);
        grain.setWriteIndex (300);
        grain.read (1.0f, interpolator);

        for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1.0e30f,
                                 -1.0f, 0.0f })
        {
            EXPECT_EQ (grain.read (bad, interpolator), 0.0f);
            EXPECT_TRUE (grain.isIdle());
            EXPECT_EQ (grain.read (1.0f, interpolator), 0.0f);
            grain.start (buffer.data(), 1000, 100, 64, 32);
        }

        // A flanger's slow side is the inverse of a ratio above 1, its fast side the inverse
        // of one below: a vanishing ratio would throw the position far out of the buffer.
        grain.reset();
        grain.startFlange (buffer.data(), 1000, 100, 10, 50);
        grain.setWriteIndex (300);
        grain.read (1.0e-30f, interpolator);
        grain.read (1.0e-30f, interpolator);
        EXPECT_TRUE (grain.isIdle() || (grain.getPosition() >= 0.0 && grain.getPosition() < 1000.0));
    }
}
