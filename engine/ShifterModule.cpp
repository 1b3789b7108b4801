/*
 * Turns one module's eleven watched parameters into the delay, pitch ratio, filter coefficients
 * and grain positions of a pitch shifter that reads a circular buffer with two alternating grains.
 * attachParameters binds the watchers and has to come before prepare, which already reads the
 * delay. In each block updateParameters polls first, delayInSamples and getRatioAt then give
 * values per sample, and finishBlock moves the clock on. That clock, the member time, drives both
 * the LFO and the vintage wander. startFromIdle begins with grain A, and startNextGrain hands over
 * from one grain to the other.
 */
#include "ShifterModule.h"

#include "AbstractInterpolator.h"
#include "ParameterTable.h"
#include "ParameterTexts.h"

#include <algorithm>
#include <cmath>

namespace
{
    /** The 0.001 of a millisecond-to-seconds conversion, taken in single precision. */
    const double millisecondsToSeconds = static_cast<double> (0.001f);

    constexpr int vintageMode = 0;
    constexpr int normalMode = 1;

    /** Mirror flags of the link groups, by slot: pitch mirrors under revLink, wetPan under revLink and panLink. */
    constexpr std::uint8_t mirrorFlagsBySlot[ShifterModule::numSlots] = { 0, 4, 0, 12, 0, 0, 0, 0, 0, 0, 0 };

    /** The pitch range stands for plus or minus 50 cents while micro-pitch is on. */
    float toMicroPitch (float octaves) noexcept
    {
        // At the top of the range, 1 becomes 50 / 1200, about 0.0417 octaves, which is a ratio of
        // about 1.029 instead of 2.
        return octaves * 50.0f / 1200.0f;
    }
}

//==============================================================================
GrainConfig GrainConfig::forMode (int mode, double sampleRate)
{
    GrainConfig c;
    // Any mode other than vintage gets the normal values. At 48 kHz vintage has a window and a
    // compare length of 1440 samples each, normal mode 600 and 300. The flange limits stay in
    // milliseconds and are converted in startFromIdle.
    const bool vintage = (mode == vintageMode);

    c.window = ShifterModule::millisecondsToSamples (vintage ? 30.0 : 12.5, sampleRate);
    c.compare = ShifterModule::millisecondsToSamples (vintage ? 30.0 : 6.25, sampleRate);
    c.bestMatch = ! vintage;
    // A fraction of the window, used by findVintageStart. Normal mode places its grains by search
    // and never reaches that method.
    c.jitter = vintage ? 0.025f : 0.0f;
    c.flangeMinMs = vintage ? 7.5f : 0.1f;
    c.flangeMaxMs = vintage ? 17.5f : 5.1f;
    c.flangeFixedMs = vintage ? 12.5f : 0.0f;
    return c;
}

//==============================================================================
ShifterModule::ShifterModule (std::uint8_t moduleIndex)
    : index (moduleIndex)
{
}

ShifterModule::~ShifterModule()
{
    // The buffer belongs to whoever called prepare, so only the pointer is dropped.
    resetGrains();
    buffer = nullptr;
    bufferLength = 0;
}

//==============================================================================
void ShifterModule::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout)
{
    for (const auto& row : ParameterTable::getModuleParameters())
    {
        ParameterTable::ValueToText valueToText;
        ParameterTable::TextToValue textToValue;

        if (row.text == ParameterDefinition::Text::pitch)
        {
            // The switch is read at each call, so the same value changes its text with it: 0.5
            // reads "600" with micro-pitch off and "25" with it on. The host may ask from another
            // thread than the one that polls, hence the atomic copy instead of the watcher's own
            // isOn.
            valueToText = [this] (float value, int) { return getPitchText (value); };
            textToValue = [this, fallback = row.defaultValue] (const juce::String& text)
            {
                return centsTextToPitch (text, microPitchPolled.load (std::memory_order_relaxed), fallback);
            };
        }

        layout.add (ParameterTable::createParameter (row, index, std::move (valueToText), std::move (textToValue)));
    }
}

void ShifterModule::attachParameters (juce::AudioProcessorValueTreeState& state, LinkRegistry& registry)
{
    // This list, wordsBySlot and mirrorFlagsBySlot are matched by position and must change
    // together. The order differs from that of the parameter table, where micropitch comes third;
    // here it is slot 7.
    ParameterWatcher* const watchersBySlot[numSlots] = {
        &delayWatcher, &pitchWatcher, &wetLevelWatcher, &wetPanWatcher, &feedbackWatcher, &hicutWatcher,
        &lfoWatcher, &microPitchWatcher, &vintageWatcher, &offWatcher, &flangeWatcher
    };
    const char* const wordsBySlot[numSlots] = {
        "delay", "pitch", "wetLvl", "wetPan", "feedback", "hicut", "lfo", "micropitch", "vintage", "off", "flange"
    };

    for (int slot = 0; slot < numSlots; ++slot)
    {
        // The lookup returns null for an unknown identifier and bind dereferences what it gets, so
        // each word has to match a row of the module table.
        auto* parameter = state.getParameter (juce::String (wordsBySlot[slot]) + juce::String (index));
        jassert (parameter != nullptr);
        watchersBySlot[slot]->bind (parameter);
    }

    // A second loop, so that all of the module's watchers have their parameter and present value
    // before the first one enters a link group.
    for (int slot = 0; slot < numSlots; ++slot)
        registerWatcher (registry, *watchersBySlot[slot], mirrorFlagsBySlot[slot]);
}

void ShifterModule::registerWatcher (LinkRegistry& registry, ParameterWatcher& watcher, std::uint8_t mirrorFlags)
{
    // The list's size before the push is the slot, so these two lines can't be swapped. Both
    // modules register in the same order, which puts "delay1" and "delay2" together in slot 0.
    // Attaching the same module twice would carry on at slot 11.
    registry.addWatcher (static_cast<int> (registeredWatchers.size()), watcher, mirrorFlags);
    registeredWatchers.push_back (&watcher);
}

juce::String ShifterModule::getPitchText (float value) const
{
    return pitchToCentsText (value, microPitchPolled.load (std::memory_order_relaxed));
}

//==============================================================================
int ShifterModule::millisecondsToSamples (double milliseconds, double rate) noexcept
{
    // Rounds to the nearest sample: 6.25 ms at 44.1 kHz is 275.6 and gives 276.
    return static_cast<int> (std::round (milliseconds * rate * millisecondsToSeconds));
}

ShifterModule::HighCutCoefficients ShifterModule::computeHighCut (double cutoff, double rate) noexcept
{
    // From half the rate on, the formula's poles leave the unit circle and the filter runs
    // away; a low-pass whose corner lies beyond the band passes the band unchanged.
    if (cutoff * 2.0 >= rate)
        return { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f };

    // A second-order Butterworth low-pass by the bilinear transform, with k the cotangent of the
    // prewarped corner. At a quarter of the rate k is 1 and n about 0.293, which gives b = 0.293,
    // 0.586, 0.293, a1 = 0 and a2 = 0.172; the gain at zero frequency is then 1.
    const double k = 1.0 / std::tan (cutoff * juce::MathConstants<double>::pi / rate);
    const double sqrt2 = std::sqrt (2.0);
    const double n = 1.0 / (k * sqrt2 + 1.0 + k * k);

    // Everything is already divided by the leading denominator term, so that term is 1 and is not
    // stored.
    const HighCutCoefficients c { static_cast<float> (n),
                                  static_cast<float> (2.0 * n),
                                  static_cast<float> (n),
                                  static_cast<float> ((1.0 - k * k) * 2.0 * n),
                                  static_cast<float> ((1.0 - k * sqrt2 + k * k) * n) };

    // Just below half the rate the exact poles sit a hair inside the unit circle, closer
    // than the rounding to float: the coefficients actually used decide.
    if (! hasPolesInsideUnitCircle (c))
        return { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f };

    return c;
}

bool ShifterModule::hasPolesInsideUnitCircle (const HighCutCoefficients& c) noexcept
{
    // The stability triangle of 1 + a1 z^-1 + a2 z^-2; in double these sums of floats are exact.
    const auto a1 = static_cast<double> (c.a1);
    const auto a2 = static_cast<double> (c.a2);
    // A NaN fails these comparisons, so coefficients that are not numbers also end up as the
    // pass-through filter.
    return std::abs (a2) < 1.0 && 1.0 + a1 + a2 > 0.0 && 1.0 - a1 + a2 > 0.0;
}

//==============================================================================
void ShifterModule::prepare (juce::AudioBuffer<float>& circularBuffer, int channel, double newSampleRate)
{
    // Borrowed: if the circular buffer is reallocated, prepare has to run again.
    buffer = circularBuffer.getReadPointer (channel);
    bufferLength = circularBuffer.getNumSamples();
    sampleRate = newSampleRate;
    time = 0.0;

    // A fresh start for the high cut too: whatever the last activation left in it goes.
    z1 = 0.0f;
    z2 = 0.0f;

    // Scratch for regions that wrap past the end of the buffer, large enough for either mode.
    const auto vintage = GrainConfig::forMode (vintageMode, sampleRate);
    const auto normal = GrainConfig::forMode (normalMode, sampleRate);
    // The inner minimum repeats the limit that applyConfig puts on compare. At 48 kHz vintage
    // decides both sizes with 1440 samples.
    const auto largestFade = std::max (std::min (vintage.window, vintage.compare), std::min (normal.window, normal.compare));
    const auto largestWindow = std::max (vintage.window, normal.window);

    grainA.prepare (largestFade);
    grainB.prepare (largestFade);
    search.prepare (largestWindow);

    steadyDelaySamples = millisecondsToSamples (std::round (delayWatcher.plainValue), sampleRate);
}

void ShifterModule::applyConfig (const GrainConfig& newConfig) noexcept
{
    // Running grains were started with the old window and fade lengths, so they end before the
    // configuration changes.
    resetGrains();
    config = newConfig;
    // Keeps the fade from being longer than the grain it belongs to.
    config.compare = std::min (config.window, config.compare);
}

void ShifterModule::resetGrains() noexcept
{
    grainA.reset();
    grainB.reset();
}

//==============================================================================
void ShifterModule::updateParameters() noexcept
{
    // All watchers are polled before anything is derived, because the steps below combine several
    // of them: pitch with micro-pitch, delay with flange and with the new ratio.
    for (auto* watcher : { &delayWatcher, &pitchWatcher, &wetLevelWatcher, &wetPanWatcher, &feedbackWatcher,
                           &hicutWatcher, &lfoWatcher, &microPitchWatcher, &vintageWatcher, &offWatcher,
                           &flangeWatcher })
        watcher->update();

    // Publishes the switch for the text functions. Relaxed order is enough, as no other data is
    // handed over with it.
    microPitchPolled.store (microPitchWatcher.isOn, std::memory_order_relaxed);

    if (pitchWatcher.changed || microPitchWatcher.changed)
    {
        // Either watcher can alter the ratio: pitch 1 gives 2.0, and about 1.029 once micro-pitch
        // is on.
        const auto octaves = microPitchWatcher.isOn ? toMicroPitch (pitchWatcher.plainValue) : pitchWatcher.plainValue;
        pitchRatio = std::pow (2.0f, octaves);
    }

    if (delayWatcher.changed)
    {
        // In flange mode delayInSamples gives no ramp, so the grains are reset to start afresh
        // with the new delay.
        if (flangeWatcher.isOn)
            resetGrains();

        // At ratio 1 a sustaining grain keeps its distance to the write head and would
        // never reach the new delay by itself.
        if (pitchRatio == 1.0f)
            restartRequested = true;
    }

    if (hicutWatcher.changed)
    {
        // The first poll of a watcher is forced, so the coefficients are computed in the first
        // block even if the cutoff was never moved.
        const auto c = computeHighCut (static_cast<double> (hicutWatcher.plainValue), sampleRate);
        b0 = c.b0; b1 = c.b1; b2 = c.b2; a1 = c.a1; a2 = c.a2;
    }

    // Flange and ordinary grains are started differently in startFromIdle, so a grain of one kind
    // can't run on in the other.
    if (flangeWatcher.changed)
        resetGrains();

    if (offWatcher.changed)
        resetGrains();

    steadyDelaySamples = millisecondsToSamples (std::round (delayWatcher.plainValue), sampleRate);
}

//==============================================================================
int ShifterModule::delayInSamples (int sampleIndex, int numSamples) const noexcept
{
    // The changed flag holds until the next poll, so a ramp lasts exactly one block and the
    // following one uses the steady value.
    if (! delayWatcher.changed || flangeWatcher.isOn)
        return steadyDelaySamples;

    // A linear ramp across the block from the previous value to the new one, in whole milliseconds.
    const auto from = delayWatcher.prevPlainValue;
    // From 100 to 200 ms in a block of 512, sample 256 gives 150 ms, or 7200 samples at 48 kHz.
    // Sample 0 still has the old delay, and sample 511 gives 199.8, which rounds to the new one.
    // numSamples must not be 0.
    const auto milliseconds = (delayWatcher.plainValue - from) * static_cast<float> (sampleIndex)
                                  / static_cast<float> (numSamples)
                              + from;
    return millisecondsToSamples (std::round (milliseconds), sampleRate);
}

float ShifterModule::getRatioAt (int sampleIndex) const noexcept
{
    const auto rate = lfoWatcher.plainValue;

    // With the LFO at 0 the ratio stays the one from updateParameters. Otherwise that ratio is
    // left aside and the pitch value becomes the depth of the swing.
    if (! (rate > 0.0f))
        return pitchRatio;

    // Adding the time of the finished blocks keeps the sine continuous across block borders.
    const double t = static_cast<double> (sampleIndex) / sampleRate + time;
    // At 2 Hz the sweep reaches 1 after 0.125 s, where the pitch is at its full setting, and -1
    // after 0.375 s, at its opposite.
    const auto sweep = static_cast<float> (std::sin (2.0 * static_cast<double> (rate) * t * juce::MathConstants<double>::pi));
    auto octaves = sweep * pitchWatcher.plainValue;

    if (microPitchWatcher.isOn)
        octaves = toMicroPitch (octaves);

    return std::pow (2.0f, octaves);
}

void ShifterModule::startFromIdle (int readIndex) noexcept
{
    // Index 0 stands for grain A, the one started in both branches.
    currentGrain = 0;

    if (flangeWatcher.isOn)
    {
        // At 48 kHz vintage gives 360 to 840 samples with the fixed tap at 600, normal mode 5 to
        // 245 with the fixed tap at 0.
        const int minimum = millisecondsToSamples (config.flangeMinMs, sampleRate);
        const int maximum = millisecondsToSamples (config.flangeMaxMs, sampleRate);
        fixedTapSamples = millisecondsToSamples (config.flangeFixedMs, sampleRate);
        grainA.startFlange (buffer, bufferLength, wrap (readIndex - minimum), minimum, maximum);
    }
    else
    {
        // Begins one window behind the read index; near the start of the buffer the difference is
        // negative, hence the wrap.
        grainA.start (buffer, bufferLength, wrap (readIndex - config.window), config.window, config.compare);
    }
}

void ShifterModule::finishBlock (int numSamples) noexcept
{
    // Belongs after the block's last sample: getRatioAt and findVintageStart add their index to
    // this time, and moving it earlier would make their phase jump.
    time += static_cast<double> (numSamples) / sampleRate;

    // A filter state that is no longer a number would keep the module (and, through the
    // output clip, the whole output) silent for good: it starts again from rest.
    if (! (std::isfinite (z1) && std::isfinite (z2)))
    {
        z1 = 0.0f;
        z2 = 0.0f;
    }
}

//==============================================================================
void ShifterModule::startNextGrain (SpliceVoice& current, SpliceVoice& other, int readIndex) noexcept
{
    // Any handover meets a pending restart request, whatever caused it.
    restartRequested = false;
    other.reset();

    // The search compares against the fade region of the grain that is ending, so current must
    // still be intact here.
    const int start = config.bestMatch ? findSpliceStart (current, readIndex) : findVintageStart (readIndex);

    other.start (buffer, bufferLength, start, config.window, config.compare);
    other.setWriteIndex (readIndex);
    // Flipped last; the next call has to pass its two grains in keeping with this index.
    currentGrain = currentGrain == 0 ? 1 : 0;
}

int ShifterModule::findSpliceStart (SpliceVoice& current, int readIndex) noexcept
{
    const float* reference = current.getFadeRegion();

    // Starts half a compare length further back than a plain grain would. At 48 kHz in normal mode
    // that is 150 + 600 = 750 samples behind the read index, so an offset of 150 lands where
    // startFromIdle would begin. From read index 500 the result is -250, and one buffer length is
    // added.
    auto regionStart = readIndex - static_cast<int> (config.compare * 0.5) - config.window;

    if (regionStart < 0)
        regionStart += bufferLength;

    // The offset counts from regionStart, not from the start of the buffer, so it is added back
    // below.
    const int offset = search.find (buffer, bufferLength, regionStart, config.window, reference, config.compare);
    return wrap (offset + regionStart);
}

int ShifterModule::findVintageStart (int readIndex) const noexcept
{
    constexpr auto pi = juce::MathConstants<double>::pi;
    const double t = (static_cast<double> (readIndex) / sampleRate + time) * static_cast<double> (0.4f);
    // Three slow sines of about 0.4, 0.58 and 0.007 Hz move the splice point without a short
    // repeating pattern. Their weights add up to 1, so the sum stays within -1 and 1.
    const double wander = 0.4 * std::sin (2.0 * t * pi)
                          + 0.3 * std::sin (t * static_cast<double> (2.9f) * pi)
                          + 0.3 * std::sin (t * static_cast<double> (0.033f) * pi);

    // At 48 kHz the reach is 1440 * 0.025 = 36 samples, so the grain starts between 1404 and 1476
    // samples behind the read index. The cast below cuts toward zero.
    const float reach = static_cast<float> (config.window) * config.jitter;
    const int offset = static_cast<int> (static_cast<float> (wander) * reach);
    return wrap (readIndex - offset - config.window);
}
