/*
 * Checks that a lock kept through a file shuts out other threads, other objects of the same
 * process and other processes. The other processes enter through the child entries registered here
 * and answer by exit code, or by a ready file when they have to stay alive. The fixture gives each
 * test a lock path of its own and owns the long-lived keeper process, so that a test cut short
 * still gets it ended. Refusals are timed with `millisecondsToGiveUp`, and the last tests plant
 * things at the lock path that must not be taken.
 */
#include "platform/FileLock.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
    // The exit codes by which a child answers. `anotherProcessGetsIt` fails the test on any other
    // code, so a child that ended in some other way is not read as a refusal.
    constexpr int gotTheLock = 0;
    constexpr int didNotGetTheLock = 3;

    /** Another process that tries the lock file for at most the given time (ms). */
    int runLockTry (const juce::StringArray& arguments)
    {
        // The arguments arrive as text: the lock file's full path, then the wait, so "50" becomes
        // 50 ms.
        Utils::FileLock lock (juce::File (arguments[0]), arguments[1].getIntValue());

        if (! lock.enter())
            return didNotGetTheLock;

        lock.exit();
        return gotTheLock;
    }

    // Registered during static initialisation, before any test runs. The name must match the one
    // passed to `childCommandLine`.
    const TestEnvironment::ChildEntryRegistration lockTryEntry { "file-lock-try", runLockTry };

    /** Another process that takes the lock file, writes the ready file and then keeps the
        lock until it is killed, as a host hung inside it would. */
    int runLockKeeper (const juce::StringArray& arguments)
    {
        Utils::FileLock lock (juce::File (arguments[0]), 20000);

        // Leaving without the ready file is how `startKeeper` learns of the failure: the process
        // has ended and the file is missing.
        if (! lock.enter())
            return didNotGetTheLock;

        // Written only once the lock is held, so the file's existence proves the hold. Written
        // earlier, it would let the test go on too soon.
        juce::File (arguments[1]).replaceWithText ("held");

        // 1200 sleeps of 100 ms: a keeper that nobody kills ends by itself after about two
        // minutes.
        for (int waited = 0; waited < 120000; waited += 100)
            juce::Thread::sleep (100);

        lock.exit();
        return gotTheLock;
    }

    const TestEnvironment::ChildEntryRegistration lockKeeperEntry { "file-lock-keep", runLockKeeper };

    double millisecondsSince (double startMs)
    {
        return juce::Time::getMillisecondCounterHiRes() - startMs;
    }

    /** How long an enter of the lock takes to give up; -1 when it took the lock. */
    double millisecondsToGiveUp (Utils::FileLock& lock)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();

        // A lock that was taken is let go of at once, so measuring leaves no hold behind. The
        // result is -1 even if the take came after some waiting.
        if (lock.enter())
        {
            lock.exit();
            return -1.0;
        }

        return millisecondsSince (start);
    }

    class FileLockTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            folder = TestEnvironment::getScratchFolder().getNonexistentChildFile ("locks", {}, false);
            ASSERT_TRUE (folder.createDirectory().wasOk());
            // A lock file of its own for every test: the process remembers each lock
            // file's waits that ran out.
            static int testsSoFar = 0;
            // GoogleTest builds a new fixture object for each test, so the count is static:
            // TestLock1, then TestLock2. The folder's name may come back after its deletion, the
            // file's does not.
            lockFile = folder.getChildFile ("TestLock" + juce::String (++testsSoFar));
        }

        void TearDown() override
        {
            // Still running when a test failed between `startKeeper` and `letGo`. It has to go
            // before the folder that holds its lock file.
            if (keeper.isRunning())
                letGo();

            folder.deleteRecursively();
        }

        /** Whether another process gets the lock within the given time. */
        bool anotherProcessGetsIt (int waitMs) const
        {
            juce::ChildProcess process;

            // The 0 asks for no output streams; the exit code is the whole answer.
            if (! process.start (TestEnvironment::childCommandLine ("file-lock-try",
                                                                    { lockFile.getFullPathName(), juce::String (waitMs) }), 0))
                return false;

            // Far longer than the waits passed in here (at most 5000 ms), so running out means
            // that the child hangs.
            EXPECT_TRUE (process.waitForProcessToFinish (20000));
            const auto exitCode = (int) process.getExitCode();
            EXPECT_TRUE (exitCode == gotTheLock || exitCode == didNotGetTheLock) << exitCode;
            return exitCode == gotTheLock;
        }

        /** Starts another process that keeps the lock until `letGo`; false when it never took it. */
        bool startKeeper()
        {
            const auto readyFile = folder.getChildFile ("keeper-ready");

            if (! keeper.start (TestEnvironment::childCommandLine ("file-lock-keep",
                                                                   { lockFile.getFullPathName(), readyFile.getFullPathName() }), 0))
                return false;

            // Ends at the first of three events: the file appears, the keeper ends, or about 10 s
            // of sleeps have passed.
            for (int waited = 0; ! readyFile.exists() && keeper.isRunning() && waited < 10000; waited += 5)
                juce::Thread::sleep (5);

            return readyFile.exists();
        }

        /** Ends the keeper and waits until it is gone, and with it its hold. */
        bool letGo()
        {
            // A killed keeper never reaches its own `lock.exit()`, so the hold has to end with the
            // process. The wait matters because a kill does not take effect at once.
            keeper.kill();
            return keeper.waitForProcessToFinish (10000);
        }

        juce::File folder, lockFile;
        juce::ChildProcess keeper;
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
            // `released` is set before `first.exit()`, so a proper take reads true here; false
            // means that the second object got in early.
            secondSawTheRelease = released.load();
            secondHolds = true;
            second.exit();
        }
    });

    // Gives the other thread time to reach `enter`. A wrong take later than this still shows in
    // `secondSawTheRelease`.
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
    // Still running after 200 ms means that it has neither taken the lock nor given up.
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
        // The inner scope destroys this object before the next check: what its end does after a
        // failed `enter` is the point of the test.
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
    // Two enters need two exits: the lock must stay held after the first exit and be free after
    // the second.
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

    // A second: half a second's lateness on a busy machine passes, a doubled wait does not.
    Utils::FileLock waiter (lockFile, 1000);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_FALSE (waiter.enter());
    const auto waitedMs = millisecondsSince (start);
    // One millisecond under the maximum leaves room for rounding between clocks.
    EXPECT_GE (waitedMs, 999.0) << "gave up before its maximum wait";
    EXPECT_LE (waitedMs, 1500.0) << "waited far beyond its maximum wait";

    holder.exit();
    EXPECT_TRUE (waiter.enter()) << "a refused object can still take the lock later";
    waiter.exit();
}

TEST_F (FileLockTest, AfterAWaitRunsOutTheProcessTriesOnlyBrieflyUntilItSeesTheLockFree)
{
    // The hold is in another process and lasts through every wait up to `letGo`.
    ASSERT_TRUE (startKeeper());

    Utils::FileLock first (lockFile, 1000);
    EXPECT_GE (millisecondsToGiveUp (first), 999.0) << "the first wait for a busy lock is the full one";

    // Every object of the process knows it, on any thread.
    double otherObjectGaveUpAfterMs = 0.0;
    std::thread other ([&]
    {
        Utils::FileLock second (lockFile, 1000);
        otherObjectGaveUpAfterMs = millisecondsToGiveUp (second);
    });
    other.join();

    // -1 would pass the upper limit too, so the take is ruled out first.
    EXPECT_GE (otherObjectGaveUpAfterMs, 0.0) << "another object took the lock that the keeper holds";
    EXPECT_LT (otherObjectGaveUpAfterMs, 300.0) << "another object waited again for the lock held for good";
    const auto sameObjectGaveUpAfterMs = millisecondsToGiveUp (first);
    EXPECT_GE (sameObjectGaveUpAfterMs, 0.0);
    EXPECT_LT (sameObjectGaveUpAfterMs, 300.0) << "the object waited again for the lock held for good";

    ASSERT_TRUE (letGo());
    EXPECT_EQ (millisecondsToGiveUp (first), -1.0) << "the lock, free again, was not taken";

    // Seen free, a busy lock is waited for again, by every object.
    Utils::FileLock waiter (lockFile, 1000);
    {
        Utils::FileLock holder (lockFile);
        ASSERT_TRUE (holder.enter());
        // This wait runs out as well and so marks the lock as busy again, which the last part of
        // the test starts from.
        EXPECT_GE (millisecondsToGiveUp (waiter), 999.0) << "the normal wait did not come back";
        holder.exit();
    }

    // A take clears what the last run-out wait marked: a lock held briefly is waited for.
    std::atomic<bool> held { false };
    std::thread briefHolder ([&]
    {
        Utils::FileLock holder (lockFile);

        if (holder.enter())
        {
            // Set after the take, so the waiter cannot reach the lock first.
            held = true;
            // 200 ms is well within the waiter's 1000 ms, so it must end up with the lock and
            // report -1.
            juce::Thread::sleep (200);
            holder.exit();
        }
    });

    for (int waited = 0; ! held.load() && waited < 10000; waited += 1)
        juce::Thread::sleep (1);

    EXPECT_TRUE (held.load());
    EXPECT_EQ (millisecondsToGiveUp (waiter), -1.0) << "a lock let go of within the maximum wait was not waited for";
    briefHolder.join();
}

//==============================================================================
struct PlantedLockFile
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // Puts something at the lock's path before any lock object uses it. `victim` is a file whose
    // text must survive.
    std::function<void (const juce::File& lockFile, const juce::File& victim)> plant;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the object's
// bytes.
static void PrintTo (const PlantedLockFile& c, std::ostream* os) { *os << c.name; }

class FileLockPlanted : public FileLockTest, public ::testing::WithParamInterface<PlantedLockFile> {};

TEST_P (FileLockPlanted, IsNeverTaken)
{
    const auto victim = folder.getChildFile ("victim");
    ASSERT_TRUE (victim.replaceWithText ("untouched"));
    GetParam().plant (lockFile, victim);

    Utils::FileLock lock (lockFile, 50);
    EXPECT_FALSE (lock.enter()) << "a lock file that is not the user's own regular file was taken";
    // Shows a write or truncation that went through the link to the file behind it.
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
        // The link sits at the lock's path and points to the victim. The target is the user's own
        // regular file, so only the link itself can be the reason for the refusal.
        ASSERT_EQ (::symlink (victim.getFullPathName().toRawUTF8(), lockFile.getFullPathName().toRawUTF8()), 0);
    } },
    PlantedLockFile { "AFolder", [] (const juce::File& lockFile, const juce::File&)
    {
        ASSERT_TRUE (lockFile.createDirectory().wasOk());
    } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (FileLockWithoutAFile, IsNeverTaken)
{
    // A `File` made from `{}` has no path, so there is nothing to lock and `enter` must report
    // failure.
    Utils::FileLock lock ({}, 50);
    EXPECT_FALSE (lock.enter());
}
