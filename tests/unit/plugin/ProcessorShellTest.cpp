/*
 * Checks the answers the processor gives a host: which channel layouts it accepts, its name, tail
 * and MIDI flags, the buses it starts with, and the instance the plugin factory function returns.
 * A table of layouts runs through one parameterised test. Each test builds its own processor, so
 * none depends on another.
 */
#include "plugin/RovanelShifterAudioProcessor.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace
{
    using Set = juce::AudioChannelSet;

    struct LayoutCase
    {
        const char* description;
        Set input, output;
        bool supported;
    };

    void PrintTo (const LayoutCase& c, std::ostream* os) { *os << c.description; }

    class BusLayoutRule : public ::testing::TestWithParam<LayoutCase> {};

    TEST_P (BusLayoutRule, AcceptsOnlyMonoOrStereoWithoutDownmix)
    {
        RovanelShifterAudioProcessor processor;
        juce::AudioProcessor::BusesLayout layout;
        // Exactly one bus is added each way because JUCE refuses a layout whose bus counts differ
        // from the processor's. With other counts the unsupported cases would pass without
        // reaching the channel rule.
        layout.inputBuses.add (GetParam().input);
        layout.outputBuses.add (GetParam().output);

        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), GetParam().supported) << GetParam().description;
    }

    // "discrete 2 - stereo" has two channels on both sides and is still refused, so the rule goes
    // by channel set and not by channel count.
    INSTANTIATE_TEST_SUITE_P (Layouts, BusLayoutRule, ::testing::Values (
        LayoutCase { "mono-mono", Set::mono(), Set::mono(), true },
        LayoutCase { "mono-stereo", Set::mono(), Set::stereo(), true },
        LayoutCase { "stereo-stereo", Set::stereo(), Set::stereo(), true },
        LayoutCase { "stereo-mono", Set::stereo(), Set::mono(), false },
        LayoutCase { "mono-LCR", Set::mono(), Set::createLCR(), false },
        LayoutCase { "LCR-stereo", Set::createLCR(), Set::stereo(), false },
        LayoutCase { "quad-quad", Set::quadraphonic(), Set::quadraphonic(), false },
        LayoutCase { "none-stereo", Set::disabled(), Set::stereo(), false },
        LayoutCase { "mono-none", Set::mono(), Set::disabled(), false },
        LayoutCase { "discrete 2 - stereo", Set::discreteChannels (2), Set::stereo(), false }),
        PrintedCaseName());

    TEST (ProcessorShell, AnswersWhatTheHostAsks)
    {
        RovanelShifterAudioProcessor processor;
        EXPECT_EQ (processor.getName(), "Kestrune");
        EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
        EXPECT_FALSE (processor.acceptsMidi());
        EXPECT_FALSE (processor.producesMidi());
        EXPECT_FALSE (processor.isMidiEffect());
    }

    TEST (ProcessorShell, StartsWithMonoInputAndStereoOutput)
    {
        RovanelShifterAudioProcessor processor;
        // Asserted, since getBus returns null for a bus that does not exist.
        ASSERT_EQ (processor.getBusCount (true), 1);
        ASSERT_EQ (processor.getBusCount (false), 1);
        EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
        EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
        EXPECT_EQ (processor.getBus (true, 0)->getCurrentLayout(), Set::mono());
        EXPECT_EQ (processor.getBus (false, 0)->getCurrentLayout(), Set::stereo());
        EXPECT_TRUE (processor.getBus (true, 0)->isEnabledByDefault());
        EXPECT_TRUE (processor.getBus (false, 0)->isEnabledByDefault());
    }

    TEST (ProcessorShell, FactoryMakesAProcessorWithTheStateTree)
    {
        // The function returns a raw pointer that the caller owns, so the unique_ptr deletes the
        // processor.
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        auto* shifter = dynamic_cast<RovanelShifterAudioProcessor*> (processor.get());
        ASSERT_NE (shifter, nullptr);
        EXPECT_EQ (shifter->getValueTreeState()->state.getType().toString(), "STATE");
    }
}
