/*
 * Skips zoom changes that would change nothing, and replaces unusable stored zooms.
 */
#include "GlobalScale.h"

#include <cmath>

namespace Utils
{
    void setGlobalScale (float scale)
    {
        auto& desktop = juce::Desktop::getInstance();

        if (! juce::approximatelyEqual (scale, desktop.getGlobalScaleFactor()))
            desktop.setGlobalScaleFactor (scale);
    }

    float scaleToApplyForStoredValue (double storedValue) noexcept
    {
        // Narrowing comes first, so the test sees the value that will be applied.
        const auto scale = (float) storedValue;
        return std::isfinite (scale) && scale > 0.0f ? scale : 1.0f;
    }
}
