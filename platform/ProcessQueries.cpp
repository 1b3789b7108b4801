#include "ProcessQueries.h"

#if JUCE_WINDOWS

#include <windows.h>

juce::uint32 Utils::getCurrentProcessId()
{
    return (juce::uint32) ::GetCurrentProcessId();
}

bool Utils::isProcessRunning (juce::uint32 processId)
{
    auto* process = ::OpenProcess (PROCESS_QUERY_INFORMATION, FALSE, (DWORD) processId);

    if (process == nullptr)
        return false;

    DWORD exitCode = 0;
    const auto running = ::GetExitCodeProcess (process, &exitCode) != 0 && exitCode == STILL_ACTIVE;
    ::CloseHandle (process);
    return running;
}

#else

#include <cerrno>
#include <csignal>
#include <limits>
#include <sys/types.h>
#include <unistd.h>

namespace
{
    /** On Linux a process that has ended but not been collected by its parent still
        answers kill(); its state letter in /proc tells it apart. */
    bool hasEnded (pid_t processId)
    {
       #if JUCE_LINUX
        const auto stat = juce::File ("/proc/" + juce::String (processId) + "/stat").loadFileAsString();
        const auto afterName = stat.fromLastOccurrenceOf (")", false, false).trimStart();
        return afterName.startsWithChar ('Z') || afterName.startsWithChar ('X');
       #else
        juce::ignoreUnused (processId);
        return false;
       #endif
    }
}

juce::uint32 Utils::getCurrentProcessId()
{
    return (juce::uint32) ::getpid();
}

bool Utils::isProcessRunning (juce::uint32 processId)
{
    // kill() with 0 or a negative id addresses whole process groups, so such ids are
    // never passed on.
    if (processId == 0 || processId > (juce::uint32) std::numeric_limits<pid_t>::max())
        return false;

    const auto pid = (pid_t) processId;

    // EPERM: the process exists but belongs to someone else.
    if (::kill (pid, 0) != 0 && errno != EPERM)
        return false;

    return ! hasEnded (pid);
}

#endif
