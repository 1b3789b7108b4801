#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/*  The maker's web service as the online code sees it: its addresses, the texts shown when a
    request fails, and the reachability probe that tells a dead connection from a dead service.
*/
namespace Utils
{
    /** Replaces the built-in web-service base address for the whole process (an empty text
        restores it). Each processor sets it from its "ServiceURL" setting, so the instance
        created last decides. Safe to call from any thread.
    */
    void setServiceUrlOverride (const juce::String& baseUrl);

    /** The override when it is a web address (see isWebAddress), else the built-in base
        address: a damaged or hostile setting cannot send the check to a file or elsewhere.
    */
    juce::String getServiceBaseUrl();

    /** True for an absolute http or https address with a host name and no spaces or control
        characters; everything else (file:, javascript:, \\host\share paths, plain text) is not
        one.
    */
    bool isWebAddress (const juce::String& text);

    /** The host name of an absolute address, in lower case, without user, port or path. */
    juce::String getHostOf (const juce::String& address);

    /** A text from outside made fit to show: control characters other than the line break,
        and the characters that override or embed a writing direction, are removed.
    */
    juce::String makeDisplayText (const juce::String& text);

    /** The service's base address followed by the version-check path. */
    juce::URL getVersionCheckUrl();

    /** The maker's web-site address. */
    juce::String getSiteUrl();

    /** The plug-in's own version, as the version check sends it. */
    juce::String getProductVersion();

    /** Text shown when the service answered with something that is not a usable reply. */
    juce::String getMessageForUnexpectedReply();

    /** Opens an address the way the probe does; answers whether it opened. The time-out is in
        milliseconds and limits the connection set-up.
    */
    using WebsiteOpener = std::function<bool (const juce::URL& address, int connectionTimeoutMs)>;

    /** The plain opener: a GET through juce::URL::createInputStream, closed at once unread. */
    bool openWebsite (const juce::URL& address, int connectionTimeoutMs);

    /** Connection time-out of each probe address, in milliseconds. */
    constexpr int websiteProbeTimeoutMs = 2000;

    /** The probe's addresses in the order they are tried: three well-known public sites by
        plain HTTP, then the same three by HTTPS. Tests replace them with loopback addresses.
    */
    juce::StringArray getMajorWebsites();
    void setMajorWebsites (const juce::StringArray& addresses);

    /** The reachability probe: tries the addresses in order and answers true as soon as one
        opens. It blocks its thread for up to websiteProbeTimeoutMs per unreachable address,
        so it must never run on the message thread.
    */
    bool areMajorWebsitesAvailable (const WebsiteOpener& open = openWebsite);

    /** Text shown when the service could not be reached; runs the probe to choose its second
        sentence, so it blocks like areMajorWebsitesAvailable.
    */
    juce::String getMessageForConnectionFailure (const WebsiteOpener& open = openWebsite);
}
