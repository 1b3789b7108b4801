#include "FileLock.h"

#include <chrono>
#include <map>

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/file.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
    /** Between two tries for a file lock that someone else holds. Holders keep the lock
        only for one small file operation, so a short pause wastes little. */
    constexpr int retryPauseMs = 2;

    /** How long an enter tries while the process takes the lock for stuck: enough for a
        few tries, and for a holder that has come back to finish a small file operation. */
    constexpr int briefWaitMs = 10;

    double nowMs()
    {
        return juce::Time::getMillisecondCounterHiRes();
    }

   #if JUCE_WINDOWS
    constexpr juce::int64 noHandle = -1;

    juce::int64 openLockFile (const juce::File& file)
    {
        // A reparse point (a link) is opened as itself, not followed, and then refused.
        const auto handle = ::CreateFileW (file.getFullPathName().toWideCharPointer(),
                                           GENERIC_READ | GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_ALWAYS,
                                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                           nullptr);

        if (handle == INVALID_HANDLE_VALUE)
            return noHandle;

        BY_HANDLE_FILE_INFORMATION info {};

        if (::GetFileType (handle) != FILE_TYPE_DISK
            || ! ::GetFileInformationByHandle (handle, &info)
            || (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0)
        {
            ::CloseHandle (handle);
            return noHandle;
        }

        return (juce::int64) (juce::pointer_sized_int) handle;
    }

    enum class Attempt { locked, busy, failed };

    Attempt tryLock (juce::int64 file)
    {
        OVERLAPPED start {};

        if (::LockFileEx ((HANDLE) (juce::pointer_sized_int) file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY,
                          0, 1, 0, &start))
            return Attempt::locked;

        return ::GetLastError() == ERROR_LOCK_VIOLATION ? Attempt::busy : Attempt::failed;
    }

    void closeLockFile (juce::int64 file)
    {
        OVERLAPPED start {};
        const auto handle = (HANDLE) (juce::pointer_sized_int) file;
        ::UnlockFileEx (handle, 0, 1, 0, &start);
        ::CloseHandle (handle);
    }
   #else
    constexpr juce::int64 noHandle = -1;

    juce::int64 openLockFile (const juce::File& file)
    {
        // O_NOFOLLOW: a link planted at the path is refused rather than followed.
        const auto descriptor = ::open (file.getFullPathName().toRawUTF8(),
                                        O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                                        S_IRUSR | S_IWUSR);

        if (descriptor < 0)
            return noHandle;

        struct stat info {};

        if (::fstat (descriptor, &info) != 0 || ! S_ISREG (info.st_mode) || info.st_uid != ::geteuid())
        {
            ::close (descriptor);
            return noHandle;
        }

        return descriptor;
    }

    enum class Attempt { locked, busy, failed };

    Attempt tryLock (juce::int64 file)
    {
        // flock, unlike fcntl record locks, belongs to the open file rather than to the
        // process: another object's descriptor in this very process is kept out too, and
        // closing one descriptor does not drop a hold taken through another.
        if (::flock ((int) file, LOCK_EX | LOCK_NB) == 0)
            return Attempt::locked;

        return errno == EWOULDBLOCK || errno == EINTR ? Attempt::busy : Attempt::failed;
    }

    void closeLockFile (juce::int64 file)
    {
        ::flock ((int) file, LOCK_UN);
        ::close ((int) file);
    }
   #endif
}

namespace Utils
{
/** Whether a wait for the lock file has run out since one of the process's objects last
    took it. The takes are counted, so that a wait can tell whether the lock was taken,
    and so seen free, while it waited. */
class FileLock::Sightings
{
public:
    struct Look
    {
        juce::uint64 takes;
        bool stuck;
    };

    /** The record of the lock file, one for all objects of the process on that file. */
    static Sightings& of (const juce::File& lockFile)
    {
        // Never erased, so that every object's reference stays valid; a process uses
        // only a few lock files.
        static std::mutex registryMutex;
        static std::map<juce::String, Sightings> registry;

        const std::scoped_lock hold (registryMutex);
        return registry[lockFile.getFullPathName()];
    }

    Look look() const
    {
        const std::scoped_lock hold (mutex);
        return { takes, stuck };
    }

    void noteTaken()
    {
        const std::scoped_lock hold (mutex);
        ++takes;
        stuck = false;
    }

    /** A wait that began when `takesBefore` takes had been counted has run out. */
    void noteWaitRanOut (juce::uint64 takesBefore)
    {
        const std::scoped_lock hold (mutex);

        if (takes == takesBefore)
            stuck = true;
    }

private:
    mutable std::mutex mutex;
    juce::uint64 takes = 0;
    bool stuck = false;
};

//==============================================================================
FileLock::FileLock (const juce::File& fileToLock, int maximumWait)
    : lockFile (fileToLock),
      maximumWaitMs (juce::jmax (0, maximumWait)),
      sightings (Sightings::of (fileToLock))
{
}

FileLock::~FileLock()
{
    // Every hold should have ended; a leftover one is released rather than leaked.
    jassert (holdCount == 0);

    if (fileHandle != noHandle)
        unlockFile();
}

bool FileLock::enter()
{
    const auto seen = sightings.look();
    const auto waitMs = seen.stuck ? juce::jmin (maximumWaitMs, briefWaitMs) : maximumWaitMs;
    const auto deadline = nowMs() + waitMs;

    // Another thread of this object keeps this one out only while it waits for the file
    // (briefly too while the file is taken for stuck) or holds it: this wait stays full.
    if (! holderThread.try_lock_for (std::chrono::milliseconds (maximumWaitMs)))
        return false;

    if (holdCount > 0)
    {
        ++holdCount;
        return true;
    }

    const auto outcome = lockFileUntil (deadline);

    if (outcome == Outcome::taken)
    {
        sightings.noteTaken();
        ++holdCount;
        return true;
    }

    if (outcome == Outcome::ranOut)
        sightings.noteWaitRanOut (seen.takes);

    holderThread.unlock();
    return false;
}

void FileLock::exit()
{
    jassert (holdCount > 0);

    if (holdCount <= 0)
        return;

    if (--holdCount == 0)
        unlockFile();

    holderThread.unlock();
}

FileLock::Outcome FileLock::lockFileUntil (double deadlineMs)
{
    if (lockFile.getFullPathName().isEmpty())
        return Outcome::refused;

    const auto file = openLockFile (lockFile);

    if (file == noHandle)
        return Outcome::refused;

    for (;;)
    {
        const auto attempt = tryLock (file);

        if (attempt == Attempt::locked)
        {
            fileHandle = file;
            return Outcome::taken;
        }

        if (attempt == Attempt::failed)
        {
            closeLockFile (file);
            return Outcome::refused;
        }

        const auto remaining = deadlineMs - nowMs();

        if (remaining <= 0)
        {
            closeLockFile (file);
            return Outcome::ranOut;
        }

        juce::Thread::sleep (juce::jmin (retryPauseMs, juce::roundToInt (std::ceil (remaining))));
    }
}

void FileLock::unlockFile()
{
    closeLockFile (fileHandle);
    fileHandle = noHandle;
}
}
