#pragma once

#include "KnobGeometry.h"

#include <juce_graphics/juce_graphics.h>

/**
    The knobs: film strips of 128 frames of a black skirted knob whose pointer turns
    from lower left to lower right, the soft drop shadow under each knob size, and
    the scale rings with their ticks and labels.
*/
class KnobArtwork
{
public:
    /** One frame of the knob, its pointer at the given angle (radians, clockwise from 12 o'clock). */
    static juce::Image frame (const KnobGeometry::KnobSize& size, double pointerAngle);

    /** The whole strip: 128 square frames stacked from the top, frame 0 the minimum. */
    static juce::Image strip (const KnobGeometry::KnobSize& size);

    /** The drop shadow, to be placed with its top-left at the knob's top-left. */
    static juce::Image shadow (const KnobGeometry::KnobSize& size);

    /** A scale ring of the size of its knob's ring. */
    static juce::Image ring (const KnobGeometry::Ring& ring);
};
