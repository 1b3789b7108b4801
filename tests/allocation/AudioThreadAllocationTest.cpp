#include "support/ProcessorDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Every heap allocation (operator new and JUCE's heap blocks alike) ends in the C
// allocator; this executable puts counting versions of its entry points in front of glibc's.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);
}

namespace
{
    // Allocations are counted only on the thread that asked for it, while it asks.
    thread_local bool countingOnThisThread = false;
    std::atomic<long> allocationCount { 0 };

    void noteAllocation() noexcept
    {
        if (countingOnThisThread)
            allocationCount.fetch_add (1, std::memory_order_relaxed);
    }

    /** Counts the heap allocations of this thread while it lives. */
    struct AllocationCounter
    {
        AllocationCounter()  { allocationCount = 0; countingOnThisThread = true; }
        ~AllocationCounter() { countingOnThisThread = false; }
        long count() const   { return allocationCount.load(); }
    };
}

extern "C"
{
    void* malloc (std::size_t size)                      { noteAllocation(); return __libc_malloc (size); }
    void* calloc (std::size_t n, std::size_t size)       { noteAllocation(); return __libc_calloc (n, size); }
    void* realloc (void* p, std::size_t size)            { noteAllocation(); return __libc_realloc (p, size); }
    void* memalign (std::size_t a, std::size_t size)     { noteAllocation(); return __libc_memalign (a, size); }
    void* aligned_alloc (std::size_t a, std::size_t size) { noteAllocation(); return __libc_memalign (a, size); }
    void free (void* p)                                  { __libc_free (p); }

    int posix_memalign (void** result, std::size_t a, std::size_t size)
    {
        noteAllocation();
        *result = __libc_memalign (a, size);
        return *result != nullptr ? 0 : 12;
    }
}

namespace
{
    TEST (AllocationCounter, SeesNewAndHeapBlocks)
    {
        {
            AllocationCounter counter;
            juce::AudioBuffer<float> buffer (2, 64);
            EXPECT_EQ (counter.count(), 1);
        }
        {
            AllocationCounter counter;
            std::vector<int> values;
            values.resize (100);
            EXPECT_EQ (counter.count(), 1);
            EXPECT_EQ (values[99], 0);
        }
    }

    /** One host block size and layout, with every sort of parameter movement between blocks. */
    struct Scenario
    {
        int ins, outs;
        double rate;
        int blockSize;
    };

    void PrintTo (const Scenario& c, std::ostream* os)
    {
        *os << c.ins << " in, " << c.outs << " out, " << c.rate << " Hz, blocks of " << c.blockSize;
    }

    class AudioThread : public ::testing::TestWithParam<Scenario> {};

    TEST_P (AudioThread, ProcessBlockAllocatesNothingAfterTheFirstBlock)
    {
        const auto s = GetParam();
        ProcessorDriver d (s.ins, s.outs, s.rate, s.blockSize);
        juce::Random random (42);

        const int channels = juce::jmax (s.ins, s.outs);
        juce::AudioBuffer<float> block (channels, s.blockSize);
        const auto signal = ProcessorDriver::noise (s.blockSize, 0.7f, channels);

        // The first block may create the interpolator.
        block.makeCopyOf (signal);
        d.processBlock (block);

        const char* const switches[] = { "link", "revLink", "panLink", "pingPong", "fbBoth", "mono",
                                         "vintage1", "vintage2", "flange1", "flange2", "micropitch1", "off2" };
        const char* const knobs[] = { "delay1", "delay2", "pitch1", "pitch2", "feedback1", "feedback2", "hicut1",
                                      "hicut2", "lfo1", "lfo2", "wetPan1", "wetPan2", "wetLvl1", "dryLvl", "dryPan",
                                      "inLvl", "outLvl" };

        // Long enough for the read positions to wrap around the 1.6 s buffer several times,
        // so that fade-out and search regions straddle its end.
        const int totalSamples = (int) (s.rate * 8.0);
        long allocations = 0;

        for (int done = 0, blockIndex = 0; done < totalSamples; done += s.blockSize, ++blockIndex)
        {
            if (blockIndex % 7 == 0)
                d.parameter (switches[random.nextInt ((int) std::size (switches))]).setValueNotifyingHost ((float) random.nextInt (2));

            if (blockIndex % 3 == 0)
                d.parameter (knobs[random.nextInt ((int) std::size (knobs))]).setValueNotifyingHost (random.nextFloat());

            if (blockIndex % 50 == 0)
            {
                // Back to plain splicing now and then, so that normal-mode searches run too.
                d.set ("flange1", 0.0f);
                d.set ("off1", 0.0f);
                d.set ("vintage1", (float) (blockIndex / 50 % 2));
            }

            block.makeCopyOf (signal, true);

            AllocationCounter counter;
            d.processBlock (block);
            allocations += counter.count();
        }

        EXPECT_EQ (allocations, 0);

        // A zero-length block takes nothing from the heap either.
        juce::AudioBuffer<float> empty (channels, 0);
        AllocationCounter counter;
        d.processBlock (empty);
        EXPECT_EQ (counter.count(), 0);
    }

    INSTANTIATE_TEST_SUITE_P (Layouts, AudioThread, ::testing::Values (
        Scenario { 1, 2, 48000.0, 256 }, Scenario { 2, 2, 44100.0, 1024 }, Scenario { 1, 1, 96000.0, 64 },
        Scenario { 2, 2, 48000.0, 100000 }),
        [] (const auto& info)
        {
            const auto& s = info.param;
            return std::to_string (s.ins) + "in" + std::to_string (s.outs) + "out_" + std::to_string ((int) s.rate)
                   + "Hz_" + std::to_string (s.blockSize);
        });
}
