#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "data/SettingsFile.h"
#include "data/SharedData.h"

#include <vector>

class ShifterModule;

/** The plug-in's audio processor: the one object that the host's VST3 wrapper
    creates per instance and through which everything else is reached. */
class RovanelShifterAudioProcessor : public juce::AudioProcessor
{
public:
    RovanelShifterAudioProcessor();
    ~RovanelShifterAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    //==============================================================================
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    //==============================================================================
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Mono in with mono or stereo out, or stereo in with stereo out. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    juce::AudioProcessorValueTreeState* getValueTreeState() const noexcept { return valueTreeState; }
    Utils::SettingsFile* getSettings() const noexcept { return settings.get(); }
    SharedData& getSharedData() noexcept { return sharedData; }

private:
    /** The per-user settings file "Kestrune.cfg" in the data folder, guarded by the
        shared block's lock; made once, by the constructor. */
    void createSettingsFile();

    juce::AudioProcessorValueTreeState* valueTreeState = nullptr;
    std::unique_ptr<Utils::SettingsFile> settings;
    SharedData sharedData;
    std::vector<ShifterModule*> modules;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RovanelShifterAudioProcessor)
};

/** The plug-in factory function: a new processor, owned by the caller. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();
