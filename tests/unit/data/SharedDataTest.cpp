#include "data/FileReplacement.h"
#include "SharedLockHolder.h"
#include "data/SharedData.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace
{
    constexpr juce::uint64 dayMs = 86400000;
    constexpr juce::uint64 sixHoursMs = 21600000;
    constexpr juce::uint64 startMs = 1800000000000; // some time in 2027

    /** The block as stored, read field by field at its byte offsets. */
    struct StoredBlock
    {
        /** A missing or short file reads as zeros past its end. */
        explicit StoredBlock (const juce::MemoryBlock& bytes) : data (bytes) { data.ensureSize (sizeof (SharedBlock), true); }

        juce::uint32 liveInstanceCount() const            { return word (0); }
        juce::uint32 masterSlot() const                   { return word (4); }
        juce::uint64 lastAutoUpdateCheckMs() const        { return longWord (8); }
        juce::uint64 lastSeenMs (int slot) const          { return longWord (16 * slot); }
        juce::uint32 processId (int slot) const           { return word (16 * slot + 8); }
        juce::uint32 padding (int slot) const             { return word (16 * slot + 12); }

        juce::uint32 word (int offset) const
        {
            return juce::ByteOrder::littleEndianInt (static_cast<const char*> (data.getData()) + offset);
        }

        juce::uint64 longWord (int offset) const
        {
            return juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (data.getData()) + offset);
        }

        juce::MemoryBlock data;
    };

    juce::File sharedFile()                  { return SharedData::getSharedFile(); }
    StoredBlock readStoredBlock()            { juce::MemoryBlock bytes; sharedFile().loadFileAsData (bytes); return StoredBlock (bytes); }
    juce::uint32 ownProcessId()              { return (juce::uint32) ::getpid(); }

    /** Writes a block file by hand, as an earlier instance would have left it. */
    void storeBlock (const SharedBlock& block)
    {
        ASSERT_TRUE (Utils::replaceFileContents (sharedFile(), &block, sizeof (block)));
    }

    struct FakeClock
    {
        juce::uint64 now = startMs;
        SharedData::Clock get() { return [this] { return now; }; }
    };

    class SharedDataTest : public ::testing::Test
    {
    protected:
        void SetUp() override    { sharedFile().deleteFile(); }
        void TearDown() override { sharedFile().deleteFile(); }

        FakeClock clock;
    };

    //==============================================================================
    /** A child process's instance. It writes "<slot> <process id>" into the ready file
        once registered, then either leaves as a crash would (no unregistering) or waits
        for the release file and ends normally. */
    int runChildInstance (const juce::StringArray& arguments)
    {
        const juce::File readyFile (arguments[0]);
        const juce::File releaseFile (arguments[1]);
        const auto crash = arguments[2] == "crash";

        SharedData instance;
        Utils::replaceFileContents (readyFile, juce::String (instance.getSlotNumber()) + " " + juce::String (ownProcessId()));

        if (crash)
            std::_Exit (0);

        for (int waited = 0; ! releaseFile.exists() && waited < 20000; waited += 5)
            juce::Thread::sleep (5);

        return 0;
    }

    const TestEnvironment::ChildEntryRegistration childInstanceEntry { "shared-data-instance", runChildInstance };

    /** A child process that holds the block's lock for the given time (ms) once it has
        written the ready file. */
    int runChildLockHolder (const juce::StringArray& arguments)
    {
        Utils::FileLock lock (SharedData::getLockFile());

        if (! lock.enter())
            return 1;

        juce::File (arguments[0]).replaceWithText ("held");
        juce::Thread::sleep (arguments[1].getIntValue());
        juce::File (arguments[2]).replaceWithText (juce::String (juce::Time::currentTimeMillis()));
        lock.exit();
        return 0;
    }

    const TestEnvironment::ChildEntryRegistration childLockHolderEntry { "shared-data-lock-holder", runChildLockHolder };

    /** An instance in another process, started by the test. */
    class ChildInstance
    {
    public:
        explicit ChildInstance (bool crash)
        {
            const auto folder = TestEnvironment::getScratchFolder();
            readyFile = folder.getNonexistentChildFile ("child-ready", ".txt", false);
            releaseFile = folder.getNonexistentChildFile ("child-release", ".txt", false);
            started = process.start (TestEnvironment::childCommandLine ("shared-data-instance",
                                                                        { readyFile.getFullPathName(),
                                                                          releaseFile.getFullPathName(),
                                                                          crash ? "crash" : "stay" }), 0);
        }

        ~ChildInstance()
        {
            end();
            readyFile.deleteFile();
            releaseFile.deleteFile();
        }

        /** Waits until the child has registered; gives its slot number, or -1. */
        int waitForSlot()
        {
            for (int waited = 0; started && ! readyFile.exists() && waited < 10000; waited += 5)
                juce::Thread::sleep (5);

            const auto words = juce::StringArray::fromTokens (readyFile.loadFileAsString(), false);
            processId = (juce::uint32) words[1].getLargeIntValue();
            return words.size() == 2 ? words[0].getIntValue() : -1;
        }

        /** Lets the child end (or waits for a crashed one to be gone); true when it did. */
        bool end()
        {
            releaseFile.replaceWithText ("go");
            return process.waitForProcessToFinish (10000);
        }

        bool started = false;
        juce::uint32 processId = 0;

    private:
        juce::ChildProcess process;
        juce::File readyFile, releaseFile;
    };
}

//==============================================================================
TEST (SharedBlockLayout, MatchesTheFileFormat)
{
    EXPECT_EQ (sizeof (SharedBlock), 528u);
    EXPECT_EQ (offsetof (SharedBlock, liveInstanceCount), 0u);
    EXPECT_EQ (offsetof (SharedBlock, masterSlot), 4u);
    EXPECT_EQ (offsetof (SharedBlock, lastAutoUpdateCheckMs), 8u);
    EXPECT_EQ (sizeof (InstanceSlot), 16u);
    EXPECT_EQ (offsetof (InstanceSlot, lastSeenMs), 0u);
    EXPECT_EQ (offsetof (InstanceSlot, processId), 8u);
    EXPECT_EQ (offsetof (InstanceSlot, padding), 12u);

    for (int slot = 1; slot <= SharedBlock::numSlots; ++slot)
        EXPECT_EQ (offsetof (SharedBlock, slots) + sizeof (InstanceSlot) * (size_t) (slot - 1), (size_t) (16 * slot));
}

TEST (SharedDataNames, FileAndLock)
{
    EXPECT_EQ (SharedData::getSharedFileName(), "KestruneShared.dat");
    EXPECT_EQ (SharedData::getSharedFile().getParentDirectory(), TestEnvironment::getScratchFolder().getChildFile ("run"));
    EXPECT_EQ (SharedData::getLockName(), "KestruneSharedDataLock");
    EXPECT_EQ (SharedData::getLockFile(), TestEnvironment::getScratchFolder().getChildFile ("run").getChildFile ("KestruneSharedDataLock"))
        << "the lock file lies in the user's private folder, beside the block";
}

TEST_F (SharedDataTest, FirstInstanceCreatesTheFileAndTakesSlotOne)
{
    {
        SharedData instance (clock.get());
        ASSERT_TRUE (instance.hasBlock());
        EXPECT_EQ (instance.getSlotNumber(), 1u);

        ASSERT_EQ (sharedFile().getSize(), 528);
        const auto stored = readStoredBlock();
        EXPECT_EQ (stored.liveInstanceCount(), 1u);
        EXPECT_EQ (stored.masterSlot(), 0u);
        EXPECT_EQ (stored.lastAutoUpdateCheckMs(), 0u);
        EXPECT_EQ (stored.lastSeenMs (1), startMs);
        EXPECT_EQ (stored.processId (1), ownProcessId());
        EXPECT_EQ (stored.padding (1), 0u);

        for (int slot = 2; slot <= SharedBlock::numSlots; ++slot)
            EXPECT_EQ (stored.lastSeenMs (slot) + stored.processId (slot) + stored.padding (slot), 0u) << slot;
    }

    EXPECT_FALSE (sharedFile().exists()) << "the last one out deletes the file";
}

TEST_F (SharedDataTest, AnInstanceInAnotherProcessTakesTheNextSlot)
{
    auto first = std::make_unique<SharedData>();
    ASSERT_EQ (first->getSlotNumber(), 1u);

    ChildInstance child (false);
    ASSERT_TRUE (child.started);
    ASSERT_EQ (child.waitForSlot(), 2);
    EXPECT_NE (child.processId, ownProcessId());

    auto stored = readStoredBlock();
    EXPECT_EQ (stored.liveInstanceCount(), 2u);
    EXPECT_EQ (stored.processId (2), child.processId);

    first.reset();
    stored = readStoredBlock();
    EXPECT_EQ (stored.liveInstanceCount(), 1u);
    EXPECT_EQ (stored.processId (1), 0u);
    EXPECT_EQ (stored.lastSeenMs (1), 0u);
    EXPECT_EQ (stored.processId (2), child.processId);

    ASSERT_TRUE (child.end());
    EXPECT_FALSE (sharedFile().exists()) << "the child was the last one out";
}

TEST_F (SharedDataTest, WaitsWhileAnotherProcessHoldsTheLock)
{
    SharedLockHolder holder;
    ASSERT_TRUE (holder.start (400));

    SharedData instance;
    const auto registeredAt = juce::Time::currentTimeMillis();
    EXPECT_EQ (instance.getSlotNumber(), 1u);

    ASSERT_TRUE (holder.finish());
    EXPECT_GE (registeredAt, holder.getReleaseTimeMs()) << "registered while the other process held the lock";
}

TEST_F (SharedDataTest, TheSlotOfAnEndedProcessIsFreed)
{
    ChildInstance child (true);
    ASSERT_EQ (child.waitForSlot(), 1);
    ASSERT_TRUE (child.end());
    ASSERT_EQ (readStoredBlock().processId (1), child.processId) << "a crashed instance leaves its slot";

    SharedData instance;
    EXPECT_EQ (instance.getSlotNumber(), 1u);
    const auto stored = readStoredBlock();
    EXPECT_EQ (stored.liveInstanceCount(), 1u);
    EXPECT_EQ (stored.processId (1), ownProcessId());
}

struct SweepCase
{
    const char* name;
    juce::int64 registeredMsAgo;  ///< negative: registered in the future
    bool kept;
};

static void PrintTo (const SweepCase& c, std::ostream* os) { *os << c.name; }

class SharedDataSweep : public SharedDataTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P (SharedDataSweep, FreesSlotsOlderThanADayEvenWhileTheirProcessRuns)
{
    SharedBlock block {};
    block.liveInstanceCount = 1;
    block.masterSlot = 1;
    block.slots[0].processId = ownProcessId();
    block.slots[0].lastSeenMs = (juce::uint64) ((juce::int64) startMs - GetParam().registeredMsAgo);
    storeBlock (block);

    SharedData instance (clock.get());
    const auto stored = readStoredBlock();

    if (GetParam().kept)
    {
        EXPECT_EQ (instance.getSlotNumber(), 2u);
        EXPECT_EQ (stored.liveInstanceCount(), 2u);
        EXPECT_EQ (stored.masterSlot(), 1u);
    }
    else
    {
        EXPECT_EQ (instance.getSlotNumber(), 1u);
        EXPECT_EQ (stored.liveInstanceCount(), 1u);
        EXPECT_EQ (stored.masterSlot(), 0u) << "a freed master slot is cleared";
        EXPECT_EQ (stored.lastSeenMs (1), startMs);
    }
}

INSTANTIATE_TEST_SUITE_P (SharedData, SharedDataSweep, ::testing::Values (
    SweepCase { "ExactlyADay", (juce::int64) dayMs, true },
    SweepCase { "ADayAndOneMs", (juce::int64) dayMs + 1, false },
    SweepCase { "OneMsInTheFuture", -1, false }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (SharedDataTest, AnOldInstanceDoesNotFreeTheSlotANewerOneTookOver)
{
    auto old = std::make_unique<SharedData> (clock.get());
    clock.now += dayMs + 1;
    SharedData newer (clock.get());
    ASSERT_EQ (newer.getSlotNumber(), 1u) << "the day-old slot was freed and taken again";

    old.reset();
    const auto stored = readStoredBlock();
    EXPECT_EQ (stored.liveInstanceCount(), 1u);
    EXPECT_EQ (stored.processId (1), ownProcessId());
    EXPECT_EQ (stored.lastSeenMs (1), clock.now);
}

TEST_F (SharedDataTest, AutomaticChecksAreSharedAndSixHoursApart)
{
    SharedData first (clock.get());
    SharedData second (clock.get());

    EXPECT_TRUE (first.shouldRunAutomaticCheck());
    EXPECT_EQ (readStoredBlock().lastAutoUpdateCheckMs(), startMs);
    EXPECT_FALSE (second.shouldRunAutomaticCheck()) << "another instance just checked";

    clock.now = startMs + sixHoursMs;
    EXPECT_FALSE (second.shouldRunAutomaticCheck());
    clock.now = startMs + sixHoursMs + 1;
    EXPECT_TRUE (second.shouldRunAutomaticCheck());
    EXPECT_FALSE (first.shouldRunAutomaticCheck());
    EXPECT_EQ (readStoredBlock().lastAutoUpdateCheckMs(), startMs + sixHoursMs + 1);
}

TEST_F (SharedDataTest, ARecordedCheckInTheFutureCountsAsLongAgo)
{
    SharedBlock block {};
    block.lastAutoUpdateCheckMs = startMs + 1000;
    storeBlock (block);

    SharedData instance (clock.get());
    EXPECT_TRUE (instance.shouldRunAutomaticCheck());
    EXPECT_EQ (readStoredBlock().lastAutoUpdateCheckMs(), startMs);
}

//==============================================================================
// A check whose window closed before its result was handled takes its time back.
TEST_F (SharedDataTest, AWithdrawnCheckPutsBackTheTimeBeforeIt)
{
    SharedBlock block {};
    block.lastAutoUpdateCheckMs = startMs - sixHoursMs - 1;
    storeBlock (block);

    SharedData first (clock.get());
    SharedData second (clock.get());
    ASSERT_TRUE (first.shouldRunAutomaticCheck());
    ASSERT_EQ (readStoredBlock().lastAutoUpdateCheckMs(), startMs);

    first.withdrawAutomaticCheck();
    EXPECT_EQ (readStoredBlock().lastAutoUpdateCheckMs(), startMs - sixHoursMs - 1);
    EXPECT_TRUE (second.shouldRunAutomaticCheck()) << "the withdrawn check still throttled the next one";

    first.withdrawAutomaticCheck();
    EXPECT_EQ (readStoredBlock().lastAutoUpdateCheckMs(), startMs) << "a second withdrawal undid another instance's check";
}

TEST_F (SharedDataTest, AWithdrawalKeepsTheCheckAnotherInstanceRecordedSince)
{
    SharedData first (clock.get());
    SharedData second (clock.get());
    ASSERT_TRUE (first.shouldRunAutomaticCheck());

    clock.now += sixHoursMs + 1;
    ASSERT_TRUE (second.shouldRunAutomaticCheck());

    first.withdrawAutomaticCheck();
    EXPECT_EQ (readStoredBlock().lastAutoUpdateCheckMs(), clock.now);
    EXPECT_FALSE (first.shouldRunAutomaticCheck()) << "the other instance's check no longer throttles";
}

TEST_F (SharedDataTest, AWithdrawalWithoutACheckOfItsOwnChangesNothing)
{
    SharedData first (clock.get());
    SharedData second (clock.get());

    second.withdrawAutomaticCheck();   // never asked
    EXPECT_EQ (readStoredBlock().lastAutoUpdateCheckMs(), 0u);

    ASSERT_TRUE (first.shouldRunAutomaticCheck());
    ASSERT_FALSE (second.shouldRunAutomaticCheck());
    second.withdrawAutomaticCheck();   // throttled: it ran no check
    EXPECT_EQ (readStoredBlock().lastAutoUpdateCheckMs(), startMs);

    // A check that had its result stays, also when the same instance is throttled later on.
    clock.now += 1000;
    ASSERT_FALSE (first.shouldRunAutomaticCheck());
    first.withdrawAutomaticCheck();
    EXPECT_EQ (readStoredBlock().lastAutoUpdateCheckMs(), startMs);
}

TEST_F (SharedDataTest, AWithdrawalWithoutABlockTouchesNoFile)
{
    const juce::MemoryBlock shortContent (16, true);
    ASSERT_TRUE (sharedFile().replaceWithData (shortContent.getData(), shortContent.getSize()));

    SharedData instance (clock.get());
    ASSERT_FALSE (instance.hasBlock());
    ASSERT_TRUE (instance.shouldRunAutomaticCheck());
    instance.withdrawAutomaticCheck();
    EXPECT_TRUE (instance.shouldRunAutomaticCheck());

    juce::MemoryBlock bytes;
    ASSERT_TRUE (sharedFile().loadFileAsData (bytes));
    EXPECT_EQ (bytes, shortContent);
}

TEST_F (SharedDataTest, InstancesBeyondThirtyTwoStayUnregisteredButUseTheBlock)
{
    std::vector<std::unique_ptr<SharedData>> instances;

    for (int i = 0; i < SharedBlock::numSlots + 1; ++i)
        instances.push_back (std::make_unique<SharedData> (clock.get()));

    EXPECT_EQ (instances[31]->getSlotNumber(), 32u);
    EXPECT_EQ (instances[32]->getSlotNumber(), 0u);
    EXPECT_TRUE (instances[32]->hasBlock());
    EXPECT_EQ (readStoredBlock().liveInstanceCount(), 32u);

    instances[32].reset();
    EXPECT_EQ (readStoredBlock().liveInstanceCount(), 32u);
    instances.clear();
    EXPECT_FALSE (sharedFile().exists());
}

class SharedDataShortFile : public SharedDataTest, public ::testing::WithParamInterface<int> {};

TEST_P (SharedDataShortFile, LeavesTheInstanceWithoutABlock)
{
    juce::MemoryBlock shortContent ((size_t) GetParam(), true);
    ASSERT_TRUE (sharedFile().replaceWithData (shortContent.getData(), shortContent.getSize()) || GetParam() == 0);
    sharedFile().create();

    {
        SharedData instance (clock.get());
        EXPECT_FALSE (instance.hasBlock());
        EXPECT_EQ (instance.getSlotNumber(), 0u);
        EXPECT_TRUE (instance.shouldRunAutomaticCheck());
        EXPECT_TRUE (instance.shouldRunAutomaticCheck()) << "without a block every check runs";
    }

    EXPECT_EQ (sharedFile().getSize(), (juce::int64) GetParam()) << "a short file is left alone";
}

INSTANTIATE_TEST_SUITE_P (SharedData, SharedDataShortFile, ::testing::Values (0, 16, 527),
                          [] (const auto& info) { return std::to_string (info.param) + "Bytes"; });

//==============================================================================
namespace
{
    /** A child process that tries the block's lock for at most the given time (ms);
        exits with 0 when it got it, 3 when not. */
    int runChildLockTry (const juce::StringArray& arguments)
    {
        Utils::FileLock lock (SharedData::getLockFile(), arguments[0].getIntValue());

        if (! lock.enter())
            return 3;

        lock.exit();
        return 0;
    }

    const TestEnvironment::ChildEntryRegistration childLockTryEntry { "shared-data-lock-try", runChildLockTry };

    bool anotherProcessGetsTheLock (int waitMs)
    {
        juce::ChildProcess process;

        if (! process.start (TestEnvironment::childCommandLine ("shared-data-lock-try", { juce::String (waitMs) }), 0)
            || ! process.waitForProcessToFinish (20000))
            return false;

        return process.getExitCode() == 0;
    }

    /** Removes whatever a test put at a path when the test ends, however it ends. */
    struct RemovedAtEnd
    {
        ~RemovedAtEnd()                             { ::unlink (path.getFullPathName().toRawUTF8()); path.deleteRecursively(); }
        juce::File path;
    };
}

TEST_F (SharedDataTest, TwoInstancesOnTwoThreadsTakeTurnsAtTheLock)
{
    SharedData first (clock.get());
    ASSERT_EQ (first.getSlotNumber(), 1u);
    ASSERT_TRUE (first.getLock().enter());

    std::atomic<bool> released { false }, constructed { false }, constructedAfterTheRelease { false };
    std::unique_ptr<SharedData> second;

    std::thread other ([&]
    {
        second = std::make_unique<SharedData> (clock.get());
        constructedAfterTheRelease = released.load();
        constructed = true;
    });

    juce::Thread::sleep (100);
    EXPECT_FALSE (constructed.load()) << "the second instance went ahead while the first held the lock";

    released = true;
    first.getLock().exit();
    other.join();

    EXPECT_TRUE (constructedAfterTheRelease.load());
    EXPECT_EQ (second->getSlotNumber(), 2u);
    EXPECT_EQ (readStoredBlock().liveInstanceCount(), 2u);
}

TEST_F (SharedDataTest, AnInstanceRefusedTheLockLeavesTheHoldersHoldInPlace)
{
    SharedData holder (clock.get());
    ASSERT_TRUE (holder.getLock().enter());

    auto refusedHadABlock = true;
    std::thread ([&]
    {
        SharedData refused (clock.get());
        refusedHadABlock = refused.hasBlock();
    }).join();

    EXPECT_FALSE (refusedHadABlock) << "an instance used the block while another held the lock";
    EXPECT_FALSE (anotherProcessGetsTheLock (50)) << "the refused instance's end released the holder's hold";

    holder.getLock().exit();
    EXPECT_TRUE (anotherProcessGetsTheLock (5000));
    EXPECT_EQ (readStoredBlock().liveInstanceCount(), 1u);
}

TEST_F (SharedDataTest, ALockFileOfAnotherAccountIsNotTaken)
{
    const RemovedAtEnd planted { SharedData::getLockFile() };
    ASSERT_TRUE (planted.path.replaceWithText ({}));
    ASSERT_EQ (::chown (planted.path.getFullPathName().toRawUTF8(), 54321, 54321), 0);

    SharedData instance (clock.get());
    EXPECT_FALSE (instance.getLock().enter()) << "a lock that could not be opened counted as taken";
    EXPECT_FALSE (instance.hasBlock());
    EXPECT_TRUE (instance.shouldRunAutomaticCheck());
    EXPECT_FALSE (sharedFile().exists()) << "the block was made without the lock";
}

TEST_F (SharedDataTest, AStaleMappingLeavesTheNewerFileAlone)
{
    auto old = std::make_unique<SharedData> (clock.get());
    clock.now += dayMs + 1;

    {
        SharedData sweeper (clock.get()); // frees the day-old slot, then leaves as the last one
    }

    ASSERT_FALSE (sharedFile().exists());
    SharedData newer (clock.get());
    ASSERT_EQ (newer.getSlotNumber(), 1u);

    old.reset();
    ASSERT_TRUE (sharedFile().exists()) << "an instance deleted a file it had never mapped";
    const auto stored = readStoredBlock();
    EXPECT_EQ (stored.liveInstanceCount(), 1u);
    EXPECT_EQ (stored.processId (1), ownProcessId());
    EXPECT_EQ (stored.lastSeenMs (1), clock.now);
}

class SharedDataCutShort : public SharedDataTest, public ::testing::WithParamInterface<int> {};

TEST_P (SharedDataCutShort, WhileMappedLeavesTheInstanceWithoutABlock)
{
    {
        SharedData instance (clock.get());
        ASSERT_TRUE (instance.hasBlock());
        ASSERT_EQ (::truncate (sharedFile().getFullPathName().toRawUTF8(), GetParam()), 0);

        EXPECT_TRUE (instance.shouldRunAutomaticCheck());
        EXPECT_FALSE (instance.hasBlock());
        EXPECT_TRUE (instance.shouldRunAutomaticCheck());
    }

    EXPECT_EQ (sharedFile().getSize(), (juce::int64) GetParam()) << "a short file is left alone";
}

INSTANTIATE_TEST_SUITE_P (SharedData, SharedDataCutShort, ::testing::Values (0, 527),
                          [] (const auto& info) { return std::to_string (info.param) + "Bytes"; });

struct PlantedBlockFile
{
    const char* name;
    /** Puts something at the block's path; gives the file whose bytes must stay as they are. */
    std::function<juce::File (const juce::File& blockPath, const juce::File& otherFile)> plant;
};

static void PrintTo (const PlantedBlockFile& c, std::ostream* os) { *os << c.name; }

class SharedDataPlanted : public SharedDataTest, public ::testing::WithParamInterface<PlantedBlockFile> {};

TEST_P (SharedDataPlanted, RunsWithoutTheBlockAndWritesNothing)
{
    const RemovedAtEnd other { TestEnvironment::getScratchFolder().getChildFile ("someone-elses.dat") };
    const SharedBlock zeros {};
    ASSERT_TRUE (other.path.replaceWithData (&zeros, sizeof (zeros)));
    const auto untouched = GetParam().plant (sharedFile(), other.path);

    {
        SharedData instance (clock.get());
        EXPECT_FALSE (instance.hasBlock());
        EXPECT_EQ (instance.getSlotNumber(), 0u);
    }

    juce::MemoryBlock bytes;
    ASSERT_TRUE (untouched.loadFileAsData (bytes));
    EXPECT_EQ (bytes, juce::MemoryBlock (&zeros, sizeof (zeros))) << "slot data went into a file that is not the user's block";
}

INSTANTIATE_TEST_SUITE_P (SharedData, SharedDataPlanted, ::testing::Values (
    PlantedBlockFile { "ALinkToAnotherFile", [] (const juce::File& blockPath, const juce::File& otherFile)
    {
        EXPECT_EQ (::symlink (otherFile.getFullPathName().toRawUTF8(), blockPath.getFullPathName().toRawUTF8()), 0);
        return otherFile;
    } },
    PlantedBlockFile { "AnotherAccountsFile", [] (const juce::File& blockPath, const juce::File& otherFile)
    {
        EXPECT_TRUE (otherFile.copyFileTo (blockPath));
        EXPECT_EQ (::chown (blockPath.getFullPathName().toRawUTF8(), 54321, 54321), 0);
        return blockPath;
    } }),
    [] (const auto& info) { return std::string (info.param.name); });
