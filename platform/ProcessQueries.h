#pragma once

#include <juce_core/juce_core.h>

namespace Utils
{
    /** The id of the calling process. */
    juce::uint32 getCurrentProcessId();

    /** True while a process with this id exists and has not ended. A process that has
        ended but has not yet been collected by its parent (a zombie) counts as ended, as
        does the id 0 and any id the system cannot hold. */
    bool isProcessRunning (juce::uint32 processId);
}
