#pragma once

#include <juce_core/juce_core.h>

namespace Utils
{
    /** Gives the file exactly these bytes without ever leaving it half written: they go
        to a hidden temporary file in the same folder (".<name>.tmp", so it never carries
        the target's suffix), which then takes the file's place.
        A folder, a FIFO, a device or a file whose owner took its write rights away is
        never replaced (false). When anything else fails (the temporary file cannot be made, a write or the final
        flush fails, fewer bytes arrive than were written, or the replacement fails) the
        previous file stays as it was and the result is false. */
    bool replaceFileContents (const juce::File& target, const void* data, size_t numBytes);

    /** The same with the text as UTF-8, without a byte-order mark and with its line
        ends untouched. */
    bool replaceFileContents (const juce::File& target, const juce::String& text);
}
