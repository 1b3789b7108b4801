#pragma once

#include "plugin/RovanelShifterAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <functional>
#include <memory>

/** Runs a RovanelShifterAudioProcessor in-process the way a host does: sets the bus
    layout, activates it, sets parameters by identifier and feeds it blocks. */
class ProcessorDriver
{
public:
    explicit ProcessorDriver (int numInputs = 1, int numOutputs = 2, double sampleRate = 48000.0, int blockSize = 512)
        : processor (std::make_unique<RovanelShifterAudioProcessor>())
    {
        setLayout (numInputs, numOutputs);
        prepare (sampleRate, blockSize);
    }

    static juce::AudioChannelSet channelSet (int channels)
    {
        return channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    }

    bool setLayout (int numInputs, int numOutputs)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (channelSet (numInputs));
        layout.outputBuses.add (channelSet (numOutputs));
        return processor->setBusesLayout (layout);
    }

    void prepare (double sampleRate, int blockSize)
    {
        rate = sampleRate;
        processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
    }

    juce::RangedAudioParameter& parameter (const juce::String& identifier) const
    {
        auto* p = processor->getValueTreeState()->getParameter (identifier);
        jassert (p != nullptr);
        return *p;
    }

    /** Sets a parameter to a plain value (bool parameters: 0 or 1), telling its listeners. */
    void set (const juce::String& identifier, float plainValue) const
    {
        auto& p = parameter (identifier);
        p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
    }

    float get (const juce::String& identifier) const
    {
        auto& p = parameter (identifier);
        return p.convertFrom0to1 (p.getValue());
    }

    /** A block of 0 samples: the watchers take up the parameters as set so far, so
        that the next block ramps nothing. */
    void settle()
    {
        juce::AudioBuffer<float> empty (juce::jmax (numInputs(), numOutputs()), 0);
        processBlock (empty);
    }

    int numInputs() const  { return processor->getTotalNumInputChannels(); }
    int numOutputs() const { return processor->getTotalNumOutputChannels(); }

    /** Processes one block in place; the buffer has max(inputs, outputs) channels. */
    void processBlock (juce::AudioBuffer<float>& block)
    {
        juce::MidiBuffer midi;
        processor->processBlock (block, midi);
    }

    /** Feeds an input signal (numInputs channels) through in blocks of blockSize and
        returns the output (numOutputs channels). beforeBlock, when set, runs before each
        block with the index of the block's first sample. */
    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, int blockSize,
                                  const std::function<void (int)>& beforeBlock = {})
    {
        const int total = input.getNumSamples();
        const int channels = juce::jmax (numInputs(), numOutputs());
        juce::AudioBuffer<float> output (numOutputs(), total);
        juce::AudioBuffer<float> block (channels, blockSize);

        for (int start = 0; start < total; start += blockSize)
        {
            const int n = juce::jmin (blockSize, total - start);
            block.setSize (channels, n, false, false, true);
            block.clear();

            for (int c = 0; c < numInputs(); ++c)
                block.copyFrom (c, 0, input, juce::jmin (c, input.getNumChannels() - 1), start, n);

            if (beforeBlock)
                beforeBlock (start);

            processBlock (block);

            for (int c = 0; c < numOutputs(); ++c)
                output.copyFrom (c, start, block, c, 0, n);
        }

        return output;
    }

    static juce::AudioBuffer<float> sine (double frequency, double sampleRate, int numSamples,
                                          float amplitude = 0.5f, int channels = 1)
    {
        juce::AudioBuffer<float> b (channels, numSamples);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < numSamples; ++i)
                b.setSample (c, i, amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate
                                                                  + c * 0.7));
        return b;
    }

    static juce::AudioBuffer<float> noise (int numSamples, float amplitude = 0.5f, int channels = 1, juce::int64 seed = 1234)
    {
        juce::Random random (seed);
        juce::AudioBuffer<float> b (channels, numSamples);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < numSamples; ++i)
                b.setSample (c, i, amplitude * (random.nextFloat() * 2.0f - 1.0f));
        return b;
    }

    std::unique_ptr<RovanelShifterAudioProcessor> processor;
    double rate = 48000.0;
};
