#include "DisplayPointer.h"

#include <cstdlib>
#include <dlfcn.h>

DisplayPointer::ScopedUse::ScopedUse()
    : lock (std::make_unique<juce::InterProcessLock> ("KestruneTestDisplayPointer"))
{
    lock->enter();
}

DisplayPointer::ScopedUse::~ScopedUse()
{
    lock->exit();
}

namespace
{
    // The XFixes cursor image, as libXfixes declares it.
    struct CursorImage
    {
        short x, y;
        unsigned short width, height;
        unsigned short xhot, yhot;
        unsigned long cursorSerial;
        unsigned long* pixels;
        unsigned long atom;
        const char* name;
    };

    // libX11 and libXfixes are loaded at run time, the way the framework loads libX11, so the tests
    // need no link to them.
    struct XFixesCalls
    {
        XFixesCalls()
        {
            const char* displayName = std::getenv ("DISPLAY");
            x11 = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL);
            xfixes = ::dlopen ("libXfixes.so.3", RTLD_LAZY);

            if (displayName == nullptr || x11 == nullptr || xfixes == nullptr)
                return;

            auto openDisplay = reinterpret_cast<void* (*) (const char*)> (::dlsym (x11, "XOpenDisplay"));
            auto queryExtension = reinterpret_cast<int (*) (void*, int*, int*)> (::dlsym (xfixes, "XFixesQueryExtension"));
            auto queryVersion = reinterpret_cast<int (*) (void*, int*, int*)> (::dlsym (xfixes, "XFixesQueryVersion"));
            getCursorImage = reinterpret_cast<CursorImage* (*) (void*)> (::dlsym (xfixes, "XFixesGetCursorImage"));
            freeMemory = reinterpret_cast<int (*) (void*)> (::dlsym (x11, "XFree"));

            if (openDisplay == nullptr || queryExtension == nullptr || queryVersion == nullptr
                || getCursorImage == nullptr || freeMemory == nullptr)
                return;

            display = openDisplay (displayName);

            // The extension must be told the client's version before it answers anything else.
            int eventBase = 0, errorBase = 0, major = 4, minor = 0;

            if (display != nullptr && queryExtension (display, &eventBase, &errorBase) != 0
                && queryVersion (display, &major, &minor) != 0 && major >= 2)
                usable = true;
        }

        void* x11 = nullptr;
        void* xfixes = nullptr;
        void* display = nullptr;
        CursorImage* (*getCursorImage) (void*) = nullptr;
        int (*freeMemory) (void*) = nullptr;
        bool usable = false;
    };
}

std::optional<bool> DisplayPointer::isCursorInvisible()
{
    // Opened once and kept until the process ends, like VirtualDisplay's connection.
    static XFixesCalls calls;

    if (! calls.usable)
        return std::nullopt;

    auto* image = calls.getCursorImage (calls.display);

    if (image == nullptr)
        return std::nullopt;

    auto invisible = true;

    for (auto i = 0; i < (int) image->width * (int) image->height; ++i)
        if ((image->pixels[i] >> 24) != 0)
            invisible = false;

    calls.freeMemory (image);
    return invisible;
}
