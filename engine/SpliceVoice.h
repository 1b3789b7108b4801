#pragma once

#include "engine/AbstractInterpolator.h"

#include <cstdint>
#include <vector>

// The grain read is inlined into the shifter module's sample loop even where the compiler
// would judge it too large: its state then stays in registers around the interpolation.
#if defined(__GNUC__) || defined(__clang__)
#define KESTRUNE_ALWAYS_INLINE __attribute__ ((always_inline)) inline
#elif defined(_MSC_VER)
#define KESTRUNE_ALWAYS_INLINE __forceinline
#else
#define KESTRUNE_ALWAYS_INLINE inline
#endif

/** One grain player of a shifter module.

    A grain replays one channel of the engine's circular input buffer from a start index,
    moving its play position by the pitch ratio per output sample, with a linear fade-in
    and fade-out of `fade` samples so that two grains can be cross-faded. In flanger mode
    the grain is a swept delay tap whose distance behind the write head goes back and
    forth between `fade` and `span` samples. The grain only reads the buffer.

    Real-time use: call prepare() before audio runs (it allocates the scratch that holds a
    fade-out region wrapping past the end of the buffer); every other call is allocation
    free and runs on the audio thread. The shifter module calls, from its own prepare,
    `prepare (largest compare length of any grain mode at the sample rate)`.
*/
class SpliceVoice
{
public:
    /** The grain's states; the shifter module reads them to schedule the next grain. */
    enum State : std::int32_t
    {
        Idle = 0,          ///< reads 0, the position does not move
        FadeIn = 1,        ///< gain rises from 0 to 1 over `fade` samples after the start index
        Sustain = 2,       ///< full gain
        FadePending = 3,   ///< full gain until the position reaches the fade-out position
        FadeOut = 4,       ///< gain falls from 1 to 0 over `fade` samples, then the grain resets
        FlangeCatchUp = 5, ///< full gain; the position moves faster than the write head
        FlangeFallBack = 6 ///< full gain; the position moves slower than the write head
    };

    SpliceVoice() = default;

    //==============================================================================
    /** Sizes the scratch for a fade-out region that wraps past the end of the buffer.

        Allocates; call before audio runs. @param maxFadeLength the largest `fade`
        (samples) that start() will be given.
    */
    void prepare (int maxFadeLength);

    //==============================================================================
    /** Starts a grain (grain mode) that fades in from startAt.

        @param bufferToRead  the module's channel of the circular buffer (not owned)
        @param bufferLength  its length in samples
        @param startAt       the buffer index at which the grain starts
        @param window        the grain mode's window (samples); a sustaining grain fades
                             out when it falls 2 x window behind the write head
        @param fadeLength    the cross-fade length (samples)

        The grain has been reset before.
    */
    void start (const float* bufferToRead, int bufferLength, int startAt, int window, int fadeLength) noexcept;

    /** Starts a swept flanger tap at startAt, first falling back behind the write head.

        @param fadeLength  the smallest distance to the write head (samples)
        @param spanLength  the largest distance to the write head (samples)
    */
    void startFlange (const float* bufferToRead, int bufferLength, int startAt, int fadeLength, int spanLength) noexcept;

    /** Sets the write head that the grain follows (the module's read index), wrapped once. */
    void setWriteIndex (int index) noexcept
    {
        writeIndex = index < 0 ? index + length : (index >= length ? index - length : index);
    }

    /** In Sustain, makes the grain fade out starting 2 samples of position later; returns
        true. In any other state it changes nothing and returns false. */
    bool requestFadeOut() noexcept;

    /** The `fade` samples that end at the fade-end index, as one contiguous array.

        Points into the buffer, or, when the region wraps past the end of the buffer, into
        the grain's scratch holding the samples from the region's start to the end of the
        buffer followed by those from index 0. Valid until the grain is reset.
    */
    const float* getFadeRegion() noexcept;

    /** Back to Idle: every field 0 except the buffer and its length; the fade copy released. */
    void reset() noexcept;

    /** One output sample at the pitch ratio (> 0), advancing the grain by one step.

        Interpolator is Utils::AbstractInterpolator or a class derived from it; given the
        engine's final Lagrange class, its calls need no virtual dispatch and are inlined.
    */
    template <typename Interpolator>
    float read (float ratio, const Interpolator& interpolator) noexcept
    {
        // An idle grain (one of the two, most of the time) costs one test.
        return state <= Idle ? 0.0f : readActive (ratio, interpolator);
    }

    //==============================================================================
    State getState() const noexcept { return state; }
    bool isIdle() const noexcept { return state <= Idle; }

    /** Play position in samples, in [0, length). */
    double getPosition() const noexcept { return position; }
    int getStartIndex() const noexcept { return startIndex; }
    int getWriteIndex() const noexcept { return writeIndex; }
    /** The index just past the samples that the fade-out plays. */
    int getFadeEndIndex() const noexcept { return fadeEndIndex; }
    /** The position at which the fade-out gain begins. */
    double getFadeOutPosition() const noexcept { return fadeOutPosition; }
    int getFade() const noexcept { return fade; }
    int getSpan() const noexcept { return span; }
    int getLength() const noexcept { return length; }
    const float* getBuffer() const noexcept { return buffer; }

private:
    template <typename Interpolator>
    float readActive (float ratio, const Interpolator& interpolator) noexcept;
    static int floorToInt (double value) noexcept;
    int wrapIndexOnce (int index) const noexcept;
    double wrapPositionOnce (double value) const noexcept;
    double stepFlange (float ratio, double head) noexcept;
    float fadeInGain() noexcept;
    float continueOrFadeOut (float sample, double next, float ratio, double head) noexcept;
    void beginFadeOut (double fadeStart) noexcept;
    void copyWrappedRegion (int regionStart) noexcept;
    void updateDoubleCopies() noexcept;
    void setPosition (double newPosition) noexcept;
    void moveTo (double newPosition) noexcept;

    std::int32_t span = 0;
    std::int32_t fade = 0;
    const float* buffer = nullptr;
    std::int32_t length = 0;
    std::int32_t startIndex = 0;
    std::int32_t writeIndex = 0;
    // Positions are absolute buffer indices, up to 1.6 s at the highest rates, advanced
    // by the ratio every sample: in double precision each step is the ratio to within
    // about 1e-10 of a sample anywhere in the buffer, where a float would round every
    // step above index 65536 to 1/128 of a sample and so detune the pitch.
    double position = 0.0;
    std::int32_t fadeEndIndex = 0;
    double fadeOutPosition = 0.0;
    const float* fadeCopy = nullptr;
    State state = Idle;

    // floor (position) and position minus it.
    int positionIndex = 0;
    float positionFraction = 0.0f;

    // The integers that read() compares with positions, converted once when they are set.
    double lengthAsDouble = 0.0;
    double fadeAsDouble = 0.0;
    double halfFadeAsDouble = 0.0; // fade / 2 in integer division
    double spanAsDouble = 0.0;
    double startIndexAsDouble = 0.0;

    // Holds a wrapped fade-out region; sized by prepare so that the audio thread never allocates.
    std::vector<float> fadeScratch;
};

//==============================================================================
// The per-sample path, inline so that the shifter module's sample loop runs it without
// calls; starting, resetting and copying fade regions stay out of line.

inline int SpliceVoice::floorToInt (double value) noexcept
{
    // floor() as an int, without a library call (x86-64 has no rounding instruction before SSE4.1).
    const int truncated = static_cast<int> (value);
    return static_cast<double> (truncated) > value ? truncated - 1 : truncated;
}

inline int SpliceVoice::wrapIndexOnce (int index) const noexcept
{
    if (index < 0)
        return index + length;

    if (index >= length)
        return index - length;

    return index;
}

inline double SpliceVoice::wrapPositionOnce (double value) const noexcept
{
    if (value < 0.0)
        return value + lengthAsDouble;

    if (value >= lengthAsDouble)
        return value - lengthAsDouble;

    return value;
}

inline double SpliceVoice::stepFlange (float ratio, double head) noexcept
{
    // up >= 1 >= down: the faster and the slower of the two speeds.
    const bool above = ratio > 1.0f;
    const float up = above ? ratio : 1.0f / ratio;
    const float down = above ? 1.0f / ratio : ratio;

    if (state == FlangeCatchUp)
    {
        const double next = position + static_cast<double> (up);

        if (fadeAsDouble > head - next)
            state = FlangeFallBack;

        return next;
    }

    const double next = position + static_cast<double> (down);

    if (head - next > spanAsDouble)
        state = FlangeCatchUp;

    return next;
}

inline float SpliceVoice::fadeInGain() noexcept
{
    const double sinceStart = wrapPositionOnce (position - startIndexAsDouble);

    if (fadeAsDouble > sinceStart)
        return static_cast<float> (sinceStart / fadeAsDouble);

    state = Sustain;
    return 1.0f;
}

inline float SpliceVoice::continueOrFadeOut (float sample, double next, float ratio, double head) noexcept
{
    if (state == Sustain)
    {
        const double distance = head - next;

        if (halfFadeAsDouble >= distance || distance >= spanAsDouble)
            beginFadeOut (next);
    }

    if (state == FadePending)
    {
        // A fade-out position that wrapped past the end lies one buffer length further on.
        const double limit = position - spanAsDouble > fadeOutPosition
                                 ? fadeOutPosition + lengthAsDouble
                                 : fadeOutPosition;

        if (position >= limit)
            state = FadeOut;
    }

    if (state == FadeOut)
    {
        const double unwrapped = fadeOutPosition > position ? position + lengthAsDouble : position;
        sample *= static_cast<float> (1.0 - (unwrapped - fadeOutPosition) / fadeAsDouble);

        if (unwrapped + static_cast<double> (ratio) >= fadeOutPosition + fadeAsDouble)
            reset();
    }

    return sample;
}

inline void SpliceVoice::setPosition (double newPosition) noexcept
{
    // The index and fraction that the next read needs, worked out now so that the next read
    // need not wait for them. The fraction is exact in double and rounded once to the
    // interpolator's single precision.
    position = newPosition;
    positionIndex = floorToInt (newPosition);
    positionFraction = static_cast<float> (newPosition - static_cast<double> (positionIndex));
}

inline void SpliceVoice::moveTo (double newPosition) noexcept
{
    // A step that left the buffer even after wrapping once (a flanger's inverse of a
    // vanishing ratio, say) would put the next read outside it: the grain goes idle instead.
    if (newPosition >= 0.0 && newPosition < lengthAsDouble)
        setPosition (newPosition);
    else
        reset();
}

inline void SpliceVoice::beginFadeOut (double fadeStart) noexcept
{
    state = FadePending;
    fadeEndIndex = wrapIndexOnce (floorToInt (fadeStart) + fade);
    fadeOutPosition = wrapPositionOnce (fadeStart);
}

//==============================================================================
template <typename Interpolator>
KESTRUNE_ALWAYS_INLINE float SpliceVoice::readActive (float ratio, const Interpolator& interpolator) noexcept
{
    // A ratio that is not a number, not positive or longer than the buffer has no position
    // to move to: the grain goes idle rather than compute an index from it.
    if (! (ratio > 0.0f && static_cast<double> (ratio) < lengthAsDouble))
    {
        reset();
        return 0.0f;
    }

    // The write head as seen from the position: one buffer length on when the head has wrapped.
    const double head = static_cast<double> (position > static_cast<double> (writeIndex) ? writeIndex + length
                                                                                         : writeIndex);
    const int index = positionIndex;
    const float fraction = positionFraction;

    // Close to the head the interpolator would read samples that are not written yet.
    float sample = (state >= FadeOut && static_cast<double> (interpolator.getHalfWidth()) >= head - position)
                       ? buffer[index]
                       : interpolator.interpolate (buffer, length, fraction, index);

    if (state >= FlangeCatchUp)
    {
        moveTo (wrapPositionOnce (stepFlange (ratio, head)));
        return sample;
    }

    const double next = position + static_cast<double> (ratio);

    if (state == FadeIn)
        sample *= fadeInGain();
    else
        sample = continueOrFadeOut (sample, next, ratio, head);

    if (state <= Idle)
        return 0.0f;

    moveTo (wrapPositionOnce (next));
    return sample;
}
