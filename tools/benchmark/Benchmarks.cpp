// Real-time factors (seconds of audio per second of CPU) of the processor in normal,
// vintage and flanger mode and of SoundTouch shifting the same stereo signal by +7
// semitones, then the ratios of ours to SoundTouch's. Also the splice search and one
// grain player on their own, and the time of single blocks (median, 99th percentile,
// worst) in normal mode on a normal, a very quiet and a dying signal, beside the time
// that a block may take at its sample rate.

#include "engine/BaseInterpolator.h"
#include "engine/BestMatchSearch.h"
#include "engine/LagrangeTraits.h"
#include "plugin/RovanelShifterAudioProcessor.h"
#include "engine/SpliceVoice.h"

#include <SoundTouch.h>
#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
    constexpr double sampleRate = 48000.0;
    // Whole blocks fill the signal exactly: 8 s at 48 kHz is 384000 samples, or 750 blocks of 512.
    constexpr int blockSize = 512;
    constexpr int signalSeconds = 8;
    constexpr int signalLength = signalSeconds * static_cast<int> (sampleRate);

    /** A deterministic stereo test signal: a few partials that glide, and a little noise, times
        `gain`, and silent from `silentFrom` seconds on. */
    std::vector<std::vector<float>> makeTestSignal (double rate, int length, double gain = 1.0,
                                                    double silentFrom = std::numeric_limits<double>::infinity())
    {
        // One generator with a fixed seed serves both channels in turn, so each channel gets its
        // own noise, yet every call with the same arguments returns the same samples and runs stay
        // comparable.
        std::vector<std::vector<float>> channels (2, std::vector<float> ((size_t) length));
        std::mt19937 random (1);
        std::uniform_real_distribution<float> noise (-0.02f, 0.02f);

        for (int c = 0; c < 2; ++c)
        {
            double phase[3] = {};

            for (int i = 0; i < length; ++i)
            {
                const double t = i / rate;
                // The factor swings between 0.7 and 1.3 once every 4 seconds, so the 220 Hz
                // partial moves between 154 and 286 Hz.
                const double glide = 1.0 + 0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 0.25 * t);
                // The first partial is 1% sharp in the second channel, which keeps the channels
                // from being copies of each other. The third partial does not glide.
                const double frequencies[3] = {220.0 * glide * (c == 0 ? 1.0 : 1.01), 331.0 * glide, 587.0};
                double value = 0.0;

                for (int p = 0; p < 3; ++p)
                {
                    // Phase is accumulated sample by sample because the frequency changes with
                    // time. Taking the sine of frequency times t directly would bend the pitch
                    // further the longer the signal runs.
                    phase[p] += 2.0 * juce::MathConstants<double>::pi * frequencies[p] / rate;
                    // The partials weigh 0.25, 0.125 and about 0.083, so with the noise the sum
                    // stays below 0.48 and cannot clip at a gain of 1.
                    value += std::sin (phase[p]) * (0.25 / (p + 1));
                }

                // Phases and noise keep advancing through the silence and only the stored sample
                // is zeroed. With the default of infinity the comparison is never true and nothing
                // is silenced.
                channels[(size_t) c][(size_t) i] = t >= silentFrom ? 0.0f : static_cast<float> ((value + noise (random)) * gain);
            }
        }

        return channels;
    }

    /** The test signal at 48 kHz, made once. */
    const std::vector<float>& getSignal (int channel)
    {
        static const auto signal = makeTestSignal (sampleRate, signalLength);
        return signal[(size_t) channel];
    }

    /** Stereo in and out; false, with the benchmark marked as failed, when it is refused. */
    bool setStereoLayout (RovanelShifterAudioProcessor& processor, benchmark::State& state)
    {
        // Callers do this before prepareToPlay and return at once on false, so a refused layout
        // never reaches the timing loop.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::stereo());
        layout.outputBuses.add (juce::AudioChannelSet::stereo());

        if (processor.setBusesLayout (layout))
            return true;

        state.SkipWithError ("stereo in and out refused");
        return false;
    }

    //==============================================================================
    /** Points HOME, the XDG folders and the temporary folder at a scratch folder, so that
        the processor touches none of the user's files. */
    void useScratchFolders()
    {
        // mkdtemp replaces the trailing X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/kestrune-benchmark-XXXXXX";

        if (const char* folder = mkdtemp (pattern))
        {
            const std::string root (folder);

            // setenv copies the string, so root may go out of scope afterwards. The last argument
            // of 1 replaces values that are already set.
            for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                         "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"})
                setenv (variable, root.c_str(), 1);
        }
    }

    // Takes the value in the parameter's own units and normalises it, since the host-facing setter
    // expects 0 to 1. An unknown identifier ends the program, because going on would measure a
    // different setup from the one intended.
    void setParameter (RovanelShifterAudioProcessor& processor, const char* identifier, float plainValue)
    {
        auto* parameter = processor.getValueTreeState()->getParameter (identifier);

        if (parameter == nullptr)
        {
            std::fprintf (stderr, "no parameter %s\n", identifier);
            std::abort();
        }

        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    enum class Mode
    {
        normal,
        vintage,
        flanger
    };

    void configure (RovanelShifterAudioProcessor& processor, Mode mode)
    {
        // Pitches are written as semitones over twelve: +7 becomes about 0.583 and -5 about
        // -0.417. The +7 is the same shift that the SoundTouch case uses.
        setParameter (processor, "pitch1", 7.0f / 12.0f);
        setParameter (processor, "pitch2", -5.0f / 12.0f);
        setParameter (processor, "delay1", 120.0f);
        setParameter (processor, "delay2", 250.0f);
        setParameter (processor, "feedback1", 40.0f);
        setParameter (processor, "feedback2", 40.0f);
        setParameter (processor, "hicut1", 9000.0f);
        setParameter (processor, "hicut2", 9000.0f);

        // Both switches are written in every mode, on or off, so the result does not depend on the
        // parameters' defaults, and at most one of the two effects is on.
        const float vintage = mode == Mode::vintage ? 1.0f : 0.0f;
        const float flange = mode == Mode::flanger ? 1.0f : 0.0f;

        for (const char* identifier : {"vintage1", "vintage2"})
            setParameter (processor, identifier, vintage);

        for (const char* identifier : {"flange1", "flange2"})
            setParameter (processor, identifier, flange);
    }

    /** Copies one block of the test signal, from sample `start`, into a stereo buffer. */
    void fillBlock (juce::AudioBuffer<float>& buffer, int start)
    {
        // There is no range check here: start + blockSize must not pass signalLength, and the
        // buffer needs two channels of at least blockSize samples.
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, getSignal (c).data() + start, blockSize);
    }

    // Shared body of the three mode benchmarks. The processor is built, configured and warmed up
    // before the loop, so the timed part is only copying a block in and processing it. One
    // processor lives through all iterations, so its delay and feedback state carries on from
    // block to block.
    void processorInMode (benchmark::State& state, Mode mode)
    {
        RovanelShifterAudioProcessor processor;

        if (! setStereoLayout (processor, state))
            return;

        configure (processor, mode);
        processor.prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        int position = 0;

        // The first block polls every parameter and creates the interpolator.
        fillBlock (buffer, position);
        processor.processBlock (buffer, midi);

        for (auto _ : state)
        {
            // The modulus is 383488, or 749 blocks, so positions stay multiples of 512. The last
            // one is 382976 and its block ends at 383488, inside the signal.
            position = (position + blockSize) % (signalLength - blockSize);
            // processBlock writes its output over its input, so the block has to be filled again
            // each time; otherwise the processor would be fed its own output.
            fillBlock (buffer, position);
            processor.processBlock (buffer, midi);
            // Uses a result, so that the compiler cannot treat the work as dead and drop it.
            benchmark::DoNotOptimize (buffer.getReadPointer (0)[blockSize - 1]);
        }

        processor.releaseResources();

        // The counter is divided by the measured CPU time. For example, 1000 iterations are 10.67
        // s of audio, and if they took 0.1 s of CPU the factor is about 107.
        const double audioSeconds = static_cast<double> (state.iterations()) * blockSize / sampleRate;
        state.counters["realtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    }

    void BM_ProcessorNormal (benchmark::State& state)
    {
        processorInMode (state, Mode::normal);
    }

    /** Blocks of one sample in normal mode: nearly all of it is what every block costs
        whatever its length (polls, gains, meters, copies). */
    void BM_ProcessorBlockOfOneSample (benchmark::State& state)
    {
        RovanelShifterAudioProcessor processor;
        if (! setStereoLayout (processor, state))
            return;

        configure (processor, Mode::normal);
        // Prepared for a block of one sample, to match the buffer below.
        processor.prepareToPlay (sampleRate, 1);

        juce::AudioBuffer<float> buffer (2, 1);
        juce::MidiBuffer midi;
        int position = 0;

        for (auto _ : state)
        {
            // Moves on one sample per iteration and returns to 0 after index 383999, so the input
            // stays a continuous signal except at the wrap.
            position = position + 1 < signalLength ? position + 1 : 0;
            buffer.setSample (0, 0, getSignal (0)[(size_t) position]);
            buffer.setSample (1, 0, getSignal (1)[(size_t) position]);
            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0)[0]);
        }

        processor.releaseResources();
    }
    void BM_ProcessorVintage (benchmark::State& state)
    {
        processorInMode (state, Mode::vintage);
    }
    void BM_ProcessorFlanger (benchmark::State& state)
    {
        processorInMode (state, Mode::flanger);
    }

    //==============================================================================
    void BM_SoundTouchPlus7 (benchmark::State& state)
    {
        // The shifter is kept across iterations like the processor in the other cases, so its
        // start-up is spread over the whole run instead of being paid for each block.
        soundtouch::SoundTouch shifter;
        shifter.setSampleRate (static_cast<unsigned int> (sampleRate));
        shifter.setChannels (2);
        shifter.setPitchSemiTones (7.0);

        std::vector<float> interleaved ((size_t) (2 * blockSize));
        // Room for four blocks: 4096 floats, which are 2048 stereo frames.
        std::vector<float> output ((size_t) (2 * blockSize * 4));
        int position = 0;

        for (auto _ : state)
        {
            position = (position + blockSize) % (signalLength - blockSize);

            for (int i = 0; i < blockSize; ++i)
            {
                // SoundTouch takes left and right samples alternating in one array. This copy is
                // timed, as fillBlock is in the processor's loop.
                interleaved[(size_t) (2 * i)] = getSignal (0)[(size_t) (position + i)];
                interleaved[(size_t) (2 * i + 1)] = getSignal (1)[(size_t) (position + i)];
            }

            // The count is in frames, not floats: 512 here for 1024 values.
            shifter.putSamples (interleaved.data(), blockSize);

            // SoundTouch works in batches, so one input block may yield no output or several
            // portions. Reading until it returns 0 keeps its output queue from growing over the
            // run. The limit is in frames, hence half the vector's size.
            while (shifter.receiveSamples (output.data(), (unsigned int) (output.size() / 2)) > 0)
                benchmark::DoNotOptimize (output[0]);
        }

        const double audioSeconds = static_cast<double> (state.iterations()) * blockSize / sampleRate;
        state.counters["realtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    }

    //==============================================================================
    /** One splice search at 48 kHz in normal mode: 300 offsets of 300 products. */
    void searchWith (benchmark::State& state, SearchInstructionSet set)
    {
        // Asked before any call, since running instructions that the CPU lacks would end the whole
        // program. A skipped case shows as an error and the others still run.
        if (! isSearchInstructionSetSupported (set))
        {
            state.SkipWithError ("instruction set not supported here");
            return;
        }

        const auto& region = getSignal (0);
        const auto& reference = getSignal (1);
        std::vector<double> correlations (300);
        int start = 0;

        for (auto _ : state)
        {
            // The start moves so that the data and its alignment differ between iterations. As 97
            // shares no factor with 40000, all 40000 starts come up before one repeats. The
            // highest is 39999, and the reference then reads up to about sample 41300, far from
            // the signal's end.
            start = (start + 97) % 40000;
            correlateOffsets (set, region.data() + start, reference.data() + start + 1000, 300, 300, correlations.data());
            benchmark::DoNotOptimize (correlations[299]);
        }
    }

    void BM_SearchScalar (benchmark::State& state)
    {
        searchWith (state, SearchInstructionSet::scalar);
    }
    void BM_SearchSse2 (benchmark::State& state)
    {
        searchWith (state, SearchInstructionSet::sse2);
    }
    void BM_SearchAvx2 (benchmark::State& state)
    {
        searchWith (state, SearchInstructionSet::avx2);
    }
    void BM_SearchAvx512 (benchmark::State& state)
    {
        searchWith (state, SearchInstructionSet::avx512);
    }

    /** The whole search as the module runs it, on one instruction set; the argument is the
        sample rate in kHz (48: 300 offsets of 300 products, 192: 1200 of 1200). */
    void findBestMatchWithSet (benchmark::State& state, SearchInstructionSet set)
    {
        // The multiplication has to come first: 192 * 300 / 48 is 1200, while dividing 300 by 48
        // first would give 6 in integers and then 1152.
        const int compareLength = static_cast<int> (state.range (0)) * 300 / 48;

        if (! isSearchInstructionSetSupported (set))
        {
            state.SkipWithError ("instruction set not supported here");
            return;
        }

        const auto& region = getSignal (0);
        const auto& reference = getSignal (1);
        int start = 0;

        for (auto _ : state)
        {
            start = (start + 97) % 40000;
            // The region is twice as long as the reference, which leaves compareLength offsets to
            // try: 600 samples against 300 at 48 kHz, 2400 against 1200 at 192 kHz.
            benchmark::DoNotOptimize (findBestMatchWith (set, region.data() + start, 2 * compareLength,
                                                         reference.data() + start + 1000, compareLength));
        }
    }

    void BM_FindBestMatchSse2 (benchmark::State& state)
    {
        findBestMatchWithSet (state, SearchInstructionSet::sse2);
    }
    void BM_FindBestMatchAvx2 (benchmark::State& state)
    {
        findBestMatchWithSet (state, SearchInstructionSet::avx2);
    }
    void BM_FindBestMatchAvx512 (benchmark::State& state)
    {
        findBestMatchWithSet (state, SearchInstructionSet::avx512);
    }

    /** One grain player at +7 semitones, restarted whenever it has faded out. */
    void BM_GrainRead (benchmark::State& state)
    {
        const auto& buffer = getSignal (0);
        const Utils::BaseInterpolator<Utils::Interpolators::LagrangeTraits, 5> interpolator;
        SpliceVoice grain;
        grain.prepare (1440);
        // Starts at 10000, and wraps back there instead of to 0, so that head - 600 is always a
        // valid index into the signal.
        int head = 10000;
        // Seven semitones up is a ratio of about 1.498.
        const float ratio = std::exp2 (7.0f / 12.0f);

        for (auto _ : state)
        {
            head = head + 1 < signalLength ? head + 1 : 10000;

            // Checked before every read, so that a grain which has ended is replaced at once and
            // each iteration times a read from a running grain.
            if (grain.isIdle())
                grain.start (buffer.data(), signalLength, head - 600, 600, 300);

            // The signal is already complete in memory, and the write position is only pretended:
            // it advances one sample per read, as it would with live input.
            grain.setWriteIndex (head);
            benchmark::DoNotOptimize (grain.read (ratio, interpolator));
        }

        // Each iteration yields one sample of one channel, so the seconds of audio are iterations
        // over the sample rate. The factor is thus for mono and is not among those in the summary.
        state.counters["realtime"] = benchmark::Counter (static_cast<double> (state.iterations()) / sampleRate,
                                                         benchmark::Counter::kIsRate);
    }


    //==============================================================================
    /** What the processor is fed in the block-time cases. */
    enum class BlockSignal
    {
        normal,     // the test signal
        quiet,      // the test signal at -200 dB
        tail        // the test signal for a second, then silence: the feedback dies away
    };

    const char* getName (BlockSignal signal)
    {
        switch (signal)
        {
            case BlockSignal::normal: return "normal";
            case BlockSignal::quiet:  return "-200 dB";
            case BlockSignal::tail:   return "feedback tail";
        }

        // Every enumerator returns above; this covers a value outside the enum.
        return "";
    }

    /** The test signal at any rate, as one pair of channels. */
    std::vector<std::vector<float>> makeSignalAt (double rate, double seconds, BlockSignal kind)
    {
        // A gain of 1.0e-10 is 20 * log10 (1.0e-10) = -200 dB, still far above the smallest float,
        // so the quiet signal does not become zero. The tail falls silent after 1 s.
        return makeTestSignal (rate, static_cast<int> (rate * seconds),
                               kind == BlockSignal::quiet ? 1.0e-10 : 1.0,
                               kind == BlockSignal::tail ? 1.0 : std::numeric_limits<double>::infinity());
    }

    // Results of one case, identified by rate, block size and signal together. The two vectors
    // hold the data in microseconds, and the figures above them are worked out from these after
    // each call.
    struct BlockTimes
    {
        double rate = 0.0;
        int blockSize = 0;
        BlockSignal signal = BlockSignal::normal;
        int passes = 0;
        double budget = 0.0;                 // microseconds of audio in one block
        double median = 0.0, p99 = 0.0, worst = 0.0;          // of each block's fastest pass
        double rawMedian = 0.0, rawP99 = 0.0, rawWorst = 0.0; // of every block of every pass
        // fastest has one entry per block position, the minimum over the passes so far. every
        // grows by one entry per block in every pass.
        std::vector<double> fastest, every;
    };

    // A deque does not move its elements when one is added at the end, so pointers to earlier
    // results stay valid.
    std::deque<BlockTimes>& getBlockTimes()
    {
        static std::deque<BlockTimes> results;
        return results;
    }

    // Nearest-rank percentile. The vector is taken by value because sorting the caller's would
    // destroy its block order, which later passes rely on. With 10 values, 0.5 gives index 4, and
    // 0.99 gives ceil (9.9) - 1 = 9, the largest. The fraction must be above 0, because the rank
    // is counted from 1.
    double percentile (std::vector<double> values, double fraction)
    {
        if (values.empty())
            return 0.0;

        std::sort (values.begin(), values.end());
        const auto index = static_cast<size_t> (std::ceil (fraction * (double) values.size())) - 1;
        return values[std::min (index, values.size() - 1)];
    }

    /** Renders the whole signal once per iteration, timing each block with the wall clock.
        The processor is deterministic, so every pass does the same work in block i; the
        fastest of the passes for each block filters out what other processes on the machine
        did to it, and the percentiles of those are the engine's own. The raw figures over
        every block of every pass are kept beside them. */
    void blockTimesOf (benchmark::State& state, double rate, int blockSize, BlockSignal kind)
    {
        // The tail case is longer to leave 12 s for the feedback to die away after its 1 s of
        // signal.
        const double seconds = kind == BlockSignal::tail ? 13.0 : 6.0;
        const auto signal = makeSignalAt (rate, seconds, kind);
        // A remainder shorter than a block would be dropped. At 48 kHz with 64 samples, 6 s make
        // 4500 blocks and 13 s make 9750.
        const int numBlocks = static_cast<int> (signal[0].size()) / blockSize;

        // Repetitions of the same case add their passes to the earlier ones.
        BlockTimes* existing = nullptr;

        for (auto& t : getBlockTimes())
            if (t.rate == rate && t.blockSize == blockSize && t.signal == kind)
                existing = &t;

        if (existing == nullptr)
        {
            getBlockTimes().emplace_back();
            existing = &getBlockTimes().back();
            // Starting from the largest double lets the first pass's time win the minimum for
            // every block.
            existing->fastest.assign ((size_t) numBlocks, std::numeric_limits<double>::max());
        }

        // These are references into the stored result, so new passes add to the old data in place.
        // The pass count is a copy and is written back after the loop.
        auto& fastest = existing->fastest;
        auto& every = existing->every;
        int passes = existing->passes;

        for (auto _ : state)
        {
            // A new processor for each pass puts block i in the same state every time; with one
            // kept from the last pass, old feedback would leak in and the passes could not be
            // compared block by block. Building it counts towards the iteration's time but not
            // towards the block times.
            RovanelShifterAudioProcessor processor;
            if (! setStereoLayout (processor, state))
                return;

            configure (processor, Mode::normal);
            // Calling prepareToPlay directly does not update the rate and block size that a JUCE
            // processor reports about itself, so they are set first.
            processor.setRateAndBufferSizeDetails (rate, blockSize);
            processor.prepareToPlay (rate, blockSize);

            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;

            for (int b = 0; b < numBlocks; ++b)
            {
                for (int c = 0; c < 2; ++c)
                    buffer.copyFrom (c, 0, signal[(size_t) c].data() + b * blockSize, blockSize);

                // Only processBlock lies between the two clock readings; copying the input and
                // storing the result stay outside. The steady clock cannot jump when the system
                // time is adjusted.
                const auto start = std::chrono::steady_clock::now();
                processor.processBlock (buffer, midi);
                const auto end = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize (buffer.getReadPointer (0)[blockSize - 1]);

                const double micros = std::chrono::duration<double, std::micro> (end - start).count();
                // If a block takes 12.0, 9.5 and 30.1 in three passes, fastest keeps 9.5 while
                // every keeps all three.
                fastest[(size_t) b] = std::min (fastest[(size_t) b], micros);
                every.push_back (micros);
            }

            processor.releaseResources();
            ++passes;
        }

        auto& times = *existing;
        // Rate, block size and signal are what the search at the top matches, so they must be
        // stored for a repetition to find this entry.
        times.rate = rate;
        times.blockSize = blockSize;
        times.signal = kind;
        times.passes = passes;
        // 64 samples at 48 kHz last 1333.3 microseconds, and 32 samples at 192 kHz last 166.7.
        times.budget = blockSize / rate * 1.0e6;
        times.median = percentile (fastest, 0.5);
        times.p99 = percentile (fastest, 0.99);
        times.worst = percentile (fastest, 1.0);
        times.rawMedian = percentile (every, 0.5);
        times.rawP99 = percentile (every, 0.99);
        times.rawWorst = percentile (every, 1.0);

        state.counters["p50_us"] = times.median;
        state.counters["p99_us"] = times.p99;
        state.counters["max_us"] = times.worst;
        // At 100 the slowest block takes as long to compute as it lasts. A worst time of 200
        // microseconds against a budget of 1333.3 gives 15.
        state.counters["max_of_budget_%"] = times.worst / times.budget * 100.0;
    }

    void BM_BlockTimes48k64Normal (benchmark::State& state)        { blockTimesOf (state, 48000.0, 64, BlockSignal::normal); }
    void BM_BlockTimes48k64Quiet (benchmark::State& state)         { blockTimesOf (state, 48000.0, 64, BlockSignal::quiet); }
    void BM_BlockTimes48k64Tail (benchmark::State& state)          { blockTimesOf (state, 48000.0, 64, BlockSignal::tail); }
    void BM_BlockTimes192k32Normal (benchmark::State& state)       { blockTimesOf (state, 192000.0, 32, BlockSignal::normal); }
    void BM_BlockTimes192k32Quiet (benchmark::State& state)        { blockTimesOf (state, 192000.0, 32, BlockSignal::quiet); }
    void BM_BlockTimes192k32Tail (benchmark::State& state)         { blockTimesOf (state, 192000.0, 32, BlockSignal::tail); }

    void printBlockTimes()
    {
        // Nothing is stored when a filter on the command line leaves out all block-time cases, and
        // then no heading is printed either.
        if (getBlockTimes().empty())
            return;

        std::printf ("\nBlock times in normal mode, stereo (microseconds; each block's fastest of its passes, then"
                     "\nthe raw figures over every block of every pass):\n");
        std::printf ("  %-9s %-14s %7s %7s %7s %7s %8s | %7s %7s %7s %8s\n", "rate/size", "signal", "budget", "p50",
                     "p99", "max", "max/bud", "raw p50", "raw p99", "raw max", "max/bud");

        // The column widths repeat those of the heading above, so the two formats have to be
        // changed together. The rate is shown in kHz.
        for (const auto& t : getBlockTimes())
            std::printf ("  %3.0fk/%-4d %-14s %7.1f %7.2f %7.2f %7.2f %7.1f%% | %7.2f %7.2f %7.2f %7.1f%%  (%d passes)\n",
                         t.rate / 1000.0, t.blockSize, getName (t.signal), t.budget, t.median, t.p99, t.worst,
                         t.worst / t.budget * 100.0, t.rawMedian, t.rawP99, t.rawWorst, t.rawWorst / t.budget * 100.0,
                         t.passes);
    }

    //==============================================================================
    /** The console report, remembering each benchmark's real-time factor for the summary. */
    class RealTimeReporter : public benchmark::ConsoleReporter
    {
    public:
        // Picks out the factors and then hands the runs on to the base class, which prints the
        // usual table. The library may call this many times, so the map builds up over the whole
        // run.
        void ReportRuns (const std::vector<Run>& runs) override
        {
            for (const auto& run : runs)
            {
                const auto counter = run.counters.find ("realtime");

                // With repetitions the median, which comes after the single runs, is kept.
                const bool usable = run.run_type == Run::RT_Iteration || run.aggregate_name == "median";

                // The key is the bare function name, without arguments or repetition suffixes, so
                // that printSummary can look it up. A later entry replaces an earlier one, which
                // is how the median takes over from the single runs. The value is already a rate
                // by this point.
                if (! run.error_occurred && counter != run.counters.end() && usable)
                    factors[run.run_name.function_name] = counter->second.value;
            }

            benchmark::ConsoleReporter::ReportRuns (runs);
        }

        // Meant to be called after the benchmarks have run, as the factors come from ReportRuns.
        // Cases that were filtered out or failed are left out of both lists.
        void printSummary() const
        {
            const auto soundTouch = factors.find ("BM_SoundTouchPlus7");

            std::printf ("\nSplice search instruction set: %s\n",
                         getSearchInstructionSet() == SearchInstructionSet::avx512 ? "AVX-512"
                         : getSearchInstructionSet() == SearchInstructionSet::avx2 ? "AVX2"
                         : getSearchInstructionSet() == SearchInstructionSet::sse2 ? "SSE2"
                                                                                   : "scalar");
            std::printf ("\nReal-time factors (seconds of audio per second of CPU), stereo 48 kHz, 512-sample blocks:\n");

            for (const char* name : {"BM_ProcessorNormal", "BM_ProcessorVintage", "BM_ProcessorFlanger", "BM_SoundTouchPlus7"})
                if (const auto found = factors.find (name); found != factors.end())
                    std::printf ("  %-22s %10.1f\n", name, found->second);

            // Without a positive SoundTouch factor there is nothing to divide by, so the ratios
            // are omitted.
            if (soundTouch == factors.end() || soundTouch->second <= 0.0)
                return;

            std::printf ("\nRatio to SoundTouch (+7 semitones):\n");

            for (const char* name : {"BM_ProcessorNormal", "BM_ProcessorVintage", "BM_ProcessorFlanger"})
            {
                const auto ours = factors.find (name);

                if (ours != factors.end())
                    std::printf ("  %-22s %10.2f\n", name, ours->second / soundTouch->second);
            }
        }

    private:
        std::map<std::string, double> factors;
    };
} // namespace

BENCHMARK (BM_ProcessorNormal)->Unit (benchmark::kMicrosecond);
// No unit is set, so the time is shown in nanoseconds, the library's default, which suits such
// short work.
BENCHMARK (BM_ProcessorBlockOfOneSample);
BENCHMARK (BM_ProcessorVintage)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ProcessorFlanger)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_SoundTouchPlus7)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_SearchScalar)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_SearchSse2)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_SearchAvx2)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_SearchAvx512)->Unit (benchmark::kMicrosecond);
// The arguments are sample rates in kHz, which findBestMatchWithSet turns into lengths of 300 and
// 1200.
BENCHMARK (BM_FindBestMatchSse2)->Unit (benchmark::kMicrosecond)->Arg (48)->Arg (192);
BENCHMARK (BM_FindBestMatchAvx2)->Unit (benchmark::kMicrosecond)->Arg (48)->Arg (192);
BENCHMARK (BM_FindBestMatchAvx512)->Unit (benchmark::kMicrosecond)->Arg (48)->Arg (192);
BENCHMARK (BM_GrainRead);

// Five passes each (and five more for each repetition): every block's fastest pass is what
// the engine itself costs.
BENCHMARK (BM_BlockTimes48k64Normal)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (BM_BlockTimes48k64Quiet)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (BM_BlockTimes48k64Tail)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (BM_BlockTimes192k32Normal)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (BM_BlockTimes192k32Quiet)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (BM_BlockTimes192k32Tail)->Unit (benchmark::kMillisecond)->Iterations (5);

int main (int argc, char** argv)
{
    // Has to come before anything looks up a folder, as JUCE takes the user's locations from the
    // environment.
    useScratchFolders();
    // Removes the options the library knows from argv, so that whatever is left afterwards is a
    // mistyped or foreign one and ends the program with status 1.
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    // Sets up JUCE's message thread machinery, which has to outlive every processor, so it is held
    // until main returns.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // Builds both channels of the shared signal now; otherwise the first benchmark to ask for it
    // could have that work inside its timing.
    getSignal (0);

    RealTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    // Both summaries read what the run has gathered, the first from the reporter and the second
    // from getBlockTimes, so they must follow it.
    reporter.printSummary();
    printBlockTimes();
    benchmark::Shutdown();
    return 0;
}
