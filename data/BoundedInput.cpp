#include "BoundedInput.h"

#include "Utf8Decoding.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
    /** Counts the nesting and the members of JSON text outside its strings, and gives the
        text with every escaped U+0000 turned into an escaped U+FFFD. The text must be
        well-formed UTF-8; false when a limit is passed. */
    bool checkJsonShape (std::string& text)
    {
        int depth = 0;
        int items = 0;
        bool inString = false;

        for (size_t i = 0; i < text.size(); ++i)
        {
            const auto c = text[i];

            if (inString)
            {
                if (c == '"')
                {
                    inString = false;
                }
                else if (c == '\\' && i + 1 < text.size())
                {
                    if (text.compare (i + 1, 5, "u0000") == 0)
                        text.replace (i + 2, 4, "fffd");

                    ++i;   // the escaped character cannot end the string
                }

                continue;
            }

            switch (c)
            {
                case '"':
                    inString = true;
                    break;

                case '{':
                case '[':
                    if (++depth > Utils::InputLimits::maximumDepth)
                        return false;
                    break;

                case '}':
                case ']':
                    --depth;
                    break;

                case ',':
                    if (++items > Utils::InputLimits::maximumItems)
                        return false;
                    break;

                default:
                    break;
            }
        }

        return true;
    }

    bool startsWith (const void* data, size_t numBytes, std::initializer_list<unsigned char> bytes)
    {
        if (numBytes < bytes.size())
            return false;

        return std::equal (bytes.begin(), bytes.end(), static_cast<const unsigned char*> (data));
    }

    /** The text as UTF-8 bytes: UTF-16 with a byte-order mark is converted, a UTF-8
        byte-order mark dropped, and any other bytes taken as they are. */
    std::string utf8BytesOf (const void* data, size_t numBytes)
    {
        if (startsWith (data, numBytes, { 0xff, 0xfe }) || startsWith (data, numBytes, { 0xfe, 0xff }))
        {
            const auto text = juce::String::createStringFromData (data, (int) numBytes);
            return text.toStdString();
        }

        if (startsWith (data, numBytes, { 0xef, 0xbb, 0xbf }))
            return std::string (static_cast<const char*> (data) + 3, numBytes - 3);

        return std::string (static_cast<const char*> (data), numBytes);
    }

   #if ! JUCE_WINDOWS
    std::string nativePath (const juce::File& file)
    {
        return file.getFullPathName().toStdString();
    }
   #endif
}

namespace Utils
{
#if JUCE_WINDOWS
bool readRegularFile (const juce::File& file, juce::MemoryBlock& contents)
{
    if (! file.existsAsFile() || file.getSize() > (juce::int64) InputLimits::maximumBytes)
        return false;

    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return false;

    contents.reset();
    return stream.readIntoMemoryBlock (contents, (ssize_t) InputLimits::maximumBytes + 1) <= InputLimits::maximumBytes;
}

bool isSpecialFile (const juce::File&)
{
    return false;
}

bool isReadOnlyFile (const juce::File& file)
{
    return file.existsAsFile() && ! file.hasWriteAccess();
}

#else
bool readRegularFile (const juce::File& file, juce::MemoryBlock& contents)
{
    return readRegularFile (nativePath (file), contents);
}

bool readRegularFile (const std::string& path, juce::MemoryBlock& contents)
{
    if (path.empty())
        return false;

    // Opened without blocking, so that a FIFO gives an answer at once; only then is it
    // known what the path names.
    const auto descriptor = ::open (path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (descriptor < 0)
        return false;

    struct stat status {};
    auto ok = ::fstat (descriptor, &status) == 0
              && S_ISREG (status.st_mode)
              && status.st_size <= (off_t) InputLimits::maximumBytes;

    if (ok)
    {
        // One byte more than the limit is asked for, to notice a file that grew meanwhile.
        contents.setSize (InputLimits::maximumBytes + 1, false);
        size_t total = 0;

        while (total < contents.getSize())
        {
            const auto got = ::read (descriptor, static_cast<char*> (contents.getData()) + total, contents.getSize() - total);

            if (got < 0 && errno == EINTR)
                continue;

            if (got <= 0)
            {
                ok = got == 0;
                break;
            }

            total += (size_t) got;
        }

        ok = ok && total <= InputLimits::maximumBytes;
        contents.setSize (ok ? total : 0);
    }

    ::close (descriptor);
    return ok;
}

bool isWritableRegularFile (const std::string& path)
{
    struct stat status {};

    return ! path.empty()
        && ::stat (path.c_str(), &status) == 0
        && S_ISREG (status.st_mode)
        && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

bool deleteRegularFile (const std::string& path)
{
    struct stat status {};

    if (path.empty() || ::lstat (path.c_str(), &status) != 0)
        return true;

    // A link is deleted itself, whatever it names; what it names decides whether it is
    // a file that may go (a dangling link may).
    struct stat target {};

    if (::stat (path.c_str(), &target) == 0 && ! isWritableRegularFile (path))
        return false;

    ::unlink (path.c_str());
    return ::lstat (path.c_str(), &status) != 0;
}

bool isSpecialFile (const juce::File& file)
{
    const auto path = nativePath (file);
    struct stat status {};

    if (path.empty() || ::stat (path.c_str(), &status) != 0)
        return false;

    return ! S_ISREG (status.st_mode) && ! S_ISDIR (status.st_mode);
}

bool isReadOnlyFile (const juce::File& file)
{
    const auto path = nativePath (file);
    struct stat status {};

    if (path.empty() || ::stat (path.c_str(), &status) != 0 || S_ISDIR (status.st_mode))
        return false;

    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}
#endif

bool isJsonWithinLimits (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes > InputLimits::maximumBytes)
        return false;

    const auto bytes = utf8BytesOf (data, numBytes);
    auto text = makeValidUtf8 (bytes.data(), bytes.size());
    return checkJsonShape (text);
}

juce::var parseJsonWithinLimits (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0 || numBytes > InputLimits::maximumBytes)
        return {};

    const auto bytes = utf8BytesOf (data, numBytes);
    auto text = makeValidUtf8 (bytes.data(), bytes.size());

    if (! checkJsonShape (text))
        return {};

    return juce::JSON::parse (juce::String::fromUTF8 (text.data(), (int) text.size()));
}
}
