#include "support/DisplayRequirement.h"
#include "FakePointer.h"
#include "HostedPlugin.h"
#include "support/DisplayPointer.h"
#include "support/MessageLoop.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

// Opening and closing the plug-in's window many times while audio runs, in a child process that
// loads the checking build of the bundle: the framework's leak detector reports leaked objects
// when the module is unloaded at the child's end, and its assertions report on the way, both on
// the standard error stream that this test reads.

namespace
{
    constexpr int numberOfCycles = 50;
    constexpr const char* cyclesDoneMessage = "editor cycles done";

    juce::File checkedBundle() { return juce::File (KESTRUNE_CHECKED_VST3_BUNDLE); }

    /** Feeds the instance blocks of noise on a thread of its own, as a host's audio thread does. */
    class AudioThread
    {
    public:
        explicit AudioThread (juce::AudioPluginInstance& instanceToRun)
            : instance (instanceToRun), thread ([this] { run(); }) {}

        ~AudioThread()
        {
            running = false;
            thread.join();
        }

        int getBlocks() const { return blocks.load(); }

    private:
        void run()
        {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            juce::Random random (7);

            while (running)
            {
                for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        buffer.setSample (channel, i, random.nextFloat() * 0.5f - 0.25f);

                instance.processBlock (buffer, midi);
                ++blocks;
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        }

        juce::AudioPluginInstance& instance;
        std::atomic<bool> running { true };
        std::atomic<int> blocks { 0 };
        std::thread thread;
    };

    /** One window: the view in a desktop window, shown until it has its size and has drawn. */
    bool openAndCloseOnce (juce::AudioPluginInstance& instance, bool hoverAKnob)
    {
        std::unique_ptr<juce::AudioProcessorEditor> view (instance.createEditorIfNeeded());

        if (view == nullptr)
            return false;

        juce::Component window;
        window.addAndMakeVisible (*view);
        window.setSize (view->getWidth(), view->getHeight());
        window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        window.setVisible (true);

        const auto sized = runMessageLoopUntil ([&view] { return view->getLocalBounds() == juce::Rectangle<int> (1050, 242); },
                                                3000);

        // Long enough for the meter timer to run and the window to paint.
        runMessageLoopFor (35);

        // Every other window closes while a knob's value bubble is up: the pointer rests on the
        // first module's pitch knob (its centre is at 679, 111 in panel pixels, 2/3 of that on screen,
        // below the 24-pixel strip).
        if (hoverAKnob && FakePointer::isAvailable())
        {
            FakePointer::moveTo (view->getScreenPosition() + juce::Point<int> (452, 98));
            runMessageLoopFor (15);
            FakePointer::moveTo (view->getScreenPosition() + juce::Point<int> (454, 99));
            runMessageLoopFor (25);
        }

        view.reset();
        window.removeFromDesktop();
        runMessageLoopFor (5);
        return sized;
    }

    int runEditorCycles (const juce::StringArray&)
    {
        juce::String error;
        auto instance = HostedPlugin::createFrom (checkedBundle(), 48000.0, 512, &error);

        if (instance == nullptr)
        {
            std::fprintf (stderr, "could not load %s: %s\n", checkedBundle().getFullPathName().toRawUTF8(), error.toRawUTF8());
            return 2;
        }

        instance->setPlayConfigDetails (1, 2, 48000.0, 512);
        instance->prepareToPlay (48000.0, 512);
        auto failures = 0;
        auto blocks = 0;

        {
            AudioThread audio (*instance);

            for (int cycle = 0; cycle < numberOfCycles; ++cycle)
            {
                const auto blocksBefore = audio.getBlocks();

                if (! openAndCloseOnce (*instance, cycle % 2 == 1))
                {
                    std::fprintf (stderr, "window %d did not get its size\n", cycle);
                    ++failures;
                }

                if (audio.getBlocks() == blocksBefore)
                {
                    std::fprintf (stderr, "no audio block while window %d was open\n", cycle);
                    ++failures;
                }
            }

            blocks = audio.getBlocks();
        }

        instance->releaseResources();

        // What the framework reports after this line comes from deleting the instance and
        // unloading the module: the leak detector speaks then.
        std::fprintf (stderr, "%s: %d windows, %d blocks, %d failures\n", cyclesDoneMessage, numberOfCycles, blocks, failures);
        std::fflush (stderr);
        instance.reset();
        return failures == 0 ? 0 : 1;
    }

    const TestEnvironment::ChildEntryRegistration editorCyclesEntry { "editor-cycles", runEditorCycles };

    TEST (HostedEditorCycles, OpensAndClosesFiftyTimesWithAudioRunningAndLeaksNothing)
    {
        SKIP_OR_FAIL_WITHOUT_DISPLAY();

        ASSERT_TRUE (checkedBundle().isDirectory()) << checkedBundle().getFullPathName();

        // The child's windows could lie under the pointer that another test process moves.
        const DisplayPointer::ScopedUse pointer;

        juce::ChildProcess child;
        ASSERT_TRUE (child.start (TestEnvironment::childCommandLine ("editor-cycles"),
                                  juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));

        const auto output = child.readAllProcessOutput();
        ASSERT_TRUE (child.waitForProcessToFinish (60000));

        EXPECT_EQ (child.getExitCode(), 0u) << output;
        ASSERT_TRUE (output.contains (cyclesDoneMessage)) << output;

        // A leaked object, or one deleted twice, is reported as an assertion of the leak detector.
        EXPECT_FALSE (output.contains ("juce_LeakedObjectDetector")) << output;

        // No assertion of the framework while the windows open and close.
        EXPECT_FALSE (output.upToFirstOccurrenceOf (cyclesDoneMessage, false, false).contains ("JUCE Assertion failure"))
            << output;

        // While the module unloads, the framework deletes its image cache, whose purging timer
        // still runs for a few seconds after the last window closed, on the host's thread rather
        // than its own message thread: the timer's one assertion is the framework's, not ours.
        auto unloading = juce::StringArray::fromLines (output.fromFirstOccurrenceOf (cyclesDoneMessage, false, false));
        unloading.removeString ("JUCE Assertion failure in juce_Timer.cpp:325");
        EXPECT_FALSE (unloading.joinIntoString ("\n").contains ("JUCE Assertion failure")) << output;
    }
}
