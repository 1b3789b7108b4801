#pragma once

#include <juce_graphics/juce_graphics.h>

/** A colour with straight (not premultiplied) alpha, channels 0..1. */
struct Rgba
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

/**
    Pixel-level helpers of the image generator: supersampled shading of a function
    of position, Gaussian blur, shadows made from paths, and value noise for
    textures. Everything works on ARGB images (premultiplied, as JUCE keeps them).
*/
class RasterTools
{
public:
    /** A transparent ARGB image of the given size. */
    static juce::Image makeImage (int width, int height);

    /** Shades every pixel of a new image from shade (x, y) -> Rgba, sampled on a
        grid of samplesPerAxis x samplesPerAxis points per pixel and averaged with
        premultiplied alpha. x and y are in pixels, the pixel (0, 0) covering 0..1. */
    template <typename ShadeFunction>
    static juce::Image shade (int width, int height, int samplesPerAxis, ShadeFunction&& shadeAt)
    {
        auto image = makeImage (width, height);
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        const auto step = 1.0 / samplesPerAxis;
        const auto weight = 1.0f / (float) (samplesPerAxis * samplesPerAxis);

        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

                for (int sy = 0; sy < samplesPerAxis; ++sy)
                {
                    for (int sx = 0; sx < samplesPerAxis; ++sx)
                    {
                        const auto c = shadeAt (x + (sx + 0.5) * step, y + (sy + 0.5) * step);
                        r += c.r * c.a;
                        g += c.g * c.a;
                        b += c.b * c.a;
                        a += c.a;
                    }
                }

                setPremultiplied (pixels, x, y, r * weight, g * weight, b * weight, a * weight);
            }
        }

        return image;
    }

    /** Writes one pixel from premultiplied channels 0..1. */
    static void setPremultiplied (juce::Image::BitmapData& pixels, int x, int y, float r, float g, float b, float a);

    /** Blurs all four channels of an image in place with a Gaussian of the given
        standard deviation in pixels; outside the image counts as transparent. */
    static void blur (juce::Image& image, float sigma);

    /** A soft shadow: the path filled in the colour, blurred, on a new image of the given size. */
    static juce::Image blurredShape (const juce::Path& path, int width, int height, float sigma, juce::Colour colour);

    /** Darkens the inside of a path near its edges as if the area were sunk into
        the surface and lit from above: a blurred copy of the outside, moved by
        offset and clipped to the path, drawn in the colour. */
    static void drawInnerShadow (juce::Graphics& g, const juce::Path& path, juce::Rectangle<int> area,
                                 float sigma, juce::Point<float> offset, juce::Colour colour);

    /** Smooth value noise in 0..1 on a unit lattice; the seed picks the pattern. */
    static float valueNoise (double x, double y, int seed);

    /** Random value in 0..1 for an integer lattice point. */
    static float latticeNoise (int x, int y, int seed);

    /** Smooth step from 0 at edge0 to 1 at edge1. */
    static float smoothStep (float edge0, float edge1, float x);

    /** Writes an image as a PNG file (8-bit RGBA). Returns false when it fails. */
    static bool writePng (const juce::Image& image, const juce::File& file);
};
