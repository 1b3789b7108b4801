/*
 * Checks what processor instances share outside themselves: the settings file, the service
 * address, the shared data file with its slots, and a lock that another process may hold. The
 * effects under test happen in the processor's constructor and destructor, so the scopes and
 * resets in each test set the order of events. The lock tests let a SharedLockHolder take the lock
 * first, then time the instances against a bound and check how they manage without it.
 */
#include "SharedLockHolder.h"
#include "data/DataFolder.h"
#include "data/WebService.h"
#include "plugin/RovanelShifterAudioProcessor.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
    class ProcessorSettings : public ::testing::Test
    {
    protected:
        // Deleted before a test builds its processor, which reads the settings when constructed.
        void SetUp() override    { settingsPath().deleteFile(); }
        // Processors local to a test are already destroyed here, so a file written by their
        // destructors is removed too. The address override is not tied to an instance and would
        // otherwise reach later tests.
        void TearDown() override { settingsPath().deleteFile(); Utils::setServiceUrlOverride ({}); }

        static juce::File settingsPath() { return getDataFolder().getChildFile ("Kestrune.cfg"); }
    };
}

TEST_F (ProcessorSettings, LivesInTheDataFolder)
{
    // Removes the parent folder with its contents, so the directory found below was made after
    // this point.
    ASSERT_TRUE (TestEnvironment::deleteInsideScratch (getDataFolder().getParentDirectory()))
        << "the data folder " << getDataFolder().getFullPathName() << " is not the scratch folder's";

    RovanelShifterAudioProcessor processor;
    ASSERT_NE (processor.getSettings(), nullptr);
    EXPECT_TRUE (getDataFolder().isDirectory());
    EXPECT_EQ (processor.getSettings()->getFile(), settingsPath());
    EXPECT_TRUE (processor.getSettings()->isValidFile());
    EXPECT_FALSE (settingsPath().exists()) << "nothing is written before a change";
}

TEST_F (ProcessorSettings, TheServiceAddressOfTheNewestInstanceHolds)
{
    // Read before a processor loads the file written below, to have the built-in address for
    // comparison.
    const auto builtIn = Utils::getServiceBaseUrl();
    ASSERT_TRUE (settingsPath().replaceWithText ("{\"ServiceURL\": \"http://127.0.0.1:9\"}"));

    auto first = std::make_unique<RovanelShifterAudioProcessor>();
    EXPECT_EQ (Utils::getServiceBaseUrl(), "http://127.0.0.1:9");
    // Destroyed before the file is deleted, so its destructor cannot bring the file back.
    first.reset();

    settingsPath().deleteFile();
    RovanelShifterAudioProcessor second;
    EXPECT_EQ (Utils::getServiceBaseUrl(), builtIn) << "a missing key restores the built-in address";
}

TEST_F (ProcessorSettings, DestructionWritesAPendingChange)
{
    {
        // The inner scope ends the processor's life before the file is read; nothing calls save
        // explicitly.
        RovanelShifterAudioProcessor processor;
        processor.getSettings()->setValue ("Scale", 1.25);
    }

    // The comparison is exact: the number is stored as a string, with two spaces of indentation
    // and CRLF line ends.
    EXPECT_EQ (settingsPath().loadFileAsString(), "{\r\n  \"Scale\": \"1.25\"\r\n}");
}

TEST (ProcessorSharedData, TheLastInstanceOutDeletesTheSharedFile)
{
    auto first = std::make_unique<RovanelShifterAudioProcessor>();
    auto second = std::make_unique<RovanelShifterAudioProcessor>();

    // Slots are numbered from 1 in order of construction.
    EXPECT_EQ (first->getSharedData().getSlotNumber(), 1u);
    EXPECT_EQ (second->getSharedData().getSlotNumber(), 2u);

    // The second instance still uses the shared file, so it must outlast the first.
    first.reset();
    EXPECT_TRUE (SharedData::getSharedFile().exists());
    second.reset();
    EXPECT_FALSE (SharedData::getSharedFile().exists());
}

TEST (ProcessorSharedLock, HeldElsewhereItDelaysConstructionAndDestructionOnlyBriefly)
{
    // Far longer than any bounded wait, yet well within the test's own patience.
    constexpr juce::uint32 holdMs = 30000, boundMs = 15000;

    SharedLockHolder holder;
    ASSERT_TRUE (holder.start ((int) holdMs));

    auto started = juce::Time::getMillisecondCounter();
    auto processor = std::make_unique<RovanelShifterAudioProcessor>();
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, boundMs) << "construction waited for the holder";
    // Without the lock, construction still completes, but the instance has no shared block.
    EXPECT_FALSE (processor->getSharedData().hasBlock());

    auto* settings = processor->getSettings();
    // The value is kept in memory and can be read back even though the save is refused.
    settings->setValue ("Scale", 1.25);
    EXPECT_FALSE (settings->save()) << "wrote the settings while another process held the lock";
    EXPECT_EQ (settings->getValue ("Scale"), "1.25");
    EXPECT_TRUE (settings->needsToBeSaved()) << "the value must stay pending for a later write";

    started = juce::Time::getMillisecondCounter();
    processor.reset();
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, boundMs) << "destruction waited for the holder";
    // The holder still has the lock, so the destructor gives up the pending value instead of
    // writing it.
    EXPECT_FALSE (getDataFolder().getChildFile ("Kestrune.cfg").exists());
}

TEST (ProcessorSharedLock, HeldElsewhereForGoodItCostsTenInstancesOneWaitAndIsTakenOnceLetGo)
{
    // A wait of a second in each of the three steps that take the lock would be 30 s;
    // one wait in all, and brief tries after it, stay far below.
    constexpr juce::uint32 boundMs = 6000;

    SharedLockHolder holder;
    ASSERT_TRUE (holder.start (120000));

    std::vector<std::unique_ptr<RovanelShifterAudioProcessor>> processors;
    const auto started = juce::Time::getMillisecondCounter();

    for (int i = 0; i < 10; ++i)
        processors.push_back (std::make_unique<RovanelShifterAudioProcessor>());

    EXPECT_LT (juce::Time::getMillisecondCounter() - started, boundMs) << "every instance waited for the lock held for good";

    for (const auto& processor : processors)
        EXPECT_FALSE (processor->getSharedData().hasBlock());

    // All ten are destroyed while the lock is still held; only then is the holder stopped.
    processors.clear();
    holder.stop();

    {
        RovanelShifterAudioProcessor afterTheHolder;
        EXPECT_TRUE (afterTheHolder.getSharedData().hasBlock()) << "the lock, free again, was not taken";
    }

    // Seen free, the lock is waited for again while it is merely busy.
    SharedLockHolder briefHolder;
    // After the long hold, a new instance could have kept to brief tries. Getting its block
    // despite this 400 ms hold shows that it waits properly again.
    ASSERT_TRUE (briefHolder.start (400));

    RovanelShifterAudioProcessor patient;
    EXPECT_TRUE (patient.getSharedData().hasBlock()) << "did not wait for a lock held briefly elsewhere";
    ASSERT_TRUE (briefHolder.finish());
}
