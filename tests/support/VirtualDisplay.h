#pragma once

/** Makes a bare virtual X server (the tests' xvfb-run, which runs no window manager) usable for the
    framework's desktop windows, such as alert windows.

    The framework only looks up, and never creates, the window-manager atoms WM_PROTOCOLS, WM_STATE
    and a few others; on a server without a window manager they do not exist, and the first window
    put on the desktop then fails with an X error that ends the process. This interns them before the
    framework connects, and keeps its own connection open so that the server does not reset and drop
    them while the tests run. Without a DISPLAY or libX11 it does nothing.
*/
class VirtualDisplay
{
public:
    /** Call once, before the framework starts. */
    static void prepareForWindows();

    /** True when the tests run under the project's test command (CTest sets
        KESTRUNE_REQUIRE_DISPLAY), which always gives them a display: there a missing display
        is a failure rather than a reason to skip.
    */
    static bool isRequired();
};
