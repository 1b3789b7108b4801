/*
 * Runs VersionChecking against loopback HTTP servers and checks the result it delivers, the
 * request it sends, the probe that picks the failure text, and what cancelling or a second call
 * does. The service address and the probe list are settings shared by the whole process, so the
 * fixture closes the probe list to begin with and restores both afterwards. A test sets the
 * service address, directly or through the settings file, before it starts a check. Results arrive
 * through the message loop, so a test has to run that loop to see one.
 */
#include "data/DataFolder.h"
#include "data/VersionChecking.h"
#include "data/WebService.h"
#include "common/ServiceConstants.h"
#include "plugin/RovanelShifterAudioProcessor.h"
#include "support/CaseName.h"
#include "support/LoopbackHttpServer.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
    using Result = VersionChecking::VersionResult;

    // Expected when a JSON reply came but names neither the latest state, a version nor a message.
    // This text and the next are copied into replyCases, so they have to be defined above it:
    // objects in one file are initialised in the order they are written.
    const juce::String unexpectedReply = "Unexpected or corrupted reply from " + siteUrl
        + "...\n\nPlease try again in a few minutes, and contact us for support if this message appears again.";

    // Expected when the service gave no usable reply and no probe address opened either.
    const juce::String failureOffline = "Couldn't connect to " + siteUrl
        + "...\n\nNo internet sites seem to be accessible from your computer.. Before trying again, please check that your network is working correctly, and make sure that any firewall/security software installed on your machine isn't blocking your web connection.";

    // Expected when the service gave no usable reply but one of the probe addresses opened.
    const juce::String failureServiceDown = "Couldn't connect to " + siteUrl
        + "...\n\nYour internet connection seems to be OK, but our webserver didn't respond... This is most likely a temporary problem, so try again in a few minutes, but if it persists, please contact us for support!";

    LoopbackHttpServer::Response replying (juce::String body, juce::String statusLine = "HTTP/1.1 200 OK")
    {
        LoopbackHttpServer::Response r;
        r.body = std::move (body);
        r.statusLine = std::move (statusLine);
        return r;
    }

    /** A loopback base address where every connection is refused at once. */
    juce::String closedBaseUrl()
    {
        return "http://127.0.0.1:" + juce::String (LoopbackHttpServer::findClosedPort());
    }

    juce::String closedAddress (const juce::String& path)
    {
        return closedBaseUrl() + path;
    }

    /** Points the service and the probe at loopback, and puts the built-in addresses back. */
    class VersionCheck : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // With both addresses refused, a failed check ends its probe quickly and without
            // leaving the machine. A test that wants a reachable site sets its own list.
            Utils::setMajorWebsites ({ closedAddress ("/a"), closedAddress ("/b") });
        }

        // The framework calls this even when an ASSERT ended the test early, so one test's
        // addresses don't reach the next.
        void TearDown() override
        {
            Utils::setServiceUrlOverride ({});
            Utils::setMajorWebsites (savedWebsites);
        }

        /** Runs one check and waits for its result. */
        bool check (VersionChecking& checking)
        {
            // The callback writes to the fixture, not to locals of this method, so a result that
            // comes after the wait has run out still has a valid place to go.
            checking.checkVersion ([this] (Result r)
                                   {
                                       ++numResults;
                                       // The thread can only be told from inside the callback, so
                                       // it is noted here and compared later.
                                       onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
                                       result = std::move (r);
                                   });

            // False when 5000 ms pass without a result. The count is never reset, so a second call
            // in the same test would return at once.
            return runMessageLoopUntil ([this] { return numResults > 0; }, 5000);
        }

        // Initialised when the fixture is constructed, before SetUp replaces the list, so it holds
        // the list that TearDown has to put back.
        const juce::StringArray savedWebsites = Utils::getMajorWebsites();
        Result result;
        int numResults = 0;
        bool onMessageThread = false;
    };

    //==============================================================================
    struct ReplyCase
    {
        const char* description;
        juce::String statusLine, body;
        bool ok, isLatest;
        juce::String message, downloadUrl;
    };

    // Found by argument-dependent lookup, so it has to stay in the namespace of ReplyCase. It
    // makes the framework print the description in place of the raw bytes of the struct.
    void PrintTo (const ReplyCase& c, std::ostream* os) { *os << c.description; }

    const ReplyCase replyCases[] = {
        { "latest, nothing else", "HTTP/1.1 200 OK", R"({"isLatest": true})", true, true, "You've got the lastest version.", {} },
        { "latest with a message", "HTTP/1.1 200 OK", R"({"isLatest": true, "message": "All fine."})", true, true, "All fine.", {} },
        { "latest ignores version and download", "HTTP/1.1 200 OK", R"({"isLatest": true, "version": "2.0.0", "downloadUrl": "http://127.0.0.1/dl"})", true, true, "You've got the lastest version.", {} },
        { "a version with a download address", "HTTP/1.1 200 OK", R"({"version": "1.2.0", "downloadUrl": "http://127.0.0.1/dl"})", true, false, "New version available 1.2.0", "http://127.0.0.1/dl" },
        { "a version without a download address", "HTTP/1.1 200 OK", R"({"isLatest": false, "version": "1.2.0"})", true, false, "New version available 1.2.0", {} },
        { "a version with its own message", "HTTP/1.1 200 OK", R"({"version": "1.2.0", "message": "Get 1.2!"})", true, false, "Get 1.2!", {} },
        { "not latest and no version", "HTTP/1.1 200 OK", R"({"isLatest": false})", false, false, unexpectedReply, {} },
        { "no version but a message of its own", "HTTP/1.1 200 OK", R"({"isLatest": false, "message": "Down for maintenance."})", false, false, "Down for maintenance.", {} },
        { "an empty object", "HTTP/1.1 200 OK", "{}", false, false, unexpectedReply, {} },
        { "an array", "HTTP/1.1 200 OK", R"([{"isLatest": true}])", false, false, unexpectedReply, {} },
        { "an empty reply", "HTTP/1.1 200 OK", {}, false, false, failureOffline, {} },
        { "an HTML error page", "HTTP/1.1 503 Service Unavailable", "<html><body><h1>503 Service Unavailable</h1></body></html>", false, false, failureOffline, {} },
        { "JSON on an error status", "HTTP/1.1 500 Internal Server Error", R"({"isLatest": true})", true, true, "You've got the lastest version.", {} },
        { "an https download address", "HTTP/1.1 200 OK", R"({"version": "1.2.0", "downloadUrl": "HTTPS://127.0.0.1/dl?v=1.2"})", true, false, "New version available 1.2.0", "HTTPS://127.0.0.1/dl?v=1.2" },
        { "a javascript download address is not offered", "HTTP/1.1 200 OK", R"~({"version": "1.2.0", "downloadUrl": "javascript:alert(1)"})~", true, false, "New version available 1.2.0", {} },
        { "a file download address is not offered", "HTTP/1.1 200 OK", R"({"version": "1.2.0", "downloadUrl": "file:///etc/passwd"})", true, false, "New version available 1.2.0", {} },
        { "a share path is not offered", "HTTP/1.1 200 OK", R"({"version": "1.2.0", "downloadUrl": "\\\\host\\share\\setup.exe"})", true, false, "New version available 1.2.0", {} },
        { "a download address of another type is not offered", "HTTP/1.1 200 OK", R"({"version": "1.2.0", "downloadUrl": {"href": "http://127.0.0.1/dl"}})", true, false, "New version available 1.2.0", {} },
        { "control and direction characters leave the message", "HTTP/1.1 200 OK", R"({"isLatest": true, "message": "All\u0007 fine\u202e.\r\nReally\u2066!\u2069"})", true, true, "All fine.\nReally!", {} },
        { "a reply nested too deeply to parse counts as no reply", "HTTP/1.1 200 OK", juce::String::repeatedString ("[", 16384) + juce::String::repeatedString ("]", 16384), false, false, failureOffline, {} },
        { "control and direction characters leave the version", "HTTP/1.1 200 OK", R"({"version": "1.\u202e2\u001b.0"})", true, false, "New version available 1.2.0", {} },
    };

    // Adds the table row to the fixture, so SetUp and TearDown run around each row.
    class VersionCheckReply : public VersionCheck,
                              public ::testing::WithParamInterface<ReplyCase> {};

    TEST_P (VersionCheckReply, TurnsTheReplyIntoTheResult)
    {
        const auto& c = GetParam();
        // The server comes first because its address is known only once it exists. Being declared
        // before checking, it is also destroyed after it, so it outlives the check.
        LoopbackHttpServer service (replying (c.body, c.statusLine));
        Utils::setServiceUrlOverride (service.getBaseUrl());
        VersionChecking checking;

        ASSERT_TRUE (check (checking));

        EXPECT_EQ (result.ok, c.ok);
        EXPECT_EQ (result.isLatest, c.isLatest);
        EXPECT_EQ (result.message, c.message);
        EXPECT_EQ (result.downloadUrl, c.downloadUrl);
        EXPECT_TRUE (onMessageThread);
        // A count, not a flag, so that a callback run twice before this point shows up.
        EXPECT_EQ (numResults, 1);
    }

    INSTANTIATE_TEST_SUITE_P (Replies, VersionCheckReply, ::testing::ValuesIn (replyCases), PrintedCaseName());

    //==============================================================================
    TEST_F (VersionCheck, PostsProductAndVersionToTheOverriddenServiceAddress)
    {
        LoopbackHttpServer service (replying (R"({"isLatest": true})"));
        Utils::setServiceUrlOverride (service.getBaseUrl());
        VersionChecking checking;

        ASSERT_TRUE (check (checking));

        const auto requests = service.getRequests();
        // Fatal, because the lines below index the first request.
        ASSERT_EQ (requests.size(), 1u);
        EXPECT_EQ (requests[0].method, "POST");
        EXPECT_EQ (requests[0].path, "/api/services/checkversion");
        // The whole body is compared, so the order of the fields matters, and a change of the sent
        // version has to be made here and in the settings test below.
        EXPECT_EQ (requests[0].body, "product=Kestrune&version=1.0.0");
        EXPECT_EQ (requests[0].headers.getValue ("Content-Type", {}), "application/x-www-form-urlencoded");
    }

    TEST_F (VersionCheck, TheServiceUrlSettingSendsTheCheckToThatAddress)
    {
        LoopbackHttpServer service (replying (R"({"isLatest": true})"));
        const auto settingsFile = getDataFolder().getChildFile ("Kestrune.cfg");
        // Has to be written before the processor is constructed, as that is when the setting is
        // taken over. No override is set in this test, so the request reaches the server only
        // through the file.
        ASSERT_TRUE (settingsFile.replaceWithText ("{\"ServiceURL\": \"" + service.getBaseUrl() + "\"}"));

        {
            RovanelShifterAudioProcessor processor;
            VersionChecking checking;
            ASSERT_TRUE (check (checking));
        }

        settingsFile.deleteFile();

        EXPECT_TRUE (result.isLatest);
        const auto requests = service.getRequests();
        ASSERT_EQ (requests.size(), 1u);
        EXPECT_EQ (requests[0].method, "POST");
        EXPECT_EQ (requests[0].path, "/api/services/checkversion");
        EXPECT_EQ (requests[0].body, "product=Kestrune&version=1.0.0");
    }

    TEST_F (VersionCheck, AServiceUrlSettingThatIsNoWebAddressKeepsTheBuiltInOne)
    {
        const auto settingsFile = getDataFolder().getChildFile ("Kestrune.cfg");

        for (const auto* setting : { R"("file:///etc/passwd#")", R"({"url": "http://127.0.0.1:1"})", R"("\\\\host\\share")" })
        {
            ASSERT_TRUE (settingsFile.replaceWithText (juce::String ("{\"ServiceURL\": ") + setting + "}"));
            // A new processor in each round takes over the setting just written.
            RovanelShifterAudioProcessor processor;
            EXPECT_EQ (Utils::getServiceBaseUrl(), defaultServiceBaseUrl) << setting;
        }

        settingsFile.deleteFile();
    }

    TEST_F (VersionCheck, FailureTextSaysTheConnectionIsOkWhenAProbeAddressAnswers)
    {
        LoopbackHttpServer site (replying ("<html>site</html>"));
        Utils::setServiceUrlOverride (closedBaseUrl());
        // The first address is refused, the second answers and the third would answer too. A
        // request for /third would therefore show that the probe went on after a success.
        Utils::setMajorWebsites ({ closedAddress ("/first"), site.getBaseUrl() + "/second", site.getBaseUrl() + "/third" });
        VersionChecking checking;

        ASSERT_TRUE (check (checking));

        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.message, failureServiceDown);

        const auto probes = site.getRequests();
        ASSERT_EQ (probes.size(), 1u);  // the first address that opens ends the probe
        EXPECT_EQ (probes[0].method, "GET");
        EXPECT_EQ (probes[0].path, "/second");
    }

    TEST_F (VersionCheck, FailureTextSaysNoSiteIsReachableWhenNoProbeAddressAnswers)
    {
        // The service refuses the connection, and the probe list is still the closed pair from
        // SetUp.
        Utils::setServiceUrlOverride (closedBaseUrl());
        VersionChecking checking;

        ASSERT_TRUE (check (checking));

        EXPECT_FALSE (result.ok);
        EXPECT_FALSE (result.isLatest);
        EXPECT_EQ (result.message, failureOffline);
        EXPECT_EQ (result.downloadUrl, juce::String());
    }

    TEST_F (VersionCheck, ProbeRunsOffTheMessageThreadAndCancelStopsIt)
    {
        // The probe's only address accepts and then stays silent, as a site does behind a
        // broken network; the message loop must keep running meanwhile.
        LoopbackHttpServer::Response silent;
        silent.answer = false;
        LoopbackHttpServer hangingSite (silent);
        Utils::setServiceUrlOverride (closedBaseUrl());
        Utils::setMajorWebsites ({ hangingSite.getBaseUrl() + "/hang" });

        VersionChecking checking;
        // Started without check(), which would wait for a result that can't come while the site is
        // silent.
        checking.checkVersion ([this] (Result r) { ++numResults; result = std::move (r); });

        // Seeing the request proves that the service has already failed and the probe is under
        // way. The loop has to keep turning for this wait to end, which it couldn't if the probe
        // blocked this thread.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return hangingSite.getNumRequests() > 0; }, 5000));
        EXPECT_EQ (numResults, 0);

        checking.cancel();

        // Cancelling during the probe still delivers a result, and the silent site counts as not
        // reachable. The last test differs: there the object is destroyed right after cancel() and
        // no result may come.
        ASSERT_TRUE (runMessageLoopUntil ([this] { return numResults > 0; }, 1900));
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.message, failureOffline);
    }

    TEST_F (VersionCheck, SecondCheckWhileOneRunsMakesNoRequestAndTheLastCallbackGetsTheResult)
    {
        auto response = replying (R"({"version": "1.2.0"})");
        // Holds the reply back until release(), so the first check is certain to be still running
        // when the second is asked for.
        response.waitForRelease = true;
        LoopbackHttpServer service (response);
        Utils::setServiceUrlOverride (service.getBaseUrl());
        VersionChecking checking;
        int firstResults = 0;

        checking.checkVersion ([&] (Result) { ++firstResults; });
        ASSERT_TRUE (service.waitForRequests (1, 5000));

        ASSERT_FALSE (runMessageLoopUntil ([this] { return numResults > 0; }, 50));
        checking.checkVersion ([this] (Result r) { ++numResults; result = std::move (r); });
        service.release();

        ASSERT_TRUE (runMessageLoopUntil ([this] { return numResults > 0; }, 5000));
        // Gives a late callback or a second request time to show up before the counts are
        // compared.
        runMessageLoopFor (300);

        // The second callback replaces the first instead of queueing behind it, and both calls
        // share the one request counted below.
        EXPECT_EQ (firstResults, 0);
        EXPECT_EQ (numResults, 1);
        EXPECT_EQ (result.message, "New version available 1.2.0");
        EXPECT_EQ (service.getNumRequests(), 1);
    }

    TEST_F (VersionCheck, ClosingTheOwnerWhileTheServiceHangsReturnsPromptlyWithoutAResult)
    {
        LoopbackHttpServer::Response silent;
        silent.answer = false;
        LoopbackHttpServer service (silent);
        Utils::setServiceUrlOverride (service.getBaseUrl());

        // Held by pointer so that the test can destroy the object at a chosen moment, inside the
        // timed stretch.
        auto checking = std::make_unique<VersionChecking>();
        checking->checkVersion ([this] (Result) { ++numResults; });
        // Makes sure the check is waiting for its answer when it is closed, not still about to
        // connect.
        ASSERT_TRUE (service.waitForRequests (1, 5000));

        const auto before = juce::Time::getMillisecondCounterHiRes();
        checking->cancel();
        checking.reset();
        // The limit in milliseconds covers cancel() and the destructor together, although the
        // server never answers.
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - before, 3000.0);

        // A callback already posted would run only once the loop turns, so the count means nothing
        // before this. The fixture it would write to is still alive.
        runMessageLoopFor (200);
        EXPECT_EQ (numResults, 0);
    }
}
