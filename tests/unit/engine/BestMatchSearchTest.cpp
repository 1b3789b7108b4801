#include "engine/BestMatchSearch.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <limits>
#include <random>
#include <vector>

#if defined(__x86_64__) || defined(_M_X64)
#include <immintrin.h>
#define KESTRUNE_TEST_MXCSR 1
#else
#define KESTRUNE_TEST_MXCSR 0
#endif

namespace
{
    /** The plain form: one offset after the other, one product after the other. */
    double referenceCorrelation (const float* region, const float* reference, int compareLength, int offset)
    {
        double c = 0.0;

        for (int j = 0; j < compareLength; ++j)
            c += static_cast<double> (reference[j] * region[offset + j]);

        return c;
    }

    int referenceFindBestMatch (const float* region, int regionLength, const float* reference, int compareLength)
    {
        const int n = regionLength - compareLength;

        if (n < 1)
            return n;

        double best = -static_cast<double> (std::numeric_limits<float>::max());
        int result = n;

        for (int k = 0; k < n; ++k)
        {
            double c = referenceCorrelation (region, reference, compareLength, k);
            const double w = static_cast<double> (k) / static_cast<double> (n) * 0.1 + 0.9;
            c = c * w;

            if (c >= best)
            {
                best = c;
                result = k;
            }
        }

        return result;
    }

    std::vector<float> randomSamples (std::mt19937& random, int count, int levels = 0)
    {
        std::uniform_real_distribution<float> value (-1.0f, 1.0f);
        std::vector<float> samples ((size_t) count);

        for (auto& s : samples)
        {
            s = value (random);

            // Few levels give many equal correlations, and so ties.
            if (levels > 0)
                s = std::round (s * (float) levels) / (float) levels;
        }

        return samples;
    }

    /** The instruction sets this processor runs; says once which kernels go untested here. */
    std::vector<SearchInstructionSet> supportedSets()
    {
        static const auto sets = []
        {
            std::vector<SearchInstructionSet> supported;

            for (auto [set, name] : {std::pair{SearchInstructionSet::scalar, "scalar"}, {SearchInstructionSet::sse2, "SSE2"}, {SearchInstructionSet::avx2, "AVX2"}, {SearchInstructionSet::avx512, "AVX-512"}})
            {
                if (isSearchInstructionSetSupported (set))
                    supported.push_back (set);
                else
                    std::cout << "[ NOT TESTED ] the " << name << " kernels of the splice search: this processor lacks " << name << std::endl;
            }

            return supported;
        }();

        return sets;
    }

    //==============================================================================
    TEST (BestMatchSearch, EveryInstructionSetGivesThePlainCorrelationsBitForBit)
    {
        std::mt19937 random (3);
        const auto region = randomSamples (random, 800);
        const auto reference = randomSamples (random, 400);

        // Offset counts around every block size of the vector kernels, and the real sizes.
        for (const auto [compareLength, numOffsets] : {std::pair{1, 1}, {3, 2}, {5, 3}, {7, 4}, {9, 5}, {300, 300}, {276, 275}, {17, 31}, {19, 32}, {23, 33}, {40, 67}, {64, 100}, {1, 129}, {331, 15}, {2, 16}, {6, 17}})
        {
            std::vector<double> expected ((size_t) numOffsets);

            for (int k = 0; k < numOffsets; ++k)
                expected[(size_t) k] = referenceCorrelation (region.data(), reference.data(), compareLength, k);

            for (auto set : supportedSets())
            {
                std::vector<double> fast ((size_t) numOffsets, -1.0);
                correlateOffsets (set, region.data(), reference.data(), compareLength, numOffsets, fast.data());
                EXPECT_EQ (std::memcmp (fast.data(), expected.data(), expected.size() * sizeof (double)), 0)
                    << "instruction set " << (int) set << ", " << numOffsets << " offsets of " << compareLength;
            }
        }
    }

    /** Every instruction set's search against the plain form. */
    void expectSameOffsetAsThePlainForm (const std::vector<float>& region, const std::vector<float>& reference, const char* what)
    {
        const int regionLength = (int) region.size();
        const int compareLength = (int) reference.size();
        const int expected = referenceFindBestMatch (region.data(), regionLength, reference.data(), compareLength);

        for (auto set : supportedSets())
            ASSERT_EQ (findBestMatchWith (set, region.data(), regionLength, reference.data(), compareLength), expected)
                << what << ": instruction set " << (int) set << ", region " << regionLength << ", compare " << compareLength;

        ASSERT_EQ (findBestMatch (region.data(), regionLength, reference.data(), compareLength), expected);
    }

    TEST (BestMatchSearch, FindsTheSameOffsetAsThePlainForm)
    {
        std::mt19937 random (11);

        for (int trial = 0; trial < 300; ++trial)
        {
            const int compareLength = 1 + (int) (random() % 320);
            const int regionLength = compareLength + 1 + (int) (random() % 320);
            const int levels = trial % 3 == 0 ? 2 : 0;
            expectSameOffsetAsThePlainForm (randomSamples (random, regionLength, levels),
                                            randomSamples (random, compareLength, levels), "random");
        }
    }

    /** Signals whose best offsets score almost alike, where an estimate alone would pick wrongly. */
    TEST (BestMatchSearch, FindsTheSameOffsetAsThePlainFormWhenScoresAreClose)
    {
        std::mt19937 random (17);
        std::uniform_real_distribution<float> tiny (-1.0e-6f, 1.0e-6f);

        for (int trial = 0; trial < 200; ++trial)
        {
            const int compareLength = 300;
            const int regionLength = 600;
            const double period = 20.0 + (double) (random() % 400);
            std::vector<float> region ((size_t) regionLength);

            // A periodic signal whose period makes two offsets nearly equal after weighting,
            // plus a low sine that makes neighbouring offsets score almost alike.
            for (int i = 0; i < regionLength; ++i)
                region[(size_t) i] = (float) (0.5 * std::sin (2.0 * 3.14159265358979 * i / period) + 0.3 * std::sin (2.0 * 3.14159265358979 * i / 4000.0)) + (trial % 2 == 0 ? tiny (random) : 0.0f);

            const int start = (int) (random() % 300);
            const std::vector<float> reference (region.begin() + start, region.begin() + start + compareLength);
            expectSameOffsetAsThePlainForm (region, reference, "periodic");

            // The same with a constant (DC) signal and a scaled copy: many equal scores.
            std::vector<float> level ((size_t) regionLength, 0.25f + 0.001f * (float) (trial % 7));
            expectSameOffsetAsThePlainForm (level, std::vector<float> ((size_t) compareLength, -0.5f), "constant");
            expectSameOffsetAsThePlainForm (level, std::vector<float> ((size_t) compareLength, 0.5f), "constant");
        }
    }

    TEST (BestMatchSearch, SilenceAndNumbersThatAreNotFiniteGiveThePlainResult)
    {
        std::mt19937 random (19);
        const auto noise = randomSamples (random, 600);
        const auto reference = randomSamples (random, 300);
        const std::vector<float> silence (600, 0.0f);
        const std::vector<float> silentReference (300, 0.0f);

        expectSameOffsetAsThePlainForm (silence, reference, "silent region");
        expectSameOffsetAsThePlainForm (noise, silentReference, "silent reference");

        auto signedZeros = silence;
        for (size_t i = 0; i < signedZeros.size(); i += 2)
            signedZeros[i] = -0.0f;
        expectSameOffsetAsThePlainForm (signedZeros, reference, "signed zeros");

        for (float odd : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(), 1.0e-40f})
        {
            for (size_t where : {(size_t) 0, (size_t) 150, (size_t) 420, (size_t) 599})
            {
                auto region = noise;
                region[where] = odd;
                expectSameOffsetAsThePlainForm (region, reference, "odd value in the region");
            }

            auto oddReference = reference;
            oddReference[77] = odd;
            expectSameOffsetAsThePlainForm (noise, oddReference, "odd value in the reference");
        }

        // A loud sample at the end of the region that hardly any offset reaches widens the
        // error margin of the estimates; from a few close offsets to all of them stay in play.
        for (float burst = 1.0e-3f; burst < 1.0e4f; burst *= 1.7f)
        {
            auto region = randomSamples (random, 600);

            for (auto& x : region)
                x *= 1.0e-3f;

            region.back() = burst;
            expectSameOffsetAsThePlainForm (region, randomSamples (random, 300), "loud last sample");
        }

        // Loud enough that single-precision sums overflow.
        std::vector<float> loud (600, 1.0e19f);
        expectSameOffsetAsThePlainForm (loud, std::vector<float> (300, 1.0e19f), "overflowing");
    }

    TEST (BestMatchSearch, NoOffsetToSearchReturnsTheDifferenceWithoutReading)
    {
        EXPECT_EQ (findBestMatch (nullptr, 300, nullptr, 300), 0);
        EXPECT_EQ (findBestMatch (nullptr, 250, nullptr, 300), -50);
    }

    TEST (BestMatchSearch, SilenceTiesCarryTheResultToTheLastOffset)
    {
        const std::vector<float> region (600, 0.0f);
        const std::vector<float> reference (300, 0.0f);
        EXPECT_EQ (findBestMatch (region.data(), 600, reference.data(), 300), 299);
    }

    //==============================================================================
    struct TieCase
    {
        const char* name;
        float background; // correlation of every other offset
        float twin;       // correlation of offsets 3 and 7
        int expected;
    };

    void PrintTo (const TieCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    class BestMatchTie : public ::testing::TestWithParam<TieCase>
    {
    };

    TEST_P (BestMatchTie, EqualRawCorrelationsAreSplitByTheWeight)
    {
        // With the reference an impulse, the correlation at offset k is region[k].
        const std::vector<float> reference{1.0f, 0.0f, 0.0f, 0.0f};
        std::vector<float> region (14, GetParam().background);
        region[3] = region[7] = GetParam().twin;

        EXPECT_EQ (findBestMatch (region.data(), 14, reference.data(), 4), GetParam().expected);
    }

    INSTANTIATE_TEST_SUITE_P (Ties, BestMatchTie, ::testing::Values (TieCase{"positive: the later offset weighs more", 0.0f, 0.5f, 7}, TieCase{"negative: the earlier offset loses less", -10.0f, -0.5f, 3}),
                              PrintedCaseName());

    //==============================================================================
    struct WeightCase
    {
        float first;  // correlation at offset 0 (weight 0.9)
        int expected; // the last offset, 9 of 10, has correlation 1 and weight 0.99
    };

    void PrintTo (const WeightCase& c, std::ostream* os) { *os << "first " << c.first; }

    class BestMatchWeight : public ::testing::TestWithParam<WeightCase>
    {
    };

    TEST_P (BestMatchWeight, LaterOffsetsArePreferredByATenthAtMost)
    {
        const std::vector<float> reference{1.0f, 0.0f};
        std::vector<float> region (12, 0.0f);
        region[0] = GetParam().first;
        region[9] = 1.0f;

        EXPECT_EQ (findBestMatch (region.data(), 12, reference.data(), 2), GetParam().expected);
    }

    INSTANTIATE_TEST_SUITE_P (Weights, BestMatchWeight, ::testing::Values (WeightCase{1.05f, 9},   // 0.945 < 0.99
                                                                           WeightCase{1.0999f, 9}, // 0.98991 < 0.99
                                                                           WeightCase{1.1001f, 0}, // 0.99009 > 0.99
                                                                           WeightCase{1.2f, 0}),
                              PrintedCaseName());

    TEST (BestMatchSearch, TheScoreIsNotNormalised)
    {
        const std::vector<float> reference{0.5f, -0.25f, 0.75f, 0.1f};
        std::vector<float> region (20, 0.0f);

        for (int j = 0; j < 4; ++j)
        {
            region[(size_t) (12 + j)] = reference[(size_t) j];       // an exact copy
            region[(size_t) (2 + j)] = 2.0f * reference[(size_t) j]; // louder, and earlier
        }

        EXPECT_EQ (findBestMatch (region.data(), 20, reference.data(), 4), 2);
    }

    TEST (BestMatchSearch, AScoreThatIsNotANumberNeverWins)
    {
        const std::vector<float> reference{1.0f, 0.0f};
        std::vector<float> region (10, -1.0f);
        region[6] = std::numeric_limits<float>::quiet_NaN();
        region[2] = 0.5f;

        EXPECT_EQ (findBestMatch (region.data(), 10, reference.data(), 2), 2);

        std::vector<float> allNaN (10, std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ (findBestMatch (allNaN.data(), 10, reference.data(), 2), 8);
    }



    /** Two offsets whose exact scores are closer than the rounding of the single-precision
        estimates, with the rounding going the wrong way: a loud pair of reference samples
        (-2^29 and +2^29, four apart) cancels exactly at offsets A and B of a falling ramp, and
        the small product between them is rounded to a multiple of 64 in the estimate, up for
        A and down for B, while B's exact score is the higher one. Every other offset scores far
        lower. Only a sufficient error margin keeps B; at a quiet level the same holds for the
        scaled estimate. */
    TEST (BestMatchSearch, AnEstimateThatRoundsTheWrongWayCannotPickTheWrongOffset)
    {
        constexpr int compareLength = 300, numOffsets = 300, a = 140, b = 150;
        std::vector<float> region ((size_t) (compareLength + numOffsets));

        for (size_t i = 0; i < region.size(); ++i)
            region[i] = 1.9f - 1.0e-4f * (float) i;

        region[(size_t) a + 4] = region[(size_t) a];
        region[(size_t) b + 4] = region[(size_t) b];

        // The small product straddles 32 between A and B: 32 + e at A, 32 - e at B.
        const float small = 64.0f / (region[(size_t) a + 2] + region[(size_t) b + 2]);

        for (float level : {1.0f, std::ldexp (1.0f, -100)})
        {
            std::vector<float> reference ((size_t) compareLength, 0.0f);
            reference[0] = -std::ldexp (1.0f, 29) * level;
            reference[2] = small * level;
            reference[4] = std::ldexp (1.0f, 29) * level;

            ASSERT_EQ (referenceFindBestMatch (region.data(), (int) region.size(), reference.data(), compareLength), b);

            for (auto set : supportedSets())
                EXPECT_EQ (findBestMatchWith (set, region.data(), (int) region.size(), reference.data(), compareLength), b)
                    << "instruction set " << (int) set << ", level " << level;
        }
    }

    //==============================================================================
    /** The thread's floating-point mode for the samples' products and sums. */
    struct FloatingPointModeCase
    {
        const char* name;
        unsigned int bits; // flush-to-zero 0x8000, denormals-are-zero 0x0040, rounding 0x6000
    };

    void PrintTo (const FloatingPointModeCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    /** A signal family for the quiet-input search: region and reference of given lengths. */
    struct QuietFamily
    {
        std::string name;
        std::function<void (std::mt19937&, std::vector<float>& region, std::vector<float>& reference)> make;
    };

    std::vector<float> sines (int count, double period, double phase, double level)
    {
        std::vector<float> samples ((size_t) count);

        for (int i = 0; i < count; ++i)
            samples[(size_t) i] = (float) (level * (std::sin (2.0 * 3.14159265358979 * (i + phase) / period)
                                                    + 0.4 * std::sin (2.0 * 3.14159265358979 * (i + phase) / (period * 0.37))));

        return samples;
    }

    /** Levels from loud to below the smallest denormal, and in between the range where some
        products flush to zero under flush-to-zero and some do not; with silence, signed zeros,
        denormals, products just above and just below the smallest normal number, levels that
        differ between region and reference or fall across the region, and smooth signals whose
        best offsets score almost alike (a slow feedback tail). */
    std::vector<QuietFamily> quietFamilies()
    {
        std::vector<QuietFamily> families;

        for (double level : {1.0, 1.0e-10, 1.0e-17, 1.0e-18, 1.0e-19, 3.0e-20, 1.0e-20, 1.0e-25, 1.0e-38, 1.0e-44})
        {
            families.push_back ({"noise at " + std::to_string (level), [level] (std::mt19937& random, std::vector<float>& region, std::vector<float>& reference)
                                 {
                                     for (auto* samples : {&region, &reference})
                                         for (auto& x : *samples)
                                             x = (float) (std::uniform_real_distribution<double> (-1.0, 1.0) (random) * level);
                                 }});

            families.push_back ({"smooth tail at " + std::to_string (level), [level] (std::mt19937& random, std::vector<float>& region, std::vector<float>& reference)
                                 {
                                     const double period = 2000.0 + (double) (random() % 6000);
                                     region = sines ((int) region.size(), period, 0.0, level);
                                     const int start = (int) (random() % (region.size() - reference.size()));
                                     reference = sines ((int) reference.size(), period, start + 0.3, level * 0.8);
                                 }});
        }

        families.push_back ({"silence", [] (std::mt19937&, std::vector<float>& region, std::vector<float>& reference)
                             {
                                 std::fill (region.begin(), region.end(), 0.0f);
                                 std::fill (reference.begin(), reference.end(), 0.0f);
                             }});

        families.push_back ({"signed zeros and denormals", [] (std::mt19937& random, std::vector<float>& region, std::vector<float>& reference)
                             {
                                 for (auto* samples : {&region, &reference})
                                     for (auto& x : *samples)
                                         x = random() % 3 == 0 ? -0.0f : (random() % 2 == 0 ? 0.0f : std::ldexp ((float) (random() % 1000) - 500.0f, -140));
                             }});

        families.push_back ({"denormal region, loud reference", [] (std::mt19937& random, std::vector<float>& region, std::vector<float>& reference)
                             {
                                 for (auto& x : region)
                                     x = std::ldexp ((float) (random() % 100000) - 50000.0f, -149 + 1);
                                 for (auto& x : reference)
                                     x = std::uniform_real_distribution<float> (-1.0e30f, 1.0e30f) (random);
                             }});

        // Products of exactly the smallest normal number, and just below it.
        for (float nudge : {1.0f, 1.0f - std::ldexp (1.0f, -24), 1.0f - std::ldexp (1.0f, -20), 1.0f + std::ldexp (1.0f, -23)})
        {
            families.push_back ({"products near the smallest normal x " + std::to_string (nudge), [nudge] (std::mt19937& random, std::vector<float>& region, std::vector<float>& reference)
                                 {
                                     for (auto& x : region)
                                         x = random() % 4 == 0 ? 0.0f : (random() % 2 == 0 ? 1.0f : -1.0f) * std::ldexp (nudge, -63);
                                     for (auto& x : reference)
                                         x = (random() % 2 == 0 ? 1.0f : -1.0f) * std::ldexp (1.0f, -63);
                                 }});
        }

        // Products just below the smallest normal number that round up to it.
        families.push_back ({"products that round up to the smallest normal", [] (std::mt19937& random, std::vector<float>& region, std::vector<float>& reference)
                             {
                                 for (auto& x : region)
                                     x = random() % 4 == 0 ? 0.0f : (random() % 2 == 0 ? 1.0f : -1.0f) * std::ldexp (1.0f - std::ldexp (1.0f, -23), -63);
                                 for (auto& x : reference)
                                     x = (random() % 2 == 0 ? 1.0f : -1.0f) * std::ldexp (1.0f + std::ldexp (1.0f, -23), -63);
                             }});

        // Close scores (see FindsTheSameOffsetAsThePlainFormWhenScoresAreClose) at quiet levels.
        for (double level : {1.0e-12, 1.0e-16, 1.0e-18, 1.0e-19})
        {
            families.push_back ({"close scores at " + std::to_string (level), [level] (std::mt19937& random, std::vector<float>& region, std::vector<float>& reference)
                                 {
                                     const double period = 20.0 + (double) (random() % 400);

                                     for (size_t i = 0; i < region.size(); ++i)
                                         region[i] = (float) (level * (0.5 * std::sin (2.0 * 3.14159265358979 * (double) i / period)
                                                                       + 0.3 * std::sin (2.0 * 3.14159265358979 * (double) i / 4000.0)));

                                     const size_t start = random() % (region.size() - reference.size());
                                     std::copy (region.begin() + (long) start, region.begin() + (long) (start + reference.size()), reference.begin());
                                 }});
        }

        // Two loud samples of opposite sign inside most windows: their products swamp the
        // single-precision sums, and only the error margin keeps the estimates honest.
        for (double level : {1.0, 1.0e-15, 1.0e-19})
        {
            families.push_back ({"cancelling loud pair at " + std::to_string (level), [level] (std::mt19937& random, std::vector<float>& region, std::vector<float>& reference)
                                 {
                                     for (auto* samples : {&region, &reference})
                                         for (auto& x : *samples)
                                             x = (float) (std::uniform_real_distribution<double> (-1.0e-4, 1.0e-4) (random) * level);

                                     const size_t spike = reference.size() / 2 + random() % (region.size() - reference.size());
                                     region[spike] = (float) level;
                                     region[spike + 1] = (float) -level;
                                     std::fill (reference.begin(), reference.end(), (float) (0.5 * level));
                                 }});
        }

        // Every offset (of an even compare length) scores exactly zero: all of them stay in
        // play, far more than the search scores in one list.
        for (double level : {1.0, 1.0e-19})
        {
            families.push_back ({"zero score everywhere at " + std::to_string (level), [level] (std::mt19937& random, std::vector<float>& region, std::vector<float>& reference)
                                 {
                                     std::fill (region.begin(), region.end(), (float) (level * (0.25 + 0.5 * (random() % 2))));
                                     for (size_t j = 0; j < reference.size(); ++j)
                                         reference[j] = (float) (j % 2 == 0 ? level : -level);
                                 }});

            // The same with a small bump near the start: the winner is among the first offsets,
            // and must survive every later list of zeros.
            families.push_back ({"early winner among zero scores at " + std::to_string (level), [level] (std::mt19937&, std::vector<float>& region, std::vector<float>& reference)
                                 {
                                     std::fill (region.begin(), region.end(), (float) (level * 0.5));
                                     region[5] = (float) (level * (0.5 + 1.0e-5));
                                     for (size_t j = 0; j < reference.size(); ++j)
                                         reference[j] = (float) (j % 2 == 0 ? level : -level);
                                 }});
        }

        families.push_back ({"quiet region, normal reference", [] (std::mt19937& random, std::vector<float>& region, std::vector<float>& reference)
                             {
                                 for (auto& x : region)
                                     x = std::uniform_real_distribution<float> (-1.0e-37f, 1.0e-37f) (random);
                                 for (auto& x : reference)
                                     x = std::uniform_real_distribution<float> (-1.0f, 1.0f) (random);
                             }});

        families.push_back ({"level falling across the region", [] (std::mt19937& random, std::vector<float>& region, std::vector<float>& reference)
                             {
                                 const double period = 300.0 + (double) (random() % 3000);
                                 region = sines ((int) region.size(), period, 0.0, 1.0);
                                 for (size_t i = 0; i < region.size(); ++i)
                                     region[i] *= (float) std::pow (10.0, -15.0 - 8.0 * (double) i / (double) region.size());
                                 reference = sines ((int) reference.size(), period, 17.0, 1.0e-19);
                             }});

        families.push_back ({"quiet with a few loud samples", [] (std::mt19937& random, std::vector<float>& region, std::vector<float>& reference)
                             {
                                 for (auto* samples : {&region, &reference})
                                     for (auto& x : *samples)
                                         x = std::uniform_real_distribution<float> (-1.0e-19f, 1.0e-19f) (random);
                                 for (int i = 0; i < 3; ++i)
                                     region[random() % region.size()] = 0.5f;
                             }});

        return families;
    }

    class BestMatchQuietInput : public ::testing::TestWithParam<FloatingPointModeCase>
    {
    };

    /** The search's shortcuts for quiet and tiny input (a known answer when every product is
        zero, scaled estimates when they are tiny) against the plain form, in every mode in
        which the engine may run it, at the engine's sizes and at odd ones. */
    TEST_P (BestMatchQuietInput, FindsTheSameOffsetAsThePlainForm)
    {
#if KESTRUNE_TEST_MXCSR
        const unsigned int saved = _mm_getcsr();
        _mm_setcsr ((saved & ~0xe040u) | GetParam().bits);

        std::mt19937 random (23);
        int mismatches = 0;

        for (const auto& family : quietFamilies())
        {
            // The engine's sizes at 48 and 192 kHz, odd ones, and a reference longer than the
            // wide kernels pad on the stack.
            for (const auto [compareLength, numOffsets] : {std::pair{300, 300}, {1200, 1200}, {276, 275}, {47, 70}, {13, 16}, {4100, 70}})
            {
                std::vector<float> region ((size_t) (compareLength + numOffsets));
                std::vector<float> reference ((size_t) compareLength);
                family.make (random, region, reference);

                const int expected = referenceFindBestMatch (region.data(), (int) region.size(), reference.data(), compareLength);

                for (auto set : supportedSets())
                {
                    const int found = findBestMatchWith (set, region.data(), (int) region.size(), reference.data(), compareLength);

                    if (found != expected && ++mismatches <= 10)
                        ADD_FAILURE() << family.name << ": instruction set " << (int) set << ", " << numOffsets << " offsets of "
                                      << compareLength << ": " << found << " instead of " << expected;
                }
            }
        }

        _mm_setcsr (saved);
        EXPECT_EQ (mismatches, 0);
#else
        GTEST_SKIP() << "the floating-point modes are set through the x86 control register";
#endif
    }

    INSTANTIATE_TEST_SUITE_P (Modes, BestMatchQuietInput,
                              ::testing::Values (FloatingPointModeCase{"RoundToNearest", 0x0000u},
                                                 FloatingPointModeCase{"FlushToZero", 0x8000u},
                                                 FloatingPointModeCase{"DenormalsAreZero", 0x0040u},
                                                 FloatingPointModeCase{"FlushToZeroAndDenormalsAreZero", 0x8040u},
                                                 FloatingPointModeCase{"RoundDownFlushed", 0xa040u},
                                                 FloatingPointModeCase{"RoundUpFlushed", 0xc040u},
                                                 FloatingPointModeCase{"RoundTowardZeroFlushed", 0xe040u},
                                                 FloatingPointModeCase{"RoundUp", 0x4000u}),
                              [] (const ::testing::TestParamInfo<FloatingPointModeCase>& info) { return std::string (info.param.name); });

    //==============================================================================
    TEST (BestMatchSearch, ARegionThatWrapsIsSearchedAsOneContiguousRun)
    {
        std::mt19937 random (5);
        constexpr int bufferLength = 1000;
        const auto buffer = randomSamples (random, bufferLength);
        const auto reference = randomSamples (random, 30);

        BestMatchSearch search;
        search.prepare (100);

        for (int regionStart : {0, 400, 899, 900, 901, 950, 999})
        {
            std::vector<float> contiguous (100);

            for (int i = 0; i < 100; ++i)
                contiguous[(size_t) i] = buffer[(size_t) ((regionStart + i) % bufferLength)];

            EXPECT_EQ (search.find (buffer.data(), bufferLength, regionStart, 100, reference.data(), 30),
                       referenceFindBestMatch (contiguous.data(), 100, reference.data(), 30))
                << "region start " << regionStart;
        }
    }
} // namespace
