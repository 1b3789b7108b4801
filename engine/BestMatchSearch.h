#pragma once

#include <vector>

/** The instruction sets that the splice search can run on.

    All of them give the same scores to the last bit: each offset has its own double
    accumulator, summed in ascending order, and only the offsets run side by side.
*/
enum class SearchInstructionSet
{
    scalar,
    sse2,
    avx2,
    avx512
};

/** The widest instruction set that the search uses on this processor (chosen once): AVX-512
    where the processor has it and keeps its clock with it, else AVX2, else SSE2 on x86. */
SearchInstructionSet getSearchInstructionSet() noexcept;

/** True when the search may run with the given instruction set on this processor. */
bool isSearchInstructionSetSupported (SearchInstructionSet set) noexcept;

/** The raw cross-correlation of a reference against consecutive offsets of a region.

    correlations[k] = the sum over j = 0 .. compareLength - 1 of reference[j] x region[k + j],
    each product formed in single precision, converted to double and added in ascending j to
    an accumulator that starts at 0; for k = 0 .. numOffsets - 1. Reads region[0 ..
    numOffsets + compareLength - 2].
*/
void correlateOffsets (SearchInstructionSet set, const float* region, const float* reference,
                       int compareLength, int numOffsets, double* correlations) noexcept;

/** The offset of a region whose samples look most like a reference.

    Each offset k in [0, n), n = regionLength - compareLength, scores its correlation
    (see correlateOffsets) times the weight k / n x 0.1 + 0.9 (double), a slight preference
    for later offsets; the highest score wins, an equal later score moves the result on, and
    a score that is not a number never wins. When n < 1 the result is n, nothing read.

    Cost (x86): a single-precision estimate of every offset, and exact sums only for the
    offsets that can still win, at any level of the input; when every product is zero
    (silence, or products that the thread's flush-to-zero mode flushes) a pass over the
    samples. The exact scan of every offset is left for numbers that are not finite.

    @param region         regionLength contiguous samples to search
    @param reference      compareLength contiguous samples to look for
    @returns              the best offset, in samples from the start of the region
*/
int findBestMatch (const float* region, int regionLength, const float* reference, int compareLength) noexcept;

/** findBestMatch on a given instruction set (the tests compare them); all give the same result. */
int findBestMatchWith (SearchInstructionSet set, const float* region, int regionLength,
                       const float* reference, int compareLength) noexcept;

/** Runs findBestMatch over a region of a circular buffer, copying a region that wraps
    past the end of the buffer into a scratch array first.

    Real-time use: call prepare() before audio runs; find() then allocates nothing. The
    shifter module calls, from its own prepare,
    `prepare (largest window of any grain mode at the sample rate)`.
*/
class BestMatchSearch
{
public:
    /** Sizes the scratch for a region of up to maxRegionLength samples. Allocates. */
    void prepare (int maxRegionLength);

    /** findBestMatch over the regionLength samples of the circular buffer that start at
        regionStart (in [0, bufferLength)); the region is read in place when
        bufferLength - regionStart >= regionLength, else from a contiguous copy.

        @returns the best offset from regionStart, in samples
    */
    int find (const float* buffer, int bufferLength, int regionStart, int regionLength,
              const float* reference, int compareLength) noexcept;

private:
    std::vector<float> regionScratch;
};
