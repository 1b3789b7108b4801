/*
 * Holds the out-of-line half of a grain player: starting, resetting and gathering the fade-out
 * region, while the header's inline read path does the per-sample work. Both start methods fill
 * the integer fields and then refresh their double copies, which the read path compares with
 * positions. A fade-out request fixes the fade-end index, and the fade region is then worked out
 * backwards from it.
 */
#include "engine/SpliceVoice.h"

#include <juce_core/juce_core.h>

#include <algorithm>

//==============================================================================
void SpliceVoice::copyWrappedRegion (int regionStart) noexcept
{
    if (fadeScratch.size() < static_cast<size_t> (fade))
    {
        // prepare() was not given the largest fade: better one late allocation than a wrong region.
        jassertfalse;
        fadeScratch.resize (static_cast<size_t> (fade));
    }

    // With length 1000, fade 100 and regionStart 999, tailCount is 1: one sample comes from the
    // end, then 99 from index 0.
    const int tailCount = length - regionStart;
    std::copy (buffer + regionStart, buffer + length, fadeScratch.begin());
    std::copy (buffer, buffer + (fade - tailCount), fadeScratch.begin() + tailCount);
    fadeCopy = fadeScratch.data();
}

//==============================================================================
void SpliceVoice::prepare (int maxFadeLength)
{
    fadeScratch.assign (static_cast<size_t> (std::max (maxFadeLength, 0)), 0.0f);
    // Resizing may move the scratch storage, so a pointer kept from before could dangle.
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
    // Must follow the assignments above, or reads would compare positions with the previous
    // grain's limits.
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

    // Near the end both results wrap: at position 997.5, length 1000 and fade 100, the fade starts
    // at 999.5 and ends at index 99.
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
    // Idle makes read() return 0 before it touches the buffer.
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
