/*
 * Moves the X pointer and works its left button through one connection shared by the whole
 * process. The first call of any method opens it, and the outcome, success or failure, holds from
 * then on, so a later change of DISPLAY has no effect. Each event is followed by a sync, so the
 * server has processed it when the method returns.
 */
#include "FakePointer.h"

#include <cstdlib>
#include <dlfcn.h>

namespace
{
    struct TestExtensionCalls
    {
        TestExtensionCalls()
        {
            const char* displayName = std::getenv ("DISPLAY");
            x11 = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL);
            xtst = ::dlopen ("libXtst.so.6", RTLD_LAZY);

            if (displayName == nullptr || x11 == nullptr || xtst == nullptr)
                return;

            auto openDisplay = reinterpret_cast<void* (*) (const char*)> (::dlsym (x11, "XOpenDisplay"));
            auto queryExtension = reinterpret_cast<int (*) (void*, int*, int*, int*, int*)> (::dlsym (xtst, "XTestQueryExtension"));
            fakeMotion = reinterpret_cast<int (*) (void*, int, int, int, unsigned long)> (::dlsym (xtst, "XTestFakeMotionEvent"));
            fakeButton = reinterpret_cast<int (*) (void*, unsigned int, int, unsigned long)> (::dlsym (xtst, "XTestFakeButtonEvent"));
            sync = reinterpret_cast<int (*) (void*, int)> (::dlsym (x11, "XSync"));

            // Leaving here keeps usable false. The event functions test usable first, so they
            // don't reach a null function pointer.
            if (openDisplay == nullptr || queryExtension == nullptr || fakeMotion == nullptr
                || fakeButton == nullptr || sync == nullptr)
                return;

            display = openDisplay (displayName);
            int eventBase = 0, errorBase = 0, major = 0, minor = 0;
            // A display can open and still lack the extension, so the server is asked too. The
            // four numbers are outputs the query demands; nothing reads them.
            usable = display != nullptr && queryExtension (display, &eventBase, &errorBase, &major, &minor) != 0;
        }

        void* x11 = nullptr;
        void* xtst = nullptr;
        void* display = nullptr;
        int (*fakeMotion) (void*, int, int, int, unsigned long) = nullptr;
        int (*fakeButton) (void*, unsigned int, int, unsigned long) = nullptr;
        int (*sync) (void*, int) = nullptr;
        bool usable = false;
    };

    // Opened once and kept until the process ends.
    TestExtensionCalls& calls()
    {
        static TestExtensionCalls instance;
        return instance;
    }

    void button (bool isDown)
    {
        if (! calls().usable)
            return;

        // Button 1 is the left one, and the last argument is a delay of 0 ms.
        calls().fakeButton (calls().display, 1, isDown ? 1 : 0, 0);
        // The 0 keeps events already queued on this connection instead of discarding them.
        calls().sync (calls().display, 0);
    }
}

bool FakePointer::isAvailable()
{
    return calls().usable;
}

void FakePointer::moveTo (juce::Point<int> screenPosition)
{
    if (! calls().usable)
        return;

    // Screen -1 is the screen the pointer is on.
    calls().fakeMotion (calls().display, -1, screenPosition.x, screenPosition.y, 0);
    calls().sync (calls().display, 0);
}

void FakePointer::pressLeftButton()   { button (true); }
void FakePointer::releaseLeftButton() { button (false); }
