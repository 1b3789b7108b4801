/*
 * Sets up the plug-in's parameters, shifter modules and settings file, and answers the host's
 * questions about layouts, programs and editor. The constructor gathers the global rows and then
 * those of each module into one layout, which the value tree state takes over; that sequence is
 * the order the host sees. Audio passes through in place, with output channels that have no input
 * silenced. The modules and the tree are held by raw pointers and deleted in the destructor.
 */
#include "RovanelShifterAudioProcessor.h"

#include "ParameterTable.h"
#include "ShifterModule.h"
#include "common/ProductIdentity.h"
#include "data/DataFolder.h"
#include "data/WebService.h"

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
    // Runs in the body, when the sharedData member already exists, because the settings options
    // take the address of its lock.
    createSettingsFile();

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    ParameterTable::addGlobalParameters (layout);

    modules.resize (ParameterTable::numModules);

    for (int i = 0; i < ParameterTable::numModules; ++i)
    {
        // Modules count from 1, since the number becomes the suffix of their identifiers: slot 0
        // of the vector holds the module of "delay1", slot 1 that of "delay2".
        auto* module = new ShifterModule (static_cast<std::uint8_t> (i + 1));
        // The pitch text functions made here capture the module's address, so a module is a
        // separate heap object that does not move when the vector does.
        module->addParameters (layout);
        modules[(size_t) i] = module;
    }

    // The layout owns the parameters and is moved, so it can't be used after this line. The null
    // argument means that there is no undo manager.
    valueTreeState = new juce::AudioProcessorValueTreeState (*this, nullptr, "STATE", std::move (layout));
}

// Members are destroyed in reverse order of declaration, which would take sharedData and its lock
// before settings; the explicit reset in the body turns that round.
RovanelShifterAudioProcessor::~RovanelShifterAudioProcessor()
{
    for (auto* module : modules)
        delete module;

    modules.clear();

    // The parameters go before everything that watches them.
    delete valueTreeState;
    valueTreeState = nullptr;

    // Writes a pending change while the shared block's lock still exists.
    settings.reset();
}

void RovanelShifterAudioProcessor::createSettingsFile()
{
    Utils::SettingsFile::Options options;
    options.applicationName = productName;
    options.filenameSuffix = ".cfg";
    options.millisecondsBeforeSaving = 2000;
    options.storageFormat = Utils::SettingsFile::storeAsJSON;
    options.folderName = getDataFolder().getFullPathName();
    // Only the address is passed: the lock stays a part of sharedData.
    options.processLock = &sharedData.getLock();

    settings = std::make_unique<Utils::SettingsFile> (options);

    // One address for the whole process: the instance made last decides, and a missing
    // key brings the built-in address back.
    Utils::setServiceUrlOverride (settings->getValue ("ServiceURL"));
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
    // Has the processor treat denormal numbers as zero until the block ends, as they can slow
    // arithmetic down badly.
    juce::ScopedNoDenormals noDenormals;

    // The host may leave old data in outputs that have no input. With mono in and stereo out,
    // channel 1 is cleared; with equal counts the loop does nothing.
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

    // A disabled main bus has an empty channel set and is refused here too.
    if (! isMonoOrStereo (in) || ! isMonoOrStereo (out))
        return false;

    // Of the four remaining combinations, only stereo into mono is refused.
    return ! (out == juce::AudioChannelSet::mono() && in == juce::AudioChannelSet::stereo());
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new RovanelShifterAudioProcessor();
}
