/*
 * Checks which addresses and documents the launcher accepts and what it hands to the system's
 * opener. Launches are refused from static initialisation on, and a test lifts that for itself in
 * one of two ways. A `LaunchRecorder` collects the requests so that they can be compared, while
 * `FakeOpener` lets the launcher's system path run, but into a script of its own. The second way
 * exists on Linux and BSD only.
 */
#include "platform/SystemLauncher.h"
#include "support/LaunchRecorder.h"

#include <gtest/gtest.h>

// No test may start a browser or a document viewer: from the start of the test run every launch
// is refused unless a test records it.
static const bool launchesRefused = [] { LaunchRecorder::refuseLaunches(); return true; }();

namespace
{
    // One address and the verdict that `isWebAddress` and `openWebAddress` must share.
    struct AddressCase
    {
        const char* name;
        const char* address;
        bool isWebAddress;
    };

    void PrintTo (const AddressCase& c, std::ostream* os) { *os << c.name; }

    class SystemLauncherAddress : public ::testing::TestWithParam<AddressCase> {};

    TEST_P (SystemLauncherAddress, OpensOnlyHttpAndHttpsAddressesWithAHost)
    {
        ASSERT_TRUE (launchesRefused);
        const auto& param = GetParam();
        EXPECT_EQ (Utils::SystemLauncher::isWebAddress (param.address), param.isWebAddress) << param.address;

        LaunchRecorder recorder;
        EXPECT_EQ (Utils::SystemLauncher::openWebAddress (param.address), param.isWebAddress);
        // An ASSERT, because `requests[0]` is read next and must exist. A refused address must not
        // reach the recorder at all.
        ASSERT_EQ (recorder.requests.size(), param.isWebAddress ? 1u : 0u);

        if (param.isWebAddress)
        {
            EXPECT_EQ (recorder.requests[0].target, juce::String (param.address));
            EXPECT_FALSE (recorder.requests[0].isFile);
        }
    }

    // The refused ones fail in different ways: another scheme, no scheme, no host, nothing at all,
    // blanks and quotes inside, or a first character that is not the scheme's. A leading "-" could
    // be read as an option by an opener.
    INSTANTIATE_TEST_SUITE_P (Cases, SystemLauncherAddress,
        ::testing::Values (AddressCase { "https", "https://127.0.0.1/download?v=1.1", true },
                           AddressCase { "http", "http://127.0.0.1:8080/page", true },
                           AddressCase { "upperCaseScheme", "HTTPS://example.invalid/", true },
                           AddressCase { "file", "file:///etc/passwd", false },
                           AddressCase { "javascript", "javascript:alert(1)", false },
                           AddressCase { "ftp", "ftp://example.invalid/file", false },
                           AddressCase { "noScheme", "localhost/download", false },
                           AddressCase { "noHost", "https://", false },
                           AddressCase { "empty", "", false },
                           AddressCase { "shellCommand", "https://127.0.0.1/$(touch pwned)\"; rm -rf ~", false },
                           AddressCase { "leadingBlank", " https://127.0.0.1/", false },
                           AddressCase { "optionLike", "-https://127.0.0.1/", false }),
        [] (const auto& info) { return std::string (info.param.name); });

    TEST (SystemLauncher, OpensAnExistingDocumentByItsFullPath)
    {
        // `createTempFile` only picks an unused name; the write below makes the file, which must
        // exist to be opened.
        const auto document = juce::File::createTempFile (".pdf");
        ASSERT_TRUE (document.replaceWithText ("%PDF-1.4"));

        LaunchRecorder recorder;
        EXPECT_TRUE (Utils::SystemLauncher::openDocument (document));
        ASSERT_EQ (recorder.requests.size(), 1u);
        EXPECT_EQ (recorder.requests[0].target, document.getFullPathName());
        EXPECT_TRUE (recorder.requests[0].isFile);

        // A missing file and a folder are both turned down before a request is made, so the count
        // below stays at 1.
        EXPECT_FALSE (Utils::SystemLauncher::openDocument (document.getSiblingFile ("missing.pdf")));
        EXPECT_FALSE (Utils::SystemLauncher::openDocument (document.getParentDirectory()));
        EXPECT_EQ (recorder.requests.size(), 1u);

        document.deleteFile();
    }
}

#if JUCE_LINUX || JUCE_BSD
namespace
{
    /** A stand-in "xdg-open" first on PATH that writes its arguments into a file: the system path
        of the launcher runs, and nothing is really opened. */
    class FakeOpener
    {
    public:
        FakeOpener()
        {
            folder.createDirectory();
            const auto script = folder.getChildFile ("xdg-open");
            // `printf` repeats its format for each argument, so the arguments a and b give "a|b|".
            // The text goes to a ".part" file that is then renamed, so the output appears complete
            // or not at all.
            script.replaceWithText ("#!/bin/sh\nprintf '%s|' \"$@\" > \"" + output.getFullPathName() + ".part\"\n"
                                    "mv \"" + output.getFullPathName() + ".part\" \"" + output.getFullPathName() + "\"\n",
                                    false, false, "\n");
            script.setExecutePermission (true);

            savedPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
            ::setenv ("PATH", (folder.getFullPathName() + ":" + savedPath).toRawUTF8(), 1);
            // Lifts the refusal of launches. It comes last, when PATH already leads to the script.
            Utils::SystemLauncher::setReplacement ({});
        }

        ~FakeOpener()
        {
            // The reverse order: launches are refused again before PATH leads back to the real
            // opener.
            LaunchRecorder::refuseLaunches();
            ::setenv ("PATH", savedPath.toRawUTF8(), 1);
            folder.deleteRecursively();
        }

        /** What the opener received, once it has run (it is started detached). */
        juce::String waitForArguments()
        {
            // Waits up to about 3 s. If the script never ran, the text returned is empty and the
            // caller's comparison fails.
            for (int i = 0; i < 300 && ! output.existsAsFile(); ++i)
                juce::Thread::sleep (10);

            return output.loadFileAsString();
        }

        // Must be declared before `output`, whose initialiser uses it.
        const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("fake-opener");
        const juce::File output = folder.getChildFile ("arguments.txt");

    private:
        juce::String savedPath;
    };

    TEST (SystemLauncher, HandsTheAddressToTheOpenerAsOneArgumentWithoutAShell)
    {
        FakeOpener opener;
        const auto marker = opener.folder.getChildFile ("pwned");
        // A shell would turn `${IFS}` into a blank and run `touch` by either form of substitution,
        // yet the address itself contains no blank and is accepted.
        const auto address = "https://127.0.0.1/$(touch${IFS}" + marker.getFullPathName() + ")`touch${IFS}" + marker.getFullPathName() + "`\"';";

        ASSERT_TRUE (Utils::SystemLauncher::openWebAddress (address));
        // One "|" at the very end means one argument; a split address would show more of them.
        EXPECT_EQ (opener.waitForArguments(), address + "|");
        EXPECT_FALSE (marker.exists());
    }

    TEST (SystemLauncher, OpensADocumentWithTheOpenerEvenWhenItIsExecutable)
    {
        FakeOpener opener;
        const auto marker = opener.folder.getChildFile ("ran");
        // Quotes, a blank and `$(x)` in the name would each change the path if a shell took it
        // apart.
        const auto document = opener.folder.getChildFile ("My \"Guide\" $(x).pdf");
        ASSERT_TRUE (document.replaceWithText ("#!/bin/sh\ntouch \"" + marker.getFullPathName() + "\"\n", false, false, "\n"));
        document.setExecutePermission (true);

        ASSERT_TRUE (Utils::SystemLauncher::openDocument (document));
        EXPECT_EQ (opener.waitForArguments(), document.getFullPathName() + "|");
        // Launches are detached, so a document run by mistake gets a moment to leave its marker.
        juce::Thread::sleep (50);
        EXPECT_FALSE (marker.exists());
    }
}
#endif
