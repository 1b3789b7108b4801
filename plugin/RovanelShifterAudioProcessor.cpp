/*
 * Feeds the input through gain and an optional mono sum into a circular history, from which two
 * modules produce the wet sound; their feedback goes back into that history, and their panned
 * outputs are added to the dry signal. prepareToPlay sizes the history, and processBlock cuts
 * longer host blocks into pieces that fit it. Within a piece, writePosition stays at the piece's
 * first sample until everything that reads or writes the history is done. Parameters arrive
 * through watchers polled once per piece, and gains run as ramps from the previous value to the
 * present one. Presets double as host programs, and the state travels as one JSON object.
 */
#include "RovanelShifterAudioProcessor.h"
#include "RovanelShifterAudioProcessorEditor.h"

#include "engine/BaseInterpolator.h"
#include "engine/LagrangeTraits.h"
#include "engine/ParameterTable.h"
#include "engine/ShifterModule.h"
#include "data/BoundedInput.h"
#include "data/StateCodec.h"
#include "data/JsonWriter.h"
#include "common/SharedIdentifiers.h"
#include "common/ProductIdentity.h"
#include "data/DataFolder.h"
#include "data/WebService.h"

#include <cmath>
#include <cstring>
#include <typeinfo>

namespace
{
    bool isMonoOrStereo (const juce::AudioChannelSet& set)
    {
        return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
    }

    using LagrangeInterpolator = Utils::BaseInterpolator<Utils::Interpolators::LagrangeTraits, 5>;

    // At or below this level levelToGain answers exactly 0 instead of about 0.025, so the bottom
    // of a level control is true silence.
    constexpr float silenceDecibels = -32.0f;
    constexpr float meterFloorDecibels = -100.0f;
    constexpr float inputClip = 1.0f;
    constexpr float feedbackClip = 2.0f;
    constexpr float outputClip = 2.0f;
    // Two to the power of 3/4, which makes the pan gains exactly cancel to about 1 at the centre;
    // see getPanGains.
    constexpr double panLawFactor = 1.681792830507;

    /** Length of the input history (ms) and the fall time of a meter (s), single-precision constants. */
    constexpr float circularBufferMilliseconds = 1600.0f;
    constexpr float meterFallSeconds = 0.2f;

    /** Clips samples to -limit..limit. Finite samples clip exactly as the framework's
        vector clip does; a NaN from upstream, which that clip turns into the limit in
        its vector part and lets through in its last few samples, becomes silence, so
        it can neither poison the history and the filters nor reach the output. */
    void clipSamples (float* data, int numSamples, float limit) noexcept
    {
        // Written without branches, so that the compiler turns it into vector compares and
        // blends: the same result as juce::jlimit (-limit, limit, sample), NaN to 0.
        for (int i = 0; i < numSamples; ++i)
        {
            // Every comparison with NaN is false, so NaN passes both limits unchanged, and only
            // the final test against itself catches it. That test needs IEEE comparisons: a build
            // that assumes finite maths may drop it.
            const float sample = data[i];
            const float belowLimited = sample < -limit ? -limit : sample;
            const float limited = limit < sample ? limit : belowLimited;
            data[i] = sample == sample ? limited : 0.0f;
        }
    }

    // Compares the bit patterns rather than the values: a NaN equals itself, so it is cached like
    // any other value, while 0.0 and -0.0 count as different and merely cost one more calculation.
    bool sameBits (float a, float b) noexcept
    {
        return std::memcmp (&a, &b, sizeof (float)) == 0;
    }
}

//==============================================================================
float RovanelShifterAudioProcessor::CachedGains::levelGain (float decibels) noexcept
{
    // The flag covers the first call, when no gain has been worked out yet and levelDecibels has
    // nothing to say. Afterwards the power function runs only when the level differs from the one
    // last asked for.
    if (! (hasLevel && sameBits (decibels, levelDecibels)))
    {
        levelDecibels = decibels;
        level = levelToGain (decibels);
        hasLevel = true;
    }

    return level;
}

void RovanelShifterAudioProcessor::CachedGains::panGains (float pan, float& left, float& right) noexcept
{
    if (! (hasPan && sameBits (pan, panValue)))
    {
        panValue = pan;
        getPanGains (pan, panLeft, panRight);
        hasPan = true;
    }

    left = panLeft;
    right = panRight;
}

// Gives the gain at both ends of a piece. The two ends have a cache each, because a moving
// parameter needs two values at once and a single entry would be overwritten twice per call.
// Without a change both ends are equal and the ramp is a constant gain.
RovanelShifterAudioProcessor::GainRamp RovanelShifterAudioProcessor::rampOfLevel (const ParameterWatcher& watcher,
                                                                                  WatchedGains& gains) noexcept
{
    const auto end = gains.end.levelGain (watcher.plainValue);
    const auto start = watcher.changed ? gains.start.levelGain (watcher.prevPlainValue) : end;
    return { start, end };
}

// The pan counterpart of rampOfLevel: the left and right gains at both ends of a piece, with the
// start taken from the previous value only while the parameter is changing.
RovanelShifterAudioProcessor::PanRamp RovanelShifterAudioProcessor::rampOfPan (const ParameterWatcher& watcher,
                                                                               WatchedGains& gains) noexcept
{
    PanRamp ramp {};
    gains.end.panGains (watcher.plainValue, ramp.endLeft, ramp.endRight);

    if (watcher.changed)
    {
        gains.start.panGains (watcher.prevPlainValue, ramp.startLeft, ramp.startRight);
    }
    else
    {
        ramp.startLeft = ramp.endLeft;
        ramp.startRight = ramp.endRight;
    }

    return ramp;
}

//==============================================================================
RovanelShifterAudioProcessor::RovanelShifterAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::mono(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    createSettingsFile();

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    ParameterTable::addGlobalParameters (layout);

    // The vector holds plain pointers that this class owns; the destructor deletes them. The audio
    // path addresses modules[0] and modules[1] directly, so there must be at least two.
    modules.resize (ParameterTable::numModules);

    for (int i = 0; i < ParameterTable::numModules; ++i)
    {
        // Modules are numbered from 1 while the vector counts from 0: modules[0] has index 1,
        // which is the number applyLinkSwitches hands to copyShifter.
        auto* module = new ShifterModule (static_cast<std::uint8_t> (i + 1));
        module->addParameters (layout);
        modules[(size_t) i] = module;
    }

    // The layout is moved away here, so every parameter, the modules' included, has to be in it by
    // now. Watchers can be attached only afterwards, as they look their parameters up in this
    // tree.
    valueTreeState = new juce::AudioProcessorValueTreeState (*this, nullptr, "STATE", std::move (layout));

    for (auto* module : modules)
        module->attachParameters (*valueTreeState, linkRegistry);

    const std::pair<ParameterWatcher*, const char*> processorWatchers[] = {
        { &inLvlWatcher, "inLvl" }, { &outLvlWatcher, "outLvl" }, { &dryLvlWatcher, "dryLvl" },
        { &dryPanWatcher, "dryPan" }, { &monoWatcher, "mono" }, { &linkWatcher, "link" },
        { &revLinkWatcher, "revLink" }, { &panLinkWatcher, "panLink" }, { &pingPongWatcher, "pingPong" },
        { &fbBothWatcher, "fbBoth" }
    };

    // getParameter answers nullptr for an identifier the layout does not hold, so the names in the
    // table above must match those of the global parameters letter by letter.
    for (const auto& [watcher, identifier] : processorWatchers)
        watcher->bind (valueTreeState->getParameter (identifier));

    for (auto& reading : meterReadings)
        reading.store (0.0f);

    // Last, so that "default" is the state of the finished instance.
    presetsLibrary.init (*valueTreeState, &sharedData.getLock());
}

RovanelShifterAudioProcessor::~RovanelShifterAudioProcessor()
{
    for (auto* module : modules)
        delete module;

    modules.clear();

    // The parameters go before everything that watches them.
    delete valueTreeState;
    valueTreeState = nullptr;

    interpolator.reset();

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

//==============================================================================
float RovanelShifterAudioProcessor::levelToGain (float decibels) noexcept
{
    // Decibels divided by 20 as a power of ten: 0 gives exactly 1, 6 gives about 1.995. A NaN
    // fails the comparison and gives 0.
    return decibels > silenceDecibels ? std::pow (10.0f, decibels * 0.05f) : 0.0f;
}

// Maps pan from -1..1 to p in 0..1 and gives each side p (or 1 - p) to the power of 0.75, times
// the factor. Centre: 0.5 to the 0.75 is 0.5946, times 1.6818 is 1 on both sides. Hard right: left
// 0, right 1.68, about 4.5 dB up. A pan outside -1..1 would take the square root of a negative
// number and yield NaN.
void RovanelShifterAudioProcessor::getPanGains (float pan, float& left, float& right) noexcept
{
    const float p = (pan + 1.0f) * 0.5f;
    left = static_cast<float> (std::pow (static_cast<double> (std::sqrt (1.0f - p)), 1.5) * panLawFactor);
    right = static_cast<float> (std::pow (static_cast<double> (std::sqrt (p)), 1.5) * panLawFactor);
}

float RovanelShifterAudioProcessor::magnitudeToLevel (float magnitude) noexcept
{
    // Keeps zero away from the logarithm, which would give minus infinity. A magnitude of 0.5
    // reads about -6.02 dB; 0.000001 would be -120 dB and is held at the floor of -100.
    if (magnitude > 0.0f)
        return juce::jmax (20.0f * std::log10 (magnitude), meterFloorDecibels);

    return meterFloorDecibels;
}

//==============================================================================
void RovanelShifterAudioProcessor::prepareToPlay (double sampleRate, int)
{
    const auto numOutputs = getTotalNumOutputChannels();

    // At 48000 Hz this is 76800 samples. The rounding matters because 0.001f is not exactly a
    // thousandth, so the product lands slightly beside the whole number.
    circularLength = static_cast<int> (std::round (sampleRate * static_cast<double> (circularBufferMilliseconds)
                                                   * static_cast<double> (0.001f)));
    // One history channel per output. setSize does not clear what it allocates, so the clear below
    // is what keeps stale or random samples from being played.
    circularBuffer.setSize (numOutputs, circularLength);
    circularBuffer.clear();
    writePosition = 0;

    // The modules' output for a whole block; a longer host block is processed in pieces.
    wetStorage.setSize (2, circularLength);

    for (size_t i = 0; i < modules.size(); ++i)
    {
        // With stereo output the first module gets channel 0 and the second channel 1; with mono
        // output the modulo gives both channel 0. processModules derives ownChannel in the same
        // way, and the two must agree. The mode is applied after prepare, since setModuleMode asks
        // the module for its sample rate.
        modules[i]->prepare (circularBuffer, static_cast<int> (i) % numOutputs, sampleRate);
        setModuleMode (*modules[i], moduleModes[i]);
    }

    // The number of samples a meter takes to reach a lower level: 9600 at 48000 Hz.
    const int fallSamples = static_cast<int> (std::floor (sampleRate * static_cast<double> (meterFallSeconds)));

    for (auto* meter : { &inputLevelLeft, &inputLevelRight, &outputLevelLeft, &outputLevelRight })
    {
        meter->reset (fallSamples);
        meter->setCurrentAndTargetValue (meterFloorDecibels);
    }

    // Replaces the readings of an earlier run at once, without waiting for the first block.
    publishMeters();
}

void RovanelShifterAudioProcessor::releaseResources()
{
    for (auto* module : modules)
        module->resetGrains();
}

void RovanelShifterAudioProcessor::setModuleMode (ShifterModule& module, int mode)
{
    // The module's rate is the one the processor was last prepared with.
    module.applyConfig (GrainConfig::forMode (mode, module.getSampleRate()));
}

// Passes every registered watcher of the source module to the link registry together with the
// mask. The source is given by its number from 1; a number that no module has changes nothing.
void RovanelShifterAudioProcessor::copyShifter (std::uint8_t sourceModuleIndex, std::uint8_t mask)
{
    for (auto* module : modules)
    {
        if (module->getIndex() != sourceModuleIndex)
            continue;

        for (auto* watcher : module->getRegisteredWatchers())
            linkRegistry.sync (*watcher, mask);

        return;
    }
}

//==============================================================================
void RovanelShifterAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Feedback that dies away produces ever smaller numbers; without this, denormal values could
    // slow the processing down badly.
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();

    if (circularLength <= 0)
    {
        // Not activated: nothing to read the input into.
        buffer.clear();
        return;
    }

    if (numSamples <= circularLength)
    {
        processPiece (buffer);
        return;
    }

    // A block longer than the input history goes through in pieces that fit it.
    for (int start = 0; start < numSamples; start += circularLength)
    {
        // The piece refers to the host's own memory from "start" on, so the result is written in
        // place. With a length of 76800, a block of 100000 becomes pieces of 76800 and 23200. Each
        // piece polls the watchers anew.
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                        juce::jmin (circularLength, numSamples - start));
        processPiece (piece);
    }
}

void RovanelShifterAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The framework clears every output beyond the inputs: the sound would jump hard left.
    juce::AudioProcessor::processBlockBypassed (buffer, midi);

    const int numInputs = getTotalNumInputChannels();
    const int numOutputs = getTotalNumOutputChannels();

    // Has to follow the call above, which would clear the copies again. Only mono input needs it:
    // stereo input with fewer or more outputs is not an accepted layout.
    if (numInputs == 1)
        for (int channel = 1; channel < numOutputs; ++channel)
            buffer.copyFrom (channel, 0, buffer, 0, 0, buffer.getNumSamples());
}

// Runs the whole chain for at most circularLength samples, the capacity of both the history and
// wetStorage. The order of the steps is part of the result: poll, input gain, history, modules,
// dry, wet, then the position moves on.
void RovanelShifterAudioProcessor::processPiece (juce::AudioBuffer<float>& buffer)
{
    const int n = buffer.getNumSamples();
    const int numInputs = getTotalNumInputChannels();
    const int numOutputs = getTotalNumOutputChannels();

    for (int channel = numInputs; channel < numOutputs; ++channel)
        buffer.clear (channel, 0, n);

    // Moves falling meters on by this piece's duration before updateMeter compares them with the
    // new peaks.
    for (auto* meter : { &inputLevelLeft, &inputLevelRight, &outputLevelLeft, &outputLevelRight })
        meter->skip (n);

    // Created once and kept until the destructor; processModules dereferences it without a check.
    if (interpolator == nullptr)
        interpolator = std::make_unique<LagrangeInterpolator>();

    // The one poll of these watchers per piece. The switches, ramps and feedback routing below all
    // read what it leaves behind, so it has to come before them.
    for (auto* watcher : { &inLvlWatcher, &outLvlWatcher, &dryLvlWatcher, &dryPanWatcher, &monoWatcher,
                           &linkWatcher, &revLinkWatcher, &panLinkWatcher, &pingPongWatcher, &fbBothWatcher })
        watcher->update();

    applyLinkSwitches();
    applyFeedbackSwitches();

    bool moduleOff[2] = { false, false };

    for (size_t i = 0; i < 2; ++i)
    {
        auto& module = *modules[i];
        module.updateParameters();
        moduleOff[i] = module.isOff();

        // Mode 0 is used while the module is vintage and mode 1 otherwise. The configuration is
        // applied only when the switch no longer fits the stored mode, not in every piece;
        // prepareToPlay applies the stored mode again.
        if (module.isVintage() && moduleModes[i] != 0)
        {
            moduleModes[i] = 0;
            setModuleMode (module, 0);
        }
        else if (! module.isVintage() && moduleModes[i] == 0)
        {
            moduleModes[i] = 1;
            setModuleMode (module, 1);
        }
    }

    const auto input = rampOfLevel (inLvlWatcher, inLvlGains);

    // At 0 dB the gain is exactly 1, so an exact comparison is enough to skip a ramp that would
    // change nothing.
    if (! (input.start == 1.0f && input.end == 1.0f))
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            buffer.applyGainRamp (channel, 0, n, input.start, input.end);

    // Comes after the input gain: the copy takes the finished left channel, whereas the gain loop
    // above ran over channels that were still cleared.
    if (numInputs < numOutputs && numOutputs > 1 && n > 0)
        for (int channel = 1; channel < numOutputs; ++channel)
            buffer.copyFrom (channel, 0, buffer, 0, 0, n);

    // Both channels become the average of the two: 0.8 and 0.4 are halved to 0.4 and 0.2 and
    // summed to 0.6. Halving first keeps the sum within the range of the inputs.
    if (numInputs == 2 && monoWatcher.isOn)
    {
        buffer.applyGain (0.5f);
        buffer.addFrom (0, 0, buffer, 1, 0, n);
        buffer.copyFrom (1, 0, buffer, 0, 0, n);
    }

    // Measured after gain and mono sum, before any clipping. With a single output the modulo makes
    // the right meter show channel 0 as well.
    updateMeter (inputLevelLeft, buffer, 0);
    updateMeter (inputLevelRight, buffer, 1 % numOutputs);

    // The modules read their input from the history, so this piece must be in it before they run.
    writeIntoCircularBuffer (buffer, numOutputs, n);

    // A view of the first n samples of storage allocated in prepareToPlay. It still holds the
    // previous piece's sound, which processModules overwrites completely.
    juce::AudioBuffer<float> wetBuffer (wetStorage.getArrayOfWritePointers(), 2, n);
    processModules (wetBuffer);

    // The dry path scales the buffer in place and the wet path adds to it. The other way round,
    // the dry level and pan would act on the modules' sound too.
    mixDryPath (buffer, numOutputs);
    mixWetPaths (buffer, wetBuffer, numOutputs, moduleOff);

    // Measured ahead of the clip below, so the meters can show levels above its limit of 2, about
    // 6 dB.
    updateMeter (outputLevelLeft, buffer, 0);
    updateMeter (outputLevelRight, buffer, 1 % numOutputs);

    // Only now may the position move: the copy into the history, both clips and the modules count
    // from the start of the piece. With a length of 76800, position 76000 plus 1000 samples
    // becomes 200.
    writePosition = (writePosition + n) % circularLength;

    for (int channel = 0; channel < numOutputs; ++channel)
        clipSamples (buffer.getWritePointer (channel), n, outputClip);

    publishMeters();
}

//==============================================================================
void RovanelShifterAudioProcessor::turnSwitchOff (ParameterWatcher& watcher)
{
    // setValue alone tells no listener; the second call informs the parameter tree and whoever
    // else listens. The watcher itself is left as it is until its next update.
    watcher.parameter->setValue (0.0f);
    watcher.parameter->sendValueChangedMessageToListeners (0.0f);
}

void RovanelShifterAudioProcessor::applyLinkSwitches()
{
    // The mask depends on nothing but these three switches, so without a change the registry
    // already has the right one.
    if (! (linkWatcher.changed || revLinkWatcher.changed || panLinkWatcher.changed))
        return;

    // "link" and "revLink" exclude each other; "link" wins when both change at once.
    if (linkWatcher.changed)
    {
        if (linkWatcher.isOn)
            turnSwitchOff (revLinkWatcher);
    }
    else if (revLinkWatcher.changed && revLinkWatcher.isOn)
    {
        turnSwitchOff (linkWatcher);
    }

    // A switch just turned off still counts until the next block's poll.
    const auto mask = static_cast<std::uint8_t> ((linkWatcher.isOn ? LinkGroup::linkBit : 0)
                                                 | (revLinkWatcher.isOn ? LinkGroup::revLinkBit : 0)
                                                 | (panLinkWatcher.isOn ? LinkGroup::panLinkBit : 0));
    // When "link" is switched on while "revLink" is still on, this mask holds both bits for one
    // piece; the next poll sees "revLink" change and sets the mask again without it.
    linkRegistry.setLinkMask (mask);

    // A fresh link makes the first module the source for its partners. With all switches off
    // nothing is copied, and both modules keep the values they have.
    if (mask != 0)
        copyShifter (1, mask);
}

void RovanelShifterAudioProcessor::applyFeedbackSwitches()
{
    // "fbBoth" and "pingPong" exclude each other; "fbBoth" wins when both change at once.
    if (fbBothWatcher.changed)
    {
        // For the rest of this piece both watchers may still read as on; processModules tests
        // "fbBoth" first, so the same switch wins there.
        if (fbBothWatcher.isOn)
            turnSwitchOff (pingPongWatcher);
    }
    else if (pingPongWatcher.changed && pingPongWatcher.isOn)
    {
        turnSwitchOff (fbBothWatcher);
    }
}

//==============================================================================
void RovanelShifterAudioProcessor::writeIntoCircularBuffer (const juce::AudioBuffer<float>& buffer,
                                                            int numChannels, int numSamples)
{
    // The samples up to the end of the history; the remainder goes to its beginning. Length 76800,
    // position 76000 and 1000 samples: 800 at the end, 200 from index 0. This split holds only for
    // a piece no longer than the history.
    const int firstPart = juce::jmin (numSamples, circularLength - writePosition);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        circularBuffer.copyFrom (channel, writePosition, buffer, channel, 0, firstPart);

        if (firstPart < numSamples)
            circularBuffer.copyFrom (channel, 0, buffer, channel, firstPart, numSamples - firstPart);

        // Clips the copy in the history and not the buffer, so the dry path keeps its unclipped
        // samples.
        clipCircularRegion (channel, numSamples, inputClip);
    }
}

// Limits the region the current piece occupies, split at the end of the history just as in
// writeIntoCircularBuffer. It works from writePosition and so must be called before that moves on.
// It serves the fresh input and, with a higher limit, the added feedback.
void RovanelShifterAudioProcessor::clipCircularRegion (int channel, int numSamples, float limit)
{
    const int firstPart = juce::jmin (numSamples, circularLength - writePosition);
    auto* data = circularBuffer.getWritePointer (channel);

    clipSamples (data + writePosition, firstPart, limit);

    if (firstPart < numSamples)
        clipSamples (data, numSamples - firstPart, limit);
}

// Fills one wet channel per module and adds the feedback to the history while doing so. Levels,
// pans and the off switches are left to mixWetPaths.
void RovanelShifterAudioProcessor::processModules (juce::AudioBuffer<float>& wetBuffer)
{
    const int n = wetBuffer.getNumSamples();
    const int numChannels = circularBuffer.getNumChannels();

    float* const wet[2] = { wetBuffer.getWritePointer (0), wetBuffer.getWritePointer (1) };
    const float feedback[2] = { modules[0]->getFeedbackAmount(), modules[1]->getFeedbackAmount() };
    const int ownChannel[2] = { 0 % numChannels, 1 % numChannels };
    const bool feedBoth = fbBothWatcher.isOn;
    const bool pingPong = pingPongWatcher.isOn;

    float* circular[2] = { circularBuffer.getWritePointer (0),
                           circularBuffer.getWritePointer (numChannels > 1 ? 1 : 0) };

    // Where each module's feedback goes this block, worked out once rather than per sample:
    // every channel ("fbBoth"), the other module's channel ("pingPong") or its own; nowhere
    // without feedback.
    ShifterModule* const module[2] = { modules[0], modules[1] };
    // Room for two channels per module suffices because isBusesLayoutSupported admits at most
    // stereo output, and the history has as many channels as there are outputs.
    float* targets[2][2] = {};
    int numTargets[2] = { 0, 0 };

    for (int i = 0; i < 2; ++i)
    {
        // Written as a negation so that NaN, too, leaves the module without a target; its inner
        // loop below then has nothing to do.
        if (! (feedback[i] > 0.0f))
            continue;

        // In stereo, "pingPong" sends the first module to channel 1, as (0 + 1) % 2 is 1, and the
        // second to channel 0. In mono both own channels are 0, and the switch makes no
        // difference.
        if (feedBoth)
            for (int channel = 0; channel < numChannels; ++channel)
                targets[i][numTargets[i]++] = circular[channel];
        else
            targets[i][numTargets[i]++] = circular[ownChannel[pingPong ? (i + 1) % 2 : i]];
    }

    const int blockStart = writePosition;

    const auto runSamples = [&] (const auto& sampleInterpolator)
    {
        // Samples form the outer loop on purpose: feedback of one sample is in the history before
        // the next is processed, and the first module's share before the second module runs.
        // Running each module over the whole piece would change what they read.
        for (int s = 0; s < n; ++s)
        {
            // (writePosition + s) modulo the length; a piece is never longer than the buffer.
            int idx = blockStart + s;

            if (idx >= circularLength)
                idx -= circularLength;

            for (int i = 0; i < 2; ++i)
            {
                const float y = module[i]->processSample (blockStart, s, n, sampleInterpolator);
                wet[i][s] = y;

                for (int t = 0; t < numTargets[i]; ++t)
                    targets[i][t][idx] += feedback[i] * y;
            }
        }
    };

    // The interpolator is the five-point Lagrange one: given as its own (final) class, the
    // grains call it directly, without virtual calls, and the compiler inlines it.
    if (typeid (*interpolator) == typeid (LagrangeInterpolator))
        runSamples (static_cast<const LagrangeInterpolator&> (*interpolator));
    else
        runSamples (*interpolator);

    // Covers every channel feedback can have reached: both in stereo, and in mono channel 0 twice,
    // where the second pass finds nothing left to limit. The limit of 2 leaves room above the
    // input's limit of 1.
    for (int i = 0; i < 2; ++i)
        clipCircularRegion (ownChannel[i], n, feedbackClip);
}

//==============================================================================
void RovanelShifterAudioProcessor::mixDryPath (juce::AudioBuffer<float>& buffer, int numOutputs)
{
    // Level, pan and output gain are multiplied at the two ends of the piece and applied as a
    // single linear ramp between the products.
    const int n = buffer.getNumSamples();
    const auto output = rampOfLevel (outLvlWatcher, outLvlGains);
    const auto dry = rampOfLevel (dryLvlWatcher, dryLvlGains);

    if (numOutputs > 1)
    {
        const auto pan = rampOfPan (dryPanWatcher, dryPanGains);
        buffer.applyGainRamp (0, 0, n, pan.startLeft * dry.start * output.start, pan.endLeft * dry.end * output.end);
        buffer.applyGainRamp (1, 0, n, pan.startRight * dry.start * output.start, pan.endRight * dry.end * output.end);
    }
    else
    {
        buffer.applyGainRamp (0, 0, n, dry.start * output.start, dry.end * output.end);
    }
}

// Adds each module's single wet channel to every output, weighted by its level, pan and the output
// level. A module that is off has already been processed, feedback included; it is just not added.
void RovanelShifterAudioProcessor::mixWetPaths (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& wetBuffer,
                                                int numOutputs, const bool* moduleOff)
{
    const int n = buffer.getNumSamples();
    const auto output = rampOfLevel (outLvlWatcher, outLvlGains);

    for (int i = 0; i < 2; ++i)
    {
        if (moduleOff[i])
            continue;

        const auto& module = *modules[(size_t) i];
        // Unity gains for mono output, where the pan parameter is not consulted.
        PanRamp pan { 1.0f, 1.0f, 1.0f, 1.0f };

        if (numOutputs > 1)
            pan = rampOfPan (module.getWetPanWatcher(), wetPanGains[i]);

        const auto wet = rampOfLevel (module.getWetLevelWatcher(), wetLvlGains[i]);

        for (int channel = 0; channel < numOutputs; ++channel)
        {
            const auto panStart = channel == 0 ? pan.startLeft : pan.startRight;
            const auto panEnd = channel == 0 ? pan.endLeft : pan.endRight;

            if (n > 0)
                buffer.addFromWithRamp (channel, 0, wetBuffer.getReadPointer (i), n,
                                        wet.start * panStart * output.start, wet.end * panEnd * output.end);
        }
    }
}

//==============================================================================
void RovanelShifterAudioProcessor::updateMeter (juce::SmoothedValue<float>& meter,
                                                const juce::AudioBuffer<float>& buffer, int channel)
{
    const auto level = magnitudeToLevel (buffer.getMagnitude (channel, 0, buffer.getNumSamples()));

    // A louder peak shows at once, a quieter one becomes the target of a linear fall in decibels.
    // Each new target starts a fall of full length from the present value, so the meter is slower
    // under changing levels than a single drop would suggest.
    if (meter.getCurrentValue() > level)
        meter.setTargetValue (level);
    else
        meter.setCurrentAndTargetValue (level);
}

// Copies the meters, which only the processing side touches, into atomics that another thread can
// read. Relaxed order is enough as no reading depends on another; a reader may catch values from
// two neighbouring pieces.
void RovanelShifterAudioProcessor::publishMeters() noexcept
{
    meterReadings[0].store (inputLevelLeft.getCurrentValue(), std::memory_order_relaxed);
    meterReadings[1].store (inputLevelRight.getCurrentValue(), std::memory_order_relaxed);
    meterReadings[2].store (outputLevelLeft.getCurrentValue(), std::memory_order_relaxed);
    meterReadings[3].store (outputLevelRight.getCurrentValue(), std::memory_order_relaxed);
}

double RovanelShifterAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool RovanelShifterAudioProcessor::acceptsMidi() const { return false; }
bool RovanelShifterAudioProcessor::producesMidi() const { return false; }
bool RovanelShifterAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* RovanelShifterAudioProcessor::createEditor()
{
    return new RovanelShifterAudioProcessorEditor (*this);
}

bool RovanelShifterAudioProcessor::hasEditor() const { return true; }

//==============================================================================
// The host's programs are "default" and the factory presets; user presets are not programs.
int RovanelShifterAudioProcessor::getNumPrograms()
{
    return (int) presetsLibrary.getFactoryPresets().size();
}

int RovanelShifterAudioProcessor::getCurrentProgram()
{
    // A user preset has no program number, so the host is given 0, the same as for "default".
    return presetsLibrary.isCurrentUserPreset() ? 0 : (int) presetsLibrary.getCurrentIndex();
}

void RovanelShifterAudioProcessor::setCurrentProgram (int index)
{
    // Because 0 also stands for a user preset, a host that hands the current program back must not
    // change anything.
    if (index != 0)
        presetsLibrary.selectPreset ((juce::uint32) index, true);
}

const juce::String RovanelShifterAudioProcessor::getProgramName (int index)
{
    const auto& presets = presetsLibrary.getFactoryPresets();
    return juce::isPositiveAndBelow (index, (int) presets.size()) ? presets[(size_t) index].name : juce::String();
}

void RovanelShifterAudioProcessor::changeProgramName (int, const juce::String&)
{
}

//==============================================================================
void RovanelShifterAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Every parameter's latest value, also one that the parameter state has not yet written
    // into its tree; such a value marks the preset as modified once the tree takes it.
    const auto modified = presetsLibrary.isModified() || hasUnwrittenParameterValues (*valueTreeState);

    juce::DynamicObject::Ptr json = new juce::DynamicObject();
    // These three entries share one flat object with the parameters, so their keys must differ
    // from every parameter identifier. setStateInformation removes them again before it reads the
    // parameters.
    json->setProperty (SharedIdentifiers::presetName, presetsLibrary.getCurrentPreset().name);
    json->setProperty (SharedIdentifiers::userPreset, presetsLibrary.isCurrentUserPreset());
    json->setProperty (SharedIdentifiers::modifiedPreset, modified);
    stateToJson (*json, currentParameterState (*valueTreeState));

    juce::MemoryOutputStream text;
    Utils::JsonWriter::write (text, juce::var (json.get()));
    destData.replaceAll (text.getData(), text.getDataSize());
}

void RovanelShifterAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    // A block that is too large or nested too deep counts as no JSON: the framework's
    // recursive parser would run out of stack on it.
    const auto parsed = Utils::parseJsonWithinLimits (data, (size_t) sizeInBytes);
    // A plain pointer into "parsed", which therefore has to live until the end. It is null for
    // failed parsing and for JSON that is not an object; the present state then stays untouched.
    auto* json = parsed.getDynamicObject();

    if (json == nullptr)
        return;

    auto user = false;

    // Read before the name, because the search needs to know which kind of preset is meant.
    // Without this entry the name is looked up among the factory presets.
    if (json->hasProperty (SharedIdentifiers::userPreset))
    {
        user = (bool) json->getProperty (SharedIdentifiers::userPreset);
        json->removeProperty (SharedIdentifiers::userPreset);
    }

    if (json->hasProperty (SharedIdentifiers::presetName))
    {
        const auto index = presetsLibrary.findIndexByName (json->getProperty (SharedIdentifiers::presetName).toString(), user);

        // Neither an unknown name nor "default" changes the selection.
        if (index != 0)
            presetsLibrary.selectPreset (index, false);

        json->removeProperty (SharedIdentifiers::presetName);
    }

    if (json->hasProperty (SharedIdentifiers::modifiedPreset))
    {
        presetsLibrary.setModified ((bool) json->getProperty (SharedIdentifiers::modifiedPreset));
        json->removeProperty (SharedIdentifiers::modifiedPreset);
    }

    // Non-finite values are dropped and the others limited to their ranges before the
    // parameter state sees them, and every parameter ends at exactly the restored value.
    juce::ValueTree state ("STATE");
    // Only parameters are left in the object by now. The tree's type matches the one given to the
    // parameter state in the constructor.
    jsonToState (state, json);
    restoreParameterState (*valueTreeState, state);
}

bool RovanelShifterAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& in = layouts.getMainInputChannelSet();
    const auto& out = layouts.getMainOutputChannelSet();

    if (! isMonoOrStereo (in) || ! isMonoOrStereo (out))
        return false;

    // Accepts mono to mono, mono to stereo and stereo to stereo. The processing relies on this:
    // there is at least one output for the modulo operations, never more than two, and never fewer
    // outputs than inputs.
    return ! (out == juce::AudioChannelSet::mono() && in == juce::AudioChannelSet::stereo());
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new RovanelShifterAudioProcessor();
}
