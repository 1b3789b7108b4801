/*
 * Checks what a host sees of the built bundle: its files, its description, its channel layouts and
 * its parameter list. The bundle tests need no running plug-in, while the HostedInstance tests
 * each work on a fresh one. Parameter positions are part of what is checked, so inserting or
 * moving a parameter breaks these tests.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace
{
    TEST (HostedBundle, HasTheLinuxModuleLayout)
    {
        const auto bundle = HostedPlugin::getBundle();
        EXPECT_EQ (bundle.getFileName(), "Kestrune.vst3");
        EXPECT_TRUE (bundle.getChildFile ("Contents/x86_64-linux/Kestrune.so").existsAsFile());
    }

    TEST (HostedBundle, DescribesOneEffectOfTheMaker)
    {
        const auto types = HostedPlugin::describe();
        // A fatal check, because types[0] is read next and an empty list has no such element.
        ASSERT_EQ (types.size(), 1);

        const auto& description = *types[0];
        EXPECT_EQ (description.name, "Kestrune");
        EXPECT_EQ (description.manufacturerName, "Velmar engineering");
        EXPECT_EQ (description.version, "1.0.0");
        EXPECT_EQ (description.pluginFormatName, "VST3");
        EXPECT_EQ (description.category, "Fx|Delay|Pitch Shift|Stereo");
        EXPECT_FALSE (description.isInstrument);
    }

    // GoogleTest builds a new fixture for each test, so a layout changed in one test does not
    // carry over to another. A fatal failure in SetUp() skips the test body, which can therefore
    // use instance without a null check.
    class HostedInstance : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            juce::String error;
            instance = HostedPlugin::create (48000.0, 512, &error);
            ASSERT_NE (instance, nullptr) << error;
        }

        std::unique_ptr<juce::AudioPluginInstance> instance;
    };

    TEST_F (HostedInstance, AnswersNameTailAndMidi)
    {
        EXPECT_EQ (instance->getName(), "Kestrune");
        EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);
        EXPECT_FALSE (instance->acceptsMidi());
        EXPECT_FALSE (instance->producesMidi());
    }

    TEST_F (HostedInstance, StartsWithMonoInputAndStereoOutput)
    {
        EXPECT_EQ (instance->getMainBusNumInputChannels(), 1);
        EXPECT_EQ (instance->getMainBusNumOutputChannels(), 2);
        EXPECT_EQ (instance->getBus (true, 0)->getName(), "Input");
        EXPECT_EQ (instance->getBus (false, 0)->getName(), "Output");
    }

    TEST_F (HostedInstance, AcceptsAndRefusesLayouts)
    {
        using Set = juce::AudioChannelSet;

        struct Case { Set input, output; bool accepted; };
        // The cases run in order on one instance, and an accepted layout stays set for the next
        // case. Mono to mono comes first, so that mono to stereo, the starting layout, is a real
        // change when its turn comes.
        const Case cases[] = {
            { Set::mono(), Set::mono(), true },
            { Set::mono(), Set::stereo(), true },
            { Set::stereo(), Set::stereo(), true },
            { Set::stereo(), Set::mono(), false },
            { Set::createLCR(), Set::createLCR(), false },
        };

        for (const auto& c : cases)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (c.input);
            layout.outputBuses.add (c.output);
            // The descriptions name the failing pair, as the loop would otherwise report the same
            // line for each case.
            EXPECT_EQ (instance->setBusesLayout (layout), c.accepted)
                << c.input.getDescription() << " -> " << c.output.getDescription();
        }
    }

    // What a host shows for one parameter; label is the unit, empty where the parameter has none.
    struct HostParameter
    {
        const char* name;
        const char* defaultText;
        const char* label;
    };

    TEST_F (HostedInstance, ListsTheGlobalParametersFirstWithTheirTexts)
    {
        // The order is the expected host index: "Input Level" is 0 and "Feedback Both" is 9.
        const HostParameter globals[] = {
            { "Input Level", "0.0", "dB" }, { "Mono", "Off", "" }, { "Output Level", "0.0", "dB" },
            { "Dry", "0.0", "dB" }, { "Dry Pan", "0.00", "" }, { "Link", "Off", "" }, { "RevLink", "Off", "" },
            { "PanLink", "Off", "" }, { "PingPong", "Off", "" }, { "Feedback Both", "Off", "" },
        };

        const auto& parameters = instance->getParameters();
        ASSERT_GE (parameters.size(), 10);

        for (int i = 0; i < 10; ++i)
        {
            auto* p = parameters[i];
            SCOPED_TRACE (globals[i].name);
            EXPECT_EQ (p->getName (100), globals[i].name);
            // The default goes through the text conversion, so this fails when either the default
            // value or its formatting changes. The 100 is a maximum length, well above these
            // texts.
            EXPECT_EQ (p->getText (p->getDefaultValue(), 100), globals[i].defaultText);
            EXPECT_EQ (p->getLabel(), globals[i].label);
        }

    }

    TEST_F (HostedInstance, ShowsTheValueTextOfEachKindAwayFromItsDefault)
    {
        // The one host-level check of the texts; their rules are unit-tested.
        struct TextCase { int index; float normalised; const char* text; };
        // The value is normalised, from 0 to 1, so 0 and 1 give the ends of a range. Pitch at 0.25
        // also checks a point between them: on a linear range from -1200 to 1200, -1200 + 0.25 *
        // 2400 = -600.
        const TextCase cases[] = {
            { 3, 0.0f, "-INF" }, { 0, 0.0f, "-12.0" }, { 13, 0.0f, "-INF" },    // levels
            { 10, 1.0f, "1500" },                                               // delay
            { 11, 1.0f, "1200" }, { 22, 0.25f, "-600" },                        // pitch
            { 4, 0.0f, "-1.00" }, { 1, 1.0f, "On" },                            // pan, switch
        };

        const auto& parameters = instance->getParameters();
        // The plug-in's own parameters take indices 0 to 31; the highest index read here is 22.
        ASSERT_GE (parameters.size(), 32);

        for (const auto& c : cases)
            EXPECT_EQ (parameters[c.index]->getText (c.normalised, 100), c.text) << "parameter " << c.index;
    }

    TEST_F (HostedInstance, AddsTheBypassAndProgramParametersAfterOurs)
    {
        auto* bypass = instance->getBypassParameter();
        ASSERT_NE (bypass, nullptr);
        EXPECT_EQ (bypass->getName (100), "Bypass");

        // The program parameter comes because there is more than one program.
        const auto& parameters = instance->getParameters();
        // 32 parameters of the plug-in plus the two added ones make 34. The check is exact and
        // fatal, so an added parameter shows up here and index 33 is valid below.
        ASSERT_EQ (parameters.size(), 34);
        // Compares pointers: the parameter the host treats as bypass has to be the very object in
        // the list, not one with the same name.
        EXPECT_EQ (parameters[32], bypass);
        EXPECT_EQ (parameters[33]->getName (100), "Program");
    }
}
