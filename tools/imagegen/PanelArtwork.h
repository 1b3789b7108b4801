#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The main panel's background plate and the two logos.

    The plate's framed areas follow the main panel's layout: the input controls at
    the top left, the dry module below them at (45, 171, 212, 155), the two shifter
    modules at (257, 0, 506, 326) and (763, 0, 506, 326), and the global controls
    right of x 1269.
*/
class PanelArtwork
{
public:
    static constexpr int width = 1574;
    static constexpr int height = 326;

    static juce::Image background();

    /** The product logo, 355 x 109: the product name over two crossing sine waves. */
    static juce::Image productLogo();

    /** The maker's logo, 192 x 50. */
    static juce::Image makerLogo();

    /** Draws the product logo's shapes scaled into the given area (aspect kept). */
    static void paintProductLogo (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);
};
