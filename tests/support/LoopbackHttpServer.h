#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** A small HTTP server on 127.0.0.1 and a free port, run on its own thread, for tests of the
    online code. It serves one connection at a time with a scripted response and records the
    requests it receives. Nothing in it reaches beyond the loopback interface.
*/
class LoopbackHttpServer : private juce::Thread
{
public:
    struct Response
    {
        juce::String statusLine { "HTTP/1.1 200 OK" };
        juce::String body;
        bool sendLength = true;       // a Content-Length header
        juce::int64 announcedLength = -1; // when >= 0, the length announced instead of the real one
        bool chunked = false;         // chunked transfer encoding (no length)
        int pieceSize = 0;            // > 0: the body is written in pieces of this many bytes
        int pieceDelayMs = 0;         // pause after each piece
        bool answer = true;           // false: read the request, then stay silent until stopped
        bool waitForRelease = false;  // answer only once release() is called
        bool hangAfterBody = false;   // keep the connection open after the body until stopped
        juce::String extraHeaders;    // more header lines, each ending in "\r\n"
    };

    struct ReceivedRequest
    {
        juce::String method, path, body;
        juce::StringPairArray headers;
    };

    explicit LoopbackHttpServer (Response response);
    ~LoopbackHttpServer() override;

    int getPort() const noexcept { return port; }

    /** "http://127.0.0.1:<port>" */
    juce::String getBaseUrl() const;

    /** Lets a server made with waitForRelease answer. */
    void release();

    int getNumRequests() const;
    std::vector<ReceivedRequest> getRequests() const;

    /** Waits (without running the message loop) until this many requests have arrived. */
    bool waitForRequests (int count, int timeoutMs) const;

    /** When the last write of the last response began, as juce::Time::getMillisecondCounterHiRes:
        no later than the moment the client can have received the whole response.
    */
    double getLastResponseEndMs() const;

    /** A loopback port on which nothing listens, so that a connection is refused at once.

        The port stays bound, but never listened on, by a socket of this process until it ends,
        so that no server of a test running beside this one (in this or another process) can
        take it over and answer in its place.
    */
    static int findClosedPort();

private:
    void run() override;
    void serve (juce::StreamingSocket& client);
    bool readRequest (juce::StreamingSocket& client, ReceivedRequest& request);
    void sendResponse (juce::StreamingSocket& client);
    bool writeAll (juce::StreamingSocket& client, const void* data, int numBytes);
    void waitUntilStopped();

    const Response response;
    juce::StreamingSocket listener;
    int port = 0;
    juce::WaitableEvent released { true };

    mutable juce::CriticalSection lock;
    std::vector<ReceivedRequest> requests;
    double lastResponseEndMs = 0.0;
};
