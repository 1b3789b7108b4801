#pragma once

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
    }

    /** Starts the holder and waits until it holds the lock; false when it never did. */
    bool start (int holdMilliseconds)
    {
        readyFile = TestEnvironment::getScratchFolder().getNonexistentChildFile ("lock-held", ".txt", false);

        if (! process.start (TestEnvironment::childCommandLine ("shared-data-lock-holder",
                                                                { readyFile.getFullPathName(), juce::String (holdMilliseconds) }),
                             0))
            return false;

        for (int waited = 0; ! readyFile.exists() && waited < 10000; waited += 5)
            juce::Thread::sleep (5);

        return readyFile.exists();
    }

    /** Ends the holder at once, if it still runs. */
    void stop()
    {
        if (process.isRunning())
            process.kill();
    }

    /** Waits for the holder to let go and end; true when it ended well. */
    bool finish()
    {
        return process.waitForProcessToFinish (10000) && process.getExitCode() == 0;
    }

private:
    juce::ChildProcess process;
    juce::File readyFile;
};
