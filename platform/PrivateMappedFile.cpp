/*
 * Maps the first bytes of a file for shared reading and writing, once for Windows and once for
 * POSIX systems. The constructor opens or creates the file, checks what it got, records its
 * identity and maps it; a failed step leaves the data pointer null, which the caller must test.
 * The open handle lets the size be measured later even if the path has changed, while deletion
 * looks the path up afresh and compares identities. The destructor releases whatever was acquired.
 */
#include "PrivateMappedFile.h"

#if JUCE_WINDOWS

#include <windows.h>

namespace
{
    HANDLE asHandle (juce::int64 handle)    { return (HANDLE) (juce::pointer_sized_int) handle; }

    // The share flags let another process open the same file for writing while this handle is
    // open; without them the mapping could not be shared.
    HANDLE openWithoutFollowing (const juce::File& file, DWORD disposition)
    {
        return ::CreateFileW (file.getFullPathName().toWideCharPointer(),
                              GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    }

    // The outputs are written only on success, so a refused link or folder leaves the caller's
    // values as they were.
    bool readIdentity (HANDLE handle, juce::uint64& device, juce::uint64& fileNumber)
    {
        BY_HANDLE_FILE_INFORMATION info {};

        if (! ::GetFileInformationByHandle (handle, &info)
            || (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0)
            return false;

        device = info.dwVolumeSerialNumber;
        // Widened before the shift, since a 32-bit value cannot be shifted by 32: high 1 and low 5
        // give 4294967301.
        fileNumber = ((juce::uint64) info.nFileIndexHigh << 32) | info.nFileIndexLow;
        return true;
    }

    // The -1 of a failed query is below every wanted size, so callers that compare lengths treat
    // it as too short.
    juce::int64 fileSize (HANDLE handle)
    {
        LARGE_INTEGER length {};
        return ::GetFileSizeEx (handle, &length) ? (juce::int64) length.QuadPart : -1;
    }
}

namespace Utils
{
PrivateMappedFile::PrivateMappedFile (const juce::File& fileToMap, size_t sizeToMap)
    : file (fileToMap), size (sizeToMap)
{
    auto handle = openWithoutFollowing (file, OPEN_EXISTING);

    // Only a missing file leads to creation; any other error, such as denied access, ends with
    // nothing mapped.
    if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_NOT_FOUND)
    {
        handle = openWithoutFollowing (file, CREATE_NEW);
        LARGE_INTEGER end {};
        end.QuadPart = (LONGLONG) size;

        // A new file's bytes are zero up to its end.
        if (handle != INVALID_HANDLE_VALUE
            && ! (::SetFilePointerEx (handle, end, nullptr, FILE_BEGIN) && ::SetEndOfFile (handle)))
        {
            ::CloseHandle (handle);
            handle = INVALID_HANDLE_VALUE;
        }
    }

    if (handle == INVALID_HANDLE_VALUE)
        return;

    // Stored before the checks below, so that the destructor closes the handle after an early
    // return too.
    fileHandle = (juce::int64) (juce::pointer_sized_int) handle;

    if (::GetFileType (handle) != FILE_TYPE_DISK || ! readIdentity (handle, device, fileNumber)
        || fileSize (handle) < (juce::int64) size)
        return;

    // Zero for the maximum size takes the file's present length, which the check above has found
    // sufficient for the view.
    mapping = ::CreateFileMappingW (handle, nullptr, PAGE_READWRITE, 0, 0, nullptr);

    if (mapping != nullptr)
        data = ::MapViewOfFile (mapping, FILE_MAP_ALL_ACCESS, 0, 0, size);
}

PrivateMappedFile::~PrivateMappedFile()
{
    // Released in reverse order of acquisition; each test covers a constructor that stopped before
    // that step.
    if (data != nullptr)
        ::UnmapViewOfFile (data);

    if (mapping != nullptr)
        ::CloseHandle (mapping);

    if (fileHandle != -1)
        ::CloseHandle (asHandle (fileHandle));
}

bool PrivateMappedFile::stillCoversMapping() const
{
    // Windows refuses to cut short a file that is mapped; the check costs little all the same.
    return data != nullptr && fileSize (asHandle (fileHandle)) >= (juce::int64) size;
}

bool PrivateMappedFile::deleteIfStillMapped() const
{
    const auto handle = ::CreateFileW (file.getFullPathName().toWideCharPointer(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return false;

    juce::uint64 currentDevice = 0, currentNumber = 0;
    const auto same = readIdentity (handle, currentDevice, currentNumber)
                        && currentDevice == device && currentNumber == fileNumber;
    ::CloseHandle (handle);

    return same && ::DeleteFileW (file.getFullPathName().toWideCharPointer()) != 0;
}
}

#else

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    /** A new file is made with the given number of zero bytes; an existing one is opened
        as it stands. Neither follows a link at the path. */
    int openOrCreate (const char* path, size_t size)
    {
        const auto descriptor = ::open (path, O_RDWR | O_NOFOLLOW | O_CLOEXEC);

        if (descriptor >= 0 || errno != ENOENT)
            return descriptor;

        // O_EXCL makes this fail if someone else created the file since the first open, so
        // ftruncate only ever sizes a file made here.
        const auto created = ::open (path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);

        // A file that could not be sized is removed, because a later constructor would find it too
        // short and refuse it.
        if (created >= 0 && ::ftruncate (created, (off_t) size) != 0)
        {
            ::close (created);
            ::unlink (path);
            return -1;
        }

        return created;
    }
}

namespace Utils
{
PrivateMappedFile::PrivateMappedFile (const juce::File& fileToMap, size_t sizeToMap)
    : file (fileToMap), size (sizeToMap)
{
    const auto descriptor = openOrCreate (file.getFullPathName().toRawUTF8(), size);

    if (descriptor < 0)
        return;

    fileHandle = descriptor;
    struct stat info {};

    // Only the user's own regular file: never a device, a pipe or another account's file.
    if (::fstat (descriptor, &info) != 0
        || ! S_ISREG (info.st_mode)
        || info.st_uid != ::geteuid()
        || info.st_size < (off_t) size)
        return;

    device = (juce::uint64) info.st_dev;
    fileNumber = (juce::uint64) info.st_ino;

    auto* view = ::mmap (nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);

    // mmap reports failure as MAP_FAILED, not null; data keeps its null then, which the other
    // methods test for.
    if (view != MAP_FAILED)
        data = view;
}

PrivateMappedFile::~PrivateMappedFile()
{
    if (data != nullptr)
        ::munmap (data, size);

    if (fileHandle >= 0)
        ::close ((int) fileHandle);
}

bool PrivateMappedFile::stillCoversMapping() const
{
    struct stat info {};
    // Measures through the open descriptor, so the answer concerns the mapped file even when its
    // path now names another.
    return data != nullptr && ::fstat ((int) fileHandle, &info) == 0 && info.st_size >= (off_t) size;
}

bool PrivateMappedFile::deleteIfStillMapped() const
{
    // Without a mapping the recorded identity may never have been filled in.
    if (data == nullptr)
        return false;

    struct stat current {};
    const auto* path = file.getFullPathName().toRawUTF8();

    // lstat: a link put at the path is a different entry, not the mapped file.
    if (::lstat (path, &current) != 0
        || ! S_ISREG (current.st_mode)
        || (juce::uint64) current.st_dev != device
        || (juce::uint64) current.st_ino != fileNumber)
        return false;

    // Only the name goes: existing mappings stay usable until they are unmapped.
    return ::unlink (path) == 0;
}
}

#endif
