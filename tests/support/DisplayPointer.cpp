#include "DisplayPointer.h"

#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace
{
    /** The lock file lies beside the display: in the folder that the test command's xvfb-run made
        for the display's authority file, which lives as long as that display does. Without one
        (a display started by hand) it lies in the system's temporary folder. */
    std::string displayLockPath()
    {
        const char* authority = std::getenv ("XAUTHORITY");
        std::string folder = authority != nullptr && *authority != 0 ? std::string (authority) : std::string();
        const auto slash = folder.rfind ('/');
        folder = slash != std::string::npos && slash > 0 ? folder.substr (0, slash) : std::string ("/tmp");

        const char* display = std::getenv ("DISPLAY");
        std::string name = display != nullptr ? display : "";

        for (auto& c : name)
            if (c == '/' || c == ':')
                c = '_';

        return folder + "/kestrune-test-display" + name + ".lock";
    }
}

DisplayPointer::ScopedUse::ScopedUse()
    : descriptor (::open (displayLockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
{
    // flock belongs to this open file, so the tests take turns within a process as well.
    if (descriptor >= 0)
        while (::flock (descriptor, LOCK_EX) != 0 && errno == EINTR) {}
}

DisplayPointer::ScopedUse::~ScopedUse()
{
    if (descriptor >= 0)
        ::close (descriptor);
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
