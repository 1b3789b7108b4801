#pragma once

#include "engine/AbstractInterpolator.h"
#include "engine/LinkRegistry.h"
#include "engine/ParameterWatcher.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "data/PresetsLibrary.h"
#include "data/SettingsFile.h"
#include "data/SharedData.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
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

    /** The host's bypass: the input passes unchanged, and a mono input reaches both
        outputs of a stereo output, where the framework's own bypass would leave the
        right channel silent. */
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlockBypassed;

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
    PresetsLibrary& getPresetsLibrary() noexcept { return presetsLibrary; }

    /** Meter levels in dB (-100 dB floor; 0 before the first activation), as of the
        last processed block. Safe to read from any thread. */
    float getInputLevelLeft() const noexcept   { return meterReadings[0].load (std::memory_order_relaxed); }
    float getInputLevelRight() const noexcept  { return meterReadings[1].load (std::memory_order_relaxed); }
    float getOutputLevelLeft() const noexcept  { return meterReadings[2].load (std::memory_order_relaxed); }
    float getOutputLevelRight() const noexcept { return meterReadings[3].load (std::memory_order_relaxed); }

    //==============================================================================
    /** Copies the eleven settings of the module with the given number (1 or 2) onto the
        other module, as the link mask says (1 copies everything). Called by the audio
        thread for the link switches and by the editor's copy buttons on the message thread. */
    void copyShifter (std::uint8_t sourceModuleIndex, std::uint8_t mask);

    /** Puts a module into grain mode 0 (vintage) or 1 (normal) at its sample rate. */
    void setModuleMode (ShifterModule& module, int mode);

    /** The pan law shared by the dry and wet paths: pan -1 (left) to 1 (right) gives
        (2 (1 - p))^0.75 and (2 p)^0.75 with p = (pan + 1) / 2; unity at the centre. */
    static void getPanGains (float pan, float& left, float& right) noexcept;

    /** Gain of a level in dB; -32 dB and below is silence. */
    static float levelToGain (float decibels) noexcept;

    /** Meter level (dB, -100 dB floor) of a peak magnitude. */
    static float magnitudeToLevel (float magnitude) noexcept;

    /** The engine's modules, index 1 then 2 (for tests and the editor's read-only use). */
    const ShifterModule& getModule (int position) const noexcept { return *modules[(size_t) position]; }
    int getCircularLength() const noexcept { return circularLength; }
    int getWritePosition() const noexcept  { return writePosition; }
    const juce::AudioBuffer<float>& getCircularBuffer() const noexcept { return circularBuffer; }

private:
    /** The per-user settings file "Kestrune.cfg" in the data folder, guarded by the
        shared block's lock; made once, by the constructor. */
    void createSettingsFile();

    /** One block of at most circularLength samples. */
    void processPiece (juce::AudioBuffer<float>& buffer);
    void processModules (juce::AudioBuffer<float>& wetBuffer);
    void applyLinkSwitches();
    void applyFeedbackSwitches();
    void writeIntoCircularBuffer (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples);
    void clipCircularRegion (int channel, int numSamples, float limit);
    void mixDryPath (juce::AudioBuffer<float>& buffer, int numOutputs);
    void mixWetPaths (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& wetBuffer,
                      int numOutputs, const bool* moduleOff);
    void updateMeter (juce::SmoothedValue<float>& meter, const juce::AudioBuffer<float>& buffer, int channel);
    void publishMeters() noexcept;

    static void turnSwitchOff (ParameterWatcher& watcher);

    /** The gain of a level or the pan gains of a pan value, worked out again only when the
        value changes: levels and pans are polled every block but seldom move, and each
        costs a power or two. */
    struct CachedGains
    {
        float levelGain (float decibels) noexcept;
        void panGains (float pan, float& left, float& right) noexcept;

        float levelDecibels = 0.0f, level = 0.0f;
        float panValue = 0.0f, panLeft = 0.0f, panRight = 0.0f;
        bool hasLevel = false, hasPan = false;
    };

    /** One watcher's gains: of its present value (the end of a block's ramp) and of its
        previous one (the start, when its poll saw a change). */
    struct WatchedGains
    {
        CachedGains start, end;
    };

    struct GainRamp
    {
        float start, end;
    };

    struct PanRamp
    {
        float startLeft, startRight, endLeft, endRight;
    };

    /** The gain ramp of a watched level: from its previous value when its poll saw a change. */
    static GainRamp rampOfLevel (const ParameterWatcher& watcher, WatchedGains& gains) noexcept;
    static PanRamp rampOfPan (const ParameterWatcher& watcher, WatchedGains& gains) noexcept;

    juce::AudioProcessorValueTreeState* valueTreeState = nullptr;
    std::unique_ptr<Utils::SettingsFile> settings;
    PresetsLibrary presetsLibrary;
    SharedData sharedData;

    juce::AudioBuffer<float> circularBuffer;
    int circularLength = 0;
    int writePosition = 0;
    int moduleModes[2] = { 1, 1 };
    juce::SmoothedValue<float> inputLevelLeft, inputLevelRight, outputLevelLeft, outputLevelRight;
    std::unique_ptr<Utils::AbstractInterpolator> interpolator;

    std::vector<ShifterModule*> modules;

    ParameterWatcher inLvlWatcher { ParameterWatcher::Kind::floatValue };
    ParameterWatcher outLvlWatcher { ParameterWatcher::Kind::floatValue };
    ParameterWatcher dryLvlWatcher { ParameterWatcher::Kind::floatValue };
    ParameterWatcher dryPanWatcher { ParameterWatcher::Kind::floatValue };
    ParameterWatcher monoWatcher { ParameterWatcher::Kind::boolValue };
    ParameterWatcher fbBothWatcher { ParameterWatcher::Kind::boolValue };
    ParameterWatcher pingPongWatcher { ParameterWatcher::Kind::boolValue };
    ParameterWatcher linkWatcher { ParameterWatcher::Kind::boolValue };
    ParameterWatcher revLinkWatcher { ParameterWatcher::Kind::boolValue };
    ParameterWatcher panLinkWatcher { ParameterWatcher::Kind::boolValue };

    LinkRegistry linkRegistry;

    WatchedGains inLvlGains, outLvlGains, dryLvlGains, dryPanGains;
    WatchedGains wetLvlGains[2], wetPanGains[2];

    // Two channels of up to circularLength samples for the modules' output, sized by
    // prepareToPlay so that the audio thread never allocates.
    juce::AudioBuffer<float> wetStorage;

    // The meters' current values as the editor reads them (input left/right, output left/right).
    std::array<std::atomic<float>, 4> meterReadings {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RovanelShifterAudioProcessor)
};

/** The plug-in factory function: a new processor, owned by the caller. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();
