#pragma once

#include "OnlineOperation.h"

/**
    Asks the maker's web service whether this is the latest version of the plug-in, and turns the
    answer, or the failure to get one, into a VersionResult with a text for the user.

    The request runs on the operation's thread; when it fails, the reachability probe that
    chooses the failure text runs there as well, so the message thread never waits on the
    network. The result is delivered on the message thread.
*/
class VersionChecking
{
public:
    /** The outcome of one check. */
    struct VersionResult
    {
        juce::String message;      // the text to show, without control or direction characters
        juce::String downloadUrl;  // an http or https address of the newer version; empty unless offered
        bool isLatest = false;     // the service says this is the latest version
        bool ok = false;           // the service gave a usable answer (latest, or a version)
    };

    using ResultCallback = std::function<void (VersionResult)>;

    VersionChecking();

    /** Drops a result that has not been delivered yet; call cancel() first. */
    ~VersionChecking();

    /** Starts a check and stores onResult, replacing any earlier callback. While a check runs,
        no new request starts, but its result goes to the callback given last. Message thread.
    */
    void checkVersion (ResultCallback onResult);

    /** Makes a running check end at once; its result (a failure) is still delivered unless the
        owner is destroyed first. Message thread.
    */
    void cancel();

    /** Turns the reply text into the result and hands it to the callback; message thread.
        A failed reply takes the failure text that the operation's thread worked out for it.
    */
    void handleReply (const juce::String& reply);

    /** True for a reply that counts as a failed connection: empty, or not JSON at all. */
    static bool isConnectionFailure (const juce::String& reply);

private:
    /** On the operation's thread: works out the failure text, probe included, before a failed
        reply is handed over.
    */
    void prepareFailureMessage (const juce::String& reply);

    VersionResult makeResult (const juce::String& reply) const;

    // Written on the operation's thread, read by handleReply; declared before the operation so
    // that they outlive its thread.
    juce::CriticalSection failureMessageLock;
    juce::String connectionFailureMessage;

    OnlineOperation operation;
    ResultCallback onResult;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VersionChecking)
};
