#include "platform/FileLock.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
    constexpr int gotTheLock = 0;
    constexpr int didNotGetTheLock = 3;

    /** Another process that tries the lock file for at most the given time (ms). */
    int runLockTry (const juce::StringArray& arguments)
    {
        Utils::FileLock lock (juce::File (arguments[0]), arguments[1].getIntValue());

        if (! lock.enter())
            return didNotGetTheLock;

        lock.exit();
        return gotTheLock;
    }

    const TestEnvironment::ChildEntryRegistration lockTryEntry { "file-lock-try", runLockTry };

    class FileLockTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            folder = TestEnvironment::getScratchFolder().getNonexistentChildFile ("locks", {}, false);
            ASSERT_TRUE (folder.createDirectory().wasOk());
            lockFile = folder.getChildFile ("TestLock");
        }

        void TearDown() override { folder.deleteRecursively(); }

        /** Whether another process gets the lock within the given time. */
        bool anotherProcessGetsIt (int waitMs) const
        {
            juce::ChildProcess process;

            if (! process.start (TestEnvironment::childCommandLine ("file-lock-try",
                                                                    { lockFile.getFullPathName(), juce::String (waitMs) }), 0))
                return false;

            EXPECT_TRUE (process.waitForProcessToFinish (20000));
            const auto exitCode = (int) process.getExitCode();
            EXPECT_TRUE (exitCode == gotTheLock || exitCode == didNotGetTheLock) << exitCode;
            return exitCode == gotTheLock;
        }

        juce::File folder, lockFile;
    };
}

//==============================================================================
TEST_F (FileLockTest, TwoObjectsOnTwoThreadsTakeTurns)
{
    Utils::FileLock first (lockFile);
    ASSERT_TRUE (first.enter());

    std::atomic<bool> released { false }, secondHolds { false }, secondSawTheRelease { false };

    std::thread other ([&]
    {
        Utils::FileLock second (lockFile, 20000);

        if (second.enter())
        {
            secondSawTheRelease = released.load();
            secondHolds = true;
            second.exit();
        }
    });

    juce::Thread::sleep (150);
    EXPECT_FALSE (secondHolds.load()) << "the second object took the lock while the first held it";

    released = true;
    first.exit();
    other.join();

    EXPECT_TRUE (secondHolds.load()) << "the second object never got the lock";
    EXPECT_TRUE (secondSawTheRelease.load()) << "the second object got the lock before the first let go";
}

TEST_F (FileLockTest, AnotherProcessWaitsForTheHolder)
{
    Utils::FileLock holder (lockFile);
    ASSERT_TRUE (holder.enter());

    juce::ChildProcess process;
    ASSERT_TRUE (process.start (TestEnvironment::childCommandLine ("file-lock-try", { lockFile.getFullPathName(), "20000" }), 0));

    juce::Thread::sleep (200);
    EXPECT_TRUE (process.isRunning()) << "the other process did not wait";

    holder.exit();
    ASSERT_TRUE (process.waitForProcessToFinish (20000));
    EXPECT_EQ ((int) process.getExitCode(), gotTheLock);
}

TEST_F (FileLockTest, OneObjectLettingGoLeavesTheOthersHold)
{
    Utils::FileLock holder (lockFile);
    ASSERT_TRUE (holder.enter());

    {
        Utils::FileLock refused (lockFile, 50);
        EXPECT_FALSE (refused.enter()) << "a second object in the same process got the held lock";
    }

    EXPECT_FALSE (anotherProcessGetsIt (50)) << "the second object's end released the first one's hold";

    holder.exit();
    EXPECT_TRUE (anotherProcessGetsIt (5000));
}

TEST_F (FileLockTest, IsReEntrantOnTheHoldingThread)
{
    Utils::FileLock lock (lockFile, 50);
    ASSERT_TRUE (lock.enter());
    ASSERT_TRUE (lock.enter());

    lock.exit();
    EXPECT_FALSE (anotherProcessGetsIt (50)) << "the inner exit released the outer hold";

    lock.exit();
    EXPECT_TRUE (anotherProcessGetsIt (5000));
}

TEST_F (FileLockTest, GivesUpAfterItsMaximumWait)
{
    Utils::FileLock holder (lockFile);
    ASSERT_TRUE (holder.enter());

    Utils::FileLock waiter (lockFile, 300);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_FALSE (waiter.enter());
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - start, 299.0) << "gave up before its maximum wait";

    holder.exit();
    EXPECT_TRUE (waiter.enter()) << "a refused object can still take the lock later";
    waiter.exit();
}

//==============================================================================
struct PlantedLockFile
{
    const char* name;
    std::function<void (const juce::File& lockFile, const juce::File& victim)> plant;
};

static void PrintTo (const PlantedLockFile& c, std::ostream* os) { *os << c.name; }

class FileLockPlanted : public FileLockTest, public ::testing::WithParamInterface<PlantedLockFile> {};

TEST_P (FileLockPlanted, IsNeverTaken)
{
    const auto victim = folder.getChildFile ("victim");
    ASSERT_TRUE (victim.replaceWithText ("untouched"));
    GetParam().plant (lockFile, victim);

    Utils::FileLock lock (lockFile, 50);
    EXPECT_FALSE (lock.enter()) << "a lock file that is not the user's own regular file was taken";
    EXPECT_EQ (victim.loadFileAsString(), "untouched");
}

INSTANTIATE_TEST_SUITE_P (FileLock, FileLockPlanted, ::testing::Values (
    PlantedLockFile { "AnotherAccountsFile", [] (const juce::File& lockFile, const juce::File&)
    {
        // What another account could leave in a shared folder: a file this user cannot
        // open or does not own (the tests run as root, who can open anything).
        ASSERT_TRUE (lockFile.replaceWithText ({}));
        ASSERT_EQ (::chmod (lockFile.getFullPathName().toRawUTF8(), S_IRUSR | S_IWUSR), 0);
        ASSERT_EQ (::chown (lockFile.getFullPathName().toRawUTF8(), 54321, 54321), 0);
    } },
    PlantedLockFile { "ALinkToAFileOfTheUsers", [] (const juce::File& lockFile, const juce::File& victim)
    {
        ASSERT_EQ (::symlink (victim.getFullPathName().toRawUTF8(), lockFile.getFullPathName().toRawUTF8()), 0);
    } },
    PlantedLockFile { "AFolder", [] (const juce::File& lockFile, const juce::File&)
    {
        ASSERT_TRUE (lockFile.createDirectory().wasOk());
    } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (FileLockWithoutAFile, IsNeverTaken)
{
    Utils::FileLock lock ({}, 50);
    EXPECT_FALSE (lock.enter());
}
