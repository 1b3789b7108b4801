/*
 * Checks, through the hosted instance, which programs the plug-in offers, what selecting one puts
 * into its state, and that the state saved from one instance restores into a second. Each test
 * creates its own instance, so no program choice carries over from one to the next. The state is
 * read as JSON text from HostedPlugin::getStateText and parsed where single values matter.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace
{
    constexpr int delay1Index = 10;   // host index of "delay1"

    std::unique_ptr<juce::AudioPluginInstance> create()
    {
        juce::String error;
        auto instance = HostedPlugin::create (48000.0, 512, &error);
        // ASSERT_NE needs a void function, so this helper only reports a failed load with its
        // error text; each caller must check for null again before it uses the instance.
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    void processOneBlock (juce::AudioPluginInstance& instance)
    {
        instance.prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();
        juce::MidiBuffer midi;
        instance.processBlock (buffer, midi);
    }

    //==============================================================================
    TEST (HostedPrograms, AreDefaultAndTheFortyFactoryPresets)
    {
        auto instance = create();
        ASSERT_NE (instance, nullptr);

        // Program 0 is the default, so the 40 presets take the indices 1 to 40.
        ASSERT_EQ (instance->getNumPrograms(), 41);
        EXPECT_EQ (instance->getProgramName (0), "default");
        EXPECT_EQ (instance->getProgramName (1), "Micro-pitch - '86 Sunset");
        EXPECT_EQ (instance->getProgramName (14), "Harmonizer - Fifth");
        EXPECT_EQ (instance->getProgramName (40), "FX - Zero Gravity Drops");

        for (int i = 0; i < 41; ++i)
            EXPECT_TRUE (instance->getProgramName (i).isNotEmpty()) << i;

        EXPECT_EQ (instance->getCurrentProgram(), 0);
    }

    TEST (HostedPrograms, SelectingProgramFourteenAppliesTheFifth)
    {
        auto instance = create();
        ASSERT_NE (instance, nullptr);

        instance->setCurrentProgram (14);

        EXPECT_EQ (instance->getCurrentProgram(), 14);

        const auto state = juce::JSON::parse (HostedPlugin::getStateText (*instance));
        ASSERT_TRUE (state.isObject());
        EXPECT_EQ (state["presetName"].toString(), "Harmonizer - Fifth");
        EXPECT_EQ (state["userPreset"], juce::var (false));
        EXPECT_EQ (state["modifiedPreset"], juce::var (false));
        EXPECT_FLOAT_EQ ((float) (double) state["outLvl"], -3.1f);
        // JSON numbers arrive as doubles and are narrowed to float before the comparison; this one
        // is 7/12 as a float.
        EXPECT_FLOAT_EQ ((float) (double) state["pitch2"], 0.5833333730697632f);
        EXPECT_FLOAT_EQ ((float) (double) state["hicut2"], 11695.0f);
        EXPECT_FLOAT_EQ ((float) (double) state["wetPan1"], -0.7f);
    }

    TEST (HostedPrograms, TheStateOfOneInstanceRestoresIntoAnother)
    {
        auto first = create();
        ASSERT_NE (first, nullptr);

        first->setCurrentProgram (25);

        // A block passes the preset's new values back to the host, which then sends its
        // own change of "delay1" to the plug-in with the next block.
        processOneBlock (*first);
        first->getParameters()[delay1Index]->setValueNotifyingHost (0.5f);
        processOneBlock (*first);

        // The plug-in's own message thread writes the new value into its parameter tree.
        juce::String savedText;

        // Polls up to 300 times, 10 ms apart, so for about 3 seconds, and stops once the new value
        // shows: the normalised 0.5 on a scale of 1500 is 750.0.
        for (int attempt = 0; attempt < 300 && ! savedText.contains ("\"delay1\": 750.0"); ++attempt)
        {
            juce::Thread::sleep (10);
            savedText = HostedPlugin::getStateText (*first);
        }


        const auto saved = juce::JSON::parse (savedText);
        // Asserted first, because the comparison at the end would say little about restoring edits
        // if the saved state still held the unchanged preset.
        ASSERT_TRUE (saved.isObject()) << savedText;
        ASSERT_EQ (saved["presetName"].toString(), "Delay - Coliseum");
        ASSERT_EQ ((double) saved["delay1"], 750.0);
        ASSERT_EQ (saved["modifiedPreset"], juce::var (true));

        juce::MemoryBlock block;
        first->getStateInformation (block);

        auto second = create();
        ASSERT_NE (second, nullptr);
        second->setStateInformation (block.getData(), (int) block.getSize());

        // Comparing the whole text covers every value in the state, the preset name and the
        // modified flag included.
        EXPECT_EQ (HostedPlugin::getStateText (*second), savedText);
    }
}
