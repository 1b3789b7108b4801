/*
 * Sends a version request through the operation and turns the reply text into one result for the
 * stored callback. A failed reply first passes prepareFailureMessage, which probes the network and
 * keeps a text; makeResult then picks that text up when the reply reaches handleReply. Both judge
 * the reply through parseReply, so they agree on what counts as failed. The kept text is the state
 * the two threads share, guarded by failureMessageLock.
 */
#include "VersionChecking.h"

#include "BoundedInput.h"
#include "WebService.h"
#include "common/ProductIdentity.h"

namespace
{
    /** Parses the reply; false when it is empty or not JSON, which counts as no connection.
        A reply nested too deeply for the framework's recursive parser counts as no JSON. */
    bool parseReply (const juce::String& reply, juce::var& parsed)
    {
        // The order matters: the limits are checked before the recursive parser sees the reply,
        // and an empty reply reaches neither.
        return reply.isNotEmpty()
            && Utils::isJsonWithinLimits (reply.toRawUTF8(), reply.getNumBytesAsUTF8())
            && juce::JSON::parse (reply, parsed).wasOk();
    }
}

VersionChecking::VersionChecking() = default;

VersionChecking::~VersionChecking() = default;

void VersionChecking::checkVersion (ResultCallback newOnResult)
{
    onResult = std::move (newOnResult);

    const auto request = Utils::getVersionCheckUrl()
                             .withParameter ("product", productName)
                             .withParameter ("version", Utils::getProductVersion());

    operation.start (request,
                     [this] (const juce::String& reply) { handleReply (reply); },
                     [this] (const juce::String& reply) { prepareFailureMessage (reply); });
}

void VersionChecking::cancel()
{
    operation.cancel();
}

bool VersionChecking::isConnectionFailure (const juce::String& reply)
{
    juce::var parsed;
    return ! parseReply (reply, parsed);
}

void VersionChecking::prepareFailureMessage (const juce::String& reply)
{
    if (! isConnectionFailure (reply))
        return;

    // The probe runs before the lock is taken, so makeResult never waits behind it; only the
    // assignment below is guarded.
    const auto message = Utils::getMessageForConnectionFailure ([this] (const juce::URL& address, int timeoutMs)
                                                                {
                                                                    return operation.canOpen (address, timeoutMs);
                                                                });

    const juce::ScopedLock sl (failureMessageLock);
    connectionFailureMessage = message;
}

void VersionChecking::handleReply (const juce::String& reply)
{
    const auto result = makeResult (reply);

    if (onResult != nullptr)
        onResult (result);
}

VersionChecking::VersionResult VersionChecking::makeResult (const juce::String& reply) const
{
    VersionResult result;
    juce::var parsed;

    if (! parseReply (reply, parsed))
    {
        const juce::ScopedLock sl (failureMessageLock);
        result.message = connectionFailureMessage;
        return result;
    }

    // A JSON reply that is no object, such as 5, gives a null pointer here and empty texts from
    // the lookups, so it ends at the unexpected-reply text below.
    auto* object = parsed.getDynamicObject();
    result.message = Utils::makeDisplayText (parsed["message"].toString());

    if (object != nullptr && object->hasProperty ("isLatest") && (bool) object->getProperty ("isLatest"))
    {
        result.isLatest = true;
        result.ok = true;

        if (result.message.isEmpty())
            result.message = "You've got the lastest version.";

        return result;
    }

    const auto version = Utils::makeDisplayText (parsed["version"].toString());

    // An object without a version leaves ok false, yet a message the service sent is still shown:
    // {"message":"Busy"} gives "Busy" rather than the built-in text.
    if (version.isEmpty())
    {
        if (result.message.isEmpty())
            result.message = Utils::getMessageForUnexpectedReply();

        return result;
    }

    if (result.message.isEmpty())
        result.message = "New version available " + version;

    // Only a web address is offered: the editor opens it when the user asks for the download.
    if (const auto downloadUrl = parsed["downloadUrl"].toString(); Utils::isWebAddress (downloadUrl))
        result.downloadUrl = downloadUrl;

    result.ok = true;
    return result;
}
