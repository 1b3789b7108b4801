#include "engine/BestMatchSearch.h"

#include <juce_core/juce_core.h>

#include <algorithm>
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

    BlockKernel getChosenKernel() noexcept
    {
        static const BlockKernel kernel = getKernel (getSearchInstructionSet());
        return kernel;
    }

} // namespace

//==============================================================================
SearchInstructionSet getSearchInstructionSet() noexcept
{
    static const SearchInstructionSet chosen = chooseInstructionSet();
    return chosen;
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

int findBestMatch (const float* region, int regionLength, const float* reference, int compareLength) noexcept
{
    const int numOffsets = regionLength - compareLength;

    if (numOffsets < 1)
        return numOffsets;

    const BlockKernel kernel = getChosenKernel();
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
            const double weight = static_cast<double> (k) / n * 0.1 + 0.9;
            const double score = correlations[b] * weight;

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
