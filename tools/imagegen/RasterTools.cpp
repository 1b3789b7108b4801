/*
 * Makes and filters ARGB images on the CPU and keeps no state between calls. blur unpacks the
 * premultiplied pixels into floats, filters them and packs them again through setPremultiplied.
 * Both shadow functions start from a path filled into an image from makeImage and soften it with
 * blur. The images must be ARGB, because the pixel pointers are reinterpreted as PixelARGB without
 * a check.
 */
#include "RasterTools.h"

#include <cmath>
#include <vector>

juce::Image RasterTools::makeImage (int width, int height)
{
    // The image starts cleared, so shapes can be drawn over full transparency. The software type
    // keeps the pixels in ordinary memory, which the direct pixel access here relies on.
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

void RasterTools::setPremultiplied (juce::Image::BitmapData& pixels, int x, int y, float r, float g, float b, float a)
{
    // Clamps as well as rounds, since float sums can land slightly outside 0..1. With a = 0.2 and
    // r = 0.21 the bytes would be 51 and 54, so red is lowered to 51 below.
    auto toByte = [] (float v) { return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (v * 255.0f)); };
    const auto alpha = toByte (a);
    auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y));
    // Premultiplied channels may not exceed alpha.
    pixel->setARGB (alpha, juce::jmin (alpha, toByte (r)), juce::jmin (alpha, toByte (g)), juce::jmin (alpha, toByte (b)));
}

namespace
{
    // Cuts the bell curve at three standard deviations, but at least one pixel out: sigma 1.5
    // gives radius 5 and 11 weights. Sigma must not be zero, as it ends up in a divisor; blur
    // returns early in that case.
    std::vector<float> gaussianKernel (float sigma)
    {
        const auto radius = juce::jmax (1, (int) std::ceil (sigma * 3.0f));
        std::vector<float> kernel ((size_t) (2 * radius + 1));
        float sum = 0.0f;

        for (int i = -radius; i <= radius; ++i)
        {
            kernel[(size_t) (i + radius)] = std::exp (-(float) (i * i) / (2.0f * sigma * sigma));
            sum += kernel[(size_t) (i + radius)];
        }

        // With weights that add up to 1, an evenly filled area keeps its brightness despite the
        // cut-off tails.
        for (auto& k : kernel)
            k /= sum;

        return kernel;
    }

    // Filters one row or column of one channel; stride is the distance in floats between
    // neighbours. in and out must be separate buffers, since later positions still read the
    // unfiltered values of earlier ones.
    void blurLine (const float* in, float* out, int length, int stride, const std::vector<float>& kernel)
    {
        const auto radius = (int) kernel.size() / 2;

        for (int i = 0; i < length; ++i)
        {
            float sum = 0.0f;

            for (int k = -radius; k <= radius; ++k)
            {
                const auto j = i + k;

                // Neighbours beyond the ends add nothing and the weights are not rescaled, so a
                // filled line fades towards the image edge.
                if (j >= 0 && j < length)
                    sum += in[j * stride] * kernel[(size_t) (k + radius)];
            }

            out[i * stride] = sum;
        }
    }
}

void RasterTools::blur (juce::Image& image, float sigma)
{
    if (sigma <= 0.0f)
        return;

    const auto w = image.getWidth();
    const auto h = image.getHeight();
    const auto kernel = gaussianKernel (sigma);
    std::vector<float> channels ((size_t) (w * h * 4));
    std::vector<float> scratch (channels.size());

    {
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                const auto* p = reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (x, y));
                auto* c = &channels[(size_t) ((y * w + x) * 4)];
                c[0] = p->getRed() / 255.0f;
                c[1] = p->getGreen() / 255.0f;
                c[2] = p->getBlue() / 255.0f;
                c[3] = p->getAlpha() / 255.0f;
            }
        }
    }

    // A Gaussian splits into a horizontal and a vertical pass, which costs two kernel lengths per
    // pixel instead of one length squared. Rows go from channels to scratch and columns back
    // again, so the result ends up in channels.
    for (int channel = 0; channel < 4; ++channel)
    {
        for (int y = 0; y < h; ++y)
            blurLine (&channels[(size_t) (y * w * 4 + channel)], &scratch[(size_t) (y * w * 4 + channel)], w, 4, kernel);

        for (int x = 0; x < w; ++x)
            blurLine (&scratch[(size_t) (x * 4 + channel)], &channels[(size_t) (x * 4 + channel)], h, w * 4, kernel);
    }

    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            const auto* c = &channels[(size_t) ((y * w + x) * 4)];
            setPremultiplied (pixels, x, y, c[0], c[1], c[2], c[3]);
        }
    }
}

juce::Image RasterTools::blurredShape (const juce::Path& path, int width, int height, float sigma, juce::Colour colour)
{
    auto image = makeImage (width, height);

    {
        juce::Graphics g (image);
        g.setColour (colour);
        g.fillPath (path);
    }

    blur (image, sigma);
    return image;
}

void RasterTools::drawInnerShadow (juce::Graphics& g, const juce::Path& path, juce::Rectangle<int> area,
                                   float sigma, juce::Point<float> offset, juce::Colour colour)
{
    // blur fades the shadow at the image border, and the margin keeps that fade outside the area.
    // Sigma 2 with offset (0, 3) gives ceil (6 + 3) + 2 = 11 pixels on each side.
    const auto margin = (int) std::ceil (sigma * 3.0f + std::abs (offset.x) + std::abs (offset.y)) + 2;
    const auto bounds = area.expanded (margin);

    // The hole is the path moved by the offset; everything around it casts the shadow.
    auto hole = makeImage (bounds.getWidth(), bounds.getHeight());
    {
        juce::Graphics hg (hole);
        juce::Path moved (path);
        moved.applyTransform (juce::AffineTransform::translation ((float) -bounds.getX() + offset.x,
                                                                  (float) -bounds.getY() + offset.y));
        hg.setColour (juce::Colours::white);
        hg.fillPath (moved);
    }

    auto outside = makeImage (bounds.getWidth(), bounds.getHeight());
    {
        juce::Image::BitmapData out (outside, juce::Image::BitmapData::writeOnly);
        juce::Image::BitmapData in (hole, juce::Image::BitmapData::readOnly);

        // Inverts the coverage: where the hole's alpha is 0.25, the shadow gets 75 % of the
        // colour's alpha, so antialiased edges stay smooth.
        for (int y = 0; y < bounds.getHeight(); ++y)
            for (int x = 0; x < bounds.getWidth(); ++x)
                out.setPixelColour (x, y, colour.withMultipliedAlpha (1.0f - in.getPixelColour (x, y).getFloatAlpha()));
    }

    blur (outside, sigma);

    juce::Graphics::ScopedSaveState state (g);
    // The blurred image is densest around the path; the clip leaves just the part that bled
    // inwards.
    g.reduceClipRegion (path);
    g.setOpacity (1.0f); // images are drawn at the opacity of the current colour
    g.drawImageAt (outside, bounds.getX(), bounds.getY());
}

float RasterTools::latticeNoise (int x, int y, int seed)
{
    // Unsigned arithmetic wraps on overflow, so negative coordinates are well defined and the same
    // point and seed give the same value again.
    auto h = (juce::uint32) x * 374761393u + (juce::uint32) y * 668265263u + (juce::uint32) seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // A float holds 24 bits exactly, so both 0 and 1 can be reached and neither is exceeded.
    return (float) (h & 0xffffffu) / (float) 0xffffffu;
}

float RasterTools::valueNoise (double x, double y, int seed)
{
    // Rounding down, not towards zero, keeps the fractions in 0..1 for negative positions: x =
    // -0.25 gives x0 = -1 and fx = 0.75.
    const auto x0 = (int) std::floor (x);
    const auto y0 = (int) std::floor (y);
    const auto fx = (float) (x - x0);
    const auto fy = (float) (y - y0);
    // The easing is flat at both ends, so neighbouring cells meet without a crease.
    const auto sx = fx * fx * (3.0f - 2.0f * fx);
    const auto sy = fy * fy * (3.0f - 2.0f * fy);
    const auto top = juce::jmap (sx, latticeNoise (x0, y0, seed), latticeNoise (x0 + 1, y0, seed));
    const auto bottom = juce::jmap (sx, latticeNoise (x0, y0 + 1, seed), latticeNoise (x0 + 1, y0 + 1, seed));
    return juce::jmap (sy, top, bottom);
}

float RasterTools::smoothStep (float edge0, float edge1, float x)
{
    // The edges must differ, or this divides by zero. Reversed edges give a falling step: from 4
    // to 2, x = 3 gives 0.5 and x = 5 gives 0.
    const auto t = juce::jlimit (0.0f, 1.0f, (x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

bool RasterTools::writePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    // FileOutputStream appends to an existing file, so without this the new picture would follow
    // the old data.
    file.deleteFile();
    juce::FileOutputStream stream (file);

    if (! stream.openedOk())
        return false;

    juce::PNGImageFormat png;
    return png.writeImageToStream (image, stream);
}
