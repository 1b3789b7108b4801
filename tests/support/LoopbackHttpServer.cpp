/*
 * Answers HTTP requests from a thread of its own while the test's threads watch and steer it. That
 * thread accepts a connection, reads and records the request, sends the scripted response and only
 * then turns to the next connection. The request list and the time of the last write are shared
 * between threads and guarded by the lock; the response is const and the port is set before the
 * thread starts, so neither needs it. Waits for a connection, for input and for the release are
 * cut into 10 ms slices, so that the thread soon notices a stop.
 */
#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>

LoopbackHttpServer::LoopbackHttpServer (Response responseToUse)
    : juce::Thread ("LoopbackHttpServer"),
      response (std::move (responseToUse))
{
    // A client that goes away while the server writes must not end the test process.
    std::signal (SIGPIPE, SIG_IGN);

    // Port 0 lets the system pick a free port. The listener is bound before the thread starts, so
    // the base URL can be used as soon as the constructor returns.
    if (listener.createListener (0, "127.0.0.1"))
        port = listener.getBoundPort();

    jassert (port > 0);
    startThread();
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The exit flag is set before the event, so a thread woken from its wait for the release finds
    // it and sends no body. The listener is closed last because run() uses it until the thread has
    // stopped.
    signalThreadShouldExit();
    released.signal();
    stopThread (5000);
    listener.close();
}

juce::String LoopbackHttpServer::getBaseUrl() const
{
    return "http://127.0.0.1:" + juce::String (port);
}

void LoopbackHttpServer::release()
{
    released.signal();
}

int LoopbackHttpServer::getNumRequests() const
{
    const juce::ScopedLock sl (lock);
    return (int) requests.size();
}

std::vector<LoopbackHttpServer::ReceivedRequest> LoopbackHttpServer::getRequests() const
{
    const juce::ScopedLock sl (lock);
    // Returns a copy, which the caller can keep while the thread goes on adding requests.
    return requests;
}

bool LoopbackHttpServer::waitForRequests (int count, int timeoutMs) const
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    // The count is tested before the clock, so requests that have already arrived give true even
    // with a timeout of 0.
    while (getNumRequests() < count)
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        juce::Thread::sleep (1);
    }

    return true;
}

double LoopbackHttpServer::getLastResponseEndMs() const
{
    const juce::ScopedLock sl (lock);
    return lastResponseEndMs;
}

int LoopbackHttpServer::findClosedPort()
{
    // Bound without SO_REUSEADDR and never listened on: connections get a reset, and
    // nobody else can bind the port while the socket is open. It is left open on purpose.
    static const int closedPort = []
    {
        const int fd = ::socket (AF_INET, SOCK_STREAM, 0);

        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        // Port 0 asks for any free port, and getsockname reads back which one was given.
        address.sin_port = 0;
        socklen_t length = sizeof (address);

        if (fd < 0
            || ::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
            || ::getsockname (fd, reinterpret_cast<sockaddr*> (&address), &length) != 0)
        {
            jassertfalse;
            return 0;
        }

        return (int) ntohs (address.sin_port);
    }();

    return closedPort;
}

void LoopbackHttpServer::run()
{
    while (! threadShouldExit())
    {
        if (listener.waitUntilReady (true, 10) != 1)
            continue;

        // The client is destroyed at the end of each pass, which closes the connection. A response
        // with neither a length nor chunks has no other end mark.
        std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());

        if (client != nullptr)
            serve (*client);
    }
}

void LoopbackHttpServer::serve (juce::StreamingSocket& client)
{
    ReceivedRequest request;

    if (! readRequest (client, request))
        return;

    {
        // Recorded before any answer, so waitForRequests() can return while the response is still
        // held back or is never sent.
        const juce::ScopedLock sl (lock);
        requests.push_back (request);
    }

    if (! response.answer)
    {
        waitUntilStopped();
        return;
    }

    // The event resets only by hand, so after one release() later requests are answered without a
    // wait.
    if (response.waitForRelease)
        while (! threadShouldExit() && ! released.wait (10)) {}

    sendResponse (client);

    if (response.hangAfterBody)
        waitUntilStopped();
}

void LoopbackHttpServer::waitUntilStopped()
{
    while (! threadShouldExit())
        juce::Thread::sleep (5);
}

bool LoopbackHttpServer::readRequest (juce::StreamingSocket& client, ReceivedRequest& request)
{
    juce::MemoryBlock received;
    char chunk[4096];
    juce::int64 headerEnd = -1;
    juce::int64 contentLength = 0;

    for (;;)
    {
        if (threadShouldExit())
            return false;

        // Tested before each read, so the loop does not wait for more input once the request is
        // complete. Without a Content-Length header the length stays 0 and the blank line ends the
        // request.
        if (headerEnd >= 0 && (juce::int64) received.getSize() >= headerEnd + contentLength)
            break;

        if (client.waitUntilReady (true, 10) != 1)
            continue;

        // Passing false takes whatever has arrived instead of waiting for a full chunk, which a
        // short request would never fill.
        const auto n = client.read (chunk, (int) sizeof (chunk), false);

        if (n <= 0)
            return false;

        received.append (chunk, (size_t) n);

        if (headerEnd < 0)
        {
            const auto text = received.toString();
            const auto end = text.indexOf ("\r\n\r\n");

            if (end >= 0)
            {
                // The body starts after the four characters of the blank line: in "GET /a
                // HTTP/1.1\r\nHost: x\r\n\r\n" the match is at 24, so headerEnd is 28.
                headerEnd = end + 4;
                auto lines = juce::StringArray::fromLines (text.substring (0, end));
                const auto requestLine = juce::StringArray::fromTokens (lines[0], " ", {});
                request.method = requestLine[0];
                request.path = requestLine[1];

                for (int i = 1; i < lines.size(); ++i)
                    request.headers.set (lines[i].upToFirstOccurrenceOf (":", false, false).trim(),
                                         lines[i].fromFirstOccurrenceOf (":", false, false).trim());

                contentLength = request.headers.getValue ("Content-Length", "0").getLargeIntValue();
            }
        }
    }

    request.body = juce::String::fromUTF8 (static_cast<const char*> (received.getData()) + headerEnd, (int) contentLength);
    return true;
}

void LoopbackHttpServer::sendResponse (juce::StreamingSocket& client)
{
    const auto body = response.body.toStdString();
    juce::String head = response.statusLine + "\r\nContent-Type: text/plain; charset=utf-8\r\nConnection: close\r\n"
                        + response.extraHeaders;

    // Chunked encoding takes precedence over a length. The real length counts the UTF-8 bytes of
    // the body, not its characters.
    if (response.chunked)
        head << "Transfer-Encoding: chunked\r\n";
    else if (response.sendLength)
        head << "Content-Length: " << (response.announcedLength >= 0 ? response.announcedLength : (juce::int64) body.size()) << "\r\n";

    head << "\r\n";

    if (! writeAll (client, head.toRawUTF8(), (int) head.getNumBytesAsUTF8()))
        return;

    // Without a piece size the whole body is one piece. With 4, a body of 10 bytes goes out as 4,
    // 4 and 2.
    const auto pieceSize = response.pieceSize > 0 ? (size_t) response.pieceSize : juce::jmax ((size_t) 1, body.size());

    for (size_t pos = 0; pos < body.size() && ! threadShouldExit(); pos += pieceSize)
    {
        const auto size = juce::jmin (pieceSize, body.size() - pos);

        if (response.chunked)
        {
            // A chunk's size is written in hexadecimal, so 26 bytes are announced as "1a".
            const auto sizeLine = juce::String::toHexString ((juce::int64) size) + "\r\n";
            writeAll (client, sizeLine.toRawUTF8(), sizeLine.length());
        }

        if (! writeAll (client, body.data() + pos, (int) size))
            return;

        if (response.chunked)
            writeAll (client, "\r\n", 2);

        if (response.pieceDelayMs > 0)
            juce::Thread::sleep (response.pieceDelayMs);
    }

    if (response.chunked)
        writeAll (client, "0\r\n\r\n", 5);
}

bool LoopbackHttpServer::writeAll (juce::StreamingSocket& client, const void* data, int numBytes)
{
    // Taken before the bytes go out, so that after the last write it is no later than the
    // moment the client can have read the end of the response, however late this thread runs.
    {
        const juce::ScopedLock sl (lock);
        lastResponseEndMs = juce::Time::getMillisecondCounterHiRes();
    }

    auto* bytes = static_cast<const char*> (data);

    while (numBytes > 0)
    {
        // A write may take fewer bytes than offered, so the loop carries on from where it stopped;
        // zero or an error gives up.
        const auto written = client.write (bytes, numBytes);

        if (written <= 0)
            return false;

        bytes += written;
        numBytes -= written;
    }

    return true;
}
