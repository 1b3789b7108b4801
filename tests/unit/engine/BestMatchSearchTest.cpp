#include "engine/BestMatchSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <set>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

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

    /** Says, once per run, that the kernels of an instruction set this processor lacks go untested. */
    void reportUntested (SearchInstructionSet set)
    {
        static std::set<SearchInstructionSet> reported;

        if (reported.insert (set).second)
            std::cout << "[ NOT TESTED ] the splice-search kernels of instruction set " << (int) set
                      << " (0 scalar, 1 SSE2, 2 AVX2, ...): this processor lacks it" << std::endl;
    }

    std::vector<SearchInstructionSet> supportedSets()
    {
        std::vector<SearchInstructionSet> sets;

        for (auto set : {SearchInstructionSet::scalar, SearchInstructionSet::sse2, SearchInstructionSet::avx2})
            if (isSearchInstructionSetSupported (set))
                sets.push_back (set);
            else
                reportUntested (set);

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

    INSTANTIATE_TEST_SUITE_P (Ties, BestMatchTie, ::testing::Values (TieCase{"positive: the later offset weighs more", 0.0f, 0.5f, 7}, TieCase{"negative: the earlier offset loses less", -10.0f, -0.5f, 3}));

    //==============================================================================
    struct WeightCase
    {
        float first;  // correlation at offset 0 (weight 0.9)
        int expected; // the last offset, 9 of 10, has correlation 1 and weight 0.99
    };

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
                                                                           WeightCase{1.2f, 0}));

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
