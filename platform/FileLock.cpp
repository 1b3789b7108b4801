#include "FileLock.h"

#include <chrono>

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
FileLock::FileLock (const juce::File& fileToLock, int maximumWait)
    : lockFile (fileToLock),
      maximumWaitMs (juce::jmax (0, maximumWait))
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
    const auto deadline = nowMs() + maximumWaitMs;

    if (! holderThread.try_lock_for (std::chrono::milliseconds (maximumWaitMs)))
        return false;

    if (holdCount > 0 || lockFileUntil (deadline))
    {
        ++holdCount;
        return true;
    }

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

bool FileLock::lockFileUntil (double deadlineMs)
{
    if (lockFile.getFullPathName().isEmpty())
        return false;

    const auto file = openLockFile (lockFile);

    if (file == noHandle)
        return false;

    for (;;)
    {
        const auto attempt = tryLock (file);

        if (attempt == Attempt::locked)
        {
            fileHandle = file;
            return true;
        }

        const auto remaining = deadlineMs - nowMs();

        if (attempt == Attempt::failed || remaining <= 0)
            break;

        juce::Thread::sleep (juce::jmin (retryPauseMs, juce::roundToInt (std::ceil (remaining))));
    }

    closeLockFile (file);
    return false;
}

void FileLock::unlockFile()
{
    closeLockFile (fileHandle);
    fileHandle = noHandle;
}
}
