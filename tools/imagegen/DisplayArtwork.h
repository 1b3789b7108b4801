#pragma once

#include <juce_graphics/juce_graphics.h>

/** The switch strip, the LED meter lights, the seven-segment digit sheets and the
    pitch display's window. */
class DisplayArtwork
{
public:
    /** Three keys side by side, each 44 x 26: raised (off), sunk in (on), pressed further in. */
    static juce::Image switchStrip();

    /** Two columns (unlit, lit) of six round LEDs, 15 x 15 each: red, two yellow, three green. */
    static juce::Image levelMeter();

    /** Twelve cells of cellWidth x cellHeight: digits 0 to 9, minus, point (the point in
        the first (cellWidth + 2) / 3 pixels of its cell). */
    static juce::Image digits (int cellWidth, int cellHeight);

    /** The black display window with RATIO and CENTS set vertically at its right edge. */
    static juce::Image displayBackground();
};
