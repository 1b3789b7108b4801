#pragma once

namespace Utils
{

    /** Reads a circular buffer of samples at a fractional position.

        The grain players move through the engine's circular input buffer at the pitch
        ratio, so they need the signal between two stored samples. An interpolator holds
        no state: one object serves every grain player of both shifter modules.
    */
    class AbstractInterpolator
    {
    public:
        virtual ~AbstractInterpolator() = default;

        /** The value of the signal held in a circular buffer at position index + fraction.

            @param buffer    the samples of the circular buffer
            @param length    the buffer's length in samples, at least 2
            @param fraction  the position between index and index + 1, in [0, 1)
            @param index     the sample index, in [0, length)

            Taps on either side of the index wrap around the ends of the buffer. Writes nothing.
        */
        virtual float interpolate (const float* buffer, int length, float fraction, int index) const noexcept = 0;

        /** How many samples beyond the index the interpolator reads (samples).

            A grain player close to the write head takes the raw sample instead, so as not to
            read samples that have not been written yet.
        */
        virtual float getHalfWidth() const noexcept = 0;
    };

} // namespace Utils
