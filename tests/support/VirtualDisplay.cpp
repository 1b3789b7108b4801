#include "VirtualDisplay.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <initializer_list>

void VirtualDisplay::prepareForWindows()
{
    const char* displayName = std::getenv ("DISPLAY");

    if (displayName == nullptr || *displayName == 0)
        return;

    // libX11 is loaded the way the framework loads it, so the tests need no link to it.
    void* x11 = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL);

    if (x11 == nullptr)
        return;

    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    using Flush = int (*) (void*);

    // The framework installs its forgiving X error handler only in stand-alone applications, so
    // here Xlib's default one would end the test process on any error. Under the parallel test
    // run many processes share one virtual display, and a window of another process can vanish
    // between the framework listing the windows and asking about one of them (a BadWindow error
    // that the framework itself treats as harmless); such errors are ignored.
    using ErrorHandler = int (*) (void*, void*);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

    if (auto setErrorHandler = reinterpret_cast<SetErrorHandler> (::dlsym (x11, "XSetErrorHandler")))
        setErrorHandler ([] (void*, void*) { return 0; });

    auto openDisplay = reinterpret_cast<OpenDisplay> (::dlsym (x11, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<InternAtom> (::dlsym (x11, "XInternAtom"));
    auto flush = reinterpret_cast<Flush> (::dlsym (x11, "XFlush"));

    if (openDisplay == nullptr || internAtom == nullptr || flush == nullptr)
        return;

    // Left open on purpose until the process ends (see the header).
    void* display = openDisplay (displayName);

    if (display == nullptr)
        return;

    for (const char* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                             "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                             "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO"})
        internAtom (display, name, 0);

    flush (display);
}

bool VirtualDisplay::isRequired()
{
    const char* required = std::getenv ("KESTRUNE_REQUIRE_DISPLAY");
    return required != nullptr && *required != 0 && std::strcmp (required, "0") != 0;
}
