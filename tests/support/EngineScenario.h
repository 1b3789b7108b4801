#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <vector>

/** A fixed piece of automation and input that the host test plays through the built
    bundle and the unit-test executable through the processor in-process, so that the
    two outputs can be compared sample for sample. Parameters are addressed by host
    index and set as normalised values, which both sides understand alike. */
namespace EngineScenario
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int numBlocks = 120;

    struct Step
    {
        int block;
        int parameterIndex;
        float normalisedValue;
    };

    /** Host indices: 0 inLvl, 1 mono, 2 outLvl, 3 dryLvl, 4 dryPan, 5 link, 6 revLink, 7 panLink,
        8 pingPong, 9 fbBoth; module N's parameters start at 10 + 11 (N - 1) in the order delay,
        pitch, micropitch, wetLvl, wetPan, feedback, vintage, hicut, lfo, flange, off. */
    inline const std::vector<Step>& getSteps()
    {
        static const std::vector<Step> steps {
            { 0, 10, 120.0f / 1500.0f }, { 0, 11, (7.0f / 12.0f + 1.0f) * 0.5f }, { 0, 15, 0.4f }, { 0, 17, 0.6698f },
            { 0, 21, 250.0f / 1500.0f }, { 0, 22, (-5.0f / 12.0f + 1.0f) * 0.5f }, { 0, 26, 0.4f }, { 0, 28, 0.3f },
            { 0, 8, 1.0f }, { 0, 14, 0.3f },
            { 20, 27, 1.0f }, { 20, 18, 0.5477f }, { 20, 3, 0.8f },
            { 40, 5, 1.0f },
            { 60, 19, 1.0f }, { 60, 6, 1.0f }, { 60, 4, 0.25f },
            { 80, 5, 0.0f }, { 80, 6, 0.0f }, { 80, 9, 1.0f }, { 80, 13, 0.7f }, { 80, 1, 1.0f },
            { 100, 19, 0.0f }, { 100, 12, 1.0f }, { 100, 0, 0.6f }, { 100, 2, 0.4f },
        };
        return steps;
    }

    /** Input channel c, sample i: two partials and a little deterministic noise. */
    inline float inputSample (int channel, int i)
    {
        const double t = i / sampleRate;
        const double x = 0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * (220.0 + 20.0 * channel) * t)
                         + 0.15 * std::sin (2.0 * juce::MathConstants<double>::pi * 1330.0 * t);
        const auto noise = (float) ((i * 1103515245u + 12345u + (unsigned) channel * 7u) % 1000u) / 50000.0f - 0.01f;
        return (float) x + noise;
    }

    /** Plays the scenario through a prepared processor with the given layout and returns
        its output, numOutputs channels of numBlocks x blockSize samples. */
    inline juce::AudioBuffer<float> render (juce::AudioProcessor& processor, int numInputs, int numOutputs)
    {
        const auto& parameters = processor.getParameters();
        juce::AudioBuffer<float> output (numOutputs, numBlocks * blockSize);
        juce::AudioBuffer<float> block (juce::jmax (numInputs, numOutputs), blockSize);
        juce::MidiBuffer midi;

        for (int b = 0; b < numBlocks; ++b)
        {
            for (const auto& step : getSteps())
                if (step.block == b)
                    parameters[step.parameterIndex]->setValueNotifyingHost (step.normalisedValue);

            block.clear();

            for (int c = 0; c < numInputs; ++c)
                for (int i = 0; i < blockSize; ++i)
                    block.setSample (c, i, inputSample (c, b * blockSize + i));

            processor.processBlock (block, midi);

            for (int c = 0; c < numOutputs; ++c)
                output.copyFrom (c, b * blockSize, block, c, 0, blockSize);
        }

        return output;
    }
}
