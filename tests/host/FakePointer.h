#pragma once

#include <juce_graphics/juce_graphics.h>

/** The display's pointer driven through the X test extension, as a user's mouse drives it: the
    events reach whichever window is under the pointer, a plug-in's embedded window included.

    libX11 and libXtst are loaded at run time; without them, or without a display, isAvailable()
    is false and the other calls do nothing. Tests that use it hold a DisplayPointer::ScopedUse. */
class FakePointer
{
public:
    static bool isAvailable();

    /** Moves the pointer to a position on the screen, in the display's pixels. */
    static void moveTo (juce::Point<int> screenPosition);

    /** Presses or releases the left button where the pointer is. */
    static void pressLeftButton();
    static void releaseLeftButton();
};
