#include "support/ProcessorDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    /** The rising zero crossings of a signal, each placed between two samples by linear
        interpolation (near a crossing a sine is straight to third order). */
    std::vector<double> risingZeroCrossings (const float* samples, int numSamples)
    {
        std::vector<double> crossings;

        for (int i = 1; i < numSamples; ++i)
        {
            const double a = samples[i - 1], b = samples[i];

            if (a < 0.0 && b >= 0.0)
                crossings.push_back ((i - 1) + a / (a - b));
        }

        return crossings;
    }

    /** The pitch that the grains play in one window, in Hz: the median over the window's
        periods (crossing to crossing). A splice joins two grains with a small jump of
        phase, which upsets the one or two periods that span the cross-fade but not the
        pitch in between; the median leaves those out. */
    double pitchInWindow (const std::vector<double>& crossings, double first, double last, double sampleRate)
    {
        std::vector<double> periods;

        for (size_t k = 1; k < crossings.size(); ++k)
            if (crossings[k - 1] >= first && crossings[k] < last)
                periods.push_back (crossings[k] - crossings[k - 1]);

        if (periods.empty())
            return 0.0;

        std::nth_element (periods.begin(), periods.begin() + (long) periods.size() / 2, periods.end());
        return sampleRate / periods[periods.size() / 2];
    }

    /** The mean frequency over one window (whole periods from its first to its last
        crossing), which does count the phase jumps of the splices. Printed for the record. */
    double meanFrequencyInWindow (const std::vector<double>& crossings, double first, double last, double sampleRate)
    {
        double from = -1.0, to = -1.0;
        int periods = -1;

        for (const auto c : crossings)
        {
            if (c < first || c >= last)
                continue;

            if (from < 0.0)
                from = c;

            to = c;
            ++periods;
        }

        return periods > 0 ? periods * sampleRate / (to - from) : 0.0;
    }

    struct PitchCase
    {
        double sampleRate;
        bool microPitch;
        double cents;          // the setting
        double windowTolerance; // every window within this many cents of the setting
        double spreadLimit;     // largest minus smallest window, in cents
    };

    void PrintTo (const PitchCase& c, std::ostream* os)
    {
        *os << c.cents << " cents" << (c.microPitch ? " (micro-pitch)" : "") << " at " << c.sampleRate << " Hz";
    }

    /** The pitch, in cents against the input, of a 1 kHz sine through module 1 alone, in
        100 ms windows over 10 s (after the first half second, while the grains settle).
        A grain's play position is an absolute buffer index that grows by the ratio each
        sample; held too coarsely, each step is rounded and the pitch wanders with the
        position (a +5 cent detune, for one, between +6.7 and 0 cents). */
    std::vector<double> measureWindows (const PitchCase& c)
    {
        ProcessorDriver d (1, 1, c.sampleRate, 512);
        d.set ("dryLvl", -32.0f);
        d.set ("off2", 1.0f);
        d.set ("micropitch1", c.microPitch ? 1.0f : 0.0f);
        d.set ("pitch1", (float) (c.cents / (c.microPitch ? 50.0 : 1200.0)));
        d.settle();

        constexpr double inputFrequency = 1000.0;
        const int total = (int) (10.5 * c.sampleRate);
        const auto output = d.run (ProcessorDriver::sine (inputFrequency, c.sampleRate, total), 512);

        const int window = (int) (0.1 * c.sampleRate);
        const auto crossings = risingZeroCrossings (output.getReadPointer (0), total);
        const auto toCents = [&] (double frequency) { return 1200.0 * std::log2 (frequency / inputFrequency); };
        std::vector<double> cents;
        double lowestMean = 1.0e9, highestMean = -1.0e9;

        for (int start = (int) (0.5 * c.sampleRate); start + window <= total; start += window)
        {
            cents.push_back (toCents (pitchInWindow (crossings, start, start + window, c.sampleRate)));
            const auto mean = toCents (meanFrequencyInWindow (crossings, start, start + window, c.sampleRate));
            lowestMean = std::min (lowestMean, mean);
            highestMean = std::max (highestMean, mean);
        }

        ::testing::Test::RecordProperty ("meanFrequencyCents",
                                         (juce::String (lowestMean, 4) + " to " + juce::String (highestMean, 4)).toStdString());
        return cents;
    }

    class PitchAccuracy : public ::testing::TestWithParam<PitchCase> {};

    TEST_P (PitchAccuracy, EveryWindowPlaysTheSetPitch)
    {
        const auto& c = GetParam();
        const auto cents = measureWindows (c);
        ASSERT_EQ (cents.size(), 100u);

        for (size_t w = 0; w < cents.size(); ++w)
            EXPECT_NEAR (cents[w], c.cents, c.windowTolerance) << "window " << w;

        const auto [low, high] = std::minmax_element (cents.begin(), cents.end());
        EXPECT_LT (*high - *low, c.spreadLimit);
        ::testing::Test::RecordProperty ("pitchCents", (juce::String (*low, 4) + " to " + juce::String (*high, 4)).toStdString());
    }

    std::vector<PitchCase> pitchCases()
    {
        std::vector<PitchCase> cases;

        for (const double rate : { 44100.0, 48000.0, 192000.0 })
        {
            for (const double cents : { 4.17, 25.0, -50.0 })
                cases.push_back ({ rate, true, cents, 0.1, 0.2 });

            for (const double cents : { 700.0, -1200.0, 0.0 })
                cases.push_back ({ rate, false, cents, 1.0, 0.3 });
        }

        return cases;
    }

    INSTANTIATE_TEST_SUITE_P (SineThroughModuleOne, PitchAccuracy, ::testing::ValuesIn (pitchCases()),
                              [] (const auto& info) {
                                  const auto& c = info.param;
                                  return juce::String (c.microPitch ? "micro" : "semitones")
                                         .replace (" ", "")
                                         .toStdString()
                                         + "_" + (c.cents < 0 ? "minus" : "plus")
                                         + std::to_string ((int) std::round (std::abs (c.cents) * 100.0)) + "hundredths_"
                                         + std::to_string ((int) c.sampleRate) + "Hz";
                              });
}
