/*
 * Renders captions into images from RasterTools, using outlines set by ArtworkStyle, whose fonts
 * must be loaded first. caption centres a block of text lines in an image of any size, while
 * modeCaption has a fixed 32 by 24 layout. Both return the finished image.
 */
#include "CaptionArtwork.h"

#include "ArtworkStyle.h"
#include "RasterTools.h"

juce::Image CaptionArtwork::caption (int width, int height, const juce::String& text, float capHeight, bool condensed)
{
    auto image = RasterTools::makeImage (width, height);
    juce::Graphics g (image);
    const auto face = condensed ? ArtworkStyle::Face::condensedBold : ArtworkStyle::Face::sansBold;
    const auto lines = juce::StringArray::fromLines (text);
    const auto gap = juce::jmax (2.0f, std::round (capHeight * 0.5f));
    // Two lines of capitals 8 high have a gap of 4 and a block of 20. In a height of 32 the first
    // baseline is floor (5.5 + 0.5) + 8 = 14, the second 26.
    const auto blockHeight = capHeight * (float) lines.size() + gap * (float) (lines.size() - 1);
    // The one-pixel shadow below the last line counts towards the height.
    auto baseline = std::floor (((float) height - 1.0f - blockHeight) * 0.5f + 0.5f) + capHeight;

    for (const auto& line : lines)
    {
        ArtworkStyle::drawCaption (g, line, face, capHeight, (float) width * 0.5f, baseline, 0.1f, (float) width - 2.0f);
        baseline += capHeight + gap;
    }

    return image;
}

juce::Image CaptionArtwork::modeCaption()
{
    auto image = RasterTools::makeImage (32, 24);
    juce::Graphics g (image);
    const auto face = ArtworkStyle::Face::condensedBold;
    ArtworkStyle::drawCaption (g, "MODE", face, 8.0f, 16.0f, 10.0f, 0.1f, 30.0f);

    juce::Path symbols;

    // The outline runs 2 pixels low, pulseWidth high and 2 low, so a pulse spans pulseWidth + 4.
    auto addPulse = [&symbols] (float x, float pulseWidth)
    {
        juce::Path pulse;
        pulse.startNewSubPath (x, 21.5f);
        pulse.lineTo (x + 2.0f, 21.5f);
        pulse.lineTo (x + 2.0f, 15.0f);
        pulse.lineTo (x + 2.0f + pulseWidth, 15.0f);
        pulse.lineTo (x + 2.0f + pulseWidth, 21.5f);
        pulse.lineTo (x + 4.0f + pulseWidth, 21.5f);
        juce::Path stroked;
        juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::square).createStrokedPath (stroked, pulse);
        symbols.addPath (stroked);
    };

    addPulse (1.5f, 3.0f);
    symbols.addPath (ArtworkStyle::textPath ("1", face, 6.0f, 11.8f, 21.5f, 0.0f));
    addPulse (17.0f, 5.0f);
    symbols.addPath (ArtworkStyle::textPath ("2", face, 6.0f, 29.0f, 21.5f, 0.0f));

    // Pulses and digits share one path, so the whole shadow lies beneath all of them.
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillPath (symbols, juce::AffineTransform::translation (0.0f, 1.0f));
    g.setColour (ArtworkStyle::captionColour());
    g.fillPath (symbols);
    return image;
}
