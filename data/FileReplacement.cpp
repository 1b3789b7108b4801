#include "FileReplacement.h"

namespace
{
    bool writeWholly (const juce::File& destination, const void* data, size_t numBytes)
    {
        {
            juce::FileOutputStream stream (destination);

            if (! stream.openedOk())
                return false;

            if (numBytes > 0 && ! stream.write (data, numBytes))
                return false;

            // flush() also syncs the file to the disk, so the replacement below never
            // puts an unwritten file in place of a good one.
            stream.flush();

            if (stream.getStatus().failed())
                return false;
        }

        // A short write of the buffered bytes does not always set the stream's status.
        return destination.getSize() == (juce::int64) numBytes;
    }
}

bool Utils::replaceFileContents (const juce::File& target, const void* data, size_t numBytes)
{
    if (target.getFullPathName().isEmpty())
        return false;

    const juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    if (! writeWholly (temporary.getFile(), data, numBytes))
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}

bool Utils::replaceFileContents (const juce::File& target, const juce::String& text)
{
    return replaceFileContents (target, text.toRawUTF8(), text.getNumBytesAsUTF8());
}
