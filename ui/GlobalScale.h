#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Utils
{
    /** The smallest and largest user zoom that the corner grip gives. */
    constexpr float minimumGlobalScale = 0.75f;
    constexpr float maximumGlobalScale = 1.5f;

    /** Sets the framework's process-wide desktop scale factor (the user zoom) unless it is
        already approximately that value, so that a repeated value does not rescale every
        window of the module again. Message thread only. */
    void setGlobalScale (float scale);

    /** The zoom to open at for a stored "Scale" value: the value itself when it is finite and
        positive, otherwise 1.0 (zero, a negative number, an infinity or a text that is not a
        number would make the window vanish or the framework's arithmetic fail). */
    float scaleToApplyForStoredValue (double storedValue) noexcept;
}
