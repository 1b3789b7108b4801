/*
 * Supplies the online code with its service address, the filters for text from outside and the
 * wording of failures. The override is stored as given and judged by isWebAddress at each read,
 * which in turn relies on getHostOf for the host. A failure text is chosen by trying the probe
 * addresses through the caller's opener until one opens. The override and the address list are
 * process-wide and share one lock.
 */
#include "WebService.h"

#include "common/ProductIdentity.h"
#include "common/ServiceConstants.h"

namespace
{
    juce::CriticalSection& getSettingsLock()
    {
        static juce::CriticalSection lock;
        return lock;
    }

    // Process-wide; the lock keeps a processor created on another thread from tearing it.
    juce::String serviceUrlOverride;

    juce::StringArray majorWebsites { "http://www.google.com",
                                      "http://www.wikipedia.org",
                                      "http://www.microsoft.com",
                                      "https://www.google.com",
                                      "https://www.wikipedia.org",
                                      "https://www.microsoft.com" };

    bool isControlCharacter (juce::juce_wchar c)
    {
        return c < 0x20 || (c >= 0x7f && c <= 0x9f);
    }

    /** The marks, embeddings, overrides and isolates that change the direction of the text
        around them, which can make a shown address or message read differently from what it is.
    */
    bool isDirectionCharacter (juce::juce_wchar c)
    {
        return c == 0x061c || c == 0x200e || c == 0x200f
               || (c >= 0x202a && c <= 0x202e)
               || (c >= 0x2066 && c <= 0x2069);
    }

    juce::String withSiteUrl (const char* text)
    {
        // Translation comes first, so the lookup sees the fixed text, and a translated text must
        // keep XYZ for the address to appear.
        return juce::translate (text).replace ("XYZ", Utils::getSiteUrl());
    }
}

namespace Utils
{
    void setServiceUrlOverride (const juce::String& baseUrl)
    {
        const juce::ScopedLock sl (getSettingsLock());
        serviceUrlOverride = baseUrl;
    }

    juce::String getServiceBaseUrl()
    {
        const juce::ScopedLock sl (getSettingsLock());
        // An empty override fails the test too, which is how clearing it brings the built-in
        // address back.
        return isWebAddress (serviceUrlOverride) ? serviceUrlOverride : defaultServiceBaseUrl;
    }

    bool isWebAddress (const juce::String& text)
    {
        const auto scheme = text.upToFirstOccurrenceOf ("://", false, false).toLowerCase();

        // Without "://" the whole text comes back as the scheme, so the bare word "http" would
        // pass the first test; the second one refuses it.
        if ((scheme != "http" && scheme != "https") || ! text.contains ("://"))
            return false;

        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
            if (isControlCharacter (*p) || isDirectionCharacter (*p) || juce::CharacterFunctions::isWhitespace (*p) || *p == '\\')
                return false;

        // Refuses an address that has nothing before its port, such as one whose authority is just
        // ":80".
        return getHostOf (text).isNotEmpty();
    }

    juce::String getHostOf (const juce::String& address)
    {
        const auto afterScheme = address.fromFirstOccurrenceOf ("://", false, false);
        const auto end = afterScheme.indexOfAnyOf ("/?#");
        // The path is cut off before the search for "@", since a path may hold one too:
        // "me:pw@Host:8080/a@b" becomes "me:pw@Host:8080", then "Host:8080", and ends as "host".
        const auto authority = (end < 0 ? afterScheme : afterScheme.substring (0, end)).fromLastOccurrenceOf ("@", false, false);

        // An IPv6 host holds colons itself, so "[::1]:8080" is cut after the bracket and gives
        // "[::1]", brackets included.
        if (authority.startsWithChar ('['))
            return authority.upToFirstOccurrenceOf ("]", true, false).toLowerCase();

        return authority.upToFirstOccurrenceOf (":", false, false).toLowerCase();
    }

    juce::String makeDisplayText (const juce::String& text)
    {
        juce::String shown;
        shown.preallocateBytes (text.getNumBytesAsUTF8());

        // Characters are dropped, not replaced: a tab between two words joins them, and a CR LF
        // pair becomes a plain line break.
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
            if (*p == '\n' || ! (isControlCharacter (*p) || isDirectionCharacter (*p)))
                shown += *p;

        return shown;
    }

    juce::URL getVersionCheckUrl()
    {
        return juce::URL (getServiceBaseUrl() + versionCheckPath);
    }

    juce::String getSiteUrl()
    {
        return siteUrl;
    }

    juce::String getProductVersion()
    {
        return productVersion;
    }

    juce::String getMessageForUnexpectedReply()
    {
        return withSiteUrl ("Unexpected or corrupted reply from XYZ") + "...\n\n"
               + juce::translate ("Please try again in a few minutes, and contact us for support if this message appears again.");
    }

    bool openWebsite (const juce::URL& address, int connectionTimeoutMs)
    {
        const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                 .withConnectionTimeoutMs (connectionTimeoutMs);
        return address.createInputStream (options) != nullptr;
    }

    juce::StringArray getMajorWebsites()
    {
        const juce::ScopedLock sl (getSettingsLock());
        return majorWebsites;
    }

    void setMajorWebsites (const juce::StringArray& addresses)
    {
        const juce::ScopedLock sl (getSettingsLock());
        majorWebsites = addresses;
    }

    bool areMajorWebsitesAvailable (const WebsiteOpener& open)
    {
        // Works on a copy of the list, so the lock is free while addresses are opened. With the
        // six built-in ones unreachable, the connection waits can add up to 6 x 2000 ms = 12
        // seconds; an empty list gives false at once.
        for (const auto& address : getMajorWebsites())
            if (open (juce::URL (address), websiteProbeTimeoutMs))
                return true;

        return false;
    }

    juce::String getMessageForConnectionFailure (const WebsiteOpener& open)
    {
        const auto secondSentence = areMajorWebsitesAvailable (open)
            ? juce::translate ("Your internet connection seems to be OK, but our webserver didn't respond... This is most likely a temporary problem, so try again in a few minutes, but if it persists, please contact us for support!")
            : juce::translate ("No internet sites seem to be accessible from your computer.. Before trying again, please check that your network is working correctly, and make sure that any firewall/security software installed on your machine isn't blocking your web connection.");

        return withSiteUrl ("Couldn't connect to XYZ") + "...\n\n" + secondSentence;
    }
}
