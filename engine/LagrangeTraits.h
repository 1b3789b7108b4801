#pragma once

namespace Utils
{
    namespace Interpolators
    {

        /** Five-point Lagrange interpolation over the nodes -2, -1, 0, 1 and 2 around the index.

            Single precision throughout. Each tap's weight is the product, over the four other
            nodes k, of (k - fraction) times the reciprocal of (k - the tap's node), taken in
            ascending k and multiplied into the tap's sample as it goes; the five weighted
            samples are summed from tap -2 up to tap +2.
        */
        struct LagrangeTraits
        {
            /** How many samples beyond the index the interpolation reads. */
            static constexpr float halfWidth = 2.0f;

            /** @see Utils::AbstractInterpolator::interpolate */
            static float interpolate (const float* buffer, int length, float fraction, int index) noexcept
            {
                const int tapMinus2 = index < 2 ? index - 2 + length : index - 2;
                const int tapMinus1 = index < 1 ? length - 1 : index - 1;
                // (index + 1) and (index + 2) modulo length, without a division: the index is below length.
                const int tapPlus1 = index + 1 >= length ? index + 1 - length : index + 1;
                const int tapPlus2 = index + 2 >= length ? index + 2 - length : index + 2;

                const float f = fraction;

                float sum = weighted<-2> (buffer[tapMinus2], f);
                sum += weighted<-1> (buffer[tapMinus1], f);
                sum += weighted<0> (buffer[index], f);
                sum += weighted<1> (buffer[tapPlus1], f);
                sum += weighted<2> (buffer[tapPlus2], f);
                return sum;
            }

        private:
            /** The reciprocal of a node distance, as the single-precision constant. */
            static constexpr float reciprocal (int distance) noexcept
            {
                return 1.0f / static_cast<float> (distance);
            }

            /** Multiplies the factor (node - f) / (node - tapNode) into value, unless node is the tap's own. */
            template <int tapNode, int node>
            static void multiplyFactor (float& value, float f) noexcept
            {
                if constexpr (node != tapNode)
                    value *= (static_cast<float> (node) - f) * reciprocal (node - tapNode);
            }

            template <int tapNode>
            static float weighted (float sample, float f) noexcept
            {
                multiplyFactor<tapNode, -2> (sample, f);
                multiplyFactor<tapNode, -1> (sample, f);
                multiplyFactor<tapNode, 0> (sample, f);
                multiplyFactor<tapNode, 1> (sample, f);
                multiplyFactor<tapNode, 2> (sample, f);
                return sample;
            }
        };

    } // namespace Interpolators
} // namespace Utils
