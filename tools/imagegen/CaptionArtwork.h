#pragma once

#include <juce_graphics/juce_graphics.h>

/** The caption images: light grey capitals on transparent, one or two lines. */
class CaptionArtwork
{
public:
    /** A caption of one line, or of two when the text holds a line break. capHeight
        is the height of the capitals in pixels. */
    static juce::Image caption (int width, int height, const juce::String& text, float capHeight, bool condensed);

    /** The vintage switch's caption: MODE over two small pulse symbols marked 1 and 2. */
    static juce::Image modeCaption();
};
