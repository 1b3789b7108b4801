#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The shared look of the artwork: the DejaVu typefaces, the palette, and text set
    by its cap height so that capitals of a given pixel height sit crisply on whole
    pixels.
*/
class ArtworkStyle
{
public:
    enum class Face
    {
        sansBold,
        condensedBold,
        sans,
        condensed
    };

    /** Loads the typefaces from the folder holding the DejaVu TrueType files.
        Returns false when one is missing. */
    static bool loadFonts (const juce::File& fontFolder);

    /** A font whose capital letters are capHeight pixels high. */
    static juce::Font font (Face face, float capHeight);

    /** Lays out one line of text: its glyphs with the baseline at y = 0 and the ink
        horizontally centred on x = 0, tracking = extra space between letters as a
        fraction of the cap height. When the line is wider than maxWidth it is
        squeezed horizontally to fit. */
    static juce::GlyphArrangement layoutLine (const juce::String& text, Face face, float capHeight,
                                              float tracking, float maxWidth);

    /** Draws a line of capitals centred on centreX with its baseline at baselineY,
        with a faint dark shadow one pixel below for a printed-on-metal look. */
    static void drawCaption (juce::Graphics& g, const juce::String& text, Face face, float capHeight,
                             float centreX, float baselineY, float tracking = 0.08f,
                             float maxWidth = 10000.0f, juce::Colour colour = captionColour(),
                             float shadowAlpha = 0.45f);

    /** The outline of a line of text, laid out as layoutLine does. */
    static juce::Path textPath (const juce::String& text, Face face, float capHeight, float centreX,
                                float baselineY, float tracking = 0.08f, float maxWidth = 10000.0f);

    //==============================================================================
    static juce::Colour captionColour() { return juce::Colour (0xffd9d9d6); }
    static juce::Colour ringColour() { return juce::Colour (0xffcfcfcc); }
    static juce::Colour plateColour() { return juce::Colour (0xff5b1414); }
    static juce::Colour logoColour() { return juce::Colour (0xffe9e9e6); }
};
