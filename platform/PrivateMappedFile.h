#pragma once

#include <juce_core/juce_core.h>

namespace Utils
{
    /** A read-write mapping, shared with every other process that maps the same file, of
        the first bytes of a file that belongs to the current user.

        The file is opened without following a symbolic link and is mapped only when it
        is a regular file of the user's that holds at least the mapped size; when it is
        missing it is created with that many zero bytes. An existing file is never
        rewritten. The file stays open while mapped, so that its size and identity can be
        checked later. */
    class PrivateMappedFile
    {
    public:
        PrivateMappedFile (const juce::File& file, size_t sizeToMap);

        /** Unmaps the view and closes the file. */
        ~PrivateMappedFile();

        /** The start of the mapping, or null when nothing could be mapped. */
        void* getData() const noexcept      { return data; }

        size_t getSize() const noexcept     { return data != nullptr ? size : 0; }

        /** Whether the file still holds every mapped byte. A file cut short under a mapping
            faults (a bus error) on any access past its new end, so this is asked before
            the mapping is touched. */
        bool stillCoversMapping() const;

        /** Deletes the file at its path, but only while that path still names the very file
            that is mapped (same device and file number): a file that others have put there
            since is left alone. True when it was deleted. */
        bool deleteIfStillMapped() const;

    private:
        const juce::File file;
        const size_t size;
        void* data = nullptr;
        juce::int64 fileHandle = -1;   ///< a descriptor, or a HANDLE on Windows
        juce::uint64 device = 0, fileNumber = 0;

       #if JUCE_WINDOWS
        void* mapping = nullptr;
       #endif

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PrivateMappedFile)
    };
}
