/*
 * Checks the five-tap interpolator against two independent models: a single-precision product form
 * that must match bit for bit, and double-precision polynomials that must match within a
 * tolerance. Calls pass a circular buffer, its length, a fraction f from 0 to just below 1 and the
 * index of the centre tap, and the result estimates the signal at index + f. Buffers holding a
 * single 1 expose which samples are read and with what weight. The other tests pin down properties
 * that follow from the maths, such as exactness at f = 0 and on ramps.
 */
#include "engine/BaseInterpolator.h"
#include "engine/LagrangeTraits.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace
{
    using Lagrange = Utils::BaseInterpolator<Utils::Interpolators::LagrangeTraits, 5>;

    /** The plain form: wrap each tap with a modulo, then multiply the sample by one factor per
        other node in ascending order, the reciprocals written out as constants. */
    float referenceInterpolate (const float* buffer, int length, float f, int index)
    {
        // The ascending order matters: float products and sums depend on the order of evaluation,
        // and the result is compared by its bits.
        const int nodes[] = {-2, -1, 0, 1, 2};
        // Gives 1 / distance for distances of 1 to 4 either way. Zero never arrives, because the
        // caller skips node == tap, so the default stands for -4.
        const auto reciprocal = [] (int distance)
        {
            switch (distance)
            {
                case 1:
                    return 1.0f;
                case 2:
                    return 0.5f;
                case 3:
                    return 0.33333334f;
                case 4:
                    return 0.25f;
                case -1:
                    return -1.0f;
                case -2:
                    return -0.5f;
                case -3:
                    return -0.33333334f;
                default:
                    return -0.25f;
            }
        };

        float sum = 0.0f;

        for (int tap : nodes)
        {
            // The remainder of a negative number is negative in C++, hence the added length: index
            // 0, tap -2 and length 64 give -2, then 62.
            float value = buffer[((index + tap) % length + length) % length];

            // For tap 0 at f = 0.5 the factors are 1.25, 1.5, 0.5 and 0.75, a weight of 0.703125.
            for (int node : nodes)
                if (node != tap)
                    value *= (static_cast<float> (node) - f) * reciprocal (node - tap);

            // The first tap is assigned, not added to 0.0f, since 0.0f + -0.0f is +0.0f and the
            // lost sign would show in a bitwise comparison.
            sum = tap == -2 ? value : sum + value;
        }

        return sum;
    }

    /** The weights of the table, as polynomials in double. */
    double tableWeight (int tap, double f)
    {
        // Each divisor is the product of the tap's distances to the other nodes: for -2 it is
        // (-1)(-2)(-3)(-4) = 24, for -1 it is (1)(-1)(-2)(-3) = -6, which gives the leading minus.
        // The default is tap 2.
        switch (tap)
        {
            case -2:
                return (f + 1) * f * (f - 1) * (f - 2) / 24;
            case -1:
                return -(f + 2) * f * (f - 1) * (f - 2) / 6;
            case 0:
                return (f + 2) * (f + 1) * (f - 1) * (f - 2) / 4;
            case 1:
                return -(f + 2) * (f + 1) * f * (f - 2) / 6;
            default:
                return (f + 2) * (f + 1) * f * (f - 1) / 24;
        }
    }

    bool sameBits (float a, float b)
    {
        // Stricter than ==, which treats 0.0f and -0.0f as equal.
        return std::memcmp (&a, &b, sizeof (float)) == 0;
    }

    constexpr int bufferLength = 64;

    //==============================================================================
    struct WrapCase
    {
        int index;
        std::set<int> taps;
    };

    // GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace
    // as WrapCase.
    void PrintTo (const WrapCase& c, std::ostream* os)
    {
        *os << "index " << c.index;
    }

    class LagrangeWrap : public ::testing::TestWithParam<WrapCase>
    {
    };

    // Moves a single 1 through the buffer; a nonzero result means that position was read. The
    // fraction must lie strictly between nodes, as 0.37 does: at 0 four of the five weights vanish
    // and their taps would go unnoticed.
    TEST_P (LagrangeWrap, ReadsTheFiveTapsAroundTheIndexAcrossTheEnds)
    {
        const Lagrange interpolator;
        std::set<int> read;

        for (int p = 0; p < bufferLength; ++p)
        {
            std::vector<float> impulse (bufferLength, 0.0f);
            impulse[(size_t) p] = 1.0f;

            if (interpolator.interpolate (impulse.data(), bufferLength, 0.37f, GetParam().index) != 0.0f)
                read.insert (p);
        }

        EXPECT_EQ (read, GetParam().taps);
    }

    // Indices 0 and 1 wrap below the start, the last two wrap past the end, and 2 and 30 do not
    // wrap. For index 0 the taps are 62, 63, 0, 1 and 2.
    INSTANTIATE_TEST_SUITE_P (Taps, LagrangeWrap, ::testing::Values (WrapCase{0, {bufferLength - 2, bufferLength - 1, 0, 1, 2}}, WrapCase{1, {bufferLength - 1, 0, 1, 2, 3}}, WrapCase{2, {0, 1, 2, 3, 4}}, WrapCase{30, {28, 29, 30, 31, 32}}, WrapCase{bufferLength - 2, {bufferLength - 4, bufferLength - 3, bufferLength - 2, bufferLength - 1, 0}}, WrapCase{bufferLength - 1, {bufferLength - 3, bufferLength - 2, bufferLength - 1, 0, 1}}),
                              PrintedCaseName());

    //==============================================================================
    TEST (LagrangeInterpolator, MatchesThePlainFormBitForBit)
    {
        // The fixed seed repeats the same samples and fractions on every run, so a failing trial
        // can be reproduced.
        std::mt19937 random (7);
        std::uniform_real_distribution<float> sampleValue (-1.0f, 1.0f);
        std::uniform_real_distribution<float> fractionValue (0.0f, 1.0f);

        std::vector<float> buffer (bufferLength);

        for (auto& s : buffer)
            s = sampleValue (random);

        const Lagrange interpolator;

        for (int trial = 0; trial < 20000; ++trial)
        {
            const int index = trial % bufferLength;
            // Trials 0 to 63 use fraction 0 and 64 to 127 the largest float below 1, so every
            // index meets both extremes before the random fractions begin.
            const float f = trial < 2 * bufferLength ? (trial < bufferLength ? 0.0f : 0.99999994f)
                                                     : fractionValue (random);

            const float fast = interpolator.interpolate (buffer.data(), bufferLength, f, index);
            const float plain = referenceInterpolate (buffer.data(), bufferLength, f, index);
            ASSERT_TRUE (sameBits (fast, plain)) << "index " << index << " fraction " << f;
        }
    }

    TEST (LagrangeInterpolator, WeightsAreTheLagrangeBasisOfTheFiveNodes)
    {
        const Lagrange interpolator;

        for (float f : {0.0f, 0.125f, 0.3f, 0.5f, 0.77f, 0.999f})
        {
            for (int tap = -2; tap <= 2; ++tap)
            {
                std::vector<float> impulse (bufferLength, 0.0f);
                // With a 1 under one tap and zeros under the others, the result is that tap's
                // weight itself. Index 10 keeps all five taps clear of the ends.
                impulse[(size_t) (10 + tap)] = 1.0f;
                EXPECT_NEAR (interpolator.interpolate (impulse.data(), bufferLength, f, 10), tableWeight (tap, f), 1.0e-6)
                    << "tap " << tap << " fraction " << f;
            }
        }
    }

    TEST (LagrangeInterpolator, FractionZeroGivesTheStoredSampleExactly)
    {
        const std::vector<float> buffer{0.1f, -0.7f, 0.33f, 0.9f, -0.25f, 0.6f, -0.05f, 0.8f};
        const Lagrange interpolator;

        // At f = 0 the factor for node 0 is zero in the other four taps, and the centre tap's
        // factors are each exactly 1, so equality needs no tolerance. Running over all eight
        // indices includes those that wrap.
        for (int i = 0; i < (int) buffer.size(); ++i)
            EXPECT_EQ (interpolator.interpolate (buffer.data(), (int) buffer.size(), 0.0f, i), buffer[(size_t) i]);
    }

    TEST (LagrangeInterpolator, FractionJustBelowOneApproachesTheNextSample)
    {
        const std::vector<float> buffer{0.1f, -0.7f, 0.33f, 0.9f, -0.25f, 0.6f, -0.05f, 0.8f};
        const Lagrange interpolator;

        // The neighbour wraps too: index 7 is compared with sample 0.
        for (int i = 0; i < (int) buffer.size(); ++i)
            EXPECT_NEAR (interpolator.interpolate (buffer.data(), (int) buffer.size(), 0.99999994f, i),
                         buffer[(size_t) (i + 1) % buffer.size()], 1.0e-5f);
    }

    TEST (LagrangeInterpolator, ReproducesConstantsAndRamps)
    {
        const Lagrange interpolator;
        const std::vector<float> constant (bufferLength, 0.625f);
        std::vector<float> ramp (bufferLength);

        for (int i = 0; i < bufferLength; ++i)
            ramp[(size_t) i] = 0.25f * static_cast<float> (i) - 3.0f;

        // A step of 1/16 is exact in binary, so the sum gathers no rounding error and the loop
        // runs 16 times, ending at 0.9375.
        for (float f = 0.0f; f < 1.0f; f += 0.0625f)
        {
            // The five weights sum to 1, so a constant comes back at every index, wrapped or not.
            for (int i = 0; i < bufferLength; ++i)
                EXPECT_NEAR (interpolator.interpolate (constant.data(), bufferLength, f, i), 0.625f, 1.0e-6f);

            // Away from the wrap, where the ramp jumps back.
            for (int i = 2; i < bufferLength - 2; ++i)
                EXPECT_NEAR (interpolator.interpolate (ramp.data(), bufferLength, f, i),
                             0.25f * (static_cast<float> (i) + f) - 3.0f, 4.0e-6f)
                    << "index " << i << " fraction " << f;
        }
    }

    TEST (LagrangeInterpolator, HalfWidthIsTwoThroughTheBase)
    {
        // Calls through the abstract type to show that the override is reached; 2 is the reach of
        // the taps on either side of the index.
        const std::unique_ptr<Utils::AbstractInterpolator> interpolator = std::make_unique<Lagrange>();
        EXPECT_EQ (interpolator->getHalfWidth(), 2.0f);
    }
} // namespace
