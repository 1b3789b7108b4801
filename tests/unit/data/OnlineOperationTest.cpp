/*
 * Runs OnlineOperation against small HTTP servers on this machine and checks which text reaches
 * its callback, when, how often and on which thread. A test describes the server's response,
 * starts an operation with a Delivery's callback and then runs the message loop, because the reply
 * is delivered there. A refused connection, a foreign redirect and a cancelled request all show up
 * as the empty text. The last tests need no server: they feed OnlineOperation::readReply from a
 * stream that hands out its data in awkward pieces.
 */
#include "data/OnlineOperation.h"
#include "support/CaseName.h"
#include "support/LoopbackHttpServer.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
    // Makes a text in which a lost, repeated or swapped piece is likely to show. Stepping by 7
    // visits all 26 letters before one repeats, and i / 26 shifts each following row by one: index
    // 0 gives a, 1 gives h, and 26 gives b. The letters are ASCII, so characters and bytes count
    // the same and substring (0, 32768) is exactly 32 KiB.
    juce::String makeBody (int numBytes)
    {
        juce::String body;
        body.preallocateBytes ((size_t) numBytes);

        for (int i = 0; i < numBytes; ++i)
            body << juce::String::charToString ((juce::juce_wchar) ('a' + (i * 7 + i / 26) % 26));

        return body;
    }

    /** Counts the deliveries of one callback and checks where they run. */
    struct Delivery
    {
        int count = 0;
        // Becomes false at the first delivery on another thread and stays false. It starts as
        // true, so it means something only once count is above zero.
        bool onMessageThread = true;
        juce::String reply;
        // Time of the latest delivery on the high-resolution millisecond counter, for comparison
        // with other times from that clock.
        double timeMs = 0.0;

        // The callback keeps a pointer to this Delivery, which must therefore stay where it is for
        // as long as the callback can still be called.
        OnlineOperation::ReplyCallback get()
        {
            return [this] (const juce::String& text)
            {
                ++count;
                onMessageThread = onMessageThread && juce::MessageManager::existsAndIsCurrentThread();
                reply = text;
                timeMs = juce::Time::getMillisecondCounterHiRes();
            };
        }

        // Waits by running the message loop rather than sleeping, since the delivery needs this
        // very thread. The condition is a count above zero, so a Delivery that has already been
        // called once cannot be used to wait for a second call.
        bool waitFor (int timeoutMs = 5000)
        {
            return runMessageLoopUntil ([this] { return count > 0; }, timeoutMs);
        }
    };

    // The parameter becomes the form body product=Kestrune, which the redirect test looks for at
    // the second server.
    juce::URL formRequest (const LoopbackHttpServer& server, const juce::String& path = "/reply")
    {
        return juce::URL (server.getBaseUrl() + path).withParameter ("product", "Kestrune");
    }

    //==============================================================================
    struct ReplyCase
    {
        const char* description;
        LoopbackHttpServer::Response response;
        juce::String expected;
    };

    void PrintTo (const ReplyCase& c, std::ostream* os) { *os << c.description; }

    LoopbackHttpServer::Response withBody (juce::String body)
    {
        LoopbackHttpServer::Response r;
        r.body = std::move (body);
        return r;
    }

    // Like the helpers below, takes a response by value and returns the changed copy, so that
    // calls can be nested in the tables without altering a shared response.
    LoopbackHttpServer::Response withoutLength (LoopbackHttpServer::Response r)
    {
        r.sendLength = false;
        return r;
    }

    // The pause of a millisecond between pieces makes it likely that the client gets the body over
    // several reads instead of one.
    LoopbackHttpServer::Response inPieces (LoopbackHttpServer::Response r, int pieceSize, bool chunked)
    {
        r.pieceSize = pieceSize;
        r.pieceDelayMs = 1;
        r.chunked = chunked;
        return r;
    }

    LoopbackHttpServer::Response withStatus (LoopbackHttpServer::Response r, juce::String statusLine)
    {
        r.statusLine = std::move (statusLine);
        return r;
    }

    // Lets the announced length differ from the body, as with 10 bytes announced as 20.
    LoopbackHttpServer::Response announcing (LoopbackHttpServer::Response r, juce::int64 length)
    {
        r.announcedLength = length;
        return r;
    }

    // The limit is 32768 bytes, and what happens beyond it depends on whether the length is known.
    // With a length of 40000 the whole reply is dropped; without one, plain or chunked, the first
    // 32768 bytes are delivered. A body shorter than its announced length also gives the empty
    // text, so a partial reply is not mistaken for a full one. The HTTP status plays no part: the
    // text of a 500 page arrives like any other.
    const ReplyCase replyCases[] = {
        { "ten bytes with their length", withBody ("0123456789"), "0123456789" },
        { "40000 bytes with their length are dropped", withBody (makeBody (40000)), {} },
        { "40000 bytes without a length are cut to 32 KiB", withoutLength (withBody (makeBody (40000))), makeBody (40000).substring (0, 32768) },
        { "exactly 32 KiB with the length", withBody (makeBody (32768)), makeBody (32768) },
        { "many small pieces with the length", inPieces (withBody (makeBody (3000)), 7, false), makeBody (3000) },
        { "many small chunks without a length", inPieces (withBody (makeBody (3000)), 13, true), makeBody (3000) },
        { "chunks past 32 KiB are cut", inPieces (withBody (makeBody (40000)), 4000, true), makeBody (40000).substring (0, 32768) },
        { "an empty body", withBody ({}), {} },
        { "a body cut short of its length", announcing (withBody ("0123456789"), 20), {} },
        { "UTF-8 text", withBody (juce::String::fromUTF8 ("Gr\xc3\xbc\xc3\x9f" "e")), juce::String::fromUTF8 ("Gr\xc3\xbc\xc3\x9f" "e") },
        { "an error page is delivered like any reply", withStatus (withBody ("<html>Server Error</html>"), "HTTP/1.1 500 Internal Server Error"), "<html>Server Error</html>" },
    };

    class OnlineOperationReply : public ::testing::TestWithParam<ReplyCase> {};

    TEST_P (OnlineOperationReply, DeliversTheBodyWithinTheLengthRules)
    {
        LoopbackHttpServer server (GetParam().response);
        OnlineOperation operation;
        Delivery delivery;

        operation.start (formRequest (server), delivery.get());

        ASSERT_TRUE (delivery.waitFor());
        EXPECT_EQ (delivery.reply, GetParam().expected);
        EXPECT_TRUE (delivery.onMessageThread);
        // One request also for the replies that end up empty, so a dropped reply does not lead to
        // another attempt.
        EXPECT_EQ (server.getNumRequests(), 1);
    }

    INSTANTIATE_TEST_SUITE_P (LengthRules, OnlineOperationReply, ::testing::ValuesIn (replyCases), PrintedCaseName());

    //==============================================================================
    TEST (OnlineOperation, PostsTheParametersAsAFormBody)
    {
        LoopbackHttpServer server (withBody ("ok"));
        OnlineOperation operation;
        Delivery delivery;

        // The values hold a space and an ampersand on purpose: the space must arrive as %20, and
        // the ampersand as %26, or it would split the second field in two.
        operation.start (juce::URL (server.getBaseUrl() + "/some/path").withParameter ("a", "1 2").withParameter ("b", "x&y"),
                         delivery.get());

        ASSERT_TRUE (delivery.waitFor());
        const auto requests = server.getRequests();
        // Must be an ASSERT, because the lines below index the first request.
        ASSERT_EQ (requests.size(), 1u);
        EXPECT_EQ (requests[0].method, "POST");
        EXPECT_EQ (requests[0].path, "/some/path");
        EXPECT_EQ (requests[0].body, "a=1%202&b=x%26y");
    }

    TEST (OnlineOperation, DeliversOnce100MillisecondsOrMoreAfterTheRequestEnds)
    {
        LoopbackHttpServer server (withBody ("0123456789"));
        OnlineOperation operation;
        Delivery delivery;

        operation.start (formRequest (server), delivery.get());

        ASSERT_TRUE (delivery.waitFor());
        // Measured from the moment the server finished its response, so the time spent on the
        // request itself does not count towards the 100 ms.
        EXPECT_GE (delivery.timeMs - server.getLastResponseEndMs(), 100.0);

        // Keeps the loop running after the first delivery, since a second one could not arrive,
        // and so could not be noticed, without it.
        runMessageLoopFor (300);
        EXPECT_EQ (delivery.count, 1);
    }

    //==============================================================================
    LoopbackHttpServer::Response redirectingTo (const juce::String& location)
    {
        // The redirect has a body of its own, so a test can tell if that text were delivered in
        // place of the target's answer or the empty text.
        auto r = withStatus (withBody ("moved"), "HTTP/1.1 302 Found");
        // The extra header brings its own line end.
        r.extraHeaders = "Location: " + location + "\r\n";
        return r;
    }

    // The two servers share a host and differ in their port, which is still accepted as the same
    // host. The second request must remain a POST with its fields; many HTTP clients turn a POST
    // into a GET after a 302.
    TEST (OnlineOperation, RedirectOnTheSameHostIsFollowedWithTheFormFields)
    {
        LoopbackHttpServer target (withBody ("the answer"));
        LoopbackHttpServer service (redirectingTo (target.getBaseUrl() + "/moved"));
        OnlineOperation operation;
        Delivery delivery;

        operation.start (formRequest (service), delivery.get());

        ASSERT_TRUE (delivery.waitFor());
        EXPECT_EQ (delivery.reply, "the answer");
        const auto requests = target.getRequests();
        ASSERT_EQ (requests.size(), 1u);
        EXPECT_EQ (requests[0].method, "POST");
        EXPECT_EQ (requests[0].path, "/moved");
        EXPECT_EQ (requests[0].body, "product=Kestrune");
    }

    TEST (OnlineOperation, RedirectToAnotherHostFailsWithoutContactingIt)
    {
        // "localhost" names the same machine, but it is another host name than the
        // request's 127.0.0.1, as any foreign site would be.
        LoopbackHttpServer elsewhere (withBody ("an answer from elsewhere"));
        LoopbackHttpServer service (redirectingTo ("http://localhost:" + juce::String (elsewhere.getPort()) + "/reply"));
        OnlineOperation operation;
        Delivery delivery;

        operation.start (formRequest (service), delivery.get());

        ASSERT_TRUE (delivery.waitFor());
        EXPECT_EQ (delivery.reply, juce::String());
        EXPECT_EQ (service.getNumRequests(), 1);
        // The empty reply alone would not show whether the other host had been contacted; its
        // request count does.
        EXPECT_EQ (elsewhere.getNumRequests(), 0);
    }

    TEST (OnlineOperation, RedirectThatLoopsEndsAfterFiveWithTheEmptyText)
    {
        // The relative address leads back to the path that was requested, so each answer redirects
        // once more.
        LoopbackHttpServer service (redirectingTo ("/reply"));
        OnlineOperation operation;
        Delivery delivery;

        operation.start (formRequest (service), delivery.get());

        ASSERT_TRUE (delivery.waitFor());
        EXPECT_EQ (delivery.reply, juce::String());
        // The first request and five followed redirects; the redirect in the sixth answer is not
        // followed.
        EXPECT_EQ (service.getNumRequests(), 1 + 5);
    }

    TEST (OnlineOperation, RefusedConnectionGivesTheEmptyText)
    {
        OnlineOperation operation;
        Delivery delivery;

        operation.start (juce::URL ("http://127.0.0.1:" + juce::String (LoopbackHttpServer::findClosedPort()) + "/x"),
                         delivery.get());

        ASSERT_TRUE (delivery.waitFor());
        EXPECT_EQ (delivery.reply, juce::String());
    }

    TEST (OnlineOperation, SecondStartWhileRunningMakesNoRequestAndTheLastCallbackGetsTheReply)
    {
        auto response = withBody ("the reply");
        // The server holds its answer back until release is called, which keeps the operation
        // running while the second start is made.
        response.waitForRelease = true;
        LoopbackHttpServer server (response);
        OnlineOperation operation;
        Delivery first, second;

        operation.start (formRequest (server, "/first"), first.get());
        // Without this wait the second start could come before the first request has reached the
        // server, and the test would depend on thread timing.
        ASSERT_TRUE (server.waitForRequests (1, 5000));

        // While a request runs, start replaces the callback but not the request: the server sees
        // just /first, and its reply goes to the second callback.
        operation.start (formRequest (server, "/second"), second.get());
        server.release();

        ASSERT_TRUE (second.waitFor());
        // Gives a late call to the first callback the chance to show up before the counts are
        // checked.
        runMessageLoopFor (300);

        EXPECT_EQ (first.count, 0);
        EXPECT_EQ (second.count, 1);
        EXPECT_EQ (second.reply, "the reply");
        ASSERT_EQ (server.getNumRequests(), 1);
        EXPECT_EQ (server.getRequests()[0].path, "/first");
    }

    // The counterpart of the test above: once the reply has been delivered, a new start does make
    // a request of its own. The first callback has been replaced by then and stays at one call.
    TEST (OnlineOperation, StartsAgainAfterTheReplyHasBeenDelivered)
    {
        LoopbackHttpServer server (withBody ("again"));
        OnlineOperation operation;
        Delivery first, second;

        operation.start (formRequest (server), first.get());
        ASSERT_TRUE (first.waitFor());

        operation.start (formRequest (server), second.get());
        ASSERT_TRUE (second.waitFor());

        EXPECT_EQ (second.reply, "again");
        EXPECT_EQ (server.getNumRequests(), 2);
        EXPECT_EQ (first.count, 1);
    }

    //==============================================================================
    /** A request that hangs: in connect (no answer at all) or in read (half a body). */
    struct HangCase
    {
        const char* description;
        LoopbackHttpServer::Response response;
    };

    void PrintTo (const HangCase& c, std::ostream* os) { *os << c.description; }

    LoopbackHttpServer::Response silent()
    {
        LoopbackHttpServer::Response r;
        r.answer = false;
        return r;
    }

    // Sends five of ten announced bytes and then keeps the connection open. That differs from the
    // short body in replyCases, where the response ends and the reader can see that no more will
    // come.
    LoopbackHttpServer::Response halfABody()
    {
        auto r = withBody ("01234");
        r.announcedLength = 10;
        r.hangAfterBody = true;
        return r;
    }

    const HangCase hangCases[] = {
        { "a server that never answers", silent() },
        { "a server that stops in the middle of the body", halfABody() },
    };

    class OnlineOperationHang : public ::testing::TestWithParam<HangCase> {};

    TEST_P (OnlineOperationHang, CancelEndsTheRequestPromptlyWithTheEmptyText)
    {
        LoopbackHttpServer server (GetParam().response);
        OnlineOperation operation;
        Delivery delivery;

        operation.start (formRequest (server), delivery.get());
        ASSERT_TRUE (server.waitForRequests (1, 5000));
        // The pause lets the operation settle into its wait for data, and the check after it
        // confirms that nothing was delivered before the cancel.
        runMessageLoopFor (100);
        EXPECT_EQ (delivery.count, 0);

        const auto cancelledAt = juce::Time::getMillisecondCounterHiRes();
        operation.cancel();

        // Waits longer than the 3000 ms allowed below, so a cancel that takes 4 seconds fails with
        // its measured time instead of a bare time-out.
        ASSERT_TRUE (delivery.waitFor (5000));
        EXPECT_EQ (delivery.reply, juce::String());
        EXPECT_LT (delivery.timeMs - cancelledAt, 3000.0);
    }

    TEST_P (OnlineOperationHang, DestroyingTheOwnerReturnsPromptlyAndDropsTheReply)
    {
        LoopbackHttpServer server (GetParam().response);
        Delivery delivery;
        // Held by a pointer so that the destruction can be started and timed inside the test; the
        // server and the Delivery outlive it.
        auto operation = std::make_unique<OnlineOperation>();

        operation->start (formRequest (server), delivery.get());
        ASSERT_TRUE (server.waitForRequests (1, 5000));

        const auto before = juce::Time::getMillisecondCounterHiRes();
        operation.reset();
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - before, 3000.0);

        // A reply still queued for the message thread would be delivered during this time, after
        // its owner is gone.
        runMessageLoopFor (200);
        EXPECT_EQ (delivery.count, 0);
    }

    INSTANTIATE_TEST_SUITE_P (Hanging, OnlineOperationHang, ::testing::ValuesIn (hangCases), PrintedCaseName());

    TEST (OnlineOperation, CancelBeforeTheThreadConnectsStillEndsTheRequest)
    {
        LoopbackHttpServer server (silent());
        OnlineOperation operation;
        Delivery delivery;

        operation.start (formRequest (server), delivery.get());
        // Follows start at once, with no wait for the server, so the cancel may come before there
        // is a connection to close. It has to take effect all the same, or the silent server would
        // hold the request. The number of requests is left unchecked because either order of
        // events is valid.
        operation.cancel();

        ASSERT_TRUE (delivery.waitFor (5000));
        EXPECT_EQ (delivery.reply, juce::String());
    }

    TEST (OnlineOperation, CanOpenSendsAGetFromTheOperationsThread)
    {
        // canOpen runs on the operation's thread; the inspector gives it one there.
        LoopbackHttpServer service (withBody ("x"));
        LoopbackHttpServer site (withBody ("site"));
        OnlineOperation operation;
        Delivery delivery;
        // Written on the operation's thread and read here, hence atomic. The value -1 means that
        // the inspector has not run, which sets it apart from 0 for a failed probe.
        std::atomic<int> opened { -1 };

        // The inspector captures the local variables by reference, and it has finished by the time
        // the reply is delivered, so opened can be read after the wait.
        operation.start (formRequest (service), delivery.get(),
                         [&] (const juce::String&) { opened = operation.canOpen (juce::URL (site.getBaseUrl() + "/probe"), 2000) ? 1 : 0; });

        ASSERT_TRUE (delivery.waitFor());
        EXPECT_EQ (opened.load(), 1);
        ASSERT_EQ (site.getNumRequests(), 1);
        EXPECT_EQ (site.getRequests()[0].method, "GET");
        EXPECT_EQ (site.getRequests()[0].path, "/probe");
    }

    TEST (OnlineOperation, CanOpenGivesUpOnASilentSiteAfterItsConnectionTimeOut)
    {
        LoopbackHttpServer service (withBody ("x"));
        LoopbackHttpServer silentSite (silent());
        OnlineOperation operation;
        Delivery delivery;
        std::atomic<int> opened { -1 };

        // The probe's time-out of 1000 ms is well under the 6000 ms wait below, which leaves room
        // for the request and the delivery around it.
        operation.start (formRequest (service), delivery.get(),
                         [&] (const juce::String&) { opened = operation.canOpen (juce::URL (silentSite.getBaseUrl() + "/probe"), 1000) ? 1 : 0; });

        // Without its time-out the probe would wait on the site for good; cancel ends the
        // test then.
        const auto ended = delivery.waitFor (6000);

        if (! ended)
            operation.cancel();

        ASSERT_TRUE (ended) << "the probe still waits on a site that does not answer";
        // Zero rather than -1 shows that the probe ran and reported a failure; the request count
        // below shows that it did reach the site.
        EXPECT_EQ (opened.load(), 0);
        EXPECT_EQ (silentSite.getNumRequests(), 1);
    }

    //==============================================================================
    /** An input stream that hands out its data in pieces of given sizes and records what each
        read asked for.
    */
    class PiecewiseStream : public juce::InputStream
    {
    public:
        PiecewiseStream (juce::String text, bool announceLength, std::vector<int> pieces)
            : data (text.toStdString()), announce (announceLength), pieceSizes (std::move (pieces)) {}

        // For a juce::InputStream, -1 says that the total length is unknown.
        juce::int64 getTotalLength() override { return announce ? (juce::int64) data.size() : -1; }
        bool isExhausted() override { return position >= data.size(); }
        juce::int64 getPosition() override { return (juce::int64) position; }
        // Refuses to seek, like a network stream, so the reader has to get along with reading
        // forwards.
        bool setPosition (juce::int64) override { return false; }

        int read (void* dest, int maxBytes) override
        {
            // Recorded before position moves on, so an entry tells where the read began and how
            // much was asked for there.
            requested.push_back ({ (int) position, maxBytes });
            // The sizes are used in turn and start over at the end, so the list must not be empty.
            const auto piece = (size_t) pieceSizes[nextPiece++ % pieceSizes.size()];
            // Returns the smallest of what was asked, the next piece and what is left. With 20000
            // bytes and the pieces 1, 4999, 3, 7000, 17, a round gives 12020 bytes; in the second
            // round the 7000 shrinks to the remaining 2977. The jmax comes before the cast because
            // a negative count would turn into a huge size_t.
            const auto n = juce::jmin ((size_t) juce::jmax (0, maxBytes), piece, data.size() - position);
            std::memcpy (dest, data.data() + position, n);
            position += n;
            return (int) n;
        }

        struct Request { int position, asked; };
        std::vector<Request> requested;

    private:
        std::string data;
        bool announce;
        std::vector<int> pieceSizes;
        size_t nextPiece = 0, position = 0;
    };

    struct PieceCase
    {
        const char* description;
        int length;
        bool announceLength;
        std::vector<int> pieces;
        int expectedLength;  // -1: the empty text
    };

    void PrintTo (const PieceCase& c, std::ostream* os) { *os << c.description; }

    // The same 32 KiB rules as in replyCases, here with exact control over the size of each read:
    // past the limit a known length gives the empty text and an unknown one the first 32768 bytes.
    const PieceCase pieceCases[] = {
        { "known length in odd pieces", 20000, true, { 1, 4999, 3, 7000, 17 }, 20000 },
        { "unknown length in odd pieces", 20000, false, { 1, 4999, 3, 7000, 17 }, 20000 },
        { "unknown length past the buffer", 40000, false, { 3000, 1, 9999 }, 32768 },
        { "known length past the buffer", 40000, true, { 3000, 1, 9999 }, -1 },
        { "known length exactly the buffer", 32768, true, { 5000 }, 32768 },
    };

    class ReadReplyPieces : public ::testing::TestWithParam<PieceCase> {};

    TEST_P (ReadReplyPieces, FillsTheBufferWithoutGapsAndNeverAsksForTooMuch)
    {
        const auto& c = GetParam();
        const auto text = makeBody (c.length);
        PiecewiseStream stream (text, c.announceLength, c.pieces);

        const auto reply = OnlineOperation::readReply (stream, [] { return false; });

        // A gap or an overlap between pieces would change the text, as makeBody's pattern shifts
        // from row to row.
        EXPECT_EQ (reply, c.expectedLength < 0 ? juce::String() : text.substring (0, c.expectedLength));

        for (const auto& r : stream.requested)
        {
            EXPECT_GT (r.asked, 0);
            // The request must fit the room left in the buffer. For 40000 bytes in pieces of 3000,
            // 1 and 9999, position 29001 is reached after eight reads, and the next may ask for
            // 3767 at most.
            EXPECT_LE (r.asked, OnlineOperation::maxReplyBytes - r.position);

            if (c.announceLength)
                EXPECT_LE (r.asked, c.length - r.position);
        }
    }

    INSTANTIATE_TEST_SUITE_P (Reads, ReadReplyPieces, ::testing::ValuesIn (pieceCases), PrintedCaseName());

    TEST (ReadReply, StopRequestGivesTheEmptyText)
    {
        PiecewiseStream stream (makeBody (100), true, { 10 });
        int asked = 0;

        // The stop function answers false twice and true from the third call on, so at most two
        // reads of ten bytes take place. What they brought in is dropped, and the reply is empty
        // rather than partial.
        const auto reply = OnlineOperation::readReply (stream, [&] { return ++asked > 2; });

        EXPECT_EQ (reply, juce::String());
        EXPECT_LE (stream.requested.size(), 2u);
    }
}
