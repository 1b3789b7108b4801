#pragma once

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
