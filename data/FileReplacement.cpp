#include "FileReplacement.h"

#include "BoundedInput.h"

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

    // Only a regular file is ever replaced: never a folder, a FIFO or a device, and never
    // a file that its owner made read-only.
    if (target.isDirectory() || isSpecialFile (target) || isReadOnlyFile (target))
        return false;

    // A hidden name that keeps the target's name but not its suffix, so that a crash
    // in the middle of a write never leaves a file behind that a folder scan by
    // suffix (the user presets) would take for a real one.
    const auto temporaryFile = target.getParentDirectory()
                                   .getNonexistentChildFile ("." + target.getFileName(), ".tmp", false);
    const juce::TemporaryFile temporary (target, temporaryFile);

    if (! writeWholly (temporary.getFile(), data, numBytes))
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}

bool Utils::replaceFileContents (const juce::File& target, const juce::String& text)
{
    return replaceFileContents (target, text.toRawUTF8(), text.getNumBytesAsUTF8());
}
