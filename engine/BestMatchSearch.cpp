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
#define KESTRUNE_TARGET_AVX512 __attribute__ ((target ("avx2,avx512f")))
#else
#define KESTRUNE_SEARCH_AVX2 0
#endif

namespace
{

    // The most offsets one kernel call scores; the caller's score array has this size.
    constexpr int maxBlockOffsets = 32;

    // Products per chunk of an estimate's sums (even: pairs of products).
    constexpr int estimateChunk = 64;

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

    /** A product as the exact sums form it, then (scaled) times a power of two: exact. */
    template <bool scaled>
    inline __m128 productSse2 (__m128 r, const float* samples, __m128 scale) noexcept
    {
        const __m128 p = _mm_mul_ps (r, _mm_loadu_ps (samples));
        return scaled ? _mm_mul_ps (p, scale) : p;
    }

    /** SSE2, single precision: the sums of the same products as the exact kernels, for 16
        offsets side by side, added in single precision. Only an estimate: the search checks
        its winners with the exact sums. Two sums per offset, over the even and the odd
        products, so that the additions need not wait for each other. */
    template <bool scaled>
    void estimateSse2Block (const float* region, const float* reference, int compareLength,
                            int firstOffset, float scale, float* estimates) noexcept
    {
        __m128 even[4], odd[4];
        const __m128 s = _mm_set1_ps (scale);

        for (int v = 0; v < 4; ++v)
            even[v] = odd[v] = _mm_setzero_ps();

        const float* x = region + firstOffset;

        // The sums are taken in chunks of estimateChunk products, each chunk from zero and
        // then added to the running sums: fewer roundings on each product's way to the
        // result, and so a tighter margin (see findBestMatchScreened).
        for (int chunkStart = 0; chunkStart < compareLength; chunkStart += estimateChunk)
        {
            const int chunkEnd = std::min (chunkStart + estimateChunk, compareLength);
            __m128 chunkEven[4], chunkOdd[4];

            for (int v = 0; v < 4; ++v)
                chunkEven[v] = chunkOdd[v] = _mm_setzero_ps();

            int j = chunkStart;

            for (; j + 1 < chunkEnd; j += 2)
            {
                const __m128 r0 = _mm_set1_ps (reference[j]);
                const __m128 r1 = _mm_set1_ps (reference[j + 1]);

                for (int v = 0; v < 4; ++v)
                {
                    chunkEven[v] = _mm_add_ps (chunkEven[v], productSse2<scaled> (r0, x + j + 4 * v, s));
                    chunkOdd[v] = _mm_add_ps (chunkOdd[v], productSse2<scaled> (r1, x + j + 1 + 4 * v, s));
                }
            }

            if (j < chunkEnd)
            {
                const __m128 r0 = _mm_set1_ps (reference[j]);

                for (int v = 0; v < 4; ++v)
                    chunkEven[v] = _mm_add_ps (chunkEven[v], productSse2<scaled> (r0, x + j + 4 * v, s));
            }

            for (int v = 0; v < 4; ++v)
            {
                even[v] = _mm_add_ps (even[v], chunkEven[v]);
                odd[v] = _mm_add_ps (odd[v], chunkOdd[v]);
            }
        }

        for (int v = 0; v < 4; ++v)
            _mm_storeu_ps (estimates + 4 * v, _mm_add_ps (even[v], odd[v]));
    }

    /** SSE2: the exact correlations of numGroups groups of four consecutive offsets, each
        group from its own first offset, side by side so that the additions need not wait
        for each other. Each offset keeps its own double sum in ascending order. */
    template <int numGroups>
    void correlateSse2Groups (const float* region, const float* reference, int compareLength,
                              const int* firstOffsets, double* correlations) noexcept
    {
        __m128d low[numGroups], high[numGroups];

        for (int g = 0; g < numGroups; ++g)
            low[g] = high[g] = _mm_setzero_pd();

        for (int j = 0; j < compareLength; ++j)
        {
            const __m128 r = _mm_set1_ps (reference[j]);

            for (int g = 0; g < numGroups; ++g)
            {
                const __m128 products = _mm_mul_ps (r, _mm_loadu_ps (region + firstOffsets[g] + j));
                low[g] = _mm_add_pd (low[g], _mm_cvtps_pd (products));
                high[g] = _mm_add_pd (high[g], _mm_cvtps_pd (_mm_movehl_ps (products, products)));
            }
        }

        for (int g = 0; g < numGroups; ++g)
        {
            _mm_storeu_pd (correlations + 4 * g, low[g]);
            _mm_storeu_pd (correlations + 4 * g + 2, high[g]);
        }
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

    /** AVX2: the exact correlations of numGroups groups of four consecutive offsets (see
        correlateSse2Groups). */
    template <int numGroups>
    KESTRUNE_TARGET_AVX2 void correlateAvx2Groups (const float* region, const float* reference, int compareLength,
                                                   const int* firstOffsets, double* correlations) noexcept
    {
        __m256d sums[numGroups];

        for (int g = 0; g < numGroups; ++g)
            sums[g] = _mm256_setzero_pd();

        for (int j = 0; j < compareLength; ++j)
        {
            const __m128 r = _mm_set1_ps (reference[j]);

            for (int g = 0; g < numGroups; ++g)
                sums[g] = _mm256_add_pd (sums[g], _mm256_cvtps_pd (_mm_mul_ps (r, _mm_loadu_ps (region + firstOffsets[g] + j))));
        }

        for (int g = 0; g < numGroups; ++g)
            _mm256_storeu_pd (correlations + 4 * g, sums[g]);
    }

    //==============================================================================
    /** AVX-512: numVectors x 8 offsets side by side, one eight-double accumulator per eight
        offsets; the products are formed eight at a time in single precision, as in AVX2. */
    template <int numVectors>
    KESTRUNE_TARGET_AVX512 void correlateAvx512Block (const float* region, const float* reference, int compareLength,
                                                      int firstOffset, double* correlations) noexcept
    {
        __m512d sums[numVectors];

        for (int v = 0; v < numVectors; ++v)
            sums[v] = _mm512_setzero_pd();

        const float* x = region + firstOffset;

        for (int j = 0; j < compareLength; ++j)
        {
            const __m256 r = _mm256_set1_ps (reference[j]);

            for (int v = 0; v < numVectors; ++v)
                sums[v] = _mm512_add_pd (sums[v], _mm512_cvtps_pd (_mm256_mul_ps (r, _mm256_loadu_ps (x + j + 8 * v))));
        }

        for (int v = 0; v < numVectors; ++v)
            _mm512_storeu_pd (correlations + 8 * v, sums[v]);
    }

    KESTRUNE_TARGET_AVX512 int correlateAvx512 (const float* region, const float* reference, int compareLength,
                                                int firstOffset, int numOffsets, double* correlations) noexcept
    {
        if (numOffsets >= 32)
        {
            correlateAvx512Block<4> (region, reference, compareLength, firstOffset, correlations);
            return 32;
        }

        if (firstOffset + numOffsets >= 32)
        {
            // The last few offsets as part of a whole block that reaches back (as in AVX2).
            double block[32];
            correlateAvx512Block<4> (region, reference, compareLength, firstOffset + numOffsets - 32, block);
            std::copy (block + 32 - numOffsets, block + 32, correlations);
            return numOffsets;
        }

        if (numOffsets >= 8)
        {
            correlateAvx512Block<1> (region, reference, compareLength, firstOffset, correlations);
            return 8;
        }

        correlateScalar (region, reference, compareLength, firstOffset, numOffsets, correlations);
        return numOffsets;
    }

    //==============================================================================
    /** The estimates of blockOffsets = 4 x lanes offsets in another order of work: each region
        vector is loaded once and serves all four accumulators, each with its own reference
        sample (the unaligned loads, not the arithmetic, limit the plain order). Each offset
        still adds its products in ascending order, in an even and an odd sum, in chunks of
        estimateChunk products; so the error bound is that of the plain order, with the few
        more chunk boundaries that the padding brings (see paddedChunkRoundings).

        The reference must be padded: reference[-3 x lanes .. -1] and reference[compareLength
        .. compareLength + 3 x lanes - 1] are zeros, whose products add nothing. */
#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic push
// The vector operations are template arguments, and the template is always inlined into a
// function built for their instruction set: no vector is ever passed by the default ABI.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
    template <typename Vector, int lanes, Vector (*load) (const float*), Vector (*broadcast) (float),
              Vector (*add) (Vector, Vector), Vector (*multiply) (Vector, Vector), Vector (*zero)(), void (*store) (float*, Vector),
              bool scaled>
    __attribute__ ((always_inline)) inline void estimateSharedLoads (const float* region, const float* paddedReference, int compareLength,
                                     int firstOffset, float scale, float* estimates) noexcept
    {
        constexpr int pad = 3 * lanes;
        const Vector s = broadcast (scale);
        Vector total[2][4], chunk[2][4];

        for (int q = 0; q < 2; ++q)
            for (int v = 0; v < 4; ++v)
                total[q][v] = chunk[q][v] = zero();

        const float* x = region + firstOffset;
        const int end = compareLength + pad; // p runs over [0, end); offset lane v uses j = p - v x lanes

        for (int p = 0; p < end; p += 2)
        {
            // A chunk of accumulator v ends where its j reaches a multiple of estimateChunk.
            for (int v = 0; v < 4; ++v)
            {
                if (((p - v * lanes) & (estimateChunk - 1)) == 0)
                {
                    for (int q = 0; q < 2; ++q)
                    {
                        total[q][v] = add (total[q][v], chunk[q][v]);
                        chunk[q][v] = zero();
                    }
                }
            }

            // The even products (of even j: p and the lane offsets are even) and the odd ones.
            for (int q = 0; q < 2 && p + q < end; ++q)
            {
                const Vector samples = load (x + p + q);

                for (int v = 0; v < 4; ++v)
                {
                    Vector product = multiply (broadcast (paddedReference[p + q - v * lanes]), samples);

                    if (scaled)
                        product = multiply (product, s);

                    chunk[q][v] = add (chunk[q][v], product);
                }
            }
        }

        for (int v = 0; v < 4; ++v)
        {
            for (int q = 0; q < 2; ++q)
                total[q][v] = add (total[q][v], chunk[q][v]);

            store (estimates + lanes * v, add (total[0][v], total[1][v]));
        }
    }
#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic pop
#endif

    KESTRUNE_TARGET_AVX2 inline __m256 loadAvx2 (const float* p) { return _mm256_loadu_ps (p); }
    KESTRUNE_TARGET_AVX2 inline __m256 broadcastAvx2 (float x) { return _mm256_set1_ps (x); }
    KESTRUNE_TARGET_AVX2 inline __m256 addAvx2 (__m256 a, __m256 b) { return _mm256_add_ps (a, b); }
    KESTRUNE_TARGET_AVX2 inline __m256 multiplyAvx2 (__m256 a, __m256 b) { return _mm256_mul_ps (a, b); }
    KESTRUNE_TARGET_AVX2 inline __m256 zeroAvx2() { return _mm256_setzero_ps(); }
    KESTRUNE_TARGET_AVX2 inline void storeAvx2 (float* p, __m256 x) { _mm256_storeu_ps (p, x); }

    KESTRUNE_TARGET_AVX512 inline __m512 loadAvx512 (const float* p) { return _mm512_loadu_ps (p); }
    KESTRUNE_TARGET_AVX512 inline __m512 broadcastAvx512 (float x) { return _mm512_set1_ps (x); }
    KESTRUNE_TARGET_AVX512 inline __m512 addAvx512 (__m512 a, __m512 b) { return _mm512_add_ps (a, b); }
    KESTRUNE_TARGET_AVX512 inline __m512 multiplyAvx512 (__m512 a, __m512 b) { return _mm512_mul_ps (a, b); }
    KESTRUNE_TARGET_AVX512 inline __m512 zeroAvx512() { return _mm512_setzero_ps(); }
    KESTRUNE_TARGET_AVX512 inline void storeAvx512 (float* p, __m512 x) { _mm512_storeu_ps (p, x); }

    template <bool scaled>
    KESTRUNE_TARGET_AVX2 void estimateAvx2SharedLoads (const float* region, const float* paddedReference, int compareLength,
                                                       int firstOffset, float scale, float* estimates) noexcept
    {
        estimateSharedLoads<__m256, 8, loadAvx2, broadcastAvx2, addAvx2, multiplyAvx2, zeroAvx2, storeAvx2, scaled> (
            region, paddedReference, compareLength, firstOffset, scale, estimates);
    }

    template <bool scaled>
    KESTRUNE_TARGET_AVX512 void estimateAvx512SharedLoads (const float* region, const float* paddedReference, int compareLength,
                                                           int firstOffset, float scale, float* estimates) noexcept
    {
        estimateSharedLoads<__m512, 16, loadAvx512, broadcastAvx512, addAvx512, multiplyAvx512, zeroAvx512, storeAvx512, scaled> (
            region, paddedReference, compareLength, firstOffset, scale, estimates);
    }

    /** AVX-512: the exact correlations of numGroups groups of eight consecutive offsets. */
    template <int numGroups>
    KESTRUNE_TARGET_AVX512 void correlateAvx512Groups (const float* region, const float* reference, int compareLength,
                                                       const int* firstOffsets, double* correlations) noexcept
    {
        __m512d sums[numGroups];

        for (int g = 0; g < numGroups; ++g)
            sums[g] = _mm512_setzero_pd();

        for (int j = 0; j < compareLength; ++j)
        {
            const __m256 r = _mm256_set1_ps (reference[j]);

            for (int g = 0; g < numGroups; ++g)
                sums[g] = _mm512_add_pd (sums[g], _mm512_cvtps_pd (_mm256_mul_ps (r, _mm256_loadu_ps (region + firstOffsets[g] + j))));
        }

        for (int g = 0; g < numGroups; ++g)
            _mm512_storeu_pd (correlations + 8 * g, sums[g]);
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
            case SearchInstructionSet::avx512:
                return correlateAvx512;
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

        // The compiler's run-time library also checks that the system saves the wide registers.
        // Not on the first Intel server cores with these registers, which lower their clock for
        // a while after wide arithmetic: a plug-in must not slow down the rest of the host.
        const bool slowsDownWhenWide = __builtin_cpu_is ("skylake-avx512") || __builtin_cpu_is ("cascadelake")
                                       || __builtin_cpu_is ("cooperlake") || __builtin_cpu_is ("knl")
                                       || __builtin_cpu_is ("knm");

        if (__builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx2") && ! slowsDownWhenWide)
            return SearchInstructionSet::avx512;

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
    /** What the screen needs to know of an array of samples: its energy (in double, in four
        running sums: used only for a bound) and its largest magnitude as the multiplier sees
        it (a denormal input counts as zero while denormals-are-zero is on). */
    struct SampleStatistics
    {
        double energy = 0.0;
        double largestMagnitude = 0.0;
    };

    SampleStatistics measureSamples (const float* samples, int count, bool denormalsAreZero) noexcept
    {
        const float smallestCounted = denormalsAreZero ? std::numeric_limits<float>::min() : 0.0f;
        const __m128 magnitudeMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        const __m128 smallest = _mm_set1_ps (smallestCounted);
        __m128d sumLow = _mm_setzero_pd(), sumHigh = _mm_setzero_pd();
        __m128 largest = _mm_setzero_ps();
        int i = 0;

        for (; i + 3 < count; i += 4)
        {
            const __m128 x = _mm_loadu_ps (samples + i);
            const __m128d low = _mm_cvtps_pd (x);
            const __m128d high = _mm_cvtps_pd (_mm_movehl_ps (x, x));
            sumLow = _mm_add_pd (sumLow, _mm_mul_pd (low, low));
            sumHigh = _mm_add_pd (sumHigh, _mm_mul_pd (high, high));

            // A magnitude that is not counted (or not a number) becomes 0 before the maximum.
            const __m128 magnitude = _mm_and_ps (x, magnitudeMask);
            largest = _mm_max_ps (largest, _mm_and_ps (magnitude, _mm_cmpge_ps (magnitude, smallest)));
        }

        double sums[4];
        float largestOf[4];
        _mm_storeu_pd (sums, sumLow);
        _mm_storeu_pd (sums + 2, sumHigh);
        _mm_storeu_ps (largestOf, largest);

        for (; i < count; ++i)
        {
            const float x = samples[i];
            sums[0] += static_cast<double> (x) * static_cast<double> (x);
            const float magnitude = std::abs (x);

            if (magnitude >= smallestCounted && magnitude > largestOf[0])
                largestOf[0] = magnitude;
        }

        SampleStatistics statistics;
        statistics.energy = (sums[0] + sums[1]) + (sums[2] + sums[3]);
        statistics.largestMagnitude = static_cast<double> (std::max (std::max (largestOf[0], largestOf[1]),
                                                                     std::max (largestOf[2], largestOf[3])));
        return statistics;
    }

    /** The flush-to-zero and denormals-are-zero modes of the calling thread. */
    struct FloatingPointMode
    {
        bool flushToZero, denormalsAreZero;
    };

    FloatingPointMode getFloatingPointMode() noexcept
    {
        const auto control = _mm_getcsr();
        return { (control & 0x8000u) != 0, (control & 0x0040u) != 0 };
    }

    /** The kernels of one instruction set for the screened search. */
    using EstimateKernel = void (*) (const float*, const float*, int, int, float, float*) noexcept;
    using GroupKernel = void (*) (const float*, const float*, int, const int*, double*) noexcept;

    struct ScreenKernels
    {
        int blockOffsets;                   // offsets per estimate call
        int groupOffsets;                   // consecutive offsets per exact group
        EstimateKernel estimate, estimateScaled;
        int referencePadding;               // zeros the estimates need on each side of the reference
        GroupKernel groups[4];              // 1 to 4 groups side by side
        BlockKernel exact;
    };

    // The longest reference that the search pads on the stack (384 kHz needs 2400).
    constexpr int maxPaddedReference = 4096;
    constexpr int maxReferencePadding = 48;

    constexpr int maxCandidates = 128;

    /** The exact correlations of the groups that start at firstOffsets, four at a time. */
    void correlateGroups (const ScreenKernels& kernels, const float* region, const float* reference,
                          int compareLength, const int* firstOffsets, int numGroups, double* correlations) noexcept
    {
        for (int g = 0; g < numGroups; g += 4)
        {
            const int count = std::min (4, numGroups - g);
            kernels.groups[count - 1] (region, reference, compareLength, firstOffsets + g,
                                       correlations + g * kernels.groupOffsets);
        }
    }

    /** The same result as findBestMatchExactly, faster.

        A single-precision pass estimates every offset's correlation. Both the exact sum (in
        double) and the estimate (in float) add the same single-precision products in the same
        order, so they differ from the products' true sum by at most gamma x the sum of the
        products' magnitudes, gamma = the number of roundings that a product meets on its way
        into either sum x the unit roundoff of each (the estimate is summed in chunks, so that
        its products meet far fewer roundings than the length of the sum), and that
        sum is at most |reference| x |region| (Cauchy-Schwarz), times 1 + 2^-24 for the
        rounding of the products. With that margin each offset's exact score lies between a
        lower and an upper bound; only the offsets whose upper bound reaches the highest lower
        bound can hold the highest exact score, and only those are scored exactly, in ascending
        order, with the same ">=" rule (a full list of them is scored at once, and the best
        exact score then bounds the rest). The result is the same offset in every case; whenever
        the bounds do not apply (a number that is not finite, bounds out of range) the search
        scores every offset exactly instead.

        Quiet material: when every product is zero (silence, or products that the thread's
        flush-to-zero mode flushes) every exact score is zero and the ties carry the result to
        the last offset, so nothing is scored. When the products are tiny, the estimate scales
        each product by a power of two after forming it (exactly, so the products stay those
        of the exact sums): a flushed partial sum, which the margin must cover with an absolute
        term, then cannot happen where it would swamp the estimates, and the screen works at
        any level as it does at full scale.
    */
    int findBestMatchScreened (const ScreenKernels& kernels, const float* region, int regionLength,
                               const float* reference, int compareLength, int numOffsets) noexcept
    {
        const auto exactly = [&]
        { return findBestMatchExactly (kernels.exact, region, reference, compareLength, numOffsets); };

        const auto mode = getFloatingPointMode();
        const auto referenceStatistics = measureSamples (reference, compareLength, mode.denormalsAreZero);
        const auto regionStatistics = measureSamples (region, regionLength, mode.denormalsAreZero);
        const double referenceEnergy = referenceStatistics.energy;
        const double regionEnergy = regionStatistics.energy;

        if (! (std::isfinite (referenceEnergy) && std::isfinite (regionEnergy)))
            return exactly();

        // A silent reference or region: every product is zero, every exact score +0 (or -0
        // when rounding down), and the ties carry the result to the last offset.
        if (referenceEnergy == 0.0 || regionEnergy == 0.0)
            return numOffsets - 1;

        // Exact: both are single-precision magnitudes.
        const double largestProduct = referenceStatistics.largestMagnitude * regionStatistics.largestMagnitude;

        // Every product's magnitude is below the smallest normal number by more than a unit
        // in the last place, so it is tiny even after rounding up, and flush-to-zero makes it
        // zero; every input that denormals-are-zero ignores was left out of the largest
        // magnitudes.
        if (largestProduct == 0.0 || (mode.flushToZero && largestProduct < std::ldexp (1.0 - std::ldexp (1.0, -22), -126)))
            return numOffsets - 1;

        // Tiny products are scaled so that the largest is below 1: ilogb (x) = floor (log2 x).
        // Not with denormals-are-zero alone, where a denormal product could be ignored by
        // the scaling but not by the conversion to double: there the plain estimate is used.
        const bool scaled = largestProduct < std::ldexp (1.0, -60) && (mode.flushToZero || ! mode.denormalsAreZero);
        const int scaleExponent = scaled ? std::min (-std::ilogb (largestProduct) - 1, 120) : 0;
        const double scale = std::ldexp (1.0, scaleExponent);

        const double m = static_cast<double> (compareLength);
        const double floatRoundoff = std::ldexp (1.0, -24);
        const double doubleRoundoff = std::ldexp (1.0, -53);

        // The roundings on a product's way into an estimate: within its chunk (half of it, as
        // the even and odd products have their own sums, and one more for an odd length),
        // into the running sum at its chunk's end and at each later chunk's (more of them
        // where the reference is padded), and the final sum of the even and the odd part;
        // into an exact sum, one per later product.
        const double floatRoundings = estimateChunk / 2 + (compareLength + maxReferencePadding + estimateChunk - 1) / estimateChunk + 3;
        const double gamma = ((floatRoundings + 1.0) * floatRoundoff + (m + 1.0) * doubleRoundoff) * 1.01;

        // The products' magnitudes: Cauchy-Schwarz, the products' rounding, and (without
        // flush-to-zero) up to half the smallest denormal for each product that rounds to one.
        const double productMagnitudes = (1.0 + 2.0 * floatRoundoff) * std::sqrt (referenceEnergy * regionEnergy) * (1.0 + 1.0e-9)
                                         + (m + 1.0) * std::ldexp (1.0, -149);

        // In the estimate's units; the absolute term covers partial sums that flush (each
        // loses less than the smallest normal number).
        const double plainMargin = gamma * productMagnitudes * scale + (m + 1.0) * std::ldexp (1.0, -120);

        // Where the reference is copied anyway (the wide kernels), the copy can carry the scale
        // instead of each product: the same scaled product wherever the product is of normal
        // size; one that the exact sums flush or round as a denormal differs by less than
        // scale x the smallest normal number, which the margin then has to cover. Only where
        // that term is small beside the rest, and the scaled reference cannot overflow. (The
        // copy is made in the thread's mode: denormals-are-zero zeroes a denormal reference
        // sample before it is scaled, as the exact products ignore it.)
        const double prescaleTerm = (m + 1.0) * std::ldexp (scale, -126) * 1.01;
        const bool prescaled = scaled && kernels.referencePadding > 0
                               && referenceStatistics.largestMagnitude * scale < std::ldexp (1.0, 100)
                               && prescaleTerm <= 0.01 * plainMargin;
        const double margin = plainMargin + (prescaled ? prescaleTerm : 0.0);

        if (! (margin < 1.0e30))
            return exactly();

        const int blockOffsets = kernels.blockOffsets;
        const auto estimateBlock = scaled && ! prescaled ? kernels.estimateScaled : kernels.estimate;
        const float estimateScale = static_cast<float> (scale);
        const float* estimateReference = reference;
        float paddedReference[maxPaddedReference + 2 * maxReferencePadding];

        if (const int padding = kernels.referencePadding; padding > 0)
        {
            jassert (compareLength <= maxPaddedReference && padding <= maxReferencePadding);
            std::fill (paddedReference, paddedReference + padding, 0.0f);

            if (prescaled)
                for (int j = 0; j < compareLength; ++j)
                    paddedReference[padding + j] = reference[j] * estimateScale;
            else
                std::copy (reference, reference + compareLength, paddedReference + padding);

            std::fill (paddedReference + padding + compareLength, paddedReference + 2 * padding + compareLength, 0.0f);
            estimateReference = paddedReference + padding;
        }

        const double n = static_cast<double> (numOffsets);
        const double weightStep = 0.1 / n;
        double highestLower = -std::numeric_limits<double>::infinity();
        int candidates[maxCandidates];
        double candidateUpper[maxCandidates];
        int numCandidates = 0;
        float estimates[64];

        double best = -static_cast<double> (std::numeric_limits<float>::max());
        int result = numOffsets;

        // Scores the candidates (in ascending order) exactly with the ">=" rule, in groups of
        // consecutive offsets (a group from the first candidate it holds, or the last offsets),
        // all groups in one pass. The best exact score so far is a score that some offset
        // reaches, so it bounds the later offsets from below as well as any estimate does.
        const auto scoreCandidates = [&]
        {
            const int groupOffsets = kernels.groupOffsets;
            int groupStarts[maxCandidates];
            int groupOf[maxCandidates];
            int numGroups = 0;

            for (int c = 0; c < numCandidates; ++c)
            {
                const int k = candidates[c];

                if (numGroups == 0 || k >= groupStarts[numGroups - 1] + groupOffsets)
                    groupStarts[numGroups++] = std::min (k, numOffsets - groupOffsets);

                groupOf[c] = numGroups - 1;
            }

            double correlations[maxCandidates * 8];
            correlateGroups (kernels, region, reference, compareLength, groupStarts, numGroups, correlations);

            for (int c = 0; c < numCandidates; ++c)
            {
                const int k = candidates[c];
                const int g = groupOf[c];
                const double score = correlations[g * groupOffsets + k - groupStarts[g]] * offsetWeight (k, n);

                if (score >= best)
                {
                    best = score;
                    result = k;
                }
            }

            numCandidates = 0;

            // In the estimate's units: times a power of two, exact.
            highestLower = std::max (highestLower, best * scale);
        };

        // True when no offset of [first, end) can reach the highest lower bound, so that the
        // offset-by-offset bounds below would add no candidate and raise nothing: the upper
        // bound of the block's largest estimate at the weight that makes it largest, with
        // twice the slack of the bounds for the rounding. Any estimate that is not finite
        // sends the block through the offset-by-offset checks.
        const auto cannotReach = [margin, weightStep] (const float* blockEstimates, int first, int end, double lowerBound)
        {
            // Four at a time: x - x is 0 exactly when x is finite.
            const int count = end - first;
            __m128 largestFour = _mm_set1_ps (-std::numeric_limits<float>::infinity());
            __m128 finiteFour = _mm_castsi128_ps (_mm_set1_epi32 (-1));
            int i = 0;

            for (; i + 3 < count; i += 4)
            {
                const __m128 four = _mm_loadu_ps (blockEstimates + i);
                finiteFour = _mm_and_ps (finiteFour, _mm_cmpeq_ps (_mm_sub_ps (four, four), _mm_setzero_ps()));
                largestFour = _mm_max_ps (largestFour, four);
            }

            float lanes[4];
            _mm_storeu_ps (lanes, largestFour);
            bool finite = _mm_movemask_ps (finiteFour) == 0xf;
            float largest = std::max (std::max (lanes[0], lanes[1]), std::max (lanes[2], lanes[3]));

            for (; i < count; ++i)
            {
                const float estimate = blockEstimates[i];
                finite = finite && estimate - estimate == 0.0f;
                largest = estimate > largest ? estimate : largest;
            }

            if (! finite)
                return false;

            const double reach = static_cast<double> (largest) + margin;
            const double weight = static_cast<double> (reach >= 0.0 ? end - 1 : first) * weightStep + 0.9;
            double upper = reach * weight;
            upper += std::abs (upper) * 2.0e-12 + 2.0e-290;
            return upper < lowerBound;
        };

        for (int first = 0; first < numOffsets; first += blockOffsets)
        {
            // The last block reaches back over offsets already estimated.
            const int blockStart = std::min (first, numOffsets - blockOffsets);
            estimateBlock (region, estimateReference, compareLength, blockStart, estimateScale, estimates);
            const int end = std::min (first + blockOffsets, numOffsets);

            if (cannotReach (estimates + (first - blockStart), first, end, highestLower))
                continue;

            for (int k = first; k < end; ++k)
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
                    // A full list is scored at once, rather than every offset exactly.
                    if (numCandidates == maxCandidates)
                    {
                        scoreCandidates();

                        if (! (upper >= highestLower))
                            continue;
                    }

                    candidates[numCandidates] = k;
                    candidateUpper[numCandidates] = upper;
                    ++numCandidates;
                }
            }
        }

        // The exact search starts from the lowest finite single-precision value (the bounds
        // are in the estimate's units, scale times the exact ones).
        if (! (highestLower > -static_cast<double> (std::numeric_limits<float>::max()) * scale))
            return exactly();

        scoreCandidates();
        return result;
    }

    const ScreenKernels sse2Kernels { 16, 4, estimateSse2Block<false>, estimateSse2Block<true>, 0,
                                      { correlateSse2Groups<1>, correlateSse2Groups<2>, correlateSse2Groups<3>, correlateSse2Groups<4> },
                                      correlateSse2 };
#endif

#if KESTRUNE_SEARCH_AVX2
    const ScreenKernels avx2Kernels { 32, 4, estimateAvx2SharedLoads<false>, estimateAvx2SharedLoads<true>, 24,
                                      { correlateAvx2Groups<1>, correlateAvx2Groups<2>, correlateAvx2Groups<3>, correlateAvx2Groups<4> },
                                      correlateAvx2 };

    const ScreenKernels avx512Kernels { 64, 8, estimateAvx512SharedLoads<false>, estimateAvx512SharedLoads<true>, 48,
                                        { correlateAvx512Groups<1>, correlateAvx512Groups<2>, correlateAvx512Groups<3>, correlateAvx512Groups<4> },
                                        correlateAvx512 };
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
    // The wide kernels estimate from a reference padded on the stack.
    if (compareLength <= maxPaddedReference)
    {
        if (set == SearchInstructionSet::avx512 && numOffsets >= 64)
            return findBestMatchScreened (avx512Kernels, region, regionLength, reference, compareLength, numOffsets);

        if ((set == SearchInstructionSet::avx512 || set == SearchInstructionSet::avx2) && numOffsets >= 32)
            return findBestMatchScreened (avx2Kernels, region, regionLength, reference, compareLength, numOffsets);
    }
#endif
#if KESTRUNE_SEARCH_X86
    if (set != SearchInstructionSet::scalar && numOffsets >= 16)
        return findBestMatchScreened (sse2Kernels, region, regionLength, reference, compareLength, numOffsets);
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
