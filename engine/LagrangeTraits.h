#pragma once

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define KESTRUNE_LAGRANGE_SSE 1
#else
#define KESTRUNE_LAGRANGE_SSE 0
#endif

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
#if KESTRUNE_LAGRANGE_SSE
                // Away from the ends of the buffer the five taps lie side by side.
                if (index >= 2 && index < length - 2)
                    return combine (_mm_loadu_ps (buffer + index - 2), buffer[index + 2], fraction);
#endif
                const int tapMinus2 = index < 2 ? index - 2 + length : index - 2;
                const int tapMinus1 = index < 1 ? length - 1 : index - 1;
                // (index + 1) and (index + 2) modulo length, without a division: the index is below length.
                const int tapPlus1 = index + 1 >= length ? index + 1 - length : index + 1;
                const int tapPlus2 = index + 2 >= length ? index + 2 - length : index + 2;

#if KESTRUNE_LAGRANGE_SSE
                return combine (_mm_setr_ps (buffer[tapMinus2], buffer[tapMinus1], buffer[index], buffer[tapPlus1]),
                                buffer[tapPlus2], fraction);
#else
                const float f = fraction;
                float sum = weighted<-2> (buffer[tapMinus2], f);
                sum += weighted<-1> (buffer[tapMinus1], f);
                sum += weighted<0> (buffer[index], f);
                sum += weighted<1> (buffer[tapPlus1], f);
                sum += weighted<2> (buffer[tapPlus2], f);
                return sum;
#endif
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

#if KESTRUNE_LAGRANGE_SSE
            /** The taps -2 to +1 side by side, each lane doing its own tap's multiplications in
                the same order as weighted() does; tap +2 on its own; summed from tap -2 up. */
            static float combine (__m128 taps, float tapPlus2, float f) noexcept
            {
                const __m128 fractions = _mm_set1_ps (f);
                taps = multiplyStep<0> (taps, fractions);
                taps = multiplyStep<1> (taps, fractions);
                taps = multiplyStep<2> (taps, fractions);
                taps = multiplyStep<3> (taps, fractions);

                float sum = _mm_cvtss_f32 (taps);
                sum += _mm_cvtss_f32 (_mm_shuffle_ps (taps, taps, _MM_SHUFFLE (1, 1, 1, 1)));
                sum += _mm_cvtss_f32 (_mm_movehl_ps (taps, taps));
                sum += _mm_cvtss_f32 (_mm_shuffle_ps (taps, taps, _MM_SHUFFLE (3, 3, 3, 3)));
                sum += weighted<2> (tapPlus2, f);
                return sum;
            }

            /** The node that a tap multiplies in at a step: its other nodes in ascending order. */
            static constexpr int otherNode (int tapNode, int step) noexcept
            {
                return -2 + step >= tapNode ? -2 + step + 1 : -2 + step;
            }

            /** One step for the taps -2, -1, 0 and +1 at once: value *= (node - f) * reciprocal. */
            template <int step>
            static __m128 multiplyStep (__m128 values, __m128 fractions) noexcept
            {
                const __m128 nodes = _mm_setr_ps (static_cast<float> (otherNode (-2, step)), static_cast<float> (otherNode (-1, step)),
                                                  static_cast<float> (otherNode (0, step)), static_cast<float> (otherNode (1, step)));
                const __m128 reciprocals = _mm_setr_ps (reciprocal (otherNode (-2, step) + 2), reciprocal (otherNode (-1, step) + 1),
                                                        reciprocal (otherNode (0, step)), reciprocal (otherNode (1, step) - 1));
                return _mm_mul_ps (values, _mm_mul_ps (_mm_sub_ps (nodes, fractions), reciprocals));
            }
#endif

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
