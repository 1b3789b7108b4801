/*
 * Renders a two-module delay and pitch effect one sample at a time from a circular history of the
 * input. Engine::processBlock cuts long blocks to fit the history, and processPiece polls the
 * watchers, settles linked and exclusive switches, writes the input to the history, runs the
 * modules and mixes dry with wet. Each module reads through two overlapping grains, and its
 * feedback goes back into the same history. prepareToPlay sizes that history; while its length is
 * zero, processBlock outputs silence. Watchers hold a value and its predecessor for one piece, so
 * gains and delay can ramp between them.
 */
#include "ReferenceEngine.h"

#include "engine/ParameterTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Reference
{
    namespace
    {
        constexpr double pi = 3.14159265358979323846;

        /** Milliseconds to whole samples: rate x ms x 0.001 (a single-precision constant), rounded half away from zero. */
        int msToSamples (double ms, double rate)
        {
            // The product is formed in double precision: 30 ms at 48000 Hz gives 1440 samples, and
            // 12.5 ms at 44100 Hz gives 551 (from 551.25).
            return (int) std::round (rate * ms * (double) 0.001f);
        }

        // At -32 dB and below the gain is exactly zero, so the bottom of a level range mutes. 0 dB
        // gives exactly 1, which processPiece relies on to skip the input ramp.
        float dbToGain (float db)
        {
            return db > -32.0f ? std::pow (10.0f, db * 0.05f) : 0.0f;
        }

        // Expects pan in -1..1, since beyond that one of the square roots gets a negative number.
        // The factor makes the centre unity: p = 0.5 gives 0.5 to the power 0.75, about 0.595,
        // times 1.682 = 1. Hard left gives about 1.68 and 0.
        void panGains (float pan, float& left, float& right)
        {
            const float p = (pan + 1.0f) * 0.5f;
            left = (float) (std::pow ((double) std::sqrt (1.0f - p), 1.5) * 1.681792830507);
            right = (float) (std::pow ((double) std::sqrt (p), 1.5) * 1.681792830507);
        }

        // Peak level in dB with a floor of -100. Zero is kept away from the logarithm, so silence
        // and an empty buffer both read -100.
        float levelOf (const juce::AudioBuffer<float>& buffer, int channel)
        {
            const float m = buffer.getMagnitude (channel, 0, buffer.getNumSamples());

            if (m > 0.0f)
                return std::max (20.0f * std::log10 (m), -100.0f);

            return -100.0f;
        }

        /** Clips to -limit..limit; a NaN becomes silence. */
        void clip (float* data, int n, float limit)
        {
            for (int i = 0; i < n; ++i)
            {
                // A NaN fails both limit comparisons and would pass through them, so it is tested
                // first.
                if (std::isnan (data[i]))
                    data[i] = 0.0f;
                else if (data[i] < -limit)
                    data[i] = -limit;
                else if (data[i] > limit)
                    data[i] = limit;
            }
        }
    }

    //==============================================================================
    /** A parameter value that is not a finite number reads as the parameter's default. */
    static float finiteValue (const juce::RangedAudioParameter& p)
    {
        const float v = p.getValue();
        return std::isfinite (v) ? v : p.getDefaultValue();
    }

    // Current and previous state start out equal, so a ramp that begins at the previous value has
    // no jump to cover. The callback is not run here.
    void Watcher::bind (juce::RangedAudioParameter* p, bool switchKind)
    {
        parameter = p;
        isSwitch = switchKind;
        norm = prevNorm = finiteValue (*p);

        if (isSwitch)
        {
            isOn = wasOn = (norm >= 0.5f);
        }
        else
        {
            derivePlainValue();
            prevPlainValue = plainValue;
        }
    }

    // Only the plain value is clamped and snapped; norm keeps the raw number, because poll
    // compares raw numbers to detect a change.
    void Watcher::derivePlainValue()
    {
        const auto& range = parameter->getNormalisableRange();
        const float clamped = norm < 0.0f ? 0.0f : (norm > 1.0f ? 1.0f : norm);
        plainValue = range.snapToLegalValue (range.convertFrom0to1 (clamped));
    }

    // The changed flag lasts until the next poll, so each watcher must be polled once per piece: a
    // second poll would clear the flag before the ramps have used it. With force set, an equal
    // value still counts as a change, once.
    void Watcher::poll()
    {
        const float v = finiteValue (*parameter);

        if (! force && v == norm)
        {
            changed = false;
            return;
        }

        // A switch is on from 0.5; one that moves but stays on the same side is not switched.
        if (isSwitch && ! force && (v >= 0.5f) == isOn)
        {
            norm = v;
            changed = false;
            suppressCallback = false; // a sync's write seen, with nothing to skip
            return;
        }

        // The old state has to be saved before norm and the plain value are overwritten, as the
        // gain and delay ramps start from it.
        prevNorm = norm;

        if (isSwitch)
            wasOn = isOn;
        else
            prevPlainValue = plainValue;

        norm = v;
        changed = true;

        if (isSwitch)
            isOn = (v >= 0.5f);
        else
            derivePlainValue();

        // The callback runs after this watcher's own state is up to date. A pending suppression is
        // used up by one change, which stops two linked parameters from writing back and forth.
        if (! suppressCallback && onChange)
            onChange();
        else
            suppressCallback = false;

        force = false;
    }

    // Mask bit 1 copies the value, bit 4 copies it but mirrors groups flagged with 4, and bit 8
    // touches only groups flagged with 8. Mirroring turns 0.25 into 0.75. With mask 9, a group
    // flagged 12 is mirrored and an unflagged one is copied; with mask 8 alone, the unflagged one
    // is left as it is.
    void Group::sync (Watcher& source, std::uint8_t mask)
    {
        // Read from the parameter and not from the watcher, because copyShifter runs before the
        // module watchers have been polled in that piece.
        const float v = finiteValue (*source.parameter);

        for (auto* other : members)
        {
            if (other == &source)
                continue;

            float x;

            if ((flags & mask) != 0)
                x = 0.5f - (v - 0.5f);
            else if ((mask & 5) != 0)
                x = v;
            else
                continue;

            // Only a write that changes the value has a change for the member's poll to skip.
            const float before = other->parameter->getValue();
            other->parameter->setValue (x);
            other->parameter->sendValueChangedMessageToListeners (x);

            if (other->parameter->getValue() != before)
                other->suppressCallback = true;
        }
    }

    //==============================================================================
    float lagrange (const float* buffer, int length, float f, int i)
    {
        // The five taps around i wrap at both ends of the circular buffer, so i = 0 reads length -
        // 2, length - 1, 0, 1 and 2. The index i itself must already be inside the buffer.
        const int taps[5] = { i < 2 ? i - 2 + length : i - 2,
                              i < 1 ? length - 1 : i - 1,
                              i,
                              (i + 1) % length,
                              (i + 2) % length };
        // 1 / d for the node distances d = 1 to 4, as single-precision constants.
        const float reciprocalOf[5] = { 0.0f, 1.0f, 0.5f, 0.33333334f, 0.25f };
        float sum = 0.0f;

        // Each tap is weighted by the product of (node - f) / (node - tapNode) over the other four
        // nodes. With f = 0 the weights are 0, 0, 1, 0, 0 and the sample comes back unchanged;
        // with f = 0.5 they are about 0.023, -0.156, 0.703, 0.469 and -0.039, which add up to 1.
        for (int tap = 0; tap < 5; ++tap)
        {
            const int tapNode = tap - 2;
            float value = buffer[taps[tap]];

            for (int node = -2; node <= 2; ++node)
            {
                if (node == tapNode)
                    continue;

                const int distance = node - tapNode;
                const float r = distance > 0 ? reciprocalOf[distance] : -reciprocalOf[-distance];
                value = value * (((float) node - f) * r);
            }

            sum = tap == 0 ? value : sum + value;
        }

        return sum;
    }

    // Slides the reference along the region and returns the offset with the largest weighted sum
    // of products. If the region is no longer than the reference there is nothing to search, and
    // the difference of the lengths is returned, 0 when they are equal.
    int findBestMatch (const float* region, int regionLength, const float* reference, int compareLength)
    {
        const int n = regionLength - compareLength;

        if (n < 1)
            return n;

        double best = -(double) std::numeric_limits<float>::max();
        int result = n;

        for (int k = 0; k < n; ++k)
        {
            double c = 0.0;

            for (int j = 0; j < compareLength; ++j)
                c += (double) (reference[j] * region[k + j]);

            // The weight favours later offsets: with n = 4 it runs 0.9, 0.925, 0.95, 0.975.
            const double w = (double) k / (double) n * 0.1 + 0.9;
            c = c * w;

            // Ties go to the later offset, so a silent region, where each sum is 0, gives n - 1.
            if (c >= best)
            {
                best = c;
                result = k;
            }
        }

        return result;
    }

    //==============================================================================
    double Grain::wrapOnce (double value) const
    {
        // Corrects by one length only, so the argument must lie within one length of the buffer.
        // With length 1000, -1 becomes 999, but 2500 becomes 1500 and is still outside; moveTo
        // catches such a position.
        if (value < 0.0)
            return value + length;

        if (value >= length)
            return value - length;

        return value;
    }

    int Grain::wrapOnce (int value) const
    {
        if (value < 0)
            return value + length;

        if (value >= length)
            return value - length;

        return value;
    }

    // The grain reads from the caller's buffer without owning it. The write index is not set here,
    // so setWriteIndex has to follow before the first read. The span of two windows is the largest
    // distance behind the write index before the grain retires.
    void Grain::start (const float* b, int len, int startAt, int window, int fadeLength)
    {
        buffer = b;
        length = len;
        startIndex = startAt;
        position = startAt;
        span = 2 * window;
        fade = fadeLength;
        state = fadeIn;
    }

    // In the flange states, fade and span are not a fade at all: they are the smallest and largest
    // distance behind the write index between which the grain sweeps.
    void Grain::startFlange (const float* b, int len, int startAt, int fadeLength, int spanLength)
    {
        buffer = b;
        length = len;
        startIndex = startAt;
        position = startAt;
        span = spanLength;
        fade = fadeLength;
        state = flangeFallBack;
    }

    void Grain::setWriteIndex (int index)
    {
        writeIndex = wrapOnce (index);
    }

    // Accepted only in sustain, so a grain that is fading in or already retiring keeps its course.
    // The fade is placed two samples ahead: from position 100.5 with a fade of 300 it starts at
    // 102.5 and ends at index 402.
    bool Grain::requestFadeOut()
    {
        if (state != sustain)
            return false;

        fadeOutPosition = position + 2.0;
        state = fadePending;
        fadeEndIndex = wrapOnce ((int) std::floor (position + 2.0) + fade);
        fadeOutPosition = wrapOnce (fadeOutPosition);
        return true;
    }

    // Returns the samples the fade-out will cover as one contiguous run. When the run crosses the
    // buffer end it is stitched together in fadeCopy: with length 1000, fade 300 and end index
    // 100, 200 samples come from index 800 on and 100 from the start. That pointer holds only
    // until the next call or reset.
    const float* Grain::getFadeRegion()
    {
        const int first = wrapOnce (fadeEndIndex - fade);

        if (first + fade <= length)
            return buffer + first;

        fadeCopy.clear();

        for (int i = first; i < length; ++i)
            fadeCopy.push_back (buffer[i]);

        for (int i = 0; (int) fadeCopy.size() < fade; ++i)
            fadeCopy.push_back (buffer[i]);

        return fadeCopy.data();
    }

    void Grain::reset()
    {
        span = fade = startIndex = writeIndex = fadeEndIndex = 0;
        position = fadeOutPosition = 0.0;
        fadeCopy.clear();
        state = idle;
    }

    /** Positions and the comparisons with them are in double precision; the interpolation
        fraction and the gains are rounded to single precision once, as the samples are. */
    float Grain::read (float ratio)
    {
        // States are compared by order here and below, so the order of the enumerators is part of
        // the logic.
        if (state <= idle)
            return 0.0f;

        // A ratio that is not a positive number below the buffer length: the grain goes idle.
        if (! (ratio > 0.0f && ratio < length))
        {
            reset();
            return 0.0f;
        }

        // Unrolls the write index so that it is never behind the position, which makes h -
        // position the lag. With length 1000, position 990 and write index 10, h is 1010 and the
        // lag 20.
        const double h = position > writeIndex ? writeIndex + length : writeIndex;
        const int i = (int) std::floor (position);
        const float f = (float) (position - i);

        // Interpolation looks two samples ahead. A fading or flanging grain this close to the
        // write index takes the plain sample, so that it does not read past the index.
        float sample = (state >= fadeOut && 2.0 >= h - position) ? buffer[i] : lagrange (buffer, length, f, i);
        double next;

        if (state >= flangeCatchUp)
        {
            // The write index normally advances one sample per read, so a step above 1 shrinks the
            // lag and a step below 1 widens it. A ratio of 0.5 and a ratio of 2 both give steps of
            // 2 and 0.5, so the sweep runs both ways whichever side of 1 the ratio is on.
            const float up = ratio > 1.0f ? ratio : 1.0f / ratio;
            const float down = ratio > 1.0f ? 1.0f / ratio : ratio;

            if (state == flangeCatchUp)
            {
                next = position + up;

                // The two states hand over to each other at the lag limits: below fade the grain
                // starts to fall back, and above span it starts to catch up.
                if (fade > h - next)
                    state = flangeFallBack;
            }
            else
            {
                next = position + down;

                if (h - next > span)
                    state = flangeCatchUp;
            }

            moveTo (wrapOnce (next));
            return sample;
        }

        next = position + ratio;

        if (state == fadeIn)
        {
            const double d = wrapOnce (position - startIndex);

            // The gain rises from 0 at the start index. A fade of zero goes straight to sustain,
            // so there is no division by zero.
            if (fade > d)
                sample = sample * (float) (d / fade);
            else
                state = sustain;
        }
        else
        {
            if (state == sustain)
            {
                const double distance = h - next;

                // A pitched grain drifts towards the write index or away from it, and has to
                // retire before it runs out of room. Setting fadePending lets scheduleGrains start
                // the other grain at the next sample.
                if (fade / 2 >= distance || distance >= span)
                {
                    state = fadePending;
                    fadeEndIndex = wrapOnce ((int) std::floor (next) + fade);
                    fadeOutPosition = wrapOnce (next);
                }
            }

            if (state == fadePending)
            {
                // Unrolls a fade start that lies past the buffer end. With length 1000, span 500,
                // position 998 and a fade start at 1, the limit becomes 1001, so the fade does not
                // begin three samples early.
                const double limit = position - span > fadeOutPosition ? fadeOutPosition + length : fadeOutPosition;

                if (position >= limit)
                    state = fadeOut;
            }

            if (state == fadeOut)
            {
                const double q = fadeOutPosition > position ? position + length : position;
                sample = sample * (float) (1.0 - (q - fadeOutPosition) / fade);

                // The grain goes idle as soon as its next step would reach the end of the fade,
                // where the gain is zero.
                if (q + ratio >= fadeOutPosition + fade)
                {
                    reset();
                    return 0.0f;
                }
            }
        }

        moveTo (wrapOnce (next));
        return sample;
    }

    void Grain::moveTo (double p)
    {
        // Outside the buffer (a ratio that is not a number): the grain goes idle.
        if (p >= 0.0 && p < length)
            position = p;
        else
            reset();
    }

    //==============================================================================
    std::array<Watcher*, 11> Module::watchersInSlotOrder()
    {
        // This order is a contract with the Engine constructor: its host offset and link flag
        // tables are indexed by slot, and slots from 7 on are bound as switches. Reordering here
        // means reordering those tables too.
        return { &delay, &pitch, &wetLvl, &wetPan, &feedback, &hicut, &lfo, &micropitch, &vintage, &off, &flange };
    }

    // Negative indices may lie at most one buffer length below zero; positive ones may be any
    // size.
    int Module::wrap (int i) const
    {
        return i < 0 ? i + bufferLength : i % bufferLength;
    }

    // Restarts the filter and the modulation clock but leaves the grains alone. applyMode has to
    // follow, since it resets them and turns its times into samples at the new rate.
    void Module::prepare (float* channelData, int length, double rate)
    {
        buffer = channelData;
        bufferLength = length;
        sampleRate = rate;
        time = 0.0;
        z1 = z2 = 0.0f;
    }

    // Mode 0 uses long windows with a slowly wandering start point; the other mode uses short
    // windows and a waveform match. At 48000 Hz that is a window and compare length of 1440
    // samples each, against 600 and 300.
    void Module::applyMode (int mode)
    {
        const bool v = mode == 0;
        Config c;
        c.window = msToSamples (v ? 30.0 : 12.5, sampleRate);
        c.compare = msToSamples (v ? 30.0 : 6.25, sampleRate);
        c.bestMatch = ! v;
        c.jitter = v ? 0.025f : 0.0f;
        c.flangeMinMs = v ? 7.5f : 0.1f;
        c.flangeMaxMs = v ? 17.5f : 5.1f;
        c.flangeFixedMs = v ? 12.5f : 0.0f;

        resetGrains();
        config = c;
        // findBestMatch searches window - compare offsets, so compare must not exceed the window.
        config.compare = std::min (config.window, config.compare);
    }

    void Module::resetGrains()
    {
        grainA.reset();
        grainB.reset();
    }

    void Module::updateParameters()
    {
        for (auto* w : watchersInSlotOrder())
            w->poll();

        if (pitch.changed || micropitch.changed)
        {
            // The plain value counts octaves, or units of 50 cents with micropitch on. A value of
            // 1 gives a ratio of 2, or 2 to the power 1/24, about 1.029.
            const float p = micropitch.isOn ? pitch.plainValue * 50.0f / 1200.0f : pitch.plainValue;
            pitchRatio = std::pow (2.0f, p);
        }

        if (delay.changed)
        {
            if (flange.isOn)
                resetGrains();

            // At a ratio of 1 a grain keeps pace with the write index and need not reach the
            // limits that retire it, so a new delay asks for a replacement explicitly. At other
            // ratios the drift brings one about.
            if (pitchRatio == 1.0f)
                restartRequested = true;
        }

        if (hicut.changed)
        {
            const double fc = hicut.plainValue;

            if (fc * 2.0 >= sampleRate)
            {
                // At or above half the rate the formula runs away: the signal passes unchanged.
                b0 = 1.0f;
                b1 = b2 = a1 = a2 = 0.0f;
            }
            else
            {
                // Second-order Butterworth low-pass by the bilinear transform, with unity gain at
                // 0 Hz. At a quarter of the sample rate k is 1, which gives b0 = 0.293, b1 =
                // 0.586, a1 = 0 and a2 = 0.172, rounded.
                const double k = 1.0 / std::tan (fc * pi / sampleRate);
                const double nn = 1.0 / (k * std::sqrt (2.0) + 1.0 + k * k);
                b0 = (float) nn;
                b1 = (float) (2.0 * nn);
                b2 = (float) nn;
                a1 = (float) ((1.0 - k * k) * 2.0 * nn);
                a2 = (float) ((1.0 - k * std::sqrt (2.0) + k * k) * nn);

                // Stable only if the float coefficients are: |a2| < 1 and |a1| < 1 + a2.
                const bool stable = std::fabs ((double) a2) < 1.0 && std::fabs ((double) a1) < 1.0 + (double) a2;

                if (! stable)
                {
                    b0 = 1.0f;
                    b1 = b2 = a1 = a2 = 0.0f;
                }
            }
        }

        if (flange.changed)
            resetGrains();

        if (off.changed)
            resetGrains();
    }

    // Here w is the write position at the start of the piece and s the offset within it. Call it
    // for s = 0 to n - 1 in order, even with the module off: the last call advances the clock, so
    // the modulation phase keeps running.
    float Module::processSample (int w, int s, int n)
    {
        float out = 0.0f;

        if (! off.isOn)
        {
            float dMs = delay.plainValue;

            // The delay glides across the piece: from 100 to 300 ms with n = 4 the samples use
            // 100, 150, 200 and 250. The new value itself is reached in the next piece, when
            // changed is false again.
            if (delay.changed && ! flange.isOn)
                dMs = (delay.plainValue - delay.prevPlainValue) * (float) s / (float) n + delay.prevPlainValue;

            const int d = msToSamples ((double) std::round (dMs), sampleRate);
            // The delayed read point, which the grains treat as their write index. With a history
            // of 76800, w = 100 and a delay of 480 samples, the first index is -380, wrapped to
            // 76420.
            const int r = wrap (w - d + s);

            // Nothing is sounding, as after a reset, so grain A starts anew. Later grains are
            // started by scheduleGrains while the old one fades.
            if (grainA.state <= Grain::idle && grainB.state <= Grain::idle)
            {
                currentGrain = 0;

                if (flange.isOn)
                {
                    const int fMin = msToSamples (config.flangeMinMs, sampleRate);
                    const int fMax = msToSamples (config.flangeMaxMs, sampleRate);
                    fixedTapSamples = msToSamples (config.flangeFixedMs, sampleRate);
                    grainA.startFlange (buffer, bufferLength, wrap (r - fMin), fMin, fMax);
                }
                else
                {
                    grainA.start (buffer, bufferLength, wrap (r - config.window), config.window, config.compare);
                }
            }

            float ratio = pitchRatio;

            // With modulation on, the pitch value is the depth of a sine sweep and the fixed ratio
            // is not used.
            if (lfo.plainValue > 0.0f)
            {
                const double t = (double) s / sampleRate + time;
                float p = (float) std::sin (2.0 * (double) lfo.plainValue * t * pi) * pitch.plainValue;

                if (micropitch.isOn)
                    p = p * 50.0f / 1200.0f;

                ratio = std::pow (2.0f, p);
            }

            // Scheduling comes before the reads, because it gives both grains the write index for
            // this sample and may start the second one.
            scheduleGrains (r);

            const float a = grainA.read (ratio);
            float y;

            if (flange.isOn)
                y = 0.5f * buffer[wrap (r - fixedTapSamples)] + 0.5f * a;
            else
                y = a + grainB.read (ratio);

            // Transposed direct form II. z1 must be updated before z2, since it needs the z2 of
            // the previous sample.
            out = y * b0 + z1;
            z1 = y * b1 - a1 * out + z2;
            z2 = y * b2 - a2 * out;
        }

        if (s + 1 == n)
        {
            time += (double) n / sampleRate;

            // A filter state that is not a finite number starts again from rest.
            if (! std::isfinite (z1) || ! std::isfinite (z2))
                z1 = z2 = 0.0f;
        }

        return out;
    }

    // Crossfades between the two grains: once the current one is due to fade out, the other is
    // started and becomes current. Swapping the roles makes this happen once per fade, because the
    // new current grain is then fading in and the early return is taken.
    void Module::scheduleGrains (int r)
    {
        Grain& cur = currentGrain == 0 ? grainA : grainB;
        Grain& other = currentGrain == 0 ? grainB : grainA;

        cur.setWriteIndex (r);

        if (cur.state == Grain::fadePending || cur.state == Grain::fadeOut)
        {
        }
        else if (restartRequested && cur.state == Grain::sustain)
        {
            cur.requestFadeOut();
        }
        else
        {
            other.setWriteIndex (r);
            return;
        }

        restartRequested = false;
        // If the other grain is still finishing an earlier fade, it is cut off here so that it can
        // be reused.
        other.reset();

        int start;

        if (config.bestMatch)
        {
            const float* reference = cur.getFadeRegion();
            // The search region starts half a compare length plus a window behind r. At 48000 Hz
            // with window 600 and compare 300 that is r - 750, and offsets 0 to 299 give starts
            // from r - 750 to r - 451.
            int q = r - (int) (config.compare * 0.5) - config.window;

            if (q < 0)
                q += bufferLength;

            // Declared outside the branch because region may point into it until the search is
            // done.
            std::vector<float> copy;
            const float* region = buffer + q;

            if (bufferLength - q < config.window)
            {
                for (int i = 0; i < config.window; ++i)
                    copy.push_back (buffer[(q + i) % bufferLength]);

                region = copy.data();
            }

            const int k = findBestMatch (region, config.window, reference, config.compare);
            start = wrap (k + q);
        }
        else
        {
            // Three sines weighted 0.4, 0.3 and 0.3 keep j within -1..1, so the start wanders by
            // at most reach: about 36 samples around r - 1440 at 48000 Hz. It depends only on the
            // clock and r, so equal runs give equal starts.
            const double t = ((double) r / sampleRate + time) * (double) 0.4f;
            const double j = 0.4 * std::sin (2.0 * t * pi) + 0.3 * std::sin (t * (double) 2.9f * pi)
                             + 0.3 * std::sin (t * (double) 0.033f * pi);
            const float reach = (float) config.window * config.jitter;
            start = wrap (r - (int) ((float) j * reach) - config.window);
        }

        other.start (buffer, bufferLength, start, config.window, config.compare);
        other.setWriteIndex (r);
        currentGrain = 1 - currentGrain;
    }

    //==============================================================================
    Engine::Engine()
    {
        // The order of creation sets the indices used below: 10 global parameters, then 11 for
        // each module.
        for (const auto& row : ParameterTable::getGlobalParameters())
            parameters.push_back (ParameterTable::createParameter (row, 0));

        for (int m = 1; m <= 2; ++m)
            for (const auto& row : ParameterTable::getModuleParameters())
                parameters.push_back (ParameterTable::createParameter (row, m));

        // Host indices of a module's parameters, by polling slot.
        const int hostOffsetBySlot[11] = { 0, 1, 3, 4, 5, 7, 8, 2, 6, 10, 9 };
        // Slot 1, the pitch, is mirrored under mask bit 4, and slot 3, the wet pan, under bits 4
        // and 8. The other slots are plainly copied.
        const std::uint8_t flagsBySlot[11] = { 0, 4, 0, 12, 0, 0, 0, 0, 0, 0, 0 };

        for (int m = 0; m < 2; ++m)
        {
            auto& module = modules[m];
            module.index = m + 1;
            const auto slots = module.watchersInSlotOrder();

            // For module 2 and slot 3 the index is 10 + 11 + 4 = 25.
            for (int slot = 0; slot < 11; ++slot)
                slots[(size_t) slot]->bind (parameters[(size_t) (10 + 11 * m + hostOffsetBySlot[slot])].get(), slot >= 7);

            for (int slot = 0; slot < 11; ++slot)
            {
                auto* w = slots[(size_t) slot];
                auto* group = &groups[slot];
                group->members.push_back (w);
                group->flags = flagsBySlot[slot];
                // The callback keeps pointers into this engine, so the engine must stay at the
                // same address once built.
                w->onChange = [this, group, w]
                {
                    if (linkMask != 0)
                        group->sync (*w, linkMask);
                };
            }
        }

        const std::pair<Watcher*, int> globals[] = { { &inLvl, 0 }, { &outLvl, 2 }, { &dryLvl, 3 }, { &dryPan, 4 },
                                                     { &mono, 1 }, { &link, 5 }, { &revLink, 6 }, { &panLink, 7 },
                                                     { &pingPong, 8 }, { &fbBoth, 9 } };

        for (const auto& [w, hostIndex] : globals)
            w->bind (parameters[(size_t) hostIndex].get(), hostIndex == 1 || hostIndex >= 5);
    }

    // Pushes the values of one module, numbered from 1, to the other as the mask directs, whether
    // or not they have changed.
    void Engine::copyShifter (int sourceModule, std::uint8_t mask)
    {
        for (auto* w : modules[sourceModule - 1].watchersInSlotOrder())
            for (auto& group : groups)
                if (std::find (group.members.begin(), group.members.end(), w) != group.members.end())
                {
                    group.sync (*w, mask);
                    break;
                }
    }

    void Engine::setModuleMode (Module& module, int mode)
    {
        module.applyMode (mode);
    }

    void Engine::prepareToPlay (double sampleRate)
    {
        // The history holds 1600 ms, 76800 samples at 48000 Hz.
        circularLength = (int) std::round (sampleRate * 1600.0 * (double) 0.001f);
        circular.setSize (outs, circularLength);
        circular.clear();
        writePosition = 0;

        for (int i = 0; i < 2; ++i)
        {
            // With a single output both modules share channel 0. prepare must come before
            // setModuleMode, which needs the sample rate.
            modules[i].prepare (circular.getWritePointer (i % outs), circularLength, sampleRate);
            setModuleMode (modules[i], moduleModes[i]);
        }

        // Meters take 0.2 seconds to fall, 9600 samples at 48000 Hz.
        const int fall = (int) std::floor (sampleRate * (double) 0.2f);

        for (auto& m : meters)
        {
            m.reset (fall);
            m.setCurrentAndTargetValue (-100.0f);
        }
    }

    void Engine::releaseResources()
    {
        for (auto& m : modules)
            m.resetGrains();
    }

    // Only the parameter is written. The watcher's isOn keeps its old state until the next poll,
    // so for these global switches the change takes effect in the next piece.
    void Engine::switchOff (Watcher& w)
    {
        w.parameter->setValue (0.0f);
        w.parameter->sendValueChangedMessageToListeners (0.0f);
    }

    // A meter jumps up to a louder level at once and glides down to a quieter one.
    void Engine::updateMeter (juce::SmoothedValue<float>& meter, const juce::AudioBuffer<float>& buffer, int channel)
    {
        const float level = levelOf (buffer, channel);

        if (meter.getCurrentValue() > level)
            meter.setTargetValue (level);
        else
            meter.setCurrentAndTargetValue (level);
    }

    // Covers the n samples from the write position in two runs. With length 1000, position 900 and
    // n = 300, it clips 100 samples at the end and 200 from the start; n must not exceed the
    // history.
    void Engine::clipRegion (int channel, int n, float limit)
    {
        float* data = circular.getWritePointer (channel);
        const int first = std::min (n, circularLength - writePosition);
        clip (data + writePosition, first, limit);
        clip (data, n - first, limit);
    }

    void Engine::processBlock (juce::AudioBuffer<float>& buffer)
    {
        juce::ScopedNoDenormals noDenormals;

        if (circularLength == 0)
        {
            buffer.clear();
            return;
        }

        if (buffer.getNumSamples() <= circularLength)
        {
            processPiece (buffer);
            return;
        }

        // A block longer than the history goes through in pieces that fit it.
        for (int start = 0; start < buffer.getNumSamples(); start += circularLength)
        {
            // The piece refers to the block's own samples, so the work is done in place.
            juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                            std::min (circularLength, buffer.getNumSamples() - start));
            processPiece (piece);
        }
    }

    void Engine::processPiece (juce::AudioBuffer<float>& buffer)
    {
        const int n = buffer.getNumSamples();

        // 2, 3
        for (int c = ins; c < outs; ++c)
            buffer.clear (c, 0, n);

        for (auto& m : meters)
            m.skip (n);

        // 5
        for (auto* w : { &inLvl, &outLvl, &dryLvl, &dryPan, &mono, &link, &revLink, &panLink, &pingPong, &fbBoth })
            w->poll();

        // 6
        if (link.changed || revLink.changed || panLink.changed)
        {
            // The two link switches exclude each other, and link wins if both are turned on in the
            // same piece.
            if (link.changed)
            {
                if (link.isOn)
                    switchOff (revLink);
            }
            else if (revLink.changed && revLink.isOn)
            {
                switchOff (link);
            }

            // These bit values are the ones Group::sync tests.
            linkMask = (std::uint8_t) ((link.isOn ? 1 : 0) + (revLink.isOn ? 4 : 0) + (panLink.isOn ? 8 : 0));

            // Runs before the modules are polled, so module 2 takes over the copied values in this
            // same piece.
            if (linkMask != 0)
                copyShifter (1, linkMask);
        }

        // 7
        if (fbBoth.changed)
        {
            if (fbBoth.isOn)
                switchOff (pingPong);
        }
        else if (pingPong.changed && pingPong.isOn)
        {
            switchOff (fbBoth);
        }

        // 8
        bool moduleOff[2];

        for (int i = 0; i < 2; ++i)
        {
            // Module 1 is polled first, so its linked changes reach module 2 in this piece. A
            // change made on module 2 reaches module 1 in the next one.
            modules[i].updateParameters();
            moduleOff[i] = modules[i].off.isOn;

            // The stored mode is compared first because applying a mode resets the grains;
            // repeating it each piece would keep restarting the sound.
            if (modules[i].vintage.isOn && moduleModes[i] != 0)
            {
                moduleModes[i] = 0;
                setModuleMode (modules[i], 0);
            }
            else if (! modules[i].vintage.isOn && moduleModes[i] == 0)
            {
                moduleModes[i] = 1;
                setModuleMode (modules[i], 1);
            }
        }

        // A changed level ramps from its previous value, which is where the last piece ended, so
        // there is no step in gain.
        auto startGain = [] (const Watcher& w) { return w.changed ? dbToGain (w.prevPlainValue) : dbToGain (w.plainValue); };

        // 9
        const float inStart = startGain (inLvl), inEnd = dbToGain (inLvl.plainValue);

        if (! (inStart == 1.0f && inEnd == 1.0f))
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                buffer.applyGainRamp (c, 0, n, inStart, inEnd);

        // 10, 11
        if (ins < outs && outs > 1 && n > 0)
            for (int c = 1; c < outs; ++c)
                buffer.copyFrom (c, 0, buffer, 0, 0, n);

        if (ins == 2 && mono.isOn)
        {
            buffer.applyGain (0.5f);
            buffer.addFrom (0, 0, buffer, 1, 0, n);
            buffer.copyFrom (1, 0, buffer, 0, 0, n);
        }

        // 12
        updateMeter (meters[0], buffer, 0);
        updateMeter (meters[1], buffer, 1 % outs);

        // 13
        for (int c = 0; c < outs; ++c)
        {
            // The input enters the history before the modules run, so a delay of zero can read the
            // current samples. Clipping it also keeps a NaN from circulating there.
            float* data = circular.getWritePointer (c);

            for (int s = 0; s < n; ++s)
                data[(writePosition + s) % circularLength] = buffer.getSample (c, s);

            clipRegion (c, n, 1.0f);
        }

        // 14
        juce::AudioBuffer<float> wet (2, n);
        // One channel per module, not per output. processModules fills each sample, a module that
        // is off giving zeros.
        processModules (wet);

        // 15
        const float outStart = startGain (outLvl), outEnd = dbToGain (outLvl.plainValue);
        const float dryStart = startGain (dryLvl), dryEnd = dbToGain (dryLvl.plainValue);

        if (outs > 1)
        {
            float l, r, pl, pr;
            panGains (dryPan.plainValue, l, r);
            panGains (dryPan.changed ? dryPan.prevPlainValue : dryPan.plainValue, pl, pr);
            // Pan, dry and output gains are multiplied at the two ends and ramped once as a single
            // gain.
            buffer.applyGainRamp (0, 0, n, pl * dryStart * outStart, l * dryEnd * outEnd);
            buffer.applyGainRamp (1, 0, n, pr * dryStart * outStart, r * dryEnd * outEnd);
        }
        else
        {
            buffer.applyGainRamp (0, 0, n, dryStart * outStart, dryEnd * outEnd);
        }

        // 16
        for (int i = 0; i < 2; ++i)
        {
            if (moduleOff[i])
                continue;

            float l = 1.0f, r = 1.0f, pl = 1.0f, pr = 1.0f;
            const auto& pan = modules[i].wetPan;

            if (outs > 1)
            {
                panGains (pan.plainValue, l, r);
                panGains (pan.changed ? pan.prevPlainValue : pan.plainValue, pl, pr);
            }

            const auto& wetLevel = modules[i].wetLvl;

            for (int c = 0; c < outs; ++c)
            {
                const float wetStart = startGain (wetLevel), wetEnd = dbToGain (wetLevel.plainValue);
                const float panStart = c == 0 ? pl : pr, panEnd = c == 0 ? l : r;

                if (n > 0)
                    buffer.addFromWithRamp (c, 0, wet.getReadPointer (i), n, wetStart * panStart * outStart,
                                            wetEnd * panEnd * outEnd);
            }
        }

        // 17 - 19
        updateMeter (meters[2], buffer, 0);
        updateMeter (meters[3], buffer, 1 % outs);
        // Moved only now, because the history writes and the modules above count from the start of
        // the piece.
        writePosition = (writePosition + n) % circularLength;

        for (int c = 0; c < outs; ++c)
            clip (buffer.getWritePointer (c), n, 2.0f);
    }

    // Runs both modules sample by sample, not one after the other, since each adds its feedback to
    // the history that the other may read. At short delays, module 2 can pick up what module 1
    // added at the same sample.
    void Engine::processModules (juce::AudioBuffer<float>& wet)
    {
        const int n = wet.getNumSamples();
        // Feedback uses the raw normalised value as its gain and holds it for the whole piece,
        // without a ramp.
        const float amounts[2] = { modules[0].feedback.norm, modules[1].feedback.norm };

        for (int s = 0; s < n; ++s)
        {
            const int idx = (writePosition + s) % circularLength;

            for (int i = 0; i < 2; ++i)
            {
                const float y = modules[i].processSample (writePosition, s, n);
                wet.setSample (i, s, y);
                const float f = amounts[i];

                if (f > 0.0f)
                {
                    if (fbBoth.isOn)
                    {
                        for (int c = 0; c < outs; ++c)
                            circular.getWritePointer (c)[idx] += f * y;
                    }
                    else if (pingPong.isOn)
                    {
                        // Each module feeds the opposite channel; with one output both indices
                        // come to 0.
                        circular.getWritePointer (((i + 1) % 2) % outs)[idx] += f * y;
                    }
                    else
                    {
                        circular.getWritePointer (i % outs)[idx] += f * y;
                    }
                }
            }
        }

        // Feedback may lift the history above the input's limit of 1, so it is held to 2 here,
        // which bounds what later passes can build up.
        for (int i = 0; i < 2; ++i)
            clipRegion (i % outs, n, 2.0f);
    }
}
