// A child entry for the host test: renders the engine scenario with the processor
// in-process and writes the output samples (32-bit floats, channel after channel) to a file.

#include "plugin/RovanelShifterAudioProcessor.h"
#include "support/EngineScenario.h"
#include "support/TestEnvironment.h"

namespace
{
    // Returns a different code for each outcome, so the parent process can tell them apart: 0 for
    // success, 2 for too few arguments, 3 for a refused bus layout and 4 for a failed write.
    int renderEngineScenario (const juce::StringArray& arguments)
    {
        if (arguments.size() < 3)
            return 2;

        const juce::File target (arguments[0]);
        const int numInputs = arguments[1].getIntValue();
        const int numOutputs = arguments[2].getIntValue();

        RovanelShifterAudioProcessor processor;
        juce::AudioProcessor::BusesLayout layout;
        // A count other than 1 selects stereo here, while the loop below reads numOutputs channels
        // as given, so callers pass 1 or 2.
        layout.inputBuses.add (numInputs == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
        layout.outputBuses.add (numOutputs == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());

        if (! processor.setBusesLayout (layout))
            return 3;

        // Stores the rate and block size in the JUCE base class, which prepareToPlay does not do
        // by itself.
        processor.setRateAndBufferSizeDetails (EngineScenario::sampleRate, EngineScenario::blockSize);
        processor.prepareToPlay (EngineScenario::sampleRate, EngineScenario::blockSize);
        const auto output = EngineScenario::render (processor, numInputs, numOutputs);
        processor.releaseResources();

        juce::MemoryBlock data;

        // With two outputs of N samples, the second channel begins at byte 4 * N.
        for (int c = 0; c < numOutputs; ++c)
            data.append (output.getReadPointer (c), sizeof (float) * (size_t) output.getNumSamples());

        return target.replaceWithData (data.getData(), data.getSize()) ? 0 : 4;
    }

    const TestEnvironment::ChildEntryRegistration registration { "render-engine-scenario", renderEngineScenario };
}
