/*
 * Checks the web helpers in Utils: choosing the service address, cleaning text for display,
 * probing well-known sites, and wording failure messages. The addresses are process-wide state, so
 * tests that use them run on a fixture that puts them back afterwards. Probe tests pass in an
 * opener that records each request and answers from a list, which keeps them off the network. The
 * last two tests run the real opener against a loopback server, one that answers and one that
 * stays silent.
 */
#include "data/WebService.h"
#include "common/ServiceConstants.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace
{
    // Both sentences are compared in full with the produced message, so any change of wording or
    // punctuation has to be made here too.
    const juce::String okSentence = "Your internet connection seems to be OK, but our webserver didn't respond... This is most likely a temporary problem, so try again in a few minutes, but if it persists, please contact us for support!";
    const juce::String offlineSentence = "No internet sites seem to be accessible from your computer.. Before trying again, please check that your network is working correctly, and make sure that any firewall/security software installed on your machine isn't blocking your web connection.";

    /** Restores the process-wide addresses after each case. */
    class WebServiceAddresses : public ::testing::Test
    {
    protected:
        // Runs even when an ASSERT ends the test body early, so one failing case cannot leak its
        // addresses into the next.
        void TearDown() override
        {
            Utils::setServiceUrlOverride ({});
            Utils::setMajorWebsites (savedWebsites);
        }

        // Initialised when the fixture object is built, which GoogleTest does afresh for each test
        // before its body runs, so it holds the list from before the test replaced it.
        const juce::StringArray savedWebsites = Utils::getMajorWebsites();
    };

    /** Records what the probe asks for and answers from a list. */
    struct RecordingOpener
    {
        juce::StringArray opened;
        juce::Array<int> timeouts;
        // Matched as whole strings. Left empty, every probe is answered with false.
        juce::StringArray answeringAddresses;

        Utils::WebsiteOpener get()
        {
            // The opener holds a pointer to this recorder, so the recorder must outlive it. The
            // list is read at call time, so changing it between probes takes effect.
            return [this] (const juce::URL& address, int timeoutMs)
            {
                opened.add (address.toString (true));
                timeouts.add (timeoutMs);
                return answeringAddresses.contains (address.toString (true));
            };
        }
    };

    TEST_F (WebServiceAddresses, BaseAddressIsTheBuiltInOneUntilOverridden)
    {
        EXPECT_EQ (Utils::getServiceBaseUrl(), defaultServiceBaseUrl);
        EXPECT_TRUE (defaultServiceBaseUrl.startsWith ("https://"));

        Utils::setServiceUrlOverride ("http://127.0.0.1:8080");
        EXPECT_EQ (Utils::getServiceBaseUrl(), "http://127.0.0.1:8080");
        EXPECT_EQ (Utils::getVersionCheckUrl().toString (true), "http://127.0.0.1:8080/api/services/checkversion");

        Utils::setServiceUrlOverride ({});
        EXPECT_EQ (Utils::getVersionCheckUrl().toString (true), defaultServiceBaseUrl + "/api/services/checkversion");
    }

    //==============================================================================
    struct OverrideCase
    {
        const char* name;
        juce::String setting;
        // True expects the setting back unchanged as the base address; false expects the built-in
        // address to stay in use.
        bool accepted;
    };

    // GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
    // the type; failures then print the case name.
    void PrintTo (const OverrideCase& c, std::ostream* os) { *os << c.name; }

    // Uses WithParamInterface because the fixture already derives from ::testing::Test;
    // TestWithParam would bring in a second Test base.
    class ServiceUrlOverride : public WebServiceAddresses,
                               public ::testing::WithParamInterface<OverrideCase> {};

    TEST_P (ServiceUrlOverride, OnlyAnHttpOrHttpsAddressReplacesTheBuiltInOne)
    {
        Utils::setServiceUrlOverride (GetParam().setting);
        EXPECT_EQ (Utils::getServiceBaseUrl(), GetParam().accepted ? GetParam().setting : defaultServiceBaseUrl);
    }

    // Accepted settings keep their spelling, including an upper-case scheme. Rejected ones include
    // a correct scheme without a host, whitespace anywhere, and an address that only appears later
    // in the text. The names become part of the test names, so they must be unique and free of
    // spaces and punctuation.
    INSTANTIATE_TEST_SUITE_P (Settings, ServiceUrlOverride, ::testing::Values (
        OverrideCase { "http", "http://127.0.0.1:8080", true },
        OverrideCase { "httpsWithPath", "https://127.0.0.1/base", true },
        OverrideCase { "upperCaseScheme", "HTTP://127.0.0.1", true },
        OverrideCase { "fileWithFragment", "file:///etc/passwd#", false },
        OverrideCase { "objectText", "Object 0x55d0c0ffee10", false },
        OverrideCase { "javascript", "javascript:alert(1)//", false },
        OverrideCase { "windowsShare", "\\\\host\\share", false },
        OverrideCase { "ftp", "ftp://127.0.0.1", false },
        OverrideCase { "noHost", "http://", false },
        OverrideCase { "noHostBeforePath", "http:///etc/passwd", false },
        OverrideCase { "space", "http://127.0.0.1 /x", false },
        OverrideCase { "lineBreak", "http://127.0.0.1\n/x", false },
        OverrideCase { "schemeLater", "see http://127.0.0.1", false }),
        [] (const auto& info) { return std::string (info.param.name); });

    //==============================================================================
    struct DisplayCase
    {
        const char* name;
        juce::String text, shown;
    };

    void PrintTo (const DisplayCase& c, std::ostream* os) { *os << c.name; }

    class DisplayText : public ::testing::TestWithParam<DisplayCase> {};

    TEST_P (DisplayText, LosesControlAndDirectionCharactersAndKeepsLineBreaks)
    {
        EXPECT_EQ (Utils::makeDisplayText (GetParam().text), GetParam().shown);
    }

    // Builds the character from its code point, as values such as 0x202e do not fit in one char of
    // a narrow literal.
    juce::String withCharacter (const char* before, juce::juce_wchar c, const char* after)
    {
        return juce::String (before) + juce::String::charToString (c) + after;
    }

    // Unwanted characters are removed, not replaced by spaces: "a\r\nb\tc" loses the carriage
    // return and tab and becomes "a\nbc". Only the escape character itself goes, so the printable
    // "[31m" after it remains. Some literals are split because a following letter such as b or e
    // would be read as another hex digit.
    INSTANTIATE_TEST_SUITE_P (Texts, DisplayText, ::testing::Values (
        DisplayCase { "plain", "New version 1.2", "New version 1.2" },
        DisplayCase { "lineBreaksKept", "Line one\n\nLine two", "Line one\n\nLine two" },
        DisplayCase { "carriageReturnAndTab", "a\r\nb\tc", "a\nbc" },
        DisplayCase { "bellAndEscape", "a\x07" "b\x1b[31mc", "ab[31mc" },
        DisplayCase { "delete", withCharacter ("a", 0x7f, "b"), "ab" },
        DisplayCase { "c1Control", withCharacter ("a", 0x9b, "b"), "ab" },
        DisplayCase { "rightToLeftOverride", withCharacter ("exe.", 0x202e, "txt"), "exe.txt" },
        DisplayCase { "embeddingAndPop", withCharacter ("a", 0x202b, "b") + juce::String::charToString (0x202c), "ab" },
        DisplayCase { "isolates", withCharacter ("a", 0x2066, "b") + juce::String::charToString (0x2069), "ab" },
        DisplayCase { "marks", withCharacter ("a", 0x200f, "b") + juce::String::charToString (0x061c), "ab" },
        DisplayCase { "lettersOfOtherScripts", juce::String::fromUTF8 ("Gr\xc3\xbc\xc3\x9f" "e \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d"),
                      juce::String::fromUTF8 ("Gr\xc3\xbc\xc3\x9f" "e \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d") }),
        [] (const auto& info) { return std::string (info.param.name); });

    TEST_F (WebServiceAddresses, IdentityAndSiteAddress)
    {
        EXPECT_EQ (Utils::getProductVersion(), "1.0.0");
        EXPECT_EQ (versionCheckPath, "/api/services/checkversion");
        EXPECT_EQ (Utils::getSiteUrl(), siteUrl);
        EXPECT_TRUE (siteUrl.startsWith ("https://"));
    }

    TEST_F (WebServiceAddresses, BuiltInProbeTableIsThreeSitesByHttpThenHttps)
    {
        const auto sites = Utils::getMajorWebsites();
        // An assertion that stops the test, since the loop below reads indices up to 5.
        ASSERT_EQ (sites.size(), 6);

        for (int i = 0; i < 3; ++i)
        {
            EXPECT_TRUE (sites[i].startsWith ("http://")) << sites[i];
            // Entry i + 3 must be the https twin of entry i, so 0 pairs with 3, 1 with 4 and 2
            // with 5.
            EXPECT_EQ (sites[i + 3], "https://" + sites[i].fromFirstOccurrenceOf ("http://", false, false));
        }
    }

    TEST_F (WebServiceAddresses, ProbeTriesAddressesInOrderAndStopsAtTheFirstThatOpens)
    {
        Utils::setMajorWebsites ({ "http://127.0.0.1:1/a", "http://127.0.0.1:1/b", "http://127.0.0.1:1/c", "http://127.0.0.1:1/d" });

        RecordingOpener opener;
        opener.answeringAddresses = { "http://127.0.0.1:1/c" };

        EXPECT_TRUE (Utils::areMajorWebsitesAvailable (opener.get()));
        // The fourth address is missing from the record, which shows that the probe stopped after
        // c answered.
        EXPECT_EQ (opener.opened, juce::StringArray ({ "http://127.0.0.1:1/a", "http://127.0.0.1:1/b", "http://127.0.0.1:1/c" }));

        for (auto timeout : opener.timeouts)
            EXPECT_EQ (timeout, 2000);
    }

    TEST_F (WebServiceAddresses, ProbeAnswersFalseWhenNothingOpens)
    {
        Utils::setMajorWebsites ({ "http://127.0.0.1:1/a", "http://127.0.0.1:1/b" });

        RecordingOpener opener;
        EXPECT_FALSE (Utils::areMajorWebsitesAvailable (opener.get()));
        // Two addresses give exactly two attempts: the probe reaches the end of the list and does
        // not retry.
        EXPECT_EQ (opener.opened.size(), 2);
    }

    TEST_F (WebServiceAddresses, FailureTextsNameTheSiteAndFollowTheProbe)
    {
        Utils::setMajorWebsites ({ "http://127.0.0.1:1/up" });

        RecordingOpener opener;
        // No address answers yet, so the probe fails and the offline sentence is chosen.
        EXPECT_EQ (Utils::getMessageForConnectionFailure (opener.get()),
                   "Couldn't connect to " + siteUrl + "...\n\n" + offlineSentence);

        opener.answeringAddresses = { "http://127.0.0.1:1/up" };
        EXPECT_EQ (Utils::getMessageForConnectionFailure (opener.get()),
                   "Couldn't connect to " + siteUrl + "...\n\n" + okSentence);

        // Takes no opener: this text does not depend on a probe result passed in by the caller.
        EXPECT_EQ (Utils::getMessageForUnexpectedReply(),
                   "Unexpected or corrupted reply from " + siteUrl
                       + "...\n\nPlease try again in a few minutes, and contact us for support if this message appears again.");
    }

    TEST_F (WebServiceAddresses, PlainOpenerOpensAnAnsweringAddressWithAGet)
    {
        LoopbackHttpServer::Response page;
        page.body = "<html>up</html>";
        LoopbackHttpServer site (page);
        const auto refused = "http://127.0.0.1:" + juce::String (LoopbackHttpServer::findClosedPort());

        EXPECT_FALSE (Utils::openWebsite (juce::URL (refused + "/down"), Utils::websiteProbeTimeoutMs));
        EXPECT_TRUE (Utils::openWebsite (juce::URL (site.getBaseUrl() + "/up"), Utils::websiteProbeTimeoutMs));

        const auto requests = site.getRequests();
        // The refused attempt went to another port, so a single entry shows that one call sends
        // one request. It also guards the indexing below.
        ASSERT_EQ (requests.size(), 1u);
        EXPECT_EQ (requests[0].method, "GET");
        EXPECT_EQ (requests[0].path, "/up");
    }

    TEST_F (WebServiceAddresses, PlainOpenerGivesUpOnASilentSiteAfterItsTimeOut)
    {
        LoopbackHttpServer::Response silent;
        silent.answer = false;
        // Held by pointer so that the server can be shut down before the end of the test.
        auto site = std::make_unique<LoopbackHttpServer> (silent);
        const juce::URL address (site->getBaseUrl() + "/silent");

        // Runs on its own thread so the test can time it. The address is captured by value. A
        // future from std::async blocks in its destructor, so an opener that never returned would
        // hang the test.
        auto opened = std::async (std::launch::async, [address] { return Utils::openWebsite (address, 1000); });
        // Six seconds leaves ample slack over the one-second time-out on a busy machine. The
        // result must be taken before the server closes, because closing it could itself end the
        // wait.
        const auto ended = opened.wait_for (std::chrono::seconds (6)) == std::future_status::ready;

        // Closing the site ends the connection that an opener without a time-out still waits on.
        site.reset();

        ASSERT_TRUE (ended) << "the opener still waits on a site that does not answer";
        EXPECT_FALSE (opened.get());
    }
}
