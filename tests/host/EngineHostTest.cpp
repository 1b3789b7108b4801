/*
 * Checks the built plug-in's parameters and audio from the host's side of the VST3 interface. The
 * tests start from an instance with a chosen bus layout, already prepared to play, and change
 * settings through its hosted parameters. Such a change reaches the engine with a process call, so
 * a block is run between setting a value and checking its effect. The test of the switch
 * exclusions goes beneath JUCE's hosting and calls the VST3 processor with its own parameter
 * queues, to see what the plug-in reports back. The last suite compares hosted output with a
 * render made by a child process.
 */
#include "HostedPlugin.h"
#include "support/EngineScenario.h"
#include "support/MessageLoop.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

namespace
{
    // The index is a position in the hosted parameter list and must be valid: for one out of range
    // the array gives null, which is dereferenced here. The tests depend on the order of the list,
    // for example 5 for link, 6 for revLink, 10 to 20 for module 1 and 21 to 31 for module 2.
    juce::AudioProcessorParameter& hostedParameter (juce::AudioPluginInstance& instance, int index)
    {
        return *instance.getParameters()[index];
    }

    // A count of 1 selects mono and any other number stereo. A failed load is recorded as a test
    // failure and returned as null, so callers assert on the pointer before using it.
    std::unique_ptr<juce::AudioPluginInstance> createWithLayout (int numInputs, int numOutputs)
    {
        juce::String error;
        auto instance = HostedPlugin::create (EngineScenario::sampleRate, EngineScenario::blockSize, &error);

        if (instance == nullptr)
        {
            ADD_FAILURE() << error;
            return {};
        }

        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (numInputs == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
        layout.outputBuses.add (numOutputs == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
        // The layout is settled before prepareToPlay, because VST3 bus arrangements are negotiated
        // while the component is inactive. A refusal is recorded as a failure, but the instance is
        // still prepared and returned.
        EXPECT_TRUE (instance->setBusesLayout (layout));

        instance->setRateAndBufferSizeDetails (EngineScenario::sampleRate, EngineScenario::blockSize);
        instance->prepareToPlay (EngineScenario::sampleRate, EngineScenario::blockSize);
        return instance;
    }

    // Gives waiting parameter changes a process call to travel with. The buffer has two channels
    // whatever the layout, because processBlock reads its input from and writes its output to the
    // same buffer. At the default level of 0 the block is silent; otherwise channel 0 alone
    // carries a sine.
    void processOneBlock (juce::AudioPluginInstance& instance, float level = 0.0f)
    {
        juce::AudioBuffer<float> block (2, EngineScenario::blockSize);
        block.clear();

        for (int i = 0; i < block.getNumSamples(); ++i)
            block.setSample (0, i, level * std::sin ((float) i * 0.05f));

        juce::MidiBuffer midi;
        instance.processBlock (block, midi);
    }

    //==============================================================================
    struct ModuleParameter
    {
        // The name without its module number: "Delay" is expected in the list as "Delay 1" and
        // "Delay 2".
        const char* nameWord;
        const char* defaultText;
        const char* label;
    };

    TEST (HostedEngine, ListsBothModulesParametersWithTheirTexts)
    {
        auto instance = createWithLayout (1, 2);
        ASSERT_NE (instance, nullptr);

        // The rows stand in the order of the parameters within a module, and the loop below counts
        // 11 of them, so a new module parameter needs a row here, a new count and a new index
        // formula.
        const ModuleParameter words[] = {
            { "Delay", "0", "ms" }, { "Pitch", "0", "cents" }, { "MicroPitch", "Off", "" }, { "Wet", "0.0", "dB" },
            { "Wet Pan", "0.00", "" }, { "Feedback", "0", "%" }, { "Vintage", "Off", "" }, { "HiCut", "20000", "Hz" },
            { "LFO", "0.00", "Hz" }, { "Flange", "Off", "" }, { "Off", "Off", "" },
        };

        for (int module = 1; module <= 2; ++module)
        {
            for (int i = 0; i < 11; ++i)
            {
                // Module 1 starts at index 10 and module 2 eleven later: "Pitch 2" is row 1 of
                // module 2, so 10 + 11 * 1 + 1 = 22.
                auto& p = hostedParameter (*instance, 10 + 11 * (module - 1) + i);
                SCOPED_TRACE (words[i].nameWord);
                EXPECT_EQ (p.getName (100), juce::String (words[i].nameWord) + " " + juce::String (module));
                EXPECT_EQ (p.getText (p.getDefaultValue(), 100), words[i].defaultText);
                EXPECT_EQ (p.getLabel(), words[i].label);
            }
        }
    }

    TEST (HostedEngine, PitchTextFollowsMicroPitchAfterTheNextBlock)
    {
        auto instance = createWithLayout (1, 2);
        ASSERT_NE (instance, nullptr);
        auto& pitch = hostedParameter (*instance, 11);
        auto& microPitch = hostedParameter (*instance, 12);

        microPitch.setValueNotifyingHost (1.0f);
        // No block has run since the switch was set, so the text still uses the wide range, whose
        // top is 1200 cents.
        EXPECT_EQ (pitch.getText (1.0f, 100), "1200");

        processOneBlock (*instance);
        EXPECT_EQ (pitch.getText (1.0f, 100), "50");
        // The middle of the range is 0 cents, so with a top of 50 a value of 0.25 gives (2 * 0.25
        // - 1) * 50 = -25.
        EXPECT_EQ (pitch.getText (0.25f, 100), "-25");
    }

    TEST (HostedEngine, TypedTextsGiveTheValuesTheyShow)
    {
        // The host's text entry goes through VST3 string-to-value into the plug-in.
        auto instance = createWithLayout (1, 2);
        ASSERT_NE (instance, nullptr);
        processOneBlock (*instance);

        // Pitch runs from -1200 to 1200 cents: 700 / 1200 is about 0.583, and adding 1 and halving
        // gives a normalised value of about 0.792.
        EXPECT_NEAR (hostedParameter (*instance, 11).getValueForText ("700"), (700.0f / 1200.0f + 1.0f) * 0.5f, 1.0e-6f);
        EXPECT_NEAR (hostedParameter (*instance, 3).getValueForText ("-INF"), 0.0f, 1.0e-6f);
        EXPECT_NEAR (hostedParameter (*instance, 0).getValueForText ("-12.0"), 0.0f, 1.0e-6f);
        EXPECT_NEAR (hostedParameter (*instance, 17).getValueForText ("20000"), 1.0f, 1.0e-6f);
        // The LFO rate grows with the square of the normalised value up to 10 Hz, so 0.05 Hz sits
        // at the root of 0.005, about 0.071, rather than at 0.005.
        EXPECT_NEAR (hostedParameter (*instance, 18).getValueForText ("0.05"), std::sqrt (0.05f / 10.0f), 1.0e-6f);

        hostedParameter (*instance, 12).setValueNotifyingHost (1.0f); // micropitch1
        processOneBlock (*instance);
        // In the micro range the same pitch parameter spans -50 to 50 cents, so 25 is three
        // quarters of the way up. The block above has to run first, or the text would be read
        // against 1200.
        EXPECT_NEAR (hostedParameter (*instance, 11).getValueForText ("25"), 0.75f, 1.0e-6f);
        EXPECT_EQ (hostedParameter (*instance, 11).getText (0.75f, 100), "25");
    }

    //==============================================================================
    /** The parameter queues of one VST3 process call, as a DAW keeps them. */
    struct RecordingQueue : Steinberg::Vst::IParamValueQueue
    {
        explicit RecordingQueue (Steinberg::Vst::ParamID idToUse) : id (idToUse) {}

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** obj) override
        {
            *obj = nullptr;
            return Steinberg::kNoInterface;
        }

        // Reference counts are not kept: the queue belongs to the unique_ptr in RecordingChanges,
        // and a release by the plug-in must not delete it.
        Steinberg::uint32 PLUGIN_API addRef() override  { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

        Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        Steinberg::int32 PLUGIN_API getPointCount() override     { return (Steinberg::int32) points.size(); }

        Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& offset,
                                                Steinberg::Vst::ParamValue& value) override
        {
            // A bad index leaves offset and value as the caller had them.
            if (index < 0 || index >= getPointCount())
                return Steinberg::kResultFalse;

            offset = points[(size_t) index].first;
            value = points[(size_t) index].second;
            return Steinberg::kResultTrue;
        }

        Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32 offset, Steinberg::Vst::ParamValue value,
                                                Steinberg::int32& index) override
        {
            // The new point goes at the end, so its index is the count before it is added. Points
            // are kept in order of arrival and are not sorted by offset.
            index = getPointCount();
            points.emplace_back (offset, value);
            return Steinberg::kResultTrue;
        }

        Steinberg::Vst::ParamID id;
        std::vector<std::pair<Steinberg::int32, Steinberg::Vst::ParamValue>> points;
    };

    struct RecordingChanges : Steinberg::Vst::IParameterChanges
    {
        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** obj) override
        {
            *obj = nullptr;
            return Steinberg::kNoInterface;
        }

        Steinberg::uint32 PLUGIN_API addRef() override  { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

        Steinberg::int32 PLUGIN_API getParameterCount() override { return (Steinberg::int32) queues.size(); }

        Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override
        {
            // An index outside the list gives null instead of a queue.
            return index >= 0 && index < getParameterCount() ? queues[(size_t) index].get() : nullptr;
        }

        Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID& id,
                                                                       Steinberg::int32& index) override
        {
            // A parameter has one queue per process call, so a second request for the same id gets
            // the existing queue and its index. Without this search, later points would land in a
            // duplicate that lastValueOf does not reach.
            for (size_t i = 0; i < queues.size(); ++i)
                if (queues[i]->id == id)
                    return index = (Steinberg::int32) i, queues[i].get();

            index = getParameterCount();
            // The queues are held by pointer so that those already handed out stay valid when the
            // vector grows.
            queues.push_back (std::make_unique<RecordingQueue> (id));
            return queues.back().get();
        }

        /** The last value sent for a parameter, or -1. */
        double lastValueOf (Steinberg::Vst::ParamID id) const
        {
            // The result -1 cannot be mistaken for a sent value, since normalised values lie
            // between 0 and 1. A queue that was added but got no point counts as nothing sent.
            for (const auto& q : queues)
                if (q->id == id && ! q->points.empty())
                    return q->points.back().second;

            return -1.0;
        }

        std::vector<std::unique_ptr<RecordingQueue>> queues;
    };

    Steinberg::Vst::ParamID vstIdOf (juce::AudioPluginInstance& instance, int index)
    {
        // JUCE's hosting gives the VST3 parameter id as decimal text, which is turned back into a
        // number here. The id need not equal the index. A parameter that is not a hosted one gives
        // 0.
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (instance.getParameters()[index]);
        return hosted != nullptr ? (Steinberg::Vst::ParamID) hosted->getParameterID().getLargeIntValue() : 0;
    }

    /** One process call straight on the plug-in's VST3 audio processor, with our own parameter queues. */
    void processThroughVst3 (juce::AudioPluginInstance& instance, RecordingChanges& input, RecordingChanges& output)
    {
        // For a VST3 plug-in, JUCE's platform data is the IComponent pointer. A failing ASSERT
        // below leaves this function but not the calling test, which goes on to its own checks.
        auto* component = static_cast<Steinberg::Vst::IComponent*> (instance.getPlatformSpecificData());
        ASSERT_NE (component, nullptr);
        Steinberg::Vst::IAudioProcessor* audioProcessor = nullptr;
        // A successful query adds a reference, which the release at the end gives back.
        ASSERT_EQ (component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, (void**) &audioProcessor), Steinberg::kResultOk);

        constexpr int n = EngineScenario::blockSize;
        std::vector<float> in (n, 0.1f), left (n), right (n);
        float* inputChannels[] = { in.data() };
        float* outputChannels[] = { left.data(), right.data() };

        // One mono input bus and one stereo output bus: the instance must have been created with 1
        // input and 2 outputs for these buffers to match it.
        Steinberg::Vst::AudioBusBuffers inputBus, outputBus;
        inputBus.numChannels = 1;
        inputBus.channelBuffers32 = inputChannels;
        outputBus.numChannels = 2;
        outputBus.channelBuffers32 = outputChannels;

        Steinberg::Vst::ProcessData data;
        data.processMode = Steinberg::Vst::kRealtime;
        data.symbolicSampleSize = Steinberg::Vst::kSample32;
        data.numSamples = n;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
        data.inputParameterChanges = &input;
        data.outputParameterChanges = &output;

        EXPECT_EQ (audioProcessor->process (data), Steinberg::kResultTrue);
        audioProcessor->release();
    }

    TEST (HostedEngine, SwitchExclusionsReachTheHostAsParameterChanges)
    {
        auto instance = createWithLayout (1, 2);
        ASSERT_NE (instance, nullptr);
        processOneBlock (*instance);

        const auto link = vstIdOf (*instance, 5), revLink = vstIdOf (*instance, 6);
        const auto pingPong = vstIdOf (*instance, 8), fbBoth = vstIdOf (*instance, 9);

        // Both switches of each pair turned on in one block, as a preset load would.
        RecordingChanges input, output;
        Steinberg::int32 index = 0;

        // The variable index only receives the positions that the two calls report, and its value
        // is not used. The offset 0 puts all four switches on at the first sample of the block.
        for (const auto id : { link, revLink, pingPong, fbBoth })
            input.addParameterData (id, index)->addPoint (0, 1.0, index);

        processThroughVst3 (*instance, input, output);

        // When both switches of a pair arrive on, revLink gives way to link and pingPong gives way
        // to fbBoth. The plug-in reports the losers as 0, while the winners keep the value the
        // host sent.
        EXPECT_EQ (output.lastValueOf (revLink), 0.0);
        EXPECT_EQ (output.lastValueOf (pingPong), 0.0);
        EXPECT_EQ (output.lastValueOf (link), -1.0);   // untouched: not reported
        EXPECT_EQ (output.lastValueOf (fbBoth), -1.0);

        // Once the engine has seen "revLink" off, turning it on alone turns "link" off.
        // (In that block the link mask changes from 5 to 1, so module 1 is copied onto module 2 again.)
        RecordingChanges quiet, copied;
        // This call sends no changes. Index 21 is module 2's delay, and its reported 0 shows the
        // copy from module 1 reaching the host.
        processThroughVst3 (*instance, quiet, copied);
        EXPECT_EQ (copied.lastValueOf (vstIdOf (*instance, 21)), 0.0);

        // Fresh queues are used because the earlier ones still hold their points: revLink's old 0
        // in "output" would hide that nothing is reported for it now.
        RecordingChanges again, reported;
        again.addParameterData (revLink, index)->addPoint (0, 1.0, index);
        processThroughVst3 (*instance, again, reported);
        // Here the newly switched one wins, the reverse of the first block, where both came on
        // together.
        EXPECT_EQ (reported.lastValueOf (link), 0.0);
        EXPECT_EQ (reported.lastValueOf (revLink), -1.0);
    }

    TEST (HostedEngine, ProcessesAudio)
    {
        auto instance = createWithLayout (1, 2);
        ASSERT_NE (instance, nullptr);
        hostedParameter (*instance, 20).setValueNotifyingHost (1.0f); // off1
        hostedParameter (*instance, 31).setValueNotifyingHost (1.0f); // off2
        // This block carries both "off" switches to the engine, so the block compared below starts
        // with them already set.
        processOneBlock (*instance, 0.5f);

        juce::AudioBuffer<float> block (2, EngineScenario::blockSize);

        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            block.setSample (0, i, 0.5f * std::sin ((float) i * 0.05f));
            // Channel 1 starts silent, so a signal found there afterwards must have been written
            // by the plug-in.
            block.setSample (1, i, 0.0f);
        }

        juce::MidiBuffer midi;
        instance->processBlock (block, midi);

        // Modules off at unity: the mono input comes out on both channels.
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            // The comparison is exact, with no tolerance, so the expected value has to be computed
            // by the same expression that filled the block.
            ASSERT_EQ (block.getSample (0, i), 0.5f * std::sin ((float) i * 0.05f)) << i;
            ASSERT_EQ (block.getSample (1, i), block.getSample (0, i)) << i;
        }
    }

    //==============================================================================
    struct BypassLayout
    {
        int numInputs, numOutputs;
    };

    // GoogleTest finds this function by its name and argument type, and uses it to show the layout
    // in its messages in place of raw bytes.
    void PrintTo (const BypassLayout& c, std::ostream* os) { *os << c.numInputs << " in, " << c.numOutputs << " out"; }

    class HostedBypass : public ::testing::TestWithParam<BypassLayout> {};

    TEST_P (HostedBypass, PassesTheInputUnchangedAndAMonoInputToBothOutputs)
    {
        const auto [numInputs, numOutputs] = GetParam();
        auto instance = createWithLayout (numInputs, numOutputs);
        ASSERT_NE (instance, nullptr);

        // Settings that would change the sound a lot if the engine ran.
        hostedParameter (*instance, 3).setValueNotifyingHost (0.0f);                     // dryLvl -INF
        // +7 semitones of a range of 12 either way: (7 / 12 + 1) / 2 is about 0.792.
        hostedParameter (*instance, 11).setValueNotifyingHost ((7.0f / 12.0f + 1.0f) * 0.5f); // pitch1 +7 st
        processOneBlock (*instance, 0.5f);

        // The channels differ in both level and frequency, 0.5 at 0.05 radians per sample against
        // 0.3 at 0.07, so swapped or mixed channels fail the comparison.
        const auto input = [] (int channel, int i) { return (0.5f - 0.2f * (float) channel) * std::sin ((float) i * (0.05f + 0.02f * (float) channel)); };

        // Repeated blocks would also show a bypass that is right at first and then lets delayed or
        // processed sound through.
        for (int round = 0; round < 3; ++round)
        {
            juce::AudioBuffer<float> block (2, EngineScenario::blockSize);
            block.clear();

            for (int c = 0; c < numInputs; ++c)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    block.setSample (c, i, input (c, i));

            juce::MidiBuffer midi;
            instance->processBlockBypassed (block, midi);

            // Only the layout's own outputs are compared. With a mono input both outputs are
            // expected to equal channel 0; with a stereo input each output is matched to its own
            // channel.
            for (int c = 0; c < numOutputs; ++c)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    ASSERT_EQ (block.getSample (c, i), input (numInputs == 1 ? 0 : c, i))
                        << "block " << round << ", channel " << c << ", sample " << i;
        }
    }

    INSTANTIATE_TEST_SUITE_P (Layouts, HostedBypass,
                              ::testing::Values (BypassLayout { 1, 1 }, BypassLayout { 1, 2 }, BypassLayout { 2, 2 }),
                              [] (const auto& info) { return std::to_string (info.param.numInputs) + "in" + std::to_string (info.param.numOutputs) + "out"; });

    //==============================================================================
    juce::AudioBuffer<float> renderInProcess (int numInputs, int numOutputs)
    {
        // Asking for a name not yet in use keeps this render from reading a file that an earlier
        // one left in the folder.
        const auto target = TestEnvironment::getScratchFolder().getNonexistentChildFile ("in-process", ".raw");
        juce::ChildProcess child;
        juce::StringArray command { KESTRUNE_UNIT_TESTS, "--child", "render-engine-scenario", target.getFullPathName(),
                                    juce::String (numInputs), juce::String (numOutputs) };

        juce::AudioBuffer<float> output;

        // The order matters: the exit code means something only once the child has started and
        // finished, and the wait is limited to 60 seconds. On failure the returned buffer has no
        // channels, which the caller checks for.
        if (! child.start (command, 0) || ! child.waitForProcessToFinish (60000) || child.getExitCode() != 0)
        {
            ADD_FAILURE() << "the in-process render failed";
            return output;
        }

        juce::MemoryBlock data;
        target.loadFileAsData (data);
        const int length = EngineScenario::numBlocks * EngineScenario::blockSize;

        // The exact size is required before the raw pointer is read below. A file that is missing
        // or cut short is caught here too, since its data is then smaller than expected.
        if (data.getSize() != sizeof (float) * (size_t) (length * numOutputs))
        {
            ADD_FAILURE() << "unexpected render size " << data.getSize();
            return output;
        }

        output.setSize (numOutputs, length);

        // The file holds whole channels one after the other, not interleaved samples: channel 0
        // begins at float 0 and channel 1 at float "length".
        for (int c = 0; c < numOutputs; ++c)
            output.copyFrom (c, 0, static_cast<const float*> (data.getData()) + c * length, length);

        return output;
    }

    class HostedAndInProcess : public ::testing::TestWithParam<std::pair<int, int>> {};

    TEST_P (HostedAndInProcess, GiveTheSameSamples)
    {
        const auto [numInputs, numOutputs] = GetParam();
        auto instance = createWithLayout (numInputs, numOutputs);
        ASSERT_NE (instance, nullptr);

        const auto hosted = EngineScenario::render (*instance, numInputs, numOutputs);
        const auto local = renderInProcess (numInputs, numOutputs);
        // A failed render has 0 channels, and stopping here keeps the loop below from reading
        // samples that do not exist.
        ASSERT_EQ (local.getNumChannels(), numOutputs);
        // Two silent renders would be equal as well, so the hosted one must reach a peak above
        // 0.05 for the comparison to prove anything.
        EXPECT_GT (hosted.getMagnitude (0, 0, hosted.getNumSamples()), 0.05f);

        for (int c = 0; c < numOutputs; ++c)
            for (int i = 0; i < hosted.getNumSamples(); ++i)
                ASSERT_EQ (hosted.getSample (c, i), local.getSample (c, i)) << "channel " << c << " sample " << i;
    }

    INSTANTIATE_TEST_SUITE_P (Layouts, HostedAndInProcess,
                              ::testing::Values (std::pair { 1, 2 }, std::pair { 2, 2 }, std::pair { 1, 1 }),
                              [] (const auto& info)
                              {
                                  // GoogleTest needs unique test names made of letters, digits and
                                  // underscores, so the pair 1, 2 becomes "1in2out".
                                  return std::to_string (info.param.first) + "in" + std::to_string (info.param.second) + "out";
                              });
}
