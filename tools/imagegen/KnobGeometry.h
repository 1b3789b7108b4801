#pragma once

#include <cmath>
#include <string>
#include <vector>

/**
    Where a knob's pointer points in each film-strip frame and where the marks of
    each scale ring sit. The image generator draws the knobs and rings from this,
    and the tests check the drawn frames and rings against it, so both read one
    set of numbers.

    Angles are in radians, clockwise from 12 o'clock (the convention of
    juce::Path::addCentredArc). Positions are in pixels with the origin at the
    image's top-left corner, y downwards.
*/
struct KnobGeometry
{
    static constexpr double pi = 3.14159265358979323846;

    /** Frames per knob strip; frame 0 is the minimum, the last frame the maximum. */
    static constexpr int numFrames = 128;

    /** Pointer angle at the minimum: lower left (7:30 on a clock face). */
    static constexpr double startAngle = -0.75 * pi;

    /** Pointer angle at the maximum: lower right (4:30). */
    static constexpr double endAngle = 0.75 * pi;

    //==============================================================================
    /** The frame a knob shows for a proportion of its travel (0..1): the knob's own
        rule, the ceiling of proportion x 127. */
    static int frameForProportion (double proportion)
    {
        return (int) std::ceil (proportion * (double) (numFrames - 1));
    }

    /** Pointer angle of a frame: the frames turn the pointer evenly from
        startAngle (frame 0) to endAngle (frame 127). */
    static double angleForFrame (int frame)
    {
        return startAngle + (endAngle - startAngle) * (double) frame / (double) (numFrames - 1);
    }

    /** The angle the pointer shows for a proportion, so where a ring puts the mark of
        the value with that proportion. */
    static double angleForProportion (double proportion)
    {
        return angleForFrame (frameForProportion (proportion));
    }

    //==============================================================================
    /** Proportion of a linear parameter's value. */
    static double linearProportion (double start, double end, double value)
    {
        return (value - start) / (end - start);
    }

    /** Proportion of a value on a range with skew 0.5 (the square root of the linear one). */
    static double squareRootProportion (double start, double end, double value)
    {
        return std::sqrt (linearProportion (start, end, value));
    }

    /** The delay knob's mapping of milliseconds onto its travel: 0 to 50 ms on the
        first 0.3, 50 to 500 ms on the next 0.4, 500 ms to the top on the last 0.3.
        The three fractions are the single-precision constants the knob uses; the middle
        length is the single-precision 0.7 - 0.3, so that 500 ms lands exactly on 0.7. */
    static double delayProportion (double ms, double maxMs = 1500.0)
    {
        const auto first = (double) 0.3f;
        const auto middle = (double) (0.7f - 0.3f);
        const auto last = (double) 0.7f;

        if (ms < 50.0)
            return ms * first / 50.0;

        if (ms < 500.0)
            return (ms - 50.0) * middle / 450.0 + first;

        return (ms - 500.0) * first / (maxMs - 500.0) + last;
    }

    //==============================================================================
    /** The two knob sizes and how each sits in its ring (the knob container centres
        the knob on the ring: top-left = ring size / 2 - knob size / 2). */
    struct KnobSize
    {
        int knobSize;       ///< square frame, pixels
        int shadowSize;     ///< square shadow image, pixels; placed at the knob's top-left
        int ringSize;       ///< square ring image, pixels
        double bodyRadius;  ///< radius of the knob's body in its frame, pixels
        double pointerInner; ///< pointer start, as a fraction of bodyRadius
        double pointerOuter; ///< pointer end, as a fraction of bodyRadius
        double arcRadius;   ///< radius of the ring's arc, pixels
        double tickLength;  ///< length of a major tick outwards from the arc, pixels
        double labelRadius; ///< distance of a value label's centre from the ring's centre, pixels

        int knobOffset() const { return ringSize / 2 - knobSize / 2; }
        double centre() const { return ringSize * 0.5; }
    };

    static KnobSize large() { return { 96, 120, 144, 44.0, 0.26, 0.93, 52.5, 6.0, 64.0 }; }
    static KnobSize small() { return { 64, 80, 94, 29.5, 0.22, 0.92, 35.0, 4.5, 42.5 }; }

    //==============================================================================
    /** One mark of a scale ring: a tick at the angle of its proportion, with an
        optional label beyond it. Minor marks are small dots without a label. */
    struct Mark
    {
        double proportion;
        std::string label;
        bool major;
    };

    /** One scale ring image. */
    struct Ring
    {
        std::string fileName;
        bool largeKnob;
        std::vector<Mark> marks;
        std::string unit; ///< set under the knob, in the gap between the ends; may be empty
    };

    static std::vector<Ring> rings()
    {
        std::vector<Ring> result;

        {
            Ring ring { "gradpitch96.png", true, {}, "" };
            for (int semitone = -11; semitone <= 11; ++semitone)
                if (semitone != 0)
                    ring.marks.push_back ({ linearProportion (-12.0, 12.0, semitone), "", false });
            ring.marks.push_back ({ 0.0, "MIN", true });
            ring.marks.push_back ({ 0.5, "", true });
            ring.marks.push_back ({ 1.0, "MAX", true });
            result.push_back (ring);
        }

        {
            Ring ring { "graddelay96.png", true, {}, "ms" };
            for (int ms = 10; ms < 50; ms += 10)
                ring.marks.push_back ({ delayProportion (ms), "", false });
            for (int ms = 100; ms < 500; ms += 50)
                ring.marks.push_back ({ delayProportion (ms), "", false });
            for (int ms = 600; ms < 1500; ms += 100)
                ring.marks.push_back ({ delayProportion (ms), "", false });
            ring.marks.push_back ({ delayProportion (0.0), "0", true });
            ring.marks.push_back ({ delayProportion (50.0), "50", true });
            ring.marks.push_back ({ delayProportion (500.0), "500", true });
            ring.marks.push_back ({ delayProportion (1500.0), "1500", true });
            result.push_back (ring);
        }

        {
            Ring ring { "gradlevel64.png", false, {}, "" };
            for (int db = -28; db < 0; db += 4)
                ring.marks.push_back ({ linearProportion (-32.0, 0.0, db), "", false });
            ring.marks.push_back ({ 0.0, "-INF", true });
            ring.marks.push_back ({ 1.0, "0dB", true });
            result.push_back (ring);
        }

        {
            Ring ring { "gradpan64.png", false, {}, "" };
            for (int step = 1; step < 10; ++step)
                if (step != 5)
                    ring.marks.push_back ({ step / 10.0, "", false });
            ring.marks.push_back ({ 0.0, "L", true });
            ring.marks.push_back ({ 0.5, "", true });
            ring.marks.push_back ({ 1.0, "R", true });
            result.push_back (ring);
        }

        {
            Ring ring { "gradfeedback64.png", false, {}, "%" };
            for (int percent = 10; percent < 100; percent += 10)
                ring.marks.push_back ({ linearProportion (0.0, 100.0, percent), "", false });
            ring.marks.push_back ({ 0.0, "0", true });
            ring.marks.push_back ({ 1.0, "100", true });
            result.push_back (ring);
        }

        {
            Ring ring { "gradhicut64.png", false, {}, "Hz" };
            for (double hz : { 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0 })
                ring.marks.push_back ({ squareRootProportion (50.0, 20000.0, hz), "", false });
            ring.marks.push_back ({ 0.0, "50", true });
            ring.marks.push_back ({ 1.0, "20K", true });
            result.push_back (ring);
        }

        {
            Ring ring { "gradlfo64.png", false, {}, "Hz" };
            for (double hz : { 0.5, 1.0, 2.0, 3.0, 5.0, 7.0 })
                ring.marks.push_back ({ squareRootProportion (0.0, 10.0, hz), "", false });
            ring.marks.push_back ({ 0.0, "OFF", true });
            ring.marks.push_back ({ 1.0, "10", true });
            result.push_back (ring);
        }

        {
            Ring ring { "gradgain64.png", false, {}, "" };
            for (int db = -9; db <= 9; db += 3)
                if (db != 0)
                    ring.marks.push_back ({ linearProportion (-12.0, 12.0, db), "", false });
            ring.marks.push_back ({ 0.0, "-12dB", true });
            ring.marks.push_back ({ 0.5, "", true });
            ring.marks.push_back ({ 1.0, "+12dB", true });
            result.push_back (ring);
        }

        return result;
    }
};
