#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

namespace Utils
{
    /** An exclusive lock that the current user's processes share through one lock file.

        Every lock object holds the file lock through its own open file, so two objects in
        one process (two plug-in instances on two threads) exclude each other just as two
        processes do, and one of them letting go leaves the other's hold in place. An
        object is re-entrant on the thread that holds it.

        Waiting is bounded: `enter` gives up after the object's maximum wait, so that no
        host thread hangs behind a slow or stuck holder. Once a wait has run out, the whole
        process takes the lock file for stuck: every lock object of the process on that
        path then tries for a few milliseconds only, until one of them finds the lock free
        and takes it; from then on they wait their maximum again. A host that makes many
        instances while another process keeps the lock for good (hung, or stopped in a
        debugger) so pays the maximum wait once, not in every step of every instance. A
        wait during which another object of the process took the lock marks nothing: the
        lock was free meanwhile.

        A lock file that cannot be opened, or that is not a regular file of the current
        user's (a symbolic link, a folder, another account's file), is never taken: `enter`
        then answers false.

        The lock file is created when missing and never deleted; it belongs in a folder
        that only the user can write to. */
    class FileLock
    {
    public:
        /** How long `enter` waits for another holder by default, in milliseconds. */
        static constexpr int defaultMaximumWaitMs = 1000;

        explicit FileLock (const juce::File& lockFile, int maximumWaitMs = defaultMaximumWaitMs);

        /** Lets go of a hold that is still taken. */
        ~FileLock();

        /** Waits at most the maximum wait for the lock (only a few milliseconds while the
            process takes it for stuck); true when it is now held by the calling thread.
            Every successful enter is paired with one `exit`. */
        bool enter();

        /** Ends one successful `enter` of the calling thread; the last one releases the file. */
        void exit();

        const juce::File& getLockFile() const noexcept  { return lockFile; }
        int getMaximumWaitMs() const noexcept           { return maximumWaitMs; }

        /** Enters the lock for its own lifetime; `isHeld` tells whether that worked. */
        class ScopedHold
        {
        public:
            explicit ScopedHold (FileLock& lockToHold) : lock (lockToHold), held (lock.enter()) {}
            ~ScopedHold()                               { if (held) lock.exit(); }

            bool isHeld() const noexcept                { return held; }

        private:
            FileLock& lock;
            const bool held;

            JUCE_DECLARE_NON_COPYABLE (ScopedHold)
        };

    private:
        /** What the process knows of one lock file, shared by all its objects on that file. */
        class Sightings;

        enum class Outcome { taken, ranOut, refused };

        Outcome lockFileUntil (double deadlineMs);
        void unlockFile();

        const juce::File lockFile;
        const int maximumWaitMs;
        Sightings& sightings;

        std::recursive_timed_mutex holderThread; ///< keeps this object's users on other threads waiting
        int holdCount = 0;                       ///< nesting depth of the holding thread
        juce::int64 fileHandle = -1;             ///< the open lock file while held (a descriptor or a HANDLE)

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileLock)
    };
}
