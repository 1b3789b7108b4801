#include "engine/BestMatchSearch.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__x86_64__) || defined(_M_X64)
#include <immintrin.h>
#define KESTRUNE_SEARCH_X86 1
#else
#define KESTRUNE_SEARCH_X86 0
#endif

#if KESTRUNE_SEARCH_X86 && (defined(__GNUC__) || defined(__clang__))
#define KESTRUNE_SEARCH_AVX2 1
#define KESTRUNE_TARGET_AVX2 __attribute__ ((target ("avx2")))
#else
#define KESTRUNE_SEARCH_AVX2 0
#endif

namespace
{

    // The most offsets one kernel call scores; the caller's score array has this size.
    constexpr int maxBlockOffsets = 16;

    //==============================================================================
    /** The plain form: one offset after the other. */
    void correlateScalar (const float* region, const float* reference, int compareLength,
                          int firstOffset, int numOffsets, double* correlations) noexcept
    {
        for (int k = 0; k < numOffsets; ++k)
        {
            const float* x = region + firstOffset + k;
            double sum = 0.0;

            for (int j = 0; j < compareLength; ++j)
                sum += static_cast<double> (reference[j] * x[j]);

            correlations[k] = sum;
        }
    }

#if KESTRUNE_SEARCH_X86
    /** SSE2 (every x86-64 processor): numVectors x 4 offsets side by side, two double
        accumulators per four offsets. */
    template <int numVectors>
    void correlateSse2Block (const float* region, const float* reference, int compareLength,
                             int firstOffset, double* correlations) noexcept
    {
        __m128d low[numVectors];
        __m128d high[numVectors];

        for (int v = 0; v < numVectors; ++v)
        {
            low[v] = _mm_setzero_pd();
            high[v] = _mm_setzero_pd();
        }

        const float* x = region + firstOffset;

        for (int j = 0; j < compareLength; ++j)
        {
            const __m128 r = _mm_set1_ps (reference[j]);

            for (int v = 0; v < numVectors; ++v)
            {
                const __m128 products = _mm_mul_ps (r, _mm_loadu_ps (x + j + 4 * v));
                low[v] = _mm_add_pd (low[v], _mm_cvtps_pd (products));
                high[v] = _mm_add_pd (high[v], _mm_cvtps_pd (_mm_movehl_ps (products, products)));
            }
        }

        for (int v = 0; v < numVectors; ++v)
        {
            _mm_storeu_pd (correlations + 4 * v, low[v]);
            _mm_storeu_pd (correlations + 4 * v + 2, high[v]);
        }
    }

    int correlateSse2 (const float* region, const float* reference, int compareLength,
                       int firstOffset, int numOffsets, double* correlations) noexcept
    {
        if (numOffsets >= 16)
        {
            correlateSse2Block<4> (region, reference, compareLength, firstOffset, correlations);
            return 16;
        }

        if (firstOffset + numOffsets >= 16)
        {
            // The last few offsets as part of a whole block that reaches back over offsets
            // already scored: one block at full speed instead of a few at the adds' latency.
            double block[16];
            correlateSse2Block<4> (region, reference, compareLength, firstOffset + numOffsets - 16, block);
            std::copy (block + 16 - numOffsets, block + 16, correlations);
            return numOffsets;
        }

        if (numOffsets >= 4)
        {
            correlateSse2Block<1> (region, reference, compareLength, firstOffset, correlations);
            return 4;
        }

        correlateScalar (region, reference, compareLength, firstOffset, numOffsets, correlations);
        return numOffsets;
    }

    /** SSE2, single precision: estimates of 16 offsets side by side (see estimateAvx2Block). */
    void estimateSse2Block (const float* region, const float* reference, int compareLength,
                            int firstOffset, float* estimates) noexcept
    {
        __m128 even[4], odd[4];

        for (int v = 0; v < 4; ++v)
            even[v] = odd[v] = _mm_setzero_ps();

        const float* x = region + firstOffset;
        int j = 0;

        for (; j + 1 < compareLength; j += 2)
        {
            const __m128 r0 = _mm_set1_ps (reference[j]);
            const __m128 r1 = _mm_set1_ps (reference[j + 1]);

            for (int v = 0; v < 4; ++v)
            {
                even[v] = _mm_add_ps (even[v], _mm_mul_ps (r0, _mm_loadu_ps (x + j + 4 * v)));
                odd[v] = _mm_add_ps (odd[v], _mm_mul_ps (r1, _mm_loadu_ps (x + j + 1 + 4 * v)));
            }
        }

        if (j < compareLength)
        {
            const __m128 r0 = _mm_set1_ps (reference[j]);

            for (int v = 0; v < 4; ++v)
                even[v] = _mm_add_ps (even[v], _mm_mul_ps (r0, _mm_loadu_ps (x + j + 4 * v)));
        }

        for (int v = 0; v < 4; ++v)
            _mm_storeu_ps (estimates + 4 * v, _mm_add_ps (even[v], odd[v]));
    }
#endif

#if KESTRUNE_SEARCH_AVX2
    /** AVX2: numVectors x 4 offsets side by side, one four-double accumulator per four offsets.
        No FMA: every product is rounded to single precision before it is widened and added. */
    template <int numVectors>
    KESTRUNE_TARGET_AVX2 void correlateAvx2Block (const float* region, const float* reference, int compareLength,
                                                  int firstOffset, double* correlations) noexcept
    {
        __m256d sums[numVectors];

        for (int v = 0; v < numVectors; ++v)
            sums[v] = _mm256_setzero_pd();

        const float* x = region + firstOffset;

        for (int j = 0; j < compareLength; ++j)
        {
            const __m128 r = _mm_set1_ps (reference[j]);

            for (int v = 0; v < numVectors; ++v)
            {
                const __m128 products = _mm_mul_ps (r, _mm_loadu_ps (x + j + 4 * v));
                sums[v] = _mm256_add_pd (sums[v], _mm256_cvtps_pd (products));
            }
        }

        for (int v = 0; v < numVectors; ++v)
            _mm256_storeu_pd (correlations + 4 * v, sums[v]);
    }

    /** AVX2, single precision: the sums of the same products as correlateAvx2Block, for 32
        offsets side by side, added in single precision. Only an estimate: the search checks
        its winners with the exact sums. */
    KESTRUNE_TARGET_AVX2 void estimateAvx2Block (const float* region, const float* reference, int compareLength,
                                                 int firstOffset, float* estimates) noexcept
    {
        // Two sums per offset, over the even and the odd products, so that the additions need
        // not wait for each other; any order of adding keeps the same error bound.
        __m256 even[4], odd[4];

        for (int v = 0; v < 4; ++v)
            even[v] = odd[v] = _mm256_setzero_ps();

        const float* x = region + firstOffset;
        int j = 0;

        for (; j + 1 < compareLength; j += 2)
        {
            const __m256 r0 = _mm256_set1_ps (reference[j]);
            const __m256 r1 = _mm256_set1_ps (reference[j + 1]);

            for (int v = 0; v < 4; ++v)
            {
                even[v] = _mm256_add_ps (even[v], _mm256_mul_ps (r0, _mm256_loadu_ps (x + j + 8 * v)));
                odd[v] = _mm256_add_ps (odd[v], _mm256_mul_ps (r1, _mm256_loadu_ps (x + j + 1 + 8 * v)));
            }
        }

        if (j < compareLength)
        {
            const __m256 r0 = _mm256_set1_ps (reference[j]);

            for (int v = 0; v < 4; ++v)
                even[v] = _mm256_add_ps (even[v], _mm256_mul_ps (r0, _mm256_loadu_ps (x + j + 8 * v)));
        }

        for (int v = 0; v < 4; ++v)
            _mm256_storeu_ps (estimates + 8 * v, _mm256_add_ps (even[v], odd[v]));
    }

    KESTRUNE_TARGET_AVX2 int correlateAvx2 (const float* region, const float* reference, int compareLength,
                                            int firstOffset, int numOffsets, double* correlations) noexcept
    {
        if (numOffsets >= 16)
        {
            correlateAvx2Block<4> (region, reference, compareLength, firstOffset, correlations);
            return 16;
        }

        if (firstOffset + numOffsets >= 16)
        {
            // The last few offsets as part of a whole block that reaches back over offsets
            // already scored: one block at full speed instead of a few at the adds' latency.
            double block[16];
            correlateAvx2Block<4> (region, reference, compareLength, firstOffset + numOffsets - 16, block);
            std::copy (block + 16 - numOffsets, block + 16, correlations);
            return numOffsets;
        }

        if (numOffsets >= 4)
        {
            correlateAvx2Block<1> (region, reference, compareLength, firstOffset, correlations);
            return 4;
        }

        correlateScalar (region, reference, compareLength, firstOffset, numOffsets, correlations);
        return numOffsets;
    }
#endif

    /** Scores some offsets from firstOffset on (at least one, at most maxBlockOffsets) and
        returns how many. */
    using BlockKernel = int (*) (const float*, const float*, int, int, int, double*) noexcept;

    int correlateScalarBlock (const float* region, const float* reference, int compareLength,
                              int firstOffset, int numOffsets, double* correlations) noexcept
    {
        const int count = std::min (numOffsets, maxBlockOffsets);
        correlateScalar (region, reference, compareLength, firstOffset, count, correlations);
        return count;
    }

    BlockKernel getKernel (SearchInstructionSet set) noexcept
    {
        switch (set)
        {
#if KESTRUNE_SEARCH_AVX2
            case SearchInstructionSet::avx2:
                return correlateAvx2;
#endif
#if KESTRUNE_SEARCH_X86
            case SearchInstructionSet::sse2:
                return correlateSse2;
#endif
            default:
                return correlateScalarBlock;
        }
    }

    SearchInstructionSet chooseInstructionSet() noexcept
    {
#if KESTRUNE_SEARCH_AVX2
        __builtin_cpu_init();

        if (__builtin_cpu_supports ("avx2"))
            return SearchInstructionSet::avx2;
#endif
#if KESTRUNE_SEARCH_X86
        return SearchInstructionSet::sse2;
#else
        return SearchInstructionSet::scalar;
#endif
    }

} // namespace

//==============================================================================
namespace
{
    // Chosen when the module is loaded, so that the audio thread never runs the choice (nor
    // the guard of a function's static).
    const SearchInstructionSet chosenInstructionSet = chooseInstructionSet();
}

SearchInstructionSet getSearchInstructionSet() noexcept
{
    return chosenInstructionSet;
}

bool isSearchInstructionSetSupported (SearchInstructionSet set) noexcept
{
    return static_cast<int> (set) <= static_cast<int> (getSearchInstructionSet());
}

void correlateOffsets (SearchInstructionSet set, const float* region, const float* reference,
                       int compareLength, int numOffsets, double* correlations) noexcept
{
    jassert (isSearchInstructionSetSupported (set));
    const BlockKernel kernel = getKernel (set);

    for (int k = 0; k < numOffsets;)
        k += kernel (region, reference, compareLength, k, numOffsets - k, correlations + k);
}

namespace
{
    /** The weight of offset k of n: a slight preference for later offsets. */
    inline double offsetWeight (int k, double n) noexcept
    {
        return static_cast<double> (k) / n * 0.1 + 0.9;
    }

    /** Scores every offset exactly, in ascending order. */
    int findBestMatchExactly (BlockKernel kernel, const float* region, const float* reference,
                              int compareLength, int numOffsets) noexcept
    {
        const double n = static_cast<double> (numOffsets);
        double best = -static_cast<double> (std::numeric_limits<float>::max());
        int result = numOffsets;
        double correlations[maxBlockOffsets];

        for (int first = 0; first < numOffsets;)
        {
            const int count = kernel (region, reference, compareLength, first, numOffsets - first, correlations);

            for (int b = 0; b < count; ++b)
            {
                const int k = first + b;
                const double score = correlations[b] * offsetWeight (k, n);

                // ">=": an equal score moves on to the later offset; NaN never wins.
                if (score >= best)
                {
                    best = score;
                    result = k;
                }
            }

            first += count;
        }

        return result;
    }

#if KESTRUNE_SEARCH_X86
    /** The samples' energy, in double; used only for a bound, so in four running sums. */
    double sumOfSquares (const float* samples, int count) noexcept
    {
        double sums[4] = {};
        int i = 0;

        for (; i + 3 < count; i += 4)
            for (int p = 0; p < 4; ++p)
                sums[p] += static_cast<double> (samples[i + p]) * static_cast<double> (samples[i + p]);

        for (; i < count; ++i)
            sums[0] += static_cast<double> (samples[i]) * static_cast<double> (samples[i]);

        return (sums[0] + sums[1]) + (sums[2] + sums[3]);
    }

    /** The same result as findBestMatchExactly, faster.

        A single-precision pass estimates every offset's correlation. Both the exact sum (in
        double) and the estimate (in float) add the same single-precision products in the same
        order, so they differ from the products' true sum by at most gamma x the sum of the
        products' magnitudes, gamma = (compareLength + 1) x the unit roundoff of each, and that
        sum is at most |reference| x |region| (Cauchy-Schwarz), times 1 + 2^-24 for the
        rounding of the products. With that margin each offset's exact score lies between a
        lower and an upper bound; only the offsets whose upper bound reaches the highest lower
        bound can hold the highest exact score, and only those are scored exactly, in ascending
        order, with the same ">=" rule. The result is the same offset in every case; whenever
        the bounds do not apply (a number that is not finite, too many offsets left) the search
        scores every offset exactly instead.
    */
    using EstimateKernel = void (*) (const float*, const float*, int, int, float*) noexcept;
    using ExactFourKernel = void (*) (const float*, const float*, int, int, double*) noexcept;

    template <int blockOffsets, EstimateKernel estimateBlock, ExactFourKernel correlateFour, BlockKernel exactKernel>
    int findBestMatchScreened (const float* region, int regionLength, const float* reference,
                               int compareLength, int numOffsets) noexcept
    {
        constexpr int maxCandidates = 16;
        const auto exactly = [&]
        { return findBestMatchExactly (exactKernel, region, reference, compareLength, numOffsets); };

        const double referenceEnergy = sumOfSquares (reference, compareLength);
        const double regionEnergy = sumOfSquares (region, regionLength);

        if (! (std::isfinite (referenceEnergy) && std::isfinite (regionEnergy)))
            return exactly();

        // A silent reference or region: every product is zero, every exact score +0, and the
        // ties carry the result to the last offset.
        if (referenceEnergy == 0.0 || regionEnergy == 0.0)
            return numOffsets - 1;

        const double m = static_cast<double> (compareLength);
        const double floatRoundoff = std::ldexp (1.0, -24);
        const double doubleRoundoff = std::ldexp (1.0, -53);
        const double gamma = (m + 1.0) * (floatRoundoff + doubleRoundoff) * 1.01;
        const double margin = gamma * (1.0 + 2.0 * floatRoundoff) * std::sqrt (referenceEnergy * regionEnergy) * (1.0 + 1.0e-9) + (m + 1.0) * std::ldexp (1.0, -120);

        if (! (margin < 1.0e30))
            return exactly();

        const double n = static_cast<double> (numOffsets);
        const double weightStep = 0.1 / n;
        double highestLower = -std::numeric_limits<double>::infinity();
        int candidates[maxCandidates];
        double candidateUpper[maxCandidates];
        int numCandidates = 0;
        float estimates[blockOffsets];

        for (int first = 0; first < numOffsets; first += blockOffsets)
        {
            // The last block reaches back over offsets already estimated.
            const int blockStart = std::min (first, numOffsets - blockOffsets);
            estimateBlock (region, reference, compareLength, blockStart, estimates);

            for (int k = first; k < std::min (first + blockOffsets, numOffsets); ++k)
            {
                const double estimate = static_cast<double> (estimates[k - blockStart]);

                if (! std::isfinite (estimate))
                    return exactly();

                // The weight for the bounds only, without a division: off by far less than
                // the relative slack of 1e-12 below.
                const double weight = static_cast<double> (k) * weightStep + 0.9;
                double lower = (estimate - margin) * weight;
                double upper = (estimate + margin) * weight;
                lower -= std::abs (lower) * 1.0e-12 + 1.0e-290;
                upper += std::abs (upper) * 1.0e-12 + 1.0e-290;

                if (lower > highestLower)
                {
                    highestLower = lower;
                    int kept = 0;

                    for (int c = 0; c < numCandidates; ++c)
                    {
                        if (candidateUpper[c] >= highestLower)
                        {
                            candidates[kept] = candidates[c];
                            candidateUpper[kept] = candidateUpper[c];
                            ++kept;
                        }
                    }

                    numCandidates = kept;
                }

                if (upper >= highestLower)
                {
                    if (numCandidates == maxCandidates)
                        return exactly();

                    candidates[numCandidates] = k;
                    candidateUpper[numCandidates] = upper;
                    ++numCandidates;
                }
            }
        }

        // The exact search starts from the lowest finite single-precision value.
        if (! (highestLower > -static_cast<double> (std::numeric_limits<float>::max())))
            return exactly();

        double best = -static_cast<double> (std::numeric_limits<float>::max());
        int result = numOffsets;
        double correlations[4];
        int scoredFrom = -1;

        for (int c = 0; c < numCandidates; ++c)
        {
            const int k = candidates[c];

            // Exact sums four offsets at a time, from the candidate on (or the last four).
            if (scoredFrom < 0 || k >= scoredFrom + 4)
            {
                scoredFrom = std::min (k, numOffsets - 4);
                correlateFour (region, reference, compareLength, scoredFrom, correlations);
            }

            const double score = correlations[k - scoredFrom] * offsetWeight (k, n);

            if (score >= best)
            {
                best = score;
                result = k;
            }
        }

        return result;
    }
#endif
} // namespace

int findBestMatchWith (SearchInstructionSet set, const float* region, int regionLength,
                       const float* reference, int compareLength) noexcept
{
    jassert (isSearchInstructionSetSupported (set));
    const int numOffsets = regionLength - compareLength;

    if (numOffsets < 1)
        return numOffsets;

#if KESTRUNE_SEARCH_AVX2
    if (set == SearchInstructionSet::avx2 && numOffsets >= 32)
        return findBestMatchScreened<32, estimateAvx2Block, correlateAvx2Block<1>, correlateAvx2> (region, regionLength, reference,
                                                                                                   compareLength, numOffsets);
#endif
#if KESTRUNE_SEARCH_X86
    if (set == SearchInstructionSet::sse2 && numOffsets >= 16)
        return findBestMatchScreened<16, estimateSse2Block, correlateSse2Block<1>, correlateSse2> (region, regionLength, reference,
                                                                                                   compareLength, numOffsets);
#endif

    return findBestMatchExactly (getKernel (set), region, reference, compareLength, numOffsets);
}

int findBestMatch (const float* region, int regionLength, const float* reference, int compareLength) noexcept
{
    return findBestMatchWith (getSearchInstructionSet(), region, regionLength, reference, compareLength);
}

//==============================================================================
void BestMatchSearch::prepare (int maxRegionLength)
{
    regionScratch.assign (static_cast<size_t> (std::max (maxRegionLength, 0)), 0.0f);
}

int BestMatchSearch::find (const float* buffer, int bufferLength, int regionStart, int regionLength,
                           const float* reference, int compareLength) noexcept
{
    if (bufferLength - regionStart >= regionLength)
        return findBestMatch (buffer + regionStart, regionLength, reference, compareLength);

    if (regionScratch.size() < static_cast<size_t> (regionLength))
    {
        // prepare() was not given the largest window: better one late allocation than a wrong search.
        jassertfalse;
        regionScratch.resize (static_cast<size_t> (regionLength));
    }

    const int tailCount = bufferLength - regionStart;
    std::copy (buffer + regionStart, buffer + bufferLength, regionScratch.begin());
    std::copy (buffer, buffer + (regionLength - tailCount), regionScratch.begin() + tailCount);

    return findBestMatch (regionScratch.data(), regionLength, reference, compareLength);
}
