#pragma once

#include "data/SharedData.h"
#include "support/TestEnvironment.h"

/** Another process that holds the shared block's lock for a while: the
    "shared-data-lock-holder" child entry of the shared-block tests. */
class SharedLockHolder
{
public:
    ~SharedLockHolder()
    {
        stop();
        readyFile.deleteFile();
        releaseFile.deleteFile();
    }

    /** Starts the holder and waits until it holds the lock; false when it never did. */
    bool start (int holdMilliseconds)
    {
        // Taken once first, so that the process has seen the lock free: a wait that ran
        // out in an earlier test of this process shortens no wait of this one.
        {
            Utils::FileLock lock (SharedData::getLockFile());

            if (lock.enter())
                lock.exit();
        }

        readyFile = TestEnvironment::getScratchFolder().getNonexistentChildFile ("lock-held", ".txt", false);
        releaseFile = TestEnvironment::getScratchFolder().getNonexistentChildFile ("lock-released", ".txt", false);

        if (! process.start (TestEnvironment::childCommandLine ("shared-data-lock-holder",
                                                                { readyFile.getFullPathName(), juce::String (holdMilliseconds),
                                                                  releaseFile.getFullPathName() }),
                             0))
            return false;

        for (int waited = 0; ! readyFile.exists() && waited < 10000; waited += 5)
            juce::Thread::sleep (5);

        return readyFile.exists();
    }

    /** Ends the holder at once, if it still runs, and waits until it is gone: then the
        lock is no longer held. */
    void stop()
    {
        if (process.isRunning())
            process.kill();

        process.waitForProcessToFinish (10000);
    }

    /** Waits for the holder to let go and end; true when it ended well. */
    bool finish()
    {
        return process.waitForProcessToFinish (10000) && process.getExitCode() == 0;
    }

    /** After finish(): the time (juce::Time::currentTimeMillis) just before the holder let
        go, so that a test can tell work done after it from work done while it held the lock.
    */
    juce::int64 getReleaseTimeMs() const
    {
        return releaseFile.loadFileAsString().getLargeIntValue();
    }

private:
    juce::ChildProcess process;
    juce::File readyFile, releaseFile;
};
