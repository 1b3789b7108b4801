#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

/**
    Sends one HTTP POST request with form fields on a background thread of its own, reads the
    reply text (at most 32 KiB) and hands it to a callback on the message thread, 100 ms after
    the request has ended.

    It knows nothing of the reply's content: a failed, cancelled or truncated request yields the
    empty text, and the HTTP status is not looked at (an error page is delivered like any reply).
*/
class OnlineOperation : private juce::Thread,
                        private juce::Timer
{
public:
    using ReplyCallback = std::function<void (const juce::String& reply)>;

    /** Size of the reply buffer, in bytes: longer replies are cut (or dropped, see readReply). */
    static constexpr int maxReplyBytes = 32768;

    /** Delay between the end of a request and the callback, in milliseconds. */
    static constexpr int replyDelayMs = 100;

    /** Redirects a request follows at most, as the framework does; each must stay on the
        request's own host (see fetch).
    */
    static constexpr int maxRedirects = 5;

    OnlineOperation();

    /** Cancels a running request, waits up to 10 s for the thread and drops a reply that has not
        been delivered yet.
    */
    ~OnlineOperation() override;

    /** Starts the request unless one is running already; message thread only.

        The URL's parameters travel as a form body. While a request runs, a second call starts
        no new one, but the running request's reply goes to the callback given last.
        inspectOnThread, when given, receives the reply on the operation's own thread before it
        is handed over: the place for slow follow-up work (such as canOpen) that must not hold
        up the message thread.
    */
    void start (const juce::URL& request, ReplyCallback callback, ReplyCallback inspectOnThread = nullptr);

    /** Makes a blocked connect or read of the running request return, so that its callback gets
        the empty text. Message thread; also stops the follow-up work of inspectOnThread.
    */
    void cancel();

    /** Opens the address with a GET (parameters in the address), the way
        juce::URL::createInputStream does, and closes it again unread. Only on the operation's
        own thread (from inspectOnThread); cancel() makes it return false at once.
        connectionTimeoutMs limits the connection set-up, in milliseconds.
    */
    bool canOpen (const juce::URL& address, int connectionTimeoutMs);

    /** Reads a reply from an open stream into a buffer of maxReplyBytes.

        A known length that does not fit, or that the stream does not deliver, gives the empty
        text; a reply without a length is cut at maxReplyBytes. shouldStop is asked before and
        after every read; when it ends up true the result is the empty text.
    */
    static juce::String readReply (juce::InputStream& stream, const std::function<bool()>& shouldStop);

private:
    void run() override;
    void timerCallback() override;

    /** The request itself; runs on the operation's thread. A redirect is followed only to an
        http or https address on the same host, with the same form fields; one that leads
        anywhere else makes the request fail, so that no other host can answer in its place.
    */
    juce::String fetch (const juce::URL& url);

    /** Makes a new stream the current one, unless cancel() came first; under streamLock. */
    juce::WebInputStream* replaceStream (const juce::URL& url, bool parametersInBody);

    bool isCancelled() const;
    bool shouldStopReading (juce::WebInputStream& current) const;

    juce::CriticalSection streamLock;
    std::unique_ptr<juce::WebInputStream> stream;  // the current or last stream, or null
    juce::URL request;
    juce::String reply;                            // under streamLock: a start() during the
                                                   // reply delay may run the next request
    double replyReadyMs = 0.0;                     // under streamLock: when the reply delay began
    ReplyCallback callback;
    ReplyCallback inspectOnThread;                 // under streamLock
    bool cancelled = false;                        // under streamLock; cleared by start()

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OnlineOperation)
};
