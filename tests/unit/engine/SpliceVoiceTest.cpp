/*
 * Checks a grain that plays from a circular buffer at a chosen ratio while a write head runs on
 * ahead of it. A small rig owns the buffer, the interpolator, the grain and the head; a test
 * starts the grain some distance behind the head, steps it, and compares outputs, states and
 * positions with values worked out separately. The write index has to be set before each read,
 * because the distance to the head decides when a grain fades and when a flanger turns round. Most
 * expectations are exact, so tests choose ratios and buffer contents whose arithmetic has no
 * rounding, or repeat the grain's own float arithmetic.
 */
#include "engine/BaseInterpolator.h"
#include "engine/LagrangeTraits.h"
#include "engine/SpliceVoice.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
    using Lagrange = Utils::BaseInterpolator<Utils::Interpolators::LagrangeTraits, 5>;

    // Noise makes a read from the wrong index show up as a wrong value, which a constant buffer
    // would hide. The seed is fixed, so a failure repeats on the next run, and two calls with the
    // same length and seed give equal buffers.
    std::vector<float> randomBuffer (int length, unsigned seed)
    {
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> value (-1.0f, 1.0f);
        std::vector<float> buffer ((size_t) length);

        for (auto& s : buffer)
            s = value (random);

        return buffer;
    }

    /** A grain over a buffer whose write head moves on by one sample per output sample. */
    struct GrainRig
    {
        explicit GrainRig (std::vector<float> samples)
            : buffer (std::move (samples))
        {
            grain.prepare (256);
        }

        int length() const { return (int) buffer.size(); }

        /** Moves the write head on, wrapped, and reads one sample. */
        float step (float ratio)
        {
            // The head moves before the read, so the grain sees a distance one larger than the one
            // left by the previous step. At ratio 1 a grain 60 behind is read at 61 behind, then
            // its position moves by one and the distance is 60 again.
            head = (head + 1) % length();
            grain.setWriteIndex (head);
            return grain.read (ratio, interpolator);
        }

        // The grain works on this storage through the pointer given to its start call, so the
        // vector must not be resized or replaced while the grain is in use.
        std::vector<float> buffer;
        Lagrange interpolator;
        SpliceVoice grain;
        int head = 0;
    };

    /** Starts a grain `window` samples behind the head, as the module does. */
    void startBehindHead (GrainRig& rig, int headIndex, int window, int fade)
    {
        rig.head = headIndex;
        // Adding the length before the modulo keeps the start index from going negative: head 0,
        // window 50 and length 500 give 450. This holds as long as the window is no longer than
        // the buffer.
        rig.grain.start (rig.buffer.data(), rig.length(), (headIndex - window + rig.length()) % rig.length(), window, fade);
        rig.grain.setWriteIndex (headIndex);
    }

    // Distance from the play position forward to the write head, across the wrap if need be. A
    // position greater than the head means the head has already wrapped, so one length is added:
    // position 450, head 0 and length 500 give 50. A grain that had overtaken the head would
    // therefore show up as almost a whole buffer behind.
    double distanceToHead (const SpliceVoice& grain)
    {
        const double position = grain.getPosition();
        const int head = grain.getWriteIndex();
        return static_cast<double> (position > static_cast<double> (head) ? head + grain.getLength() : head) - position;
    }

    //==============================================================================
    /** Every step of the play position is the ratio, to within 1e-9 of a sample, even at
        the far end of the longest buffer (1.6 s at 384 kHz): no rounding of the position
        may detune the pitch. Grain mode and flanger alike. */
    TEST (SpliceVoice, EveryStepIsTheRatioAnywhereInTheLongestBuffer)
    {
        // At positions around 600000 neighbouring floats lie 0.0625 apart, so a float position
        // would miss the tolerance by far. Doubles there lie about 1.2e-10 apart, which leaves
        // room for the 1e-9 demanded below.
        constexpr int length = 614400;
        constexpr float ratios[] = { 1.4983071f, 1.0024117f, 0.5f, 0.97153f };

        for (const bool flanger : { false, true })
        {
            for (const float ratio : ratios)
            {
                GrainRig rig (std::vector<float> ((size_t) length, 0.25f));
                // Starting near the end tests the largest positions and, for some runs, the wrap.
                // The flanger at 1.0024117 starts at 611300 and falls back at about 0.9976, so
                // 4000 steps take it past 614400.
                rig.head = length - 3000;

                if (flanger)
                    rig.grain.startFlange (rig.buffer.data(), length, rig.head - 100, 50, 2000);
                else
                    startBehindHead (rig, rig.head, 1200, 600);

                for (int i = 0; i < 4000 && ! rig.grain.isIdle(); ++i)
                {
                    const double before = rig.grain.getPosition();
                    // The state is taken before the step because a read moves by the rate of the
                    // state it starts in; a flanger may turn round during that same call.
                    const auto state = rig.grain.getState();
                    rig.step (ratio);

                    // Ending a fade resets the position to 0, so the difference from the previous
                    // position would no longer be a step.
                    if (rig.grain.isIdle())
                        break;

                    double step = rig.grain.getPosition() - before;

                    if (step < 0.0)
                        step += length; // wrapped past the end of the buffer

                    // A flanger steps by the ratio or its inverse, whichever way it is going.
                    const double expected = state == SpliceVoice::FlangeFallBack ? (ratio > 1.0f ? 1.0f / ratio : ratio)
                                          : state == SpliceVoice::FlangeCatchUp  ? (ratio > 1.0f ? ratio : 1.0f / ratio)
                                                                                 : ratio;
                    ASSERT_NEAR (step, expected, 1.0e-9) << "sample " << i << ", ratio " << ratio << (flanger ? ", flanger" : "");
                }
            }
        }
    }

    //==============================================================================
    TEST (SpliceVoice, AnIdleGrainReadsZeroAndStaysPut)
    {
        // The grain is never started here. The buffer holds 0.5 so that a read that did reach the
        // samples could not pass for silence.
        GrainRig rig (std::vector<float> (100, 0.5f));
        rig.grain.setWriteIndex (40);

        for (int i = 0; i < 10; ++i)
            EXPECT_EQ (rig.grain.read (1.5f, rig.interpolator), 0.0f);

        EXPECT_EQ (rig.grain.getState(), SpliceVoice::Idle);
        EXPECT_EQ (rig.grain.getPosition(), 0.0f);
    }

    TEST (SpliceVoice, FadesInLinearlyOverTheFadeLength)
    {
        constexpr int fade = 8;
        // With every sample at 1 and whole positions at ratio 1, the output is the gain itself.
        GrainRig rig (std::vector<float> (200, 1.0f));
        startBehindHead (rig, 100, 40, fade);

        for (int i = 0; i < fade; ++i)
        {
            // The gain starts at 0, not at one step: 0, 1/8, up to 7/8. The state is still FadeIn
            // after the eighth read; it is the ninth, the first at full gain, that moves it to
            // Sustain.
            EXPECT_EQ (rig.step (1.0f), static_cast<float> (i) / static_cast<float> (fade)) << "sample " << i;
            EXPECT_EQ (rig.grain.getState(), SpliceVoice::FadeIn);
        }

        EXPECT_EQ (rig.step (1.0f), 1.0f);
        EXPECT_EQ (rig.grain.getState(), SpliceVoice::Sustain);
    }

    TEST (SpliceVoice, AtRatioOneASustainingGrainKeepsItsDistanceAndNeverFades)
    {
        GrainRig rig (randomBuffer (500, 1));
        startBehindHead (rig, 450, 60, 30);

        for (int i = 0; i < 5000; ++i)
        {
            // This is looked up before the step, since the read moves the position on. At ratio 1
            // the position is whole, so rounding only turns it into an index. The 5000 steps go
            // round the 500-sample buffer ten times, so the wrap is covered as well.
            const float expectedSample = rig.buffer[(size_t) std::lround (rig.grain.getPosition())];
            const float y = rig.step (1.0f);

            // The first 30 samples are scaled by the fade-in and would not equal the raw sample.
            if (i >= 30)
            {
                ASSERT_EQ (y, expectedSample) << "sample " << i;
                ASSERT_EQ (rig.grain.getState(), SpliceVoice::Sustain);
                ASSERT_EQ (distanceToHead (rig.grain), 60.0f);
            }
        }
    }

    TEST (SpliceVoice, RequestedFadeOutStartsTwoSamplesLaterAndEndsIdle)
    {
        constexpr int fade = 10;
        GrainRig rig (std::vector<float> (300, 1.0f));
        startBehindHead (rig, 100, 50, fade);

        // Forty steps go well past the ten-sample fade-in, since a fade-out is granted only in
        // Sustain. The grain started at 50, so it is now at 90, the fade-out position is 92 and
        // the fade ends at index 102.
        for (int i = 0; i < 40; ++i)
            rig.step (1.0f);

        const double position = rig.grain.getPosition();
        ASSERT_TRUE (rig.grain.requestFadeOut());
        EXPECT_EQ (rig.grain.getState(), SpliceVoice::FadePending);
        EXPECT_EQ (rig.grain.getFadeOutPosition(), position + 2.0);
        EXPECT_EQ (rig.grain.getFadeEndIndex(), (int) position + 2 + fade);

        // Two samples at full gain before the fade-out begins.
        EXPECT_EQ (rig.step (1.0f), 1.0f);
        EXPECT_EQ (rig.step (1.0f), 1.0f);
        EXPECT_EQ (rig.grain.getState(), SpliceVoice::FadePending);

        // One pass fewer than the fade length: the gains run 1.0, 0.9, down to 0.2. The read at
        // position 101 would have had 0.1, but it is the one that reaches the end, and it returns
        // 0 instead.
        for (int m = 0; m < fade - 1; ++m)
        {
            EXPECT_FLOAT_EQ (rig.step (1.0f), 1.0f - static_cast<float> (m) / static_cast<float> (fade)) << "fade sample " << m;
            EXPECT_EQ (rig.grain.getState(), SpliceVoice::FadeOut);
        }

        // The call that ends the fade returns 0 and leaves the grain reset.
        EXPECT_EQ (rig.step (1.0f), 0.0f);
        EXPECT_EQ (rig.grain.getState(), SpliceVoice::Idle);
        EXPECT_EQ (rig.grain.getPosition(), 0.0f);
        EXPECT_EQ (rig.grain.getFade(), 0);
        // The reset clears the playback values but keeps the buffer pointer and length.
        EXPECT_EQ (rig.grain.getBuffer(), rig.buffer.data());
        EXPECT_EQ (rig.grain.getLength(), 300);
    }

    //==============================================================================
    struct RefusedCase
    {
        const char* name;
        // Brings a fresh rig into the state under test. A plain function pointer is enough because
        // the lambdas below capture nothing.
        void (*prepare) (GrainRig&);
    };

    // GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace
    // of RefusedCase; otherwise the parameter would be printed as raw bytes.
    void PrintTo (const RefusedCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    class SpliceVoiceRefusesFadeOut : public ::testing::TestWithParam<RefusedCase>
    {
    };

    TEST_P (SpliceVoiceRefusesFadeOut, OutsideSustainNothingChanges)
    {
        GrainRig rig (randomBuffer (400, 2));
        GetParam().prepare (rig);

        // Taken after the preparation and compared after the refused request, so a request that
        // returns false but still moves the fade positions fails as well.
        const auto state = rig.grain.getState();
        const double position = rig.grain.getPosition();
        const double fadeOutPosition = rig.grain.getFadeOutPosition();
        const int fadeEndIndex = rig.grain.getFadeEndIndex();

        EXPECT_FALSE (rig.grain.requestFadeOut());
        EXPECT_EQ (rig.grain.getState(), state);
        EXPECT_EQ (rig.grain.getPosition(), position);
        EXPECT_EQ (rig.grain.getFadeOutPosition(), fadeOutPosition);
        EXPECT_EQ (rig.grain.getFadeEndIndex(), fadeEndIndex);
    }

    // The step counts pick the state. With a fade of 20, 25 steps reach Sustain. One step after
    // the request is still within the two full-gain samples, so the fade is pending; four steps
    // are two samples into the fade-out. The last flanger starts 41 behind with a span of 40, so
    // it turns to catch up; it then gains one sample per step at ratio 2 and cannot come down to
    // its lower limit of 5 within eight steps.
    INSTANTIATE_TEST_SUITE_P (States, SpliceVoiceRefusesFadeOut, ::testing::Values (RefusedCase{"idle", [] (GrainRig&) {}}, RefusedCase{"fade-in", [] (GrainRig& r)
                                                                                                                                        { startBehindHead (r, 200, 50, 20); r.step (1.0f); }},
                                                                                    RefusedCase{"fade pending", [] (GrainRig& r)
                                                                                                { startBehindHead (r, 200, 50, 20); for (int i = 0; i < 25; ++i) r.step (1.0f); r.grain.requestFadeOut(); r.step (1.0f); }},
                                                                                    RefusedCase{"fade-out", [] (GrainRig& r)
                                                                                                { startBehindHead (r, 200, 50, 20); for (int i = 0; i < 25; ++i) r.step (1.0f); r.grain.requestFadeOut(); for (int i = 0; i < 4; ++i) r.step (1.0f); }},
                                                                                    RefusedCase{"flanger falling back", [] (GrainRig& r)
                                                                                                { r.head = 100; r.grain.startFlange (r.buffer.data(), r.length(), 90, 5, 40); r.step (1.25f); }},
                                                                                    RefusedCase{"flanger catching up", [] (GrainRig& r)
                                                                                                { r.head = 100; r.grain.startFlange (r.buffer.data(), r.length(), 59, 5, 40); for (int i = 0; i < 8; ++i) r.step (2.0f); }}),
                              PrintedCaseName());

    //==============================================================================
    struct DistanceCase
    {
        float ratio;
        // True for ratios above 1, where the grain nears the head and the lower limit ends it;
        // false for ratios below 1, where it drops back to the upper limit.
        bool catchesUp;
    };

    void PrintTo (const DistanceCase& c, std::ostream* os) { *os << "ratio " << c.ratio; }

    class SpliceVoiceDistance : public ::testing::TestWithParam<DistanceCase>
    {
    };

    TEST_P (SpliceVoiceDistance, FadesWhenTooCloseToOrTooFarBehindTheHead)
    {
        constexpr int window = 64;
        constexpr int fade = 32;
        GrainRig rig (randomBuffer (2000, 3));
        startBehindHead (rig, 1000, window, fade);

        for (int i = 0; i < 5000 && rig.grain.getState() != SpliceVoice::FadePending; ++i)
        {
            // The distance as it will be after the coming step, with head and position both moved
            // on. It needs no wrap handling: even the slowest drift, at 0.7491535, meets its limit
            // after about 256 steps, with the head near 1256 of 2000.
            const double nextDistance = static_cast<double> (rig.head + 1) - (rig.grain.getPosition() + GetParam().ratio);
            // Both limits are inclusive and count only in Sustain. Here they are 16 and 128: from
            // 64 behind, ratio 2 closes one sample per step and is due after 48 steps, while ratio
            // 0.5 loses half a sample per step and is due after 128.
            const bool due = rig.grain.getState() == SpliceVoice::Sustain && (fade / 2 >= nextDistance || nextDistance >= 2 * window);
            rig.step (GetParam().ratio);
            ASSERT_EQ (rig.grain.getState() == SpliceVoice::FadePending, due) << "sample " << i;
        }

        ASSERT_EQ (rig.grain.getState(), SpliceVoice::FadePending);
        const double d = distanceToHead (rig.grain);

        if (GetParam().catchesUp)
            EXPECT_LE (d, static_cast<float> (fade / 2));
        else
            EXPECT_GE (d, static_cast<float> (2 * window));

        // It plays on until it is silent and idle.
        int samples = 0;

        // The sample cap turns a grain that never falls silent into a failed check below instead
        // of an endless loop.
        while (rig.grain.getState() != SpliceVoice::Idle && samples < 1000)
        {
            rig.step (GetParam().ratio);
            ++samples;
        }

        EXPECT_EQ (rig.grain.getState(), SpliceVoice::Idle);
    }

    INSTANTIATE_TEST_SUITE_P (Ratios, SpliceVoiceDistance, ::testing::Values (DistanceCase{1.4983071f, true}, DistanceCase{2.0f, true}, DistanceCase{0.7491535f, false}, DistanceCase{0.5f, false}),
                              PrintedCaseName());

    //==============================================================================
    /** Runs a grain with a requested fade-out and records every output and state. */
    struct Trace
    {
        std::vector<float> outputs;
        std::vector<int> states;
    };

    // The window of 200 puts the upper distance limit at 400, so at ratio 0.75 the grain is still
    // sustaining when the request comes: after 265 steps it is 266.25 behind. The 40 further steps
    // are enough for the two samples before the fade and the 16 of the fade, about 25 steps at
    // that ratio, so a trace ends in Idle.
    Trace traceRequestedFade (const std::vector<float>& buffer, int headIndex, float ratio, int samplesBeforeRequest)
    {
        GrainRig rig (buffer);
        startBehindHead (rig, headIndex, 200, 16);
        Trace trace;

        for (int i = 0; i < samplesBeforeRequest + 40; ++i)
        {
            if (i == samplesBeforeRequest)
                EXPECT_TRUE (rig.grain.requestFadeOut());

            trace.outputs.push_back (rig.step (ratio));
            trace.states.push_back (rig.grain.getState());
        }

        return trace;
    }

    TEST (SpliceVoice, AFadeOutPositionPastTheWrapIsReachedInOrder)
    {
        constexpr int length = 1000;
        constexpr int shift = 700;
        const auto buffer = randomBuffer (length, 4);
        std::vector<float> rotated ((size_t) length);

        for (int i = 0; i < length; ++i)
            rotated[(size_t) i] = buffer[(size_t) ((i + shift) % length)];

        // At ratio 0.75 every position is a multiple of a quarter, exact wherever it lies. The
        // grain starts at 800; the request comes at position 998.75, so the fade-out position
        // is 0.75, just after the wrap. The rotated run does the same 700 samples earlier.
        const auto wrapped = traceRequestedFade (buffer, 0, 0.75f, 265);
        const auto plain = traceRequestedFade (rotated, 300, 0.75f, 265);

        // At the request the position 998.75 is already numerically greater than the fade-out
        // position 0.75. A bare comparison would start the fade at once and the outputs would part
        // from the plain run, where 298.75 lies below 300.75.
        EXPECT_EQ (wrapped.outputs, plain.outputs);
        EXPECT_EQ (wrapped.states, plain.states);
        EXPECT_EQ (wrapped.states.back(), SpliceVoice::Idle);
    }

    TEST (SpliceVoice, AWrappingFadeRegionComesBackAsOneContiguousCopy)
    {
        constexpr int length = 500;
        constexpr int fade = 20;
        const auto buffer = randomBuffer (length, 5);
        GrainRig rig (buffer);

        // Sustaining at ratio 1 at position 483: the fade-out region 485 to 505 runs over the wrap.
        startBehindHead (rig, 0, 50, fade);

        for (int i = 0; i < 33; ++i)
            rig.step (1.0f);

        ASSERT_TRUE (rig.grain.requestFadeOut());
        const int fadeEnd = rig.grain.getFadeEndIndex();
        // An end index smaller than the fade length means that the region begins before the wrap:
        // it ends at 5, so it starts at 485.
        ASSERT_LT (fadeEnd, fade);

        const float* region = rig.grain.getFadeRegion();
        // Reading 20 samples straight on from index 485 would run past the end of the buffer, so
        // the region must be separate storage. Its element 15 has to equal buffer element 0.
        EXPECT_NE (region, rig.buffer.data() + (fadeEnd - fade + length));

        for (int i = 0; i < fade; ++i)
            EXPECT_EQ (region[i], rig.buffer[(size_t) ((fadeEnd - fade + length + i) % length)]) << "sample " << i;

        // A region that does not wrap is the buffer itself.
        GrainRig inside (buffer);
        startBehindHead (inside, 300, 50, fade);

        // Three steps beyond the fade-in, so the grain is sustaining. It has moved from 250 to
        // 273, and its region runs from 275 to 295 without touching the wrap.
        for (int i = 0; i < fade + 3; ++i)
            inside.step (1.0f);

        ASSERT_TRUE (inside.grain.requestFadeOut());
        EXPECT_EQ (inside.grain.getFadeRegion(), inside.buffer.data() + inside.grain.getFadeEndIndex() - fade);
    }

    //==============================================================================
    TEST (SpliceVoice, FlangerAtRatioTwoSweepsBetweenItsLimits)
    {
        constexpr int fade = 10;
        constexpr int span = 30;
        GrainRig rig (randomBuffer (1000, 6));
        rig.head = 500;
        rig.grain.startFlange (rig.buffer.data(), rig.length(), 500 - fade, fade, span);
        rig.grain.setWriteIndex (500);

        // The distances are multiples of a half, which float holds exactly, so their differences
        // can be compared with 0.5 and -1 without a tolerance.
        float previous = distanceToHead (rig.grain);
        int turns = 0;
        auto state = rig.grain.getState();
        ASSERT_EQ (state, SpliceVoice::FlangeFallBack);

        for (int i = 0; i < 400; ++i)
        {
            rig.step (2.0f);
            const float distance = distanceToHead (rig.grain);

            // Falling back the distance grows by 1 - 0.5, catching up it shrinks by 2 - 1.
            EXPECT_EQ (distance - previous, state == SpliceVoice::FlangeFallBack ? 0.5f : -1.0f) << "sample " << i;

            if (rig.grain.getState() != state)
            {
                ++turns;
                // The turn comes only once the limit has been passed, not when it is met, hence
                // the strict comparisons.
                EXPECT_TRUE (state == SpliceVoice::FlangeFallBack ? distance > (float) span : distance < (float) fade);
                state = rig.grain.getState();
            }

            previous = distance;
        }

        // Going from 10 to 30 behind takes about 41 steps and coming back about 21, so 400 steps
        // leave ample room for four turns. Without this check a flanger that never turned could
        // pass.
        EXPECT_GE (turns, 4);
    }

    TEST (SpliceVoice, FlangerAtRatioOneKeepsItsDistance)
    {
        GrainRig rig (randomBuffer (1000, 7));
        rig.head = 500;
        rig.grain.startFlange (rig.buffer.data(), rig.length(), 480, 10, 30);

        for (int i = 0; i < 100; ++i)
            rig.step (1.0f);

        // At ratio 1 the ratio and its inverse are equal, so neither direction changes the
        // distance. It stays at 20, between the limits 10 and 30, and the flanger never turns.
        EXPECT_EQ (distanceToHead (rig.grain), 20.0f);
        EXPECT_EQ (rig.grain.getState(), SpliceVoice::FlangeFallBack);
    }

    TEST (SpliceVoice, NearTheHeadFadeOutAndFlangerTakeTheRawSample)
    {
        GrainRig rig (randomBuffer (1000, 8));
        const Lagrange& lagrange = rig.interpolator;

        // Flanger one sample behind a head that stands still, ratio 2: the position moves by 0.5.
        rig.grain.startFlange (rig.buffer.data(), rig.length(), 499, 1, 30);
        rig.grain.setWriteIndex (501);
        rig.grain.read (2.0f, lagrange);
        ASSERT_EQ (rig.grain.getPosition(), 499.5f);
        const float interpolated = lagrange.interpolate (rig.buffer.data(), rig.length(), 0.5f, 499);
        // If both values happened to be equal, the next check could not tell the raw sample from
        // the interpolated one. That read takes place at 499.5, 1.5 samples behind the write index
        // of 501.
        ASSERT_NE (interpolated, rig.buffer[499]);
        EXPECT_EQ (rig.grain.read (2.0f, lagrange), rig.buffer[499]);

        // Further back, the interpolator is used again.
        GrainRig far (randomBuffer (1000, 8));
        far.head = 500;
        far.grain.startFlange (far.buffer.data(), far.length(), 480, 1, 30);
        far.step (2.0f);
        // The first step moves the position from 480 to 480.5; the second reads there, over 20
        // samples behind the head, so the fraction must reach the interpolator.
        EXPECT_EQ (far.step (2.0f), lagrange.interpolate (far.buffer.data(), far.length(), 0.5f, 480));

        // A grain catching up at 2.5 comes within two samples of the head during its fade-out.
        constexpr int fade = 16;
        GrainRig fading (randomBuffer (1000, 9));
        startBehindHead (fading, 500, 20, fade);
        bool tookRaw = false;

        for (int i = 0; i < 100 && ! (fading.grain.getState() == SpliceVoice::Idle && i > 0); ++i)
        {
            const auto state = fading.grain.getState();
            const double position = fading.grain.getPosition();
            const int index = (int) std::floor (position);
            // The step moves the head before it reads, so one is added here to get the distance
            // that the read will see.
            const double head = static_cast<double> (fading.head + 1);
            const double fadeOutPosition = fading.grain.getFadeOutPosition();
            const float y = fading.step (2.5f);

            // Whole positions are left out because only a fractional one shows that the fraction
            // was dropped. Zero outputs are left out because the call that ends the fade returns 0
            // whatever the sample is.
            if (state == SpliceVoice::FadeOut && head - position <= 2.0 && position != (double) index && y != 0.0f)
            {
                // The gain falls with the distance played past the fade-out position, not with the
                // number of calls, so at ratio 2.5 each call lowers it by 2.5/16. It is worked out
                // in double and rounded to float once, as the exact comparison requires.
                const float gain = static_cast<float> (1.0 - (position - fadeOutPosition) / fade);
                EXPECT_EQ (y, fading.buffer[(size_t) index] * gain);
                tookRaw = true;
            }
        }

        // Guards against a run in which no sample met the conditions above and nothing was
        // compared.
        EXPECT_TRUE (tookRaw);
    }

    //==============================================================================
    /** Any other interpolator: the sample index it was asked for, as a value. */
    struct IndexInterpolator : public Utils::AbstractInterpolator
    {
        float interpolate (const float*, int, float, int index) const noexcept override { return static_cast<float> (index); }
        float getHalfWidth() const noexcept override { return 3.0f; }
    };

    TEST (SpliceVoice, ReadsThroughWhateverInterpolatorItIsGiven)
    {
        // A constant 0.25 cannot be mistaken for an index, so an output of 104 can only have come
        // through the given interpolator.
        const std::vector<float> buffer (400, 0.25f);
        const IndexInterpolator interpolator;
        SpliceVoice grain;
        grain.start (buffer.data(), 400, 100, 50, 4);
        grain.setWriteIndex (150);

        // Past the fade-in the output is the interpolator's value at full gain.
        for (int i = 0; i < 4; ++i)
            grain.read (1.0f, interpolator);

        // Four fade-in reads covered positions 100 to 103, so the fifth asks for index 104. The
        // head stays at 150, still 46 samples away, so no fade-out is due.
        EXPECT_EQ (grain.read (1.0f, interpolator), 104.0f);
        EXPECT_EQ (grain.getState(), SpliceVoice::Sustain);
    }
} // namespace
