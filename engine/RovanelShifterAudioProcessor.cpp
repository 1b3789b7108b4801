#include "RovanelShifterAudioProcessor.h"

#include "ParameterTable.h"
#include "ShifterModule.h"
#include "common/ProductIdentity.h"

namespace
{
    bool isMonoOrStereo (const juce::AudioChannelSet& set)
    {
        return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
    }
}

//==============================================================================
RovanelShifterAudioProcessor::RovanelShifterAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::mono(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    ParameterTable::addGlobalParameters (layout);

    modules.resize (ParameterTable::numModules);

    for (int i = 0; i < ParameterTable::numModules; ++i)
    {
        auto* module = new ShifterModule (static_cast<std::uint8_t> (i + 1));
        module->addParameters (layout);
        modules[(size_t) i] = module;
    }

    valueTreeState = new juce::AudioProcessorValueTreeState (*this, nullptr, "STATE", std::move (layout));
}

RovanelShifterAudioProcessor::~RovanelShifterAudioProcessor()
{
    for (auto* module : modules)
        delete module;

    modules.clear();

    // The parameters go before everything that watches them.
    delete valueTreeState;
    valueTreeState = nullptr;
}

//==============================================================================
const juce::String RovanelShifterAudioProcessor::getName() const
{
    return productName;
}

void RovanelShifterAudioProcessor::prepareToPlay (double, int)
{
}

void RovanelShifterAudioProcessor::releaseResources()
{
}

void RovanelShifterAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

double RovanelShifterAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool RovanelShifterAudioProcessor::acceptsMidi() const { return false; }
bool RovanelShifterAudioProcessor::producesMidi() const { return false; }
bool RovanelShifterAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* RovanelShifterAudioProcessor::createEditor() { return nullptr; }
bool RovanelShifterAudioProcessor::hasEditor() const { return false; }

//==============================================================================
int RovanelShifterAudioProcessor::getNumPrograms() { return 1; }
int RovanelShifterAudioProcessor::getCurrentProgram() { return 0; }
void RovanelShifterAudioProcessor::setCurrentProgram (int) {}
const juce::String RovanelShifterAudioProcessor::getProgramName (int) { return "default"; }
void RovanelShifterAudioProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
void RovanelShifterAudioProcessor::getStateInformation (juce::MemoryBlock&)
{
}

void RovanelShifterAudioProcessor::setStateInformation (const void*, int)
{
}

bool RovanelShifterAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& in = layouts.getMainInputChannelSet();
    const auto& out = layouts.getMainOutputChannelSet();

    if (! isMonoOrStereo (in) || ! isMonoOrStereo (out))
        return false;

    return ! (out == juce::AudioChannelSet::mono() && in == juce::AudioChannelSet::stereo());
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new RovanelShifterAudioProcessor();
}
