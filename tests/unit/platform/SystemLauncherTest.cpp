#include "platform/SystemLauncher.h"
#include "support/LaunchRecorder.h"

#include <gtest/gtest.h>

// No test may start a browser or a document viewer: from the start of the test run every launch
// is refused unless a test records it.
static const bool launchesRefused = [] { LaunchRecorder::refuseLaunches(); return true; }();

namespace
{
    struct AddressCase
    {
        const char* name;
        const char* address;
        bool isWebAddress;
    };

    class SystemLauncherAddress : public ::testing::TestWithParam<AddressCase> {};

    TEST_P (SystemLauncherAddress, OpensOnlyHttpAndHttpsAddressesWithAHost)
    {
        ASSERT_TRUE (launchesRefused);
        const auto& param = GetParam();
        EXPECT_EQ (Utils::SystemLauncher::isWebAddress (param.address), param.isWebAddress) << param.address;

        LaunchRecorder recorder;
        EXPECT_EQ (Utils::SystemLauncher::openWebAddress (param.address), param.isWebAddress);
        ASSERT_EQ (recorder.requests.size(), param.isWebAddress ? 1u : 0u);

        if (param.isWebAddress)
        {
            EXPECT_EQ (recorder.requests[0].target, juce::String (param.address));
            EXPECT_FALSE (recorder.requests[0].isFile);
        }
    }

    INSTANTIATE_TEST_SUITE_P (Cases, SystemLauncherAddress,
        ::testing::Values (AddressCase { "https", "https://www.velmar-engineering.com/download?v=1.1", true },
                           AddressCase { "http", "http://127.0.0.1:8080/page", true },
                           AddressCase { "upperCaseScheme", "HTTPS://example.invalid/", true },
                           AddressCase { "file", "file:///etc/passwd", false },
                           AddressCase { "javascript", "javascript:alert(1)", false },
                           AddressCase { "ftp", "ftp://example.invalid/file", false },
                           AddressCase { "noScheme", "www.velmar-engineering.com", false },
                           AddressCase { "noHost", "https://", false },
                           AddressCase { "empty", "", false },
                           AddressCase { "shellCommand", "https://x.invalid/$(touch pwned)\"; rm -rf ~", false },
                           AddressCase { "leadingBlank", " https://x.invalid/", false },
                           AddressCase { "optionLike", "-https://x.invalid/", false }),
        [] (const auto& info) { return std::string (info.param.name); });

    TEST (SystemLauncher, OpensAnExistingDocumentByItsFullPath)
    {
        const auto document = juce::File::createTempFile (".pdf");
        ASSERT_TRUE (document.replaceWithText ("%PDF-1.4"));

        LaunchRecorder recorder;
        EXPECT_TRUE (Utils::SystemLauncher::openDocument (document));
        ASSERT_EQ (recorder.requests.size(), 1u);
        EXPECT_EQ (recorder.requests[0].target, document.getFullPathName());
        EXPECT_TRUE (recorder.requests[0].isFile);

        EXPECT_FALSE (Utils::SystemLauncher::openDocument (document.getSiblingFile ("missing.pdf")));
        EXPECT_FALSE (Utils::SystemLauncher::openDocument (document.getParentDirectory()));
        EXPECT_EQ (recorder.requests.size(), 1u);

        document.deleteFile();
    }
}
