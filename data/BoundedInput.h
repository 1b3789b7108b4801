#pragma once

#include <juce_core/juce_core.h>

namespace Utils
{
    /** Bounds on what the plug-in reads from outside (host state blocks, preset files,
        settings files). Everything the plug-in itself writes stays far below them: a
        state block is about 1 KB deep 1, with 35 members. Input beyond them is treated
        as unreadable, so that no damaged or hostile input can exhaust the stack, the
        memory or the time of the host. */
    struct InputLimits
    {
        /** Largest file or block read, and largest text a compressed value may expand to. */
        static constexpr size_t maximumBytes = 4 * 1024 * 1024;

        /** Deepest nesting of JSON objects and arrays, or of XML elements. */
        static constexpr int maximumDepth = 256;

        /** Most members and elements of one JSON text (counted by its separators), or
            elements, attributes and keys of one settings file. */
        static constexpr int maximumItems = 2000;

        /** Largest sum of the key lengths of one settings file, in bytes of UTF-8. */
        static constexpr size_t maximumKeyBytes = 64 * 1024;
    };

    /** Reads a whole file when it is a regular file (a link to one counts) of at most
        `InputLimits::maximumBytes`. A missing file, a folder, a FIFO, a device, a socket,
        a larger file or one that cannot be opened gives false and is left as it is; a
        FIFO never blocks the call. */
    bool readRegularFile (const juce::File& file, juce::MemoryBlock& contents);

   #if ! JUCE_WINDOWS
    /** The same for a path given as the system's own bytes, which need not be UTF-8 (the
        framework cannot hold such a path in its texts). */
    bool readRegularFile (const std::string& nativePath, juce::MemoryBlock& contents);

    /** Whether the path (the system's own bytes) names a regular file that is not
        read-only (see `isReadOnlyFile`). */
    bool isWritableRegularFile (const std::string& nativePath);

    /** Deletes a regular file given by the system's own bytes, unless it is read-only
        (see `isReadOnlyFile`); true when nothing is left at the path afterwards. A
        folder, a FIFO or a device is left alone (false). */
    bool deleteRegularFile (const std::string& nativePath);
   #endif

    /** Whether something exists at the path that is neither a regular file nor a folder
        (a FIFO, a device, a socket, a link to one of them). */
    bool isSpecialFile (const juce::File& file);

    /** Whether the file exists and its owner has taken every write right away from it,
        which is what a user does to protect a file. Such a file counts as one that cannot
        be written or deleted, even for a user whom file rights do not stop. */
    bool isReadOnlyFile (const juce::File& file);

    /** Whether JSON text from outside stays within the limits that `parseJsonWithinLimits`
        sets (size, nesting depth, number of members and elements), so that the framework's
        recursive parser can be given it without running out of stack. */
    bool isJsonWithinLimits (const void* data, size_t numBytes);

    /** Parses JSON text from outside (UTF-8, or UTF-16 with a byte-order mark). Text
        nested deeper than `InputLimits::maximumDepth`, with more than
        `InputLimits::maximumItems` members and elements, or longer than
        `InputLimits::maximumBytes` gives a void value without being parsed, as does text
        that is no JSON. Invalid UTF-8 sequences are read as U+FFFD, and an escaped
        U+0000 (which the framework's parser refuses) as U+FFFD too. */
    juce::var parseJsonWithinLimits (const void* data, size_t numBytes);
}
