#pragma once

#include "engine/AbstractInterpolator.h"

namespace Utils
{

    /** An interpolator made from a traits class with static functions.

        @tparam Traits   provides static `interpolate` (same arguments as
                         AbstractInterpolator::interpolate) and the constant `halfWidth` (samples)
        @tparam numTaps  the number of samples the traits class reads for one value
    */
    template <typename Traits, int numTaps>
    class BaseInterpolator final : public AbstractInterpolator
    {
    public:
        static_assert (numTaps == 2 * static_cast<int> (Traits::halfWidth) + 1,
                       "the taps sit symmetrically around the index");

        float interpolate (const float* buffer, int length, float fraction, int index) const noexcept override
        {
            return Traits::interpolate (buffer, length, fraction, index);
        }

        float getHalfWidth() const noexcept override
        {
            return Traits::halfWidth;
        }
    };

} // namespace Utils
