#include "OnlineOperation.h"
#include "WebService.h"

#include <cmath>
#include <optional>

namespace
{
    bool isRedirectStatus (int status)
    {
        return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    }

    /** The address a redirect points to, relative locations resolved against the request. */
    juce::URL resolveLocation (const juce::URL& request, const juce::String& location)
    {
        const auto requestText = request.toString (false);

        if (location.contains ("://"))
            return juce::URL (location);

        if (location.startsWith ("//"))
            return juce::URL (request.getScheme() + ":" + location);

        if (location.startsWithChar ('/'))
        {
            const auto netLocation = requestText.indexOf ("://") + 3;
            const auto pathStart = requestText.indexOfChar (netLocation, '/');
            return juce::URL ((pathStart < 0 ? requestText : requestText.substring (0, pathStart)) + location);
        }

        return request.getParentURL().getChildURL (location);
    }

    /** The redirect's target with the request's form fields, when it may be followed. */
    std::optional<juce::URL> getAllowedRedirect (const juce::URL& request, const juce::String& location)
    {
        auto target = resolveLocation (request, location.trim());

        if (! Utils::isWebAddress (target.toString (false))
            || Utils::getHostOf (target.toString (false)) != Utils::getHostOf (request.toString (false)))
            return std::nullopt;

        const auto& names = request.getParameterNames();
        const auto& values = request.getParameterValues();

        for (int i = 0; i < names.size(); ++i)
            target = target.withParameter (names[i], values[i]);

        return target;
    }
}

OnlineOperation::OnlineOperation()
    : juce::Thread ({})
{
}

OnlineOperation::~OnlineOperation()
{
    // Without this a hanging request would hold the owner's destruction for the whole
    // time-out and then have its thread killed in the middle of a transfer.
    cancel();
    stopThread (10000);
}

void OnlineOperation::start (const juce::URL& newRequest, ReplyCallback newCallback, ReplyCallback newInspectOnThread)
{
    {
        const juce::ScopedLock sl (streamLock);
        request = newRequest;
        inspectOnThread = std::move (newInspectOnThread);
        cancelled = false;
    }

    callback = std::move (newCallback);
    startThread();
}

void OnlineOperation::cancel()
{
    const juce::ScopedLock sl (streamLock);
    cancelled = true;

    if (stream != nullptr)
        stream->cancel();
}

void OnlineOperation::run()
{
    juce::URL url;
    ReplyCallback inspect;

    {
        const juce::ScopedLock sl (streamLock);
        url = request;
        inspect = inspectOnThread;
    }

    const auto text = fetch (url);

    if (inspect != nullptr)
        inspect (text);

    {
        const juce::ScopedLock sl (streamLock);
        reply = text;
        replyReadyMs = juce::Time::getMillisecondCounterHiRes();
    }

    startTimer (replyDelayMs);
}

void OnlineOperation::timerCallback()
{
    juce::String text;
    double readyMs = 0.0;

    {
        const juce::ScopedLock sl (streamLock);
        text = reply;
        readyMs = replyReadyMs;
    }

    // The framework's timer counts down from its last tick and fires early on a loaded
    // machine, so the delay is measured here and the rest of it waited out.
    const auto remainingMs = (double) replyDelayMs - (juce::Time::getMillisecondCounterHiRes() - readyMs);

    if (remainingMs > 0.0)
    {
        startTimer (juce::jmax (1, (int) std::ceil (remainingMs)));
        return;
    }

    stopTimer();

    if (callback != nullptr)
        callback (text);
}

juce::String OnlineOperation::fetch (const juce::URL& url)
{
    auto address = url;

    for (int redirects = 0;; ++redirects)
    {
        auto* current = replaceStream (address, true);

        if (current == nullptr)
            return {};

        // Redirects are followed here rather than by the framework, which would follow
        // them to any host.
        current->withNumRedirectsToFollow (0);

        if (! current->connect (nullptr) || threadShouldExit())
            return {};

        const auto location = current->getResponseHeaders().getValue ("Location", {});

        if (! isRedirectStatus (current->getStatusCode()) || location.isEmpty())
            return readReply (*current, [this, current] { return shouldStopReading (*current); });

        const auto target = getAllowedRedirect (address, location);

        if (redirects == maxRedirects || ! target.has_value())
            return {};

        address = *target;
    }
}

bool OnlineOperation::canOpen (const juce::URL& address, int connectionTimeoutMs)
{
    jassert (juce::Thread::getCurrentThread() == static_cast<juce::Thread*> (this));

    auto* current = replaceStream (address, false);

    if (current == nullptr || threadShouldExit())
        return false;

    // The same settings as juce::URL::createInputStream with its default options.
    current->withConnectionTimeout (connectionTimeoutMs);
    current->withNumRedirectsToFollow (5);

    const auto opened = current->connect (nullptr) && ! current->isError();

    // Closed at once: nothing of the page is read.
    const juce::ScopedLock sl (streamLock);
    stream.reset();
    return opened && ! cancelled;
}

juce::WebInputStream* OnlineOperation::replaceStream (const juce::URL& url, bool parametersInBody)
{
    const juce::ScopedLock sl (streamLock);
    stream.reset();

    if (cancelled)
        return nullptr;

    stream = std::make_unique<juce::WebInputStream> (url, parametersInBody);
    return stream.get();
}

bool OnlineOperation::isCancelled() const
{
    const juce::ScopedLock sl (streamLock);
    return cancelled;
}

bool OnlineOperation::shouldStopReading (juce::WebInputStream& current) const
{
    return threadShouldExit() || isCancelled() || current.isError();
}

juce::String OnlineOperation::readReply (juce::InputStream& input, const std::function<bool()>& shouldStop)
{
    const auto total = input.getTotalLength();  // -1 when the server sends no length
    juce::HeapBlock<char> buffer ((size_t) maxReplyBytes);
    int pos = 0;

    if (! input.isExhausted())
    {
        while (! shouldStop())
        {
            const auto space = maxReplyBytes - pos;
            const auto wanted = total >= 0 ? (int) juce::jmin ((juce::int64) space, total - pos) : space;
            const auto n = input.read (buffer + pos, wanted);

            // A read that brings nothing, or a full buffer, ends the loop: asking again for
            // zero bytes would never finish.
            if (n <= 0 || shouldStop())
                break;

            pos += n;

            if (pos == total || pos == maxReplyBytes || input.isExhausted())
                break;
        }
    }

    if (shouldStop() || (total > 0 && pos < total))
        return {};

    return pos > 0 ? juce::String::fromUTF8 (buffer, pos) : juce::String();
}
