#include "engine/SpliceVoice.h"

#include <juce_core/juce_core.h>

#include "engine/BaseInterpolator.h"
#include "engine/LagrangeTraits.h"

#include <algorithm>
#include <typeinfo>

namespace
{
    using LagrangeInterpolator = Utils::BaseInterpolator<Utils::Interpolators::LagrangeTraits, 5>;

    /** floor() as an int, without a library call (x86-64 has no rounding instruction before SSE4.1). */
    inline int floorToInt (double value) noexcept
    {
        const int truncated = static_cast<int> (value);
        return static_cast<double> (truncated) > value ? truncated - 1 : truncated;
    }
} // namespace

//==============================================================================
// The per-sample helpers are inline so that they are inlined into read() in position-
// independent code too, where an ordinary member function could be replaced at load time.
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

inline float SpliceVoice::interpolate (const Utils::AbstractInterpolator& interpolator, float fraction, int index) const noexcept
{
    // The engine's interpolator is the five-point Lagrange one; calling its function directly
    // lets the compiler inline it. The result is the same as through the virtual call.
    if (typeid (interpolator) == typeid (LagrangeInterpolator))
        return Utils::Interpolators::LagrangeTraits::interpolate (buffer, length, fraction, index);

    return interpolator.interpolate (buffer, length, fraction, index);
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

void SpliceVoice::copyWrappedRegion (int regionStart) noexcept
{
    if (fadeScratch.size() < static_cast<size_t> (fade))
    {
        // prepare() was not given the largest fade: better one late allocation than a wrong region.
        jassertfalse;
        fadeScratch.resize (static_cast<size_t> (fade));
    }

    const int tailCount = length - regionStart;
    std::copy (buffer + regionStart, buffer + length, fadeScratch.begin());
    std::copy (buffer, buffer + (fade - tailCount), fadeScratch.begin() + tailCount);
    fadeCopy = fadeScratch.data();
}

//==============================================================================
void SpliceVoice::prepare (int maxFadeLength)
{
    fadeScratch.assign (static_cast<size_t> (std::max (maxFadeLength, 0)), 0.0f);
    fadeCopy = nullptr;
}

//==============================================================================
void SpliceVoice::start (const float* bufferToRead, int bufferLength, int startAt, int window, int fadeLength) noexcept
{
    buffer = bufferToRead;
    length = bufferLength;
    startIndex = startAt;
    setPosition (static_cast<double> (startAt));
    span = 2 * window;
    fade = fadeLength;
    state = FadeIn;
    updateDoubleCopies();
}

void SpliceVoice::startFlange (const float* bufferToRead, int bufferLength, int startAt, int fadeLength, int spanLength) noexcept
{
    buffer = bufferToRead;
    length = bufferLength;
    startIndex = startAt;
    setPosition (static_cast<double> (startAt));
    span = spanLength;
    fade = fadeLength;
    state = FlangeFallBack;
    updateDoubleCopies();
}

bool SpliceVoice::requestFadeOut() noexcept
{
    if (state != Sustain)
        return false;

    beginFadeOut (position + 2.0);
    return true;
}

const float* SpliceVoice::getFadeRegion() noexcept
{
    const int regionStart = wrapIndexOnce (fadeEndIndex - fade);

    if (regionStart + fade <= length)
        return buffer + regionStart;

    copyWrappedRegion (regionStart);
    return fadeCopy;
}

void SpliceVoice::reset() noexcept
{
    span = 0;
    fade = 0;
    startIndex = 0;
    writeIndex = 0;
    setPosition (0.0);
    fadeEndIndex = 0;
    fadeOutPosition = 0.0;
    fadeCopy = nullptr;
    state = Idle;
    updateDoubleCopies();
}

void SpliceVoice::updateDoubleCopies() noexcept
{
    lengthAsDouble = static_cast<double> (length);
    fadeAsDouble = static_cast<double> (fade);
    halfFadeAsDouble = static_cast<double> (fade / 2);
    spanAsDouble = static_cast<double> (span);
    startIndexAsDouble = static_cast<double> (startIndex);
}

//==============================================================================
float SpliceVoice::readActive (float ratio, const Utils::AbstractInterpolator& interpolator) noexcept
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
                       : interpolate (interpolator, fraction, index);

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
