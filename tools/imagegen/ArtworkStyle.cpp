/*
 * Sets text by the height of its capitals. loadFonts fills a static map, kept for the whole run,
 * with a typeface, its measured cap ratio and a width scale for each face. font reads that map, so
 * loadFonts has to succeed before text is set. From there layoutLine places glyphs around the
 * origin, textPath moves them into position and turns them into an outline, and drawCaption fills
 * that outline.
 */
#include "ArtworkStyle.h"

#include <map>

namespace
{
    struct LoadedFace
    {
        juce::Typeface::Ptr typeface;
        float capHeightPerFontHeight = 0.7f;
        float horizontalScale = 1.0f;
    };

    /** The condensed faces are the regular ones drawn narrower, so that only the
        fonts of fonts-dejavu-core are needed. */
    constexpr float condensedScale = 0.86f;

    std::map<ArtworkStyle::Face, LoadedFace>& faces()
    {
        static std::map<ArtworkStyle::Face, LoadedFace> loaded;
        return loaded;
    }

    /** Height of a capital H as a fraction of the font height, measured on the glyph. */
    float measureCapHeight (juce::Typeface::Ptr typeface)
    {
        juce::Font font (typeface);
        font.setHeight (100.0f);
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, "H", 0.0f, 0.0f);
        return glyphs.getBoundingBox (0, -1, false).getHeight() / 100.0f;
    }
}

bool ArtworkStyle::loadFonts (const juce::File& fontFolder)
{
    struct FaceFile
    {
        Face face;
        const char* name;
        float horizontalScale;
    };

    // Two faces share each file and differ only in the horizontal scale, which leaves the cap
    // height unchanged.
    const FaceFile files[] = {
        { Face::sansBold, "DejaVuSans-Bold.ttf", 1.0f },
        { Face::condensedBold, "DejaVuSans-Bold.ttf", condensedScale },
        { Face::sans, "DejaVuSans.ttf", 1.0f },
        { Face::condensed, "DejaVuSans.ttf", condensedScale },
    };

    for (const auto& [face, name, horizontalScale] : files)
    {
        juce::MemoryBlock data;

        // A failure ends the load at once, and faces stored by earlier passes stay in the map.
        if (! fontFolder.getChildFile (name).loadFileAsData (data))
            return false;

        auto typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());

        if (typeface == nullptr)
            return false;

        faces()[face] = { typeface, measureCapHeight (typeface), horizontalScale };
    }

    return true;
}

juce::Font ArtworkStyle::font (Face face, float capHeight)
{
    const auto& loaded = faces()[face];
    juce::Font result (loaded.typeface);
    // With a ratio of 0.7, capitals of 14 pixels need a font height of 14 / 0.7 = 20.
    result.setHeight (capHeight / loaded.capHeightPerFontHeight);
    result.setHorizontalScale (loaded.horizontalScale);
    return result;
}

juce::GlyphArrangement ArtworkStyle::layoutLine (const juce::String& text, Face face, float capHeight,
                                                 float tracking, float maxWidth)
{
    auto f = font (face, capHeight);
    // Kerning is a fraction of the font height, so tracking is converted from cap heights: 0.1 at
    // a cap height of 8 adds 0.8 pixels.
    f.setExtraKerningFactor (tracking * capHeight / f.getHeight());

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (f, text, 0.0f, 0.0f);
    auto ink = glyphs.getBoundingBox (0, -1, false);

    if (ink.getWidth() > maxWidth)
    {
        // Ink 40 pixels wide with a limit of 30 gets 0.75 of its scale. The line is then laid out
        // again, because the old glyphs keep the old scale.
        f.setHorizontalScale (f.getHorizontalScale() * maxWidth / ink.getWidth());
        glyphs.clear();
        glyphs.addLineOfText (f, text, 0.0f, 0.0f);
        ink = glyphs.getBoundingBox (0, -1, false);
    }

    glyphs.moveRangeOfGlyphs (0, -1, -ink.getCentreX(), 0.0f);
    return glyphs;
}

juce::Path ArtworkStyle::textPath (const juce::String& text, Face face, float capHeight, float centreX,
                                   float baselineY, float tracking, float maxWidth)
{
    auto glyphs = layoutLine (text, face, capHeight, tracking, maxWidth);
    glyphs.moveRangeOfGlyphs (0, -1, centreX, baselineY);
    juce::Path path;
    glyphs.createPath (path);
    return path;
}

void ArtworkStyle::drawCaption (juce::Graphics& g, const juce::String& text, Face face, float capHeight,
                                float centreX, float baselineY, float tracking, float maxWidth,
                                juce::Colour colour, float shadowAlpha)
{
    const auto path = textPath (text, face, capHeight, centreX, baselineY, tracking, maxWidth);

    if (shadowAlpha > 0.0f)
    {
        g.setColour (juce::Colours::black.withAlpha (shadowAlpha));
        g.fillPath (path, juce::AffineTransform::translation (0.0f, 1.0f));
    }

    g.setColour (colour);
    g.fillPath (path);
}
