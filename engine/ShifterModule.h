#pragma once

#include "BestMatchSearch.h"
#include "LinkRegistry.h"
#include "ParameterWatcher.h"
#include "SpliceVoice.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace Utils
{
    class AbstractInterpolator;
}

/** The settings of a grain mode (vintage or normal), in samples at the current rate. */
struct GrainConfig
{
    std::int32_t window = 0;     ///< grain window (samples)
    std::int32_t compare = 0;    ///< cross-fade and best-match compare length (samples), never above window
    bool bestMatch = true;       ///< splice at the best-matching offset rather than a wandering one
    float jitter = 0.0f;         ///< wander of a vintage splice, as a fraction of the window
    float flangeMinMs = 7.5f;    ///< smallest distance of the swept flange tap (ms)
    float flangeMaxMs = 17.5f;   ///< largest distance of the swept flange tap (ms)
    float flangeFixedMs = 12.5f; ///< distance of the fixed flange tap (ms)

    /** The settings of mode 0 (vintage) or 1 (normal) at a sample rate in Hz. */
    static GrainConfig forMode (int mode, double sampleRate);
};

/** One of the engine's two pitch-shifter voices.

    It reads its channel of the processor's circular input buffer at its own delay
    behind the write position and replays it at a changed pitch through two
    cross-fading grain players; in flanger mode it mixes one swept grain with a fixed
    tap instead. An LFO can turn the pitch setting into a vibrato depth, and a
    second-order low-pass (the high cut) filters the result.

    Everything but construction, the parameter set-up and prepare() runs on the audio
    thread and allocates nothing.
*/
class ShifterModule
{
public:
    /** Registration slots of the watchers in the link groups, and the groups' mirror flags. */
    enum Slot
    {
        delaySlot, pitchSlot, wetLevelSlot, wetPanSlot, feedbackSlot, hicutSlot, lfoSlot,
        microPitchSlot, vintageSlot, offSlot, flangeSlot, numSlots
    };

    /** @param moduleIndex the module number, 1 or 2; it completes the parameter identifiers. */
    explicit ShifterModule (std::uint8_t moduleIndex);
    ~ShifterModule();

    std::uint8_t getIndex() const noexcept { return index; }

    //==============================================================================
    /** Appends the module's eleven parameters to the processor's layout, in host order. */
    void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout);

    /** Binds the eleven watchers to the module's parameters and registers them in the
        link groups, in slot order. */
    void attachParameters (juce::AudioProcessorValueTreeState& state, LinkRegistry& registry);

    /** Registers a watcher at the next slot of this module. */
    void registerWatcher (LinkRegistry& registry, ParameterWatcher& watcher, std::uint8_t mirrorFlags);

    /** The pitch text of a value in octaves, on the micro-pitch scale the engine last polled.
        Safe to call from any thread. */
    juce::String getPitchText (float value) const;

    //==============================================================================
    /** Binds the module to one channel of the circular buffer (not owned) at a sample
        rate in Hz, rewinds its running time, clears the high cut's state and sizes its
        scratch arrays. Allocates. */
    void prepare (juce::AudioBuffer<float>& circularBuffer, int channel, double newSampleRate);

    /** Resets both grains and takes up new grain-mode settings. */
    void applyConfig (const GrainConfig& newConfig) noexcept;

    /** Polls the eleven watchers and takes up their changes; once per block. */
    void updateParameters() noexcept;

    /** The module's output for sample sampleIndex of a block of numSamples whose first
        input sample was written at writePosition of the circular buffer.

        Interpolator is Utils::AbstractInterpolator or a class derived from it (see
        SpliceVoice::read). */
    template <typename Interpolator>
    float processSample (int writePosition, int sampleIndex, int numSamples,
                         const Interpolator& interpolator) noexcept;

    /** The pitch ratio for sample sampleIndex of the current block: the pitch setting,
        or with the LFO running a vibrato between its inverse and itself. */
    float getRatioAt (int sampleIndex) const noexcept;

    /** Both grain players back to idle. */
    void resetGrains() noexcept;

    //==============================================================================
    bool isOff() const noexcept     { return offWatcher.isOn; }
    bool isVintage() const noexcept { return vintageWatcher.isOn; }

    /** The feedback parameter's normalised value, 0 to 1 for 0 to 100 %. */
    float getFeedbackAmount() const noexcept { return feedbackWatcher.norm; }

    const ParameterWatcher& getWetLevelWatcher() const noexcept { return wetLevelWatcher; }
    const ParameterWatcher& getWetPanWatcher() const noexcept   { return wetPanWatcher; }

    const std::vector<ParameterWatcher*>& getRegisteredWatchers() const noexcept { return registeredWatchers; }

    double getSampleRate() const noexcept           { return sampleRate; }
    const GrainConfig& getConfig() const noexcept   { return config; }
    float getPitchRatio() const noexcept            { return pitchRatio; }
    double getTime() const noexcept                 { return time; }
    bool isRestartRequested() const noexcept        { return restartRequested; }
    const SpliceVoice& getGrain (int which) const noexcept { return which == 0 ? grainA : grainB; }
    int getCurrentGrain() const noexcept            { return currentGrain; }

    struct HighCutCoefficients { float b0, b1, b2, a1, a2; };
    HighCutCoefficients getHighCutCoefficients() const noexcept { return { b0, b1, b2, a1, a2 }; }

    /** The bilinear-transform Butterworth low-pass at a corner frequency (Hz) and rate (Hz);
        a corner at or above half the rate, or so close below it that the coefficients
        rounded to float would not be stable, passes the signal unchanged. */
    static HighCutCoefficients computeHighCut (double cutoff, double sampleRate) noexcept;

    /** Whether the filter with these (single-precision) coefficients is stable. */
    static bool hasPolesInsideUnitCircle (const HighCutCoefficients& coefficients) noexcept;

    /** Milliseconds to whole samples at a rate: rounded, halves away from zero. */
    static int millisecondsToSamples (double milliseconds, double sampleRate) noexcept;

private:
    void scheduleGrains (int readIndex) noexcept;
    void startFromIdle (int readIndex) noexcept;
    void startNextGrain (SpliceVoice& current, SpliceVoice& other, int readIndex) noexcept;
    void finishBlock (int numSamples) noexcept;
    int findSpliceStart (SpliceVoice& current, int readIndex) noexcept;
    int findVintageStart (int readIndex) const noexcept;
    int delayInSamples (int sampleIndex, int numSamples) const noexcept;
    int wrap (int bufferIndex) const noexcept;

    std::uint8_t index;

    ParameterWatcher delayWatcher { ParameterWatcher::Kind::floatValue };
    ParameterWatcher pitchWatcher { ParameterWatcher::Kind::floatValue };
    ParameterWatcher wetLevelWatcher { ParameterWatcher::Kind::floatValue };
    ParameterWatcher wetPanWatcher { ParameterWatcher::Kind::floatValue };
    ParameterWatcher feedbackWatcher { ParameterWatcher::Kind::floatValue };
    ParameterWatcher hicutWatcher { ParameterWatcher::Kind::floatValue };
    ParameterWatcher lfoWatcher { ParameterWatcher::Kind::floatValue };
    ParameterWatcher microPitchWatcher { ParameterWatcher::Kind::boolValue };
    ParameterWatcher vintageWatcher { ParameterWatcher::Kind::boolValue };
    ParameterWatcher offWatcher { ParameterWatcher::Kind::boolValue };
    ParameterWatcher flangeWatcher { ParameterWatcher::Kind::boolValue };

    std::vector<ParameterWatcher*> registeredWatchers;

    SpliceVoice grainA, grainB;
    GrainConfig config;

    const float* buffer = nullptr;
    std::int32_t bufferLength = 0;
    double sampleRate = 0.0;
    float pitchRatio = 1.0f;
    std::uint8_t currentGrain = 0;
    bool restartRequested = false;
    std::int32_t fixedTapSamples = 0;
    double time = 0.0;

    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float z1 = 0.0f, z2 = 0.0f;

    // The delay in samples while it holds still over a block (worked out once per block).
    int steadyDelaySamples = 0;

    // The best-match search, with its scratch for a region that wraps past the end of the buffer.
    BestMatchSearch search;

    // The micro-pitch state as last polled, for the pitch text on other threads.
    std::atomic<bool> microPitchPolled { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShifterModule)
};

//==============================================================================
// The per-sample path, inline so that the processor's sample loop runs it without calls;
// starting grains and splicing stay out of line.

inline int ShifterModule::wrap (int bufferIndex) const noexcept
{
    // Plus the length when negative, else modulo the length; the indices met here lie
    // below twice the length, where one subtraction does what the division would.
    if (bufferIndex < 0)
        return bufferIndex + bufferLength;

    if (bufferIndex < bufferLength)
        return bufferIndex;

    return bufferIndex < 2 * bufferLength ? bufferIndex - bufferLength : bufferIndex % bufferLength;
}

inline void ShifterModule::scheduleGrains (int readIndex) noexcept
{
    auto& current = currentGrain == 0 ? grainA : grainB;
    auto& other = currentGrain == 0 ? grainB : grainA;

    current.setWriteIndex (readIndex);

    const auto state = current.getState();

    // A new grain starts while the current one is on its way out, or when a delay change
    // at ratio 1 sends a sustaining grain out.
    if (state == SpliceVoice::FadePending || state == SpliceVoice::FadeOut)
    {
        startNextGrain (current, other, readIndex);
    }
    else if (restartRequested && state == SpliceVoice::Sustain)
    {
        current.requestFadeOut();
        startNextGrain (current, other, readIndex);
    }
    else
    {
        other.setWriteIndex (readIndex);
    }
}

template <typename Interpolator>
inline float ShifterModule::processSample (int writePosition, int sampleIndex, int numSamples,
                                           const Interpolator& interpolator) noexcept
{
    float out = 0.0f;

    if (! offWatcher.isOn)
    {
        const int delay = (delayWatcher.changed && ! flangeWatcher.isOn) ? delayInSamples (sampleIndex, numSamples)
                                                                          : steadyDelaySamples;
        const int readIndex = wrap (writePosition - delay + sampleIndex);

        if (grainA.isIdle() && grainB.isIdle())
            startFromIdle (readIndex);

        const auto ratio = lfoWatcher.plainValue > 0.0f ? getRatioAt (sampleIndex) : pitchRatio;
        scheduleGrains (readIndex);

        const auto a = grainA.read (ratio, interpolator);
        const auto y = flangeWatcher.isOn ? 0.5f * buffer[wrap (readIndex - fixedTapSamples)] + 0.5f * a
                                          : a + grainB.read (ratio, interpolator);

        // High cut, transposed direct form II.
        out = y * b0 + z1;
        z1 = y * b1 - a1 * out + z2;
        z2 = y * b2 - a2 * out;
    }

    if (sampleIndex + 1 == numSamples)
        finishBlock (numSamples);

    return out;
}

