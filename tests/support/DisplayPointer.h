#pragma once

#include <juce_events/juce_events.h>

#include <memory>
#include <optional>

/** The display's one mouse pointer, for tests that move it or look at its cursor.

    Every test process under the same virtual display shares the pointer, so a test that warps it
    or reads it back holds a DisplayPointer::ScopedUse for its whole run: such tests then take
    turns, across processes as well.
*/
class DisplayPointer
{
public:
    /** Holds the pointer for one test (a lock shared by the processes on one display; waits
        for the test before it). Tests that need the keyboard focus hold it too. */
    class ScopedUse
    {
    public:
        ScopedUse();
        ~ScopedUse();

        ScopedUse (const ScopedUse&) = delete;
        ScopedUse& operator= (const ScopedUse&) = delete;

    private:
        int descriptor = -1;
    };

    /** Whether the cursor the display currently shows for the pointer has no visible pixel; empty
        when the display cannot tell (no X display or no XFixes extension).

        Ask it after a call to juce::Desktop::getMousePosition(), a round trip on the framework's
        own connection that makes the display carry out the framework's cursor changes first. */
    static std::optional<bool> isCursorInvisible();
};
