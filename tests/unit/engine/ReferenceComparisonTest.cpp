/*
 * Drives two engines side by side with the same input and events, and stops at the first output
 * sample, parameter or meter that differs. Each block goes through the same steps: events are
 * applied to both sides, one input is copied for both, both process it in place, and the results
 * are compared. The random choices come from one seeded generator, so a seed names a run that can
 * be repeated. An event applied to one side alone would show up as a false difference.
 */
#include "unit/engine/reference/ReferenceEngine.h"
#include "plugin/RovanelShifterAudioProcessor.h"
#include "support/ProcessorDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace
{
    /** Plays one seeded run of random automation, layouts, rates, block sizes, copy
        buttons and deactivations through the processor and the plain reference engine. */
    class RandomRun
    {
    public:
        explicit RandomRun (unsigned seedToUse) : seed (seedToUse), random (seedToUse) {}

        /** Returns an empty string when both engines agree everywhere, else where they first differ. */
        std::string play (double secondsOfAudio)
        {
            // Comes first because the driver and the reference are both built from the layout and
            // rate drawn here.
            chooseLayoutAndRate();
            driver = std::make_unique<ProcessorDriver> (ins, outs, rate, 512);
            reference.setLayout (ins, outs);
            reference.prepareToPlay (rate);

            // Fixed from the first rate: 4 s at 48 kHz is 192000 samples, and the run keeps that
            // count even if a later reactivation changes the rate.
            const auto totalSamples = (juce::int64) (secondsOfAudio * rate);

            for (int block = 0; samplesPlayed < totalSamples; ++block)
            {
                applyEvents();

                const int n = chooseBlockSize();
                // Processing is in place, so the buffer needs room for the larger side: with 1
                // input and 2 outputs it has 2 channels.
                juce::AudioBuffer<float> forProcessor (std::max (ins, outs), n);
                fillInput (forProcessor);
                juce::AudioBuffer<float> forReference;
                // Copied before either engine runs, since each overwrites its buffer with output.
                forReference.makeCopyOf (forProcessor);

                driver->processBlock (forProcessor);
                reference.processBlock (forReference);

                // Once the engines have parted, later differences may merely follow from the
                // first, so only that one is reported.
                if (auto difference = compare (forProcessor, forReference, block); ! difference.empty())
                    return difference;

                samplesPlayed += n;
            }

            return {};
        }

    private:
        // Both bounds are included. This and the two helpers below draw from the same generator,
        // so adding, removing or reordering a draw changes what a seed plays from there on.
        int uniform (int low, int high) { return std::uniform_int_distribution<int> (low, high) (random); }
        float unit() { return std::uniform_real_distribution<float> (0.0f, 1.0f) (random); }
        bool chance (double p) { return std::bernoulli_distribution (p) (random); }

        void chooseLayoutAndRate()
        {
            static const int layouts[3][2] = { { 1, 1 }, { 1, 2 }, { 2, 2 } };
            static const double rates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
            const auto& layout = layouts[uniform (0, 2)];
            ins = layout[0];
            outs = layout[1];
            // One draw in four takes an arbitrary rate, for example 118050 Hz when unit() gives
            // 0.5; the others take a common one.
            rate = chance (0.25) ? 44100.0 + unit() * (192000.0 - 44100.0) : rates[uniform (0, 5)];
        }

        int chooseBlockSize()
        {
            // Of ten kinds, one is an empty block, three are 1 to 64 samples and six are 65 to
            // 1500. The last group can exceed the 512 that the driver is prepared with.
            const int kind = uniform (0, 9);

            if (kind == 0)
                return 0;

            if (kind < 4)
                return uniform (1, 64);

            return uniform (65, 1500);
        }

        /** A normalised value: switches are mostly off, sometimes on and now and then left in
            between; other parameters anywhere, with their ends now and then. */
        float randomValue (const juce::AudioProcessorParameter& p)
        {
            // This leaves a switch off in about 67.5 % of draws, fully on in 22.5 % and at an
            // arbitrary value in 10 %.
            if (p.isBoolean())
                return chance (0.1) ? unit() : (chance (0.25) ? 1.0f : 0.0f);

            return chance (0.1) ? (chance (0.5) ? 0.0f : 1.0f) : unit();
        }

        void applyEvents()
        {
            const auto& parameters = driver->processor->getParameters();

            if (chance (0.2))
            {
                // The same parameter can be drawn twice in one block; both sides then get the
                // writes in the same order.
                for (int changes = uniform (1, 4); changes > 0; --changes)
                {
                    const int index = uniform (0, parameters.size() - 1);
                    const float value = randomValue (*parameters[index]);
                    parameters[index]->setValueNotifyingHost (value);
                    // Parameters are matched by index, so the reference must list them in the
                    // processor's order.
                    reference.parameter (index).setValue (value);
                }
            }

            if (chance (0.01))
            {
                // Now and then a host writes something that is not a number.
                const int index = uniform (0, parameters.size() - 1);
                parameters[index]->setValue (std::numeric_limits<float>::quiet_NaN());
                reference.parameter (index).setValue (std::numeric_limits<float>::quiet_NaN());
            }

            if (chance (0.02))
            {
                // The editor's copy buttons.
                const auto source = (std::uint8_t) uniform (1, 2);
                driver->processor->copyShifter (source, 1);
                reference.copyShifter (source, 1);
            }

            // Blocks average about 480 samples, so 4 s at 48 kHz is some 400 blocks and sees one
            // or two reactivations.
            if (chance (0.004))
                deactivateAndReactivate();
        }

        void deactivateAndReactivate()
        {
            driver->processor->releaseResources();
            reference.releaseResources();

            // Half the time the layout and rate stay as they were, which also covers preparing
            // again with unchanged settings.
            if (chance (0.5))
            {
                chooseLayoutAndRate();
                driver->setLayout (ins, outs);
                reference.setLayout (ins, outs);
            }

            // Both sides are prepared only after the new layout is set, as at the start of the
            // run.
            driver->prepare (rate, 512);
            reference.prepareToPlay (rate);
        }

        void fillInput (juce::AudioBuffer<float>& block)
        {
            // A signal lasts about 33 blocks on average, so the engines get stretches of one kind
            // as well as changes between kinds.
            if (chance (0.03))
                signalKind = uniform (0, 5);

            for (int c = 0; c < block.getNumChannels(); ++c)
            {
                for (int i = 0; i < block.getNumSamples(); ++i)
                {
                    // The sample count runs on across reactivations, so a new rate makes the sines
                    // jump in phase. Both engines still get the same samples.
                    const double t = (double) (samplesPlayed + i) / rate;
                    float x = 0.0f;

                    if (c >= ins)
                        x = unit() * 2.0f - 1.0f; // beyond the inputs: whatever the host left there
                    else if (signalKind == 0)
                        x = (float) (0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * (330.0 + 110.0 * c) * t)
                                     + 0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * 2217.0 * t));
                    else if (signalKind == 1)
                        x = (unit() * 2.0f - 1.0f) * 0.5f;
                    else if (signalKind == 2)
                        x = (float) (1.6 * std::sin (2.0 * juce::MathConstants<double>::pi * 97.0 * t)); // clips
                    else if (signalKind == 4)
                        x = (unit() * 2.0f - 1.0f) * 1.0e-20f; // -400 dB: every product of two samples flushes to zero
                    else if (signalKind == 5)
                        x = (float) (1.0e-10 * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * t)); // -200 dB
                    // kind 3: silence

                    block.setSample (c, i, x);
                }
            }
        }

        std::string compare (const juce::AudioBuffer<float>& fromProcessor, const juce::AudioBuffer<float>& fromReference,
                             int block)
        {
            const auto where = [&] { return "seed " + std::to_string (seed) + ", block " + std::to_string (block) + " (" + std::to_string (ins) + " in, "
                                            + std::to_string (outs) + " out, " + std::to_string (rate) + " Hz, "
                                            + std::to_string (fromProcessor.getNumSamples()) + " samples): "; };

            // No layout has more inputs than outputs, so this covers all channels of the buffers.
            // Comparing bits is stricter than ==: 0.0 and -0.0 count as different.
            for (int c = 0; c < outs; ++c)
                for (int i = 0; i < fromProcessor.getNumSamples(); ++i)
                    if (std::memcmp (fromProcessor.getReadPointer (c) + i, fromReference.getReadPointer (c) + i, sizeof (float)) != 0)
                        return where() + "channel " + std::to_string (c) + " sample " + std::to_string (i) + ": processor "
                               + std::to_string (fromProcessor.getSample (c, i)) + ", reference "
                               + std::to_string (fromReference.getSample (c, i));

            const auto& parameters = driver->processor->getParameters();

            // NaN is unequal even to itself, and applyEvents() writes it at times, so two NaNs
            // must be accepted explicitly.
            const auto same = [] (float a, float b) { return a == b || (std::isnan (a) && std::isnan (b)); };

            for (int index = 0; index < parameters.size(); ++index)
                if (! same (parameters[index]->getValue(), reference.parameter (index).getValue()))
                    return where() + "parameter " + parameters[index]->getName (64).toStdString() + ": processor "
                           + std::to_string (parameters[index]->getValue()) + ", reference "
                           + std::to_string (reference.parameter (index).getValue());

            // The order has to match the reference's meter numbers: 0 and 1 are the inputs left
            // and right, 2 and 3 the outputs.
            const float meters[4] = { driver->processor->getInputLevelLeft(), driver->processor->getInputLevelRight(),
                                      driver->processor->getOutputLevelLeft(), driver->processor->getOutputLevelRight() };

            for (int m = 0; m < 4; ++m)
                if (meters[m] != reference.meter (m))
                    return where() + "meter " + std::to_string (m) + ": processor " + std::to_string (meters[m])
                           + ", reference " + std::to_string (reference.meter (m));

            return {};
        }

        unsigned seed;
        std::mt19937 random;
        int ins = 1, outs = 2;
        double rate = 48000.0;
        int signalKind = 0;
        juce::int64 samplesPlayed = 0;
        // Held by pointer because the driver can only be built in play(), once the layout and rate
        // are drawn.
        std::unique_ptr<ProcessorDriver> driver;
        Reference::Engine reference;
    };

    class ReferenceComparison : public ::testing::TestWithParam<unsigned> {};

    TEST_P (ReferenceComparison, ProcessorGivesTheReferenceSamplesParametersAndMeters)
    {
        RandomRun run (GetParam());
        // The returned text is compared with an empty string, so a failure prints the seed, block
        // and place of the difference.
        EXPECT_EQ (run.play (4.0), "");
    }

    // The end of the range is excluded, so these are the 40 seeds from 1 to 40.
    INSTANTIATE_TEST_SUITE_P (SeededRuns, ReferenceComparison, ::testing::Range (1u, 41u),
                              [] (const auto& info) { return "seed" + std::to_string (info.param); });
}
