#include "platform/ProcessQueries.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
    pid_t startChildThatEndsAtOnce()
    {
        const auto pid = ::fork();

        if (pid == 0)
            ::_exit (0);

        return pid;
    }

    /** Waits until the ended child has become a zombie, without collecting it. */
    void waitUntilEnded (pid_t pid)
    {
        siginfo_t info {};
        ::waitid (P_PID, (id_t) pid, &info, WEXITED | WNOWAIT);
    }
}

TEST (ProcessQueries, CurrentProcessIdIsThisProcess)
{
    EXPECT_EQ (Utils::getCurrentProcessId(), (juce::uint32) ::getpid());
    EXPECT_TRUE (Utils::isProcessRunning (Utils::getCurrentProcessId()));
    EXPECT_TRUE (Utils::isProcessRunning (1)); // init runs, though it is not ours to signal
}

TEST (ProcessQueries, IdsThatAddressProcessGroupsAreNotRunning)
{
    // kill() would take these as "every process" or a process group.
    for (const juce::uint32 id : { 0u, 0x80000000u, 0xffffffffu })
        EXPECT_FALSE (Utils::isProcessRunning (id)) << id;
}

TEST (ProcessQueries, AnEndedProcessIsNotRunning)
{
    const auto pid = startChildThatEndsAtOnce();
    ASSERT_GT (pid, 0);

    waitUntilEnded (pid);
    EXPECT_FALSE (Utils::isProcessRunning ((juce::uint32) pid)) << "a zombie has ended";

    int status = 0;
    ::waitpid (pid, &status, 0);
    EXPECT_FALSE (Utils::isProcessRunning ((juce::uint32) pid)) << "collected";
}
