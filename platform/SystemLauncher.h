#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace Utils
{
    /**
        Hands a web address to the system's browser and a document to the application the system
        has for it. Every place of the plug-in that opens something outside it goes through here,
        so that one replacement (tests install one) sees all of them and nothing is launched.

        On Linux the address or path travels as a single argument of "xdg-open", started without a
        shell: neither quotes, blanks nor "$(...)" in it can change the command, and a document is
        opened, never run, whatever its file mode says.
    */
    class SystemLauncher
    {
    public:
        /** What would be opened: a web address (isFile false) or a file's full path. */
        struct Request
        {
            juce::String target;
            bool isFile = false;
        };

        /** Takes every request in place of the system; returns whether it "opened" it. */
        using Replacement = std::function<bool (const Request&)>;

        /** Opens the address in the default browser. Only http and https addresses are opened;
            answers whether the launch was started. */
        static bool openWebAddress (const juce::String& address);

        /** Opens the document with the system's default application for it; answers whether the
            launch was started. */
        static bool openDocument (const juce::File& document);

        /** True for an absolute http or https address with a host name. */
        static bool isWebAddress (const juce::String& address);

        /** Installs a replacement for the system (an empty function restores the system). */
        static void setReplacement (Replacement replacement);

    private:
        static bool launch (const Request& request);
    };
}
