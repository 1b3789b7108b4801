/*
 * Passes web addresses and documents to the system's opener. Each public opener checks its input,
 * then launch gives the request to an installed replacement or, without one, to the platform:
 * xdg-open on Linux and BSD, JUCE's own calls elsewhere. The replacement is shared by the whole
 * process and guarded by one lock.
 */
#include "SystemLauncher.h"

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
 #include <sys/types.h>
 #include <sys/wait.h>
 #include <unistd.h>
#endif

namespace
{
    juce::CriticalSection& getReplacementLock()
    {
        static juce::CriticalSection lock;
        return lock;
    }

    // Callers hold the replacement lock for as long as they use the returned reference.
    Utils::SystemLauncher::Replacement& getReplacement()
    {
        static Utils::SystemLauncher::Replacement replacement;
        return replacement;
    }

   #if JUCE_LINUX || JUCE_BSD
    /** The full path of a program found on PATH, or an empty text. */
    juce::String findOnPath (const juce::String& program)
    {
        for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
        {
            // A relative entry becomes an empty File, which never exists: with "/usr/bin:.:/bin"
            // the working directory is passed over.
            const auto candidate = juce::File::isAbsolutePath (folder) ? juce::File (folder).getChildFile (program) : juce::File();

            if (candidate.existsAsFile() && candidate.hasReadAccess())
                return candidate.getFullPathName();
        }

        return {};
    }

    /** Starts "xdg-open <argument>" without a shell, detached: an intermediate child starts the
        opener and ends at once, so that the opener belongs to init and leaves no zombie here. */
    bool startOpener (const juce::String& argument)
    {
        const auto opener = findOnPath ("xdg-open");

        if (opener.isEmpty())
            return false;

        // Everything the children use is made before fork: only async-signal-safe calls follow.
        const std::string openerPath = opener.toStdString();
        const std::string argumentText = argument.toStdString();
        // The argument is one array element, so blanks and quotes in a path reach the opener
        // unchanged.
        char* const argv[] = { const_cast<char*> (openerPath.c_str()), const_cast<char*> (argumentText.c_str()), nullptr };

        const auto child = fork();

        if (child < 0)
            return false;

        if (child == 0)
        {
            if (fork() == 0)
            {
                // A session of its own keeps the opener clear of signals sent to the host's
                // terminal.
                setsid();
                execv (argv[0], argv);
            }

            // Reached by the intermediate child, and by the grandchild if execv fails. _exit skips
            // the exit handlers and buffered output copied from the host.
            _exit (0);
        }

        int status = 0;
        // Collects the intermediate child, repeating when a signal interrupts the wait.
        while (waitpid (child, &status, 0) < 0 && errno == EINTR) {}
        return true;
    }
   #endif
}

namespace Utils
{
    bool SystemLauncher::openWebAddress (const juce::String& address)
    {
        if (! isWebAddress (address))
            return false;

        return launch ({ address, false });
    }

    bool SystemLauncher::openDocument (const juce::File& document)
    {
        if (! document.existsAsFile())
            return false;

        return launch ({ document.getFullPathName(), true });
    }

    bool SystemLauncher::isWebAddress (const juce::String& address)
    {
        // No blanks or control characters anywhere: what is checked is what is opened.
        for (auto c : address)
            if (c <= ' ' || c == 0x7f)
                return false;

        const auto schemeEnd = address.indexOf ("://");

        // "https" before the separator gives 5; a missing separator gives -1 and an empty scheme
        // 0, both refused.
        if (schemeEnd <= 0)
            return false;

        const auto scheme = address.substring (0, schemeEnd);

        if (! (scheme.equalsIgnoreCase ("https") || scheme.equalsIgnoreCase ("http")))
            return false;

        return juce::URL (address).getDomain().isNotEmpty();
    }

    void SystemLauncher::setReplacement (Replacement replacement)
    {
        const juce::ScopedLock sl (getReplacementLock());
        // An empty replacement brings the platform's opener back.
        getReplacement() = std::move (replacement);
    }

    bool SystemLauncher::launch (const Request& request)
    {
        {
            // Held while the replacement runs, so another thread cannot swap it mid-call; released
            // before the platform's opener starts.
            const juce::ScopedLock sl (getReplacementLock());

            if (auto& replacement = getReplacement())
                return replacement (request);
        }

       #if JUCE_LINUX || JUCE_BSD
        return startOpener (request.target);
       #else
        if (request.isFile)
            return juce::File (request.target).startAsProcess();

        return juce::URL (request.target).launchInDefaultBrowser();
       #endif
    }
}
