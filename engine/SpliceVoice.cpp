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
    inline int floorToInt (float value) noexcept
    {
        const int truncated = static_cast<int> (value);
        return static_cast<float> (truncated) > value ? truncated - 1 : truncated;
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

inline float SpliceVoice::wrapPositionOnce (float value) const noexcept
{
    if (value < 0.0f)
        return value + lengthAsFloat;

    if (value >= lengthAsFloat)
        return value - lengthAsFloat;

    return value;
}

inline float SpliceVoice::stepFlange (float ratio, float head) noexcept
{
    // up >= 1 >= down: the faster and the slower of the two speeds.
    const bool above = ratio > 1.0f;
    const float up = above ? ratio : 1.0f / ratio;
    const float down = above ? 1.0f / ratio : ratio;

    if (state == FlangeCatchUp)
    {
        const float next = position + up;

        if (fadeAsFloat > head - next)
            state = FlangeFallBack;

        return next;
    }

    const float next = position + down;

    if (head - next > spanAsFloat)
        state = FlangeCatchUp;

    return next;
}

inline float SpliceVoice::fadeInGain() noexcept
{
    const float sinceStart = wrapPositionOnce (position - startIndexAsFloat);

    if (fadeAsFloat > sinceStart)
        return sinceStart / fadeAsFloat;

    state = Sustain;
    return 1.0f;
}

inline float SpliceVoice::continueOrFadeOut (float sample, float next, float ratio, float head) noexcept
{
    if (state == Sustain)
    {
        const float distance = head - next;

        if (halfFadeAsFloat >= distance || distance >= spanAsFloat)
            beginFadeOut (next);
    }

    if (state == FadePending)
    {
        // A fade-out position that wrapped past the end lies one buffer length further on.
        const float limit = position - spanAsFloat > fadeOutPosition
                                ? fadeOutPosition + lengthAsFloat
                                : fadeOutPosition;

        if (position >= limit)
            state = FadeOut;
    }

    if (state == FadeOut)
    {
        const float unwrapped = fadeOutPosition > position ? position + lengthAsFloat : position;
        sample *= 1.0f - (unwrapped - fadeOutPosition) / fadeAsFloat;

        if (unwrapped + ratio >= fadeOutPosition + fadeAsFloat)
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

inline void SpliceVoice::setPosition (float newPosition) noexcept
{
    // The index and fraction that the next read needs, worked out now so that the next read
    // need not wait for them.
    position = newPosition;
    positionIndex = floorToInt (newPosition);
    positionFraction = newPosition - static_cast<float> (positionIndex);
}

inline void SpliceVoice::beginFadeOut (float fadeStart) noexcept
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
    setPosition (static_cast<float> (startAt));
    span = 2 * window;
    fade = fadeLength;
    state = FadeIn;
    updateFloatCopies();
}

void SpliceVoice::startFlange (const float* bufferToRead, int bufferLength, int startAt, int fadeLength, int spanLength) noexcept
{
    buffer = bufferToRead;
    length = bufferLength;
    startIndex = startAt;
    setPosition (static_cast<float> (startAt));
    span = spanLength;
    fade = fadeLength;
    state = FlangeFallBack;
    updateFloatCopies();
}

bool SpliceVoice::requestFadeOut() noexcept
{
    if (state != Sustain)
        return false;

    beginFadeOut (position + 2.0f);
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
    setPosition (0.0f);
    fadeEndIndex = 0;
    fadeOutPosition = 0.0f;
    fadeCopy = nullptr;
    state = Idle;
    updateFloatCopies();
}

void SpliceVoice::updateFloatCopies() noexcept
{
    lengthAsFloat = static_cast<float> (length);
    fadeAsFloat = static_cast<float> (fade);
    halfFadeAsFloat = static_cast<float> (fade / 2);
    spanAsFloat = static_cast<float> (span);
    startIndexAsFloat = static_cast<float> (startIndex);
}

//==============================================================================
float SpliceVoice::readActive (float ratio, const Utils::AbstractInterpolator& interpolator) noexcept
{
    // The write head as seen from the position: one buffer length on when the head has wrapped.
    const float head = static_cast<float> (position > static_cast<float> (writeIndex) ? writeIndex + length
                                                                                      : writeIndex);
    const int index = positionIndex;
    const float fraction = positionFraction;

    // Close to the head the interpolator would read samples that are not written yet.
    float sample = (state >= FadeOut && interpolator.getHalfWidth() >= head - position)
                       ? buffer[index]
                       : interpolate (interpolator, fraction, index);

    if (state >= FlangeCatchUp)
    {
        setPosition (wrapPositionOnce (stepFlange (ratio, head)));
        return sample;
    }

    const float next = position + ratio;

    if (state == FadeIn)
        sample *= fadeInGain();
    else
        sample = continueOrFadeOut (sample, next, ratio, head);

    if (state <= Idle)
        return 0.0f;

    setPosition (wrapPositionOnce (next));
    return sample;
}
