#pragma once

#include "support/DisplayRequirement.h"

#include <juce_graphics/juce_graphics.h>

/** Key presses through the X test extension, and a look at the screen's pixels; libX11 and
    libXtst are loaded at run time like the framework loads libX11. Clicks go through
    FakePointer. */
class FakeInput
{
public:
    FakeInput();
    ~FakeInput();

    bool isAvailable() const noexcept;

    void click (juce::Point<int> screenPosition);

    void pressReturn();

    /** The pixels the display shows in a screen rectangle, as one hash (0 when unreadable). */
    juce::int64 hashOfScreen (juce::Rectangle<int> area);

    /** The pixels the display shows in a screen rectangle, as an RGB image (invalid when the
        display cannot be read or does not keep 32 bits a pixel). */
    juce::Image imageOfScreen (juce::Rectangle<int> area);

private:
    using OpenDisplay = void* (*) (const char*);
    using DefaultRootWindow = unsigned long (*) (void*);
    using GetImage = void* (*) (void*, unsigned long, int, int, unsigned int, unsigned int, unsigned long, int);
    using XFree = int (*) (void*);
    using CloseDisplay = int (*) (void*);
    using Flush = int (*) (void*);
    using KeysymToKeycode = unsigned char (*) (void*, unsigned long);
    using FakeKey = int (*) (void*, unsigned int, int, unsigned long);

    void* x11 = nullptr;
    void* xtst = nullptr;
    void* display = nullptr;
    OpenDisplay openDisplay = nullptr;
    CloseDisplay closeDisplay = nullptr;
    Flush flush = nullptr;
    KeysymToKeycode keysymToKeycode = nullptr;
    FakeKey fakeKey = nullptr;
    DefaultRootWindow defaultRootWindow = nullptr;
    GetImage getImage = nullptr;
    XFree xFree = nullptr;
};

/** For host tests that click and look at the screen, at the start of the test body: without a
    display or the X test extension the test is skipped, except under the project's test command,
    where it fails (see SKIP_OR_FAIL_WITHOUT_DISPLAY). */
#define SKIP_OR_FAIL_WITHOUT_FAKE_INPUT(input)                                                               \
    do                                                                                                        \
    {                                                                                                         \
        if (! (input).isAvailable() || ! isDisplayAvailable())                                                \
        {                                                                                                     \
            if (VirtualDisplay::isRequired())                                                                 \
                FAIL() << "no display with the XTest extension, although the test command gives the tests one"; \
                                                                                                              \
            GTEST_SKIP() << "needs a display with the XTest extension";                                       \
        }                                                                                                     \
    } while (false)
