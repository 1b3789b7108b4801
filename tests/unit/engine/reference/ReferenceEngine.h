#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

/** A plain, slow second engine, written on its own and sharing nothing with engine/
    but the parameter table (its 32 parameters are made by
    ParameterTable::createParameter, so they store and round values exactly as the
    processor's do). Tests play the same automation through it and through the
    processor and expect the same samples, parameter values and meters.

    Nothing here is tuned: every step is written out in its plainest form, one sample
    and one operation at a time, so that a faster form in the engine is checked
    against the plain one. A change to what the engine computes is made here too.
*/
namespace Reference
{
    /** A parameter's polling record. */
    struct Watcher
    {
        juce::RangedAudioParameter* parameter = nullptr;
        bool isSwitch = false;
        bool changed = false;
        bool suppressCallback = false;
        bool force = true;
        float norm = 0.0f, prevNorm = 0.0f;
        float plainValue = 0.0f, prevPlainValue = 0.0f;
        bool isOn = false, wasOn = false;
        std::function<void()> onChange;

        void bind (juce::RangedAudioParameter* p, bool switchKind);
        void poll();
        void derivePlainValue();
    };

    /** The two modules' watchers of one parameter and the mask bits under which it mirrors. */
    struct Group
    {
        std::vector<Watcher*> members;
        std::uint8_t flags = 0;

        void sync (Watcher& source, std::uint8_t mask);
    };

    /** One grain player. */
    struct Grain
    {
        enum : int { idle = 0, fadeIn, sustain, fadePending, fadeOut, flangeCatchUp, flangeFallBack };

        int span = 0, fade = 0;
        const float* buffer = nullptr;
        int length = 0, startIndex = 0, writeIndex = 0;
        double position = 0.0; // double: every step is the ratio, exactly enough, anywhere in the buffer
        int fadeEndIndex = 0;
        double fadeOutPosition = 0.0;
        std::vector<float> fadeCopy;
        int state = idle;

        void start (const float* b, int len, int startAt, int window, int fadeLength);
        void startFlange (const float* b, int len, int startAt, int fadeLength, int spanLength);
        void setWriteIndex (int index);
        bool requestFadeOut();
        const float* getFadeRegion();
        void reset();
        float read (float ratio);
        void moveTo (double p);

        double wrapOnce (double value) const;
        int wrapOnce (int value) const;
    };

    struct Config
    {
        int window = 0, compare = 0;
        bool bestMatch = true;
        float jitter = 0.0f, flangeMinMs = 7.5f, flangeMaxMs = 17.5f, flangeFixedMs = 12.5f;
    };

    float lagrange (const float* buffer, int length, float fraction, int index);
    int findBestMatch (const float* region, int regionLength, const float* reference, int compareLength);

    /** One shifter module. */
    struct Module
    {
        int index = 1;
        // In polling order: delay, pitch, wetLvl, wetPan, feedback, hicut, lfo (float), micropitch, vintage, off, flange (switch).
        Watcher delay, pitch, wetLvl, wetPan, feedback, hicut, lfo, micropitch, vintage, off, flange;
        Grain grainA, grainB;
        Config config;
        const float* buffer = nullptr;
        int bufferLength = 0;
        double sampleRate = 0.0;
        float pitchRatio = 1.0f;
        int currentGrain = 0;
        bool restartRequested = false;
        int fixedTapSamples = 0;
        double time = 0.0;
        float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;

        std::array<Watcher*, 11> watchersInSlotOrder();

        void prepare (float* channelData, int length, double rate);
        void applyMode (int mode);
        void resetGrains();
        void updateParameters();
        float processSample (int writePosition, int s, int n);
        void scheduleGrains (int r);
        int wrap (int i) const;
    };

    class Engine
    {
    public:
        Engine();

        /** The parameter at a host index (0 to 31). */
        juce::RangedAudioParameter& parameter (int hostIndex) { return *parameters[(size_t) hostIndex]; }

        void setLayout (int numInputs, int numOutputs) { ins = numInputs; outs = numOutputs; }
        void prepareToPlay (double sampleRate);
        void releaseResources();
        void processBlock (juce::AudioBuffer<float>& buffer);
        void copyShifter (int sourceModule, std::uint8_t mask);

        /** Input left, input right, output left, output right, in dB. */
        float meter (int which) const { return meters[(size_t) which].getCurrentValue(); }

    private:
        void processPiece (juce::AudioBuffer<float>& buffer);
        void processModules (juce::AudioBuffer<float>& wet);
        void clipRegion (int channel, int n, float limit);
        void setModuleMode (Module& module, int mode);
        void switchOff (Watcher& w);
        void updateMeter (juce::SmoothedValue<float>& meter, const juce::AudioBuffer<float>& buffer, int channel);

        std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;
        int ins = 1, outs = 2;

        juce::AudioBuffer<float> circular;
        int circularLength = 0, writePosition = 0;
        int moduleModes[2] = { 1, 1 };
        std::array<juce::SmoothedValue<float>, 4> meters;
        Module modules[2];
        Watcher inLvl, outLvl, dryLvl, dryPan, mono, link, revLink, panLink, pingPong, fbBoth;
        Group groups[11];
        std::uint8_t linkMask = 0;
    };
}
