#include "data/DataFolder.h"
#include "data/WebService.h"
#include "plugin/RovanelShifterAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
    class ProcessorSettings : public ::testing::Test
    {
    protected:
        void SetUp() override    { settingsPath().deleteFile(); }
        void TearDown() override { settingsPath().deleteFile(); Utils::setServiceUrlOverride ({}); }

        static juce::File settingsPath() { return getDataFolder().getChildFile ("Kestrune.cfg"); }
    };
}

TEST_F (ProcessorSettings, LivesInTheDataFolder)
{
    getDataFolder().getParentDirectory().deleteRecursively();

    RovanelShifterAudioProcessor processor;
    ASSERT_NE (processor.getSettings(), nullptr);
    EXPECT_TRUE (getDataFolder().isDirectory());
    EXPECT_EQ (processor.getSettings()->getFile(), settingsPath());
    EXPECT_TRUE (processor.getSettings()->isValidFile());
    EXPECT_FALSE (settingsPath().exists()) << "nothing is written before a change";
}

TEST_F (ProcessorSettings, TheServiceAddressOfTheNewestInstanceHolds)
{
    const auto builtIn = Utils::getServiceBaseUrl();
    ASSERT_TRUE (settingsPath().replaceWithText ("{\"ServiceURL\": \"http://127.0.0.1:9\"}"));

    auto first = std::make_unique<RovanelShifterAudioProcessor>();
    EXPECT_EQ (Utils::getServiceBaseUrl(), "http://127.0.0.1:9");
    first.reset();

    settingsPath().deleteFile();
    RovanelShifterAudioProcessor second;
    EXPECT_EQ (Utils::getServiceBaseUrl(), builtIn) << "a missing key restores the built-in address";
}

TEST_F (ProcessorSettings, DestructionWritesAPendingChange)
{
    {
        RovanelShifterAudioProcessor processor;
        processor.getSettings()->setValue ("Scale", 1.25);
    }

    EXPECT_EQ (settingsPath().loadFileAsString(), "{\r\n  \"Scale\": \"1.25\"\r\n}");
}

TEST (ProcessorSharedData, TheLastInstanceOutDeletesTheSharedFile)
{
    auto first = std::make_unique<RovanelShifterAudioProcessor>();
    auto second = std::make_unique<RovanelShifterAudioProcessor>();

    EXPECT_EQ (first->getSharedData().getSlotNumber(), 1u);
    EXPECT_EQ (second->getSharedData().getSlotNumber(), 2u);

    first.reset();
    EXPECT_TRUE (SharedData::getSharedFile().exists());
    second.reset();
    EXPECT_FALSE (SharedData::getSharedFile().exists());
}
