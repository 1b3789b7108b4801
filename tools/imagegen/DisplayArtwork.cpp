/*
 * Paints the images for the switch, level meter and pitch display entirely in code. Strips hold
 * their states side by side in cells of equal size: switchStrip passes the frame number to
 * paintKey as its depth, levelMeter has paintLed draw an unlit and a lit column, and digits joins
 * segment outlines into glyphs. Clipping to the cell keeps keys and digit glows out of their
 * neighbours. displayBackground also sets captions through ArtworkStyle, so the fonts must be
 * loaded before it is called.
 */
#include "DisplayArtwork.h"

#include "ArtworkStyle.h"
#include "RasterTools.h"

#include <cmath>

namespace
{
    //==============================================================================
    /** One key of the switch strip. depth: 0 raised, 1 sunk in, 2 pressed further in. */
    void paintKey (juce::Graphics& g, juce::Rectangle<float> cell, int depth)
    {
        // The dark slot the key sits in, with a light lip along its lower edge.
        const auto slot = cell.reduced (1.5f, 1.5f);
        // The lip is an outline shifted down by 0.8 pixels. The slot is filled over it afterwards,
        // which leaves only the lower edge showing.
        g.setColour (juce::Colours::white.withAlpha (0.16f));
        g.drawRoundedRectangle (slot.translated (0.0f, 0.8f), 3.5f, 1.0f);
        juce::ColourGradient slotFill (juce::Colour (0xff050505), 0.0f, slot.getY(), juce::Colour (0xff1b1b1b), 0.0f, slot.getBottom(), false);
        g.setGradientFill (slotFill);
        g.fillRoundedRectangle (slot, 3.5f);

        // depth indexes this table and the colour tables below, so it must be 0, 1 or 2. In a cell
        // 26 high the face keeps its height of 14 and only moves: its top is at 3.5, 5 or 6, and
        // the front edge below it shrinks from 2.5 to 1 to 0. Face and front edge together end at
        // y = 20 in every state.
        const float sink[] = { 0.0f, 1.5f, 2.5f };
        const auto top = cell.getY() + 3.5f + sink[depth];
        const auto side = 2.5f - sink[depth];
        const auto face = juce::Rectangle<float> (cell.getX() + 5.0f, top, cell.getWidth() - 10.0f, cell.getBottom() - 6.0f - side - top);

        // Shadow the key throws into the slot: long when raised, almost none when pressed.
        {
            juce::Path keyShape;
            keyShape.addRoundedRectangle (face.withBottom (face.getBottom() + side), 2.5f);
            // The offsets 2.2, 1.3 and 0.4 are rounded when drawn, so the shadow falls 2, 1 or 0
            // pixels below the key.
            const auto offset = 2.2f - 0.9f * (float) depth;
            // The shape keeps its strip coordinates and the image is drawn at x = 0, so it has to
            // reach from the strip's left edge past the current cell. The right edge of the clip
            // set by switchStrip gives that width: 132 + 4 for the last frame.
            auto shadowImage = RasterTools::blurredShape (keyShape, g.getClipBounds().getRight() + 4, 30, 1.6f,
                                                          juce::Colours::black.withAlpha (0.85f));
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (slot.toNearestInt());
            // Images are drawn with the current opacity, so it is set to full before the shadow is
            // drawn.
            g.setOpacity (1.0f);
            g.drawImageAt (shadowImage, 0, juce::roundToInt (offset));
        }

        // The front edge of the key, visible while it stands out of the slot.
        if (side > 0.0f)
        {
            juce::ColourGradient front (juce::Colour (0xffa9a8a2), 0.0f, face.getBottom(), juce::Colour (0xff7d7c77), 0.0f, face.getBottom() + side, false);
            g.setGradientFill (front);
            // This shape covers the face area as well; the face painted next hides all but the
            // strip below it.
            g.fillRoundedRectangle (face.withBottom (face.getBottom() + side), 2.5f);
        }

        // Both ends of the gradient darken with depth, so a key looks dimmer the further it sinks.
        const juce::Colour tops[] = { juce::Colour (0xfff1f0ea), juce::Colour (0xffcfcec7), juce::Colour (0xffbab9b2) };
        const juce::Colour bottoms[] = { juce::Colour (0xffcfcec7), juce::Colour (0xffb3b2ab), juce::Colour (0xffa2a19a) };
        juce::ColourGradient faceFill (tops[depth], 0.0f, face.getY(), bottoms[depth], 0.0f, face.getBottom(), false);
        g.setGradientFill (faceFill);
        g.fillRoundedRectangle (face, 2.5f);

        // A bright upper edge catches the light.
        g.setColour (juce::Colours::white.withAlpha (depth == 0 ? 0.85f : 0.45f));
        // The line stops 2 pixels short of each side to stay clear of the rounded corners.
        g.drawLine (face.getX() + 2.0f, face.getY() + 0.6f, face.getRight() - 2.0f, face.getY() + 0.6f, 1.0f);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.drawRoundedRectangle (face.withBottom (face.getBottom() + side).expanded (0.5f), 3.0f, 1.0f);

        // Sunk keys lie in the slot's shade at their top edge.
        if (depth > 0)
        {
            // The shade fades out 5 pixels below the top of the face and is stronger for the
            // deeper key.
            juce::ColourGradient shade (juce::Colours::black.withAlpha (depth == 1 ? 0.38f : 0.5f), 0.0f, face.getY(),
                                        juce::Colours::transparentBlack, 0.0f, face.getY() + 5.0f, false);
            g.setGradientFill (shade);
            g.fillRoundedRectangle (face, 2.5f);
        }
    }

    //==============================================================================
    void paintLed (juce::Graphics& g, juce::Point<float> centre, juce::Colour hue, bool lit)
    {
        // The radii fit a cell of 15 pixels, as levelMeter uses: the glow, the widest part at 7.5,
        // just reaches the cell's border.
        const auto bezelRadius = 6.9f;
        const auto lensRadius = 5.3f;
        auto circle = [centre] (float radius) { return juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre); };

        juce::ColourGradient bezel (juce::Colour (0xff050505), centre.x, centre.y - bezelRadius,
                                    juce::Colour (0xff3a3a3a), centre.x, centre.y + bezelRadius, false);
        g.setGradientFill (bezel);
        g.fillEllipse (circle (bezelRadius));

        if (lit)
        {
            // In a radial gradient the first point is the centre and the distance to the second is
            // the radius. The bright centre lies 1 pixel up and left of the middle, so the light
            // seems to come from there.
            juce::ColourGradient lens (hue.interpolatedWith (juce::Colours::white, 0.55f), centre.x - 1.0f, centre.y - 1.0f,
                                       hue.darker (0.35f), centre.x + lensRadius, centre.y + lensRadius, true);
            lens.addColour (0.45, hue.brighter (0.1f));
            g.setGradientFill (lens);
            g.fillEllipse (circle (lensRadius));

            // The glow goes over bezel and lens alike, tinting the dark ring so that the light
            // seems to spill onto it.
            juce::ColourGradient glow (hue.withAlpha (0.55f), centre.x, centre.y, hue.withAlpha (0.0f), centre.x + 7.5f, centre.y, true);
            g.setGradientFill (glow);
            g.fillEllipse (circle (7.5f));
        }
        else
        {
            // An unlit lens keeps a trace of its hue, so its colour can still be told apart when
            // it is off.
            const auto dark = hue.darker (2.6f).withMultipliedSaturation (0.8f);
            juce::ColourGradient lens (dark.brighter (0.5f), centre.x - 1.5f, centre.y - 2.0f,
                                       dark.darker (0.6f), centre.x + lensRadius, centre.y + lensRadius, true);
            g.setGradientFill (lens);
            g.fillEllipse (circle (lensRadius));
        }

        // Reflection of the light on the domed lens.
        juce::ColourGradient spot (juce::Colours::white.withAlpha (lit ? 0.75f : 0.35f), centre.x - 1.8f, centre.y - 2.4f,
                                   juce::Colours::white.withAlpha (0.0f), centre.x - 1.8f, centre.y + 0.2f, true);
        g.setGradientFill (spot);
        g.fillEllipse (juce::Rectangle<float> (5.0f, 3.5f).withCentre ({ centre.x - 1.5f, centre.y - 2.4f }));

        g.setColour (juce::Colours::black.withAlpha (0.6f));
        // Drawn last, this ring covers the seam between lens and bezel.
        g.drawEllipse (circle (lensRadius + 0.3f), 0.7f);
    }

    //==============================================================================
    /** Segments a to g of a seven-segment digit, as bits 0 to 6. */
    int segmentsFor (int cell)
    {
        // The index is the cell number in the digit strip: 0 to 9 for the digits, then 10 for a
        // minus sign, which has only the middle bar. Entry 1 sets bits 1 and 2, segments b and c
        // on the right.
        static const int table[] = {
            0b0111111, 0b0000110, 0b1011011, 0b1001111, 0b1100110,
            0b1101101, 0b1111101, 0b0000111, 0b1111111, 0b1101111,
            0b1000000,
        };
        // Cells from 11 up give no segments. Negative values are not checked for, so callers must
        // pass 0 or more.
        return cell < 11 ? table[cell] : 0;
    }

    /** A segment from one end point to the other (both on the segment's centre line),
        with pointed ends. */
    juce::Path segment (juce::Point<float> from, juce::Point<float> to, float thickness, float gap)
    {
        // The two points must differ, because their distance is the divisor that makes this a unit
        // vector.
        const auto direction = (to - from) / from.getDistanceFrom (to);
        const auto normal = juce::Point<float> (-direction.y, direction.x) * (thickness * 0.5f);
        // The gap is taken off both ends. From (0, 0) to (10, 0) with thickness 2 and gap 0.55,
        // the tips are at x = 0.55 and 9.45, and the full width runs from 1.55 to 8.45.
        const auto a = from + direction * gap;
        const auto b = to - direction * gap;
        const auto inset = direction * (thickness * 0.5f);

        juce::Path p;
        p.startNewSubPath (a);
        p.lineTo (a + inset + normal);
        p.lineTo (b - inset + normal);
        p.lineTo (b);
        p.lineTo (b - inset - normal);
        p.lineTo (a + inset - normal);
        p.closeSubPath();
        return p;
    }

    juce::Path digitGlyph (int cell, float w, float h, float t)
    {
        // Centre lines are inset by half the thickness so that the outlines stay inside w by h.
        const auto half = t * 0.5f;
        const auto left = half, right = w - half, top = half, middle = h * 0.5f, bottom = h - half;
        const auto gap = 0.55f;
        // The order must match the bits of segmentsFor, since the loop below uses one index for
        // both.
        const std::pair<juce::Point<float>, juce::Point<float>> ends[] = {
            { { left, top }, { right, top } },          // a
            { { right, top }, { right, middle } },      // b
            { { right, middle }, { right, bottom } },   // c
            { { left, bottom }, { right, bottom } },    // d
            { { left, middle }, { left, bottom } },     // e
            { { left, top }, { left, middle } },        // f
            { { left, middle }, { right, middle } },    // g
        };

        juce::Path glyph;
        const auto bits = segmentsFor (cell);

        for (int s = 0; s < 7; ++s)
            if ((bits >> s) & 1)
                glyph.addPath (segment (ends[s].first, ends[s].second, t, gap));

        return glyph;
    }
}

juce::Image DisplayArtwork::switchStrip()
{
    auto image = RasterTools::makeImage (132, 26);

    for (int frame = 0; frame < 3; ++frame)
    {
        // A new context for each frame starts with a full clip region; narrowing a single one
        // again and again would leave nothing to draw in after the first frame.
        juce::Graphics g (image);
        g.reduceClipRegion (frame * 44, 0, 44, 26);
        paintKey (g, juce::Rectangle<float> ((float) frame * 44.0f, 0.0f, 44.0f, 26.0f), frame);
    }

    return image;
}

juce::Image DisplayArtwork::levelMeter()
{
    auto image = RasterTools::makeImage (30, 90);
    juce::Graphics g (image);
    const juce::Colour red (0xffff2a1c), yellow (0xffffcc1a), green (0xff36e23a);
    const juce::Colour rows[] = { red, yellow, yellow, green, green, green };

    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 2; ++column)
            paintLed (g, { (float) column * 15.0f + 7.5f, (float) row * 15.0f + 7.5f }, rows[row], column == 1);

    return image;
}

juce::Image DisplayArtwork::digits (int cellWidth, int cellHeight)
{
    // The twelve cells hold the digits 0 to 9, a minus sign and the decimal point.
    auto image = RasterTools::makeImage (cellWidth * 12, cellHeight);
    const auto w = (float) cellWidth;
    const auto h = (float) cellHeight;
    // Thickness is rounded to half pixels and the other measures to whole ones, to keep the edges
    // even. A cell of 20 by 30 gives a thickness of 3, a glyph of 12 by 24, and margins of 4 on
    // the left and 3 at the top.
    const auto thickness = std::round (w * 0.145f * 2.0f) * 0.5f;
    const auto glyphWidth = std::round (w * 0.62f);
    const auto glyphHeight = std::round (h * 0.8f);
    const auto left = std::round (w * 0.19f);
    const auto topMargin = std::round ((h - glyphHeight) * 0.5f);
    const auto slant = 0.06f;
    // A third of the cell width, rounded up by the integer division: 20 gives 22 / 3 = 7.
    const auto pointWidth = (float) ((cellWidth + 2) / 3);

    juce::Path lit;

    for (int cell = 0; cell < 12; ++cell)
    {
        const auto cellX = (float) cell * w;

        if (cell == 11)
        {
            // The decimal point: a square on the baseline, in the left part of its cell.
            const auto size = thickness + 0.5f;
            lit.addRectangle (cellX + (pointWidth - size) * 0.5f, topMargin + glyphHeight - size, size, size);
            continue;
        }

        auto glyph = digitGlyph (cell, glyphWidth, glyphHeight, thickness);
        // The shear moves a point right in proportion to its height above the baseline. With a
        // glyph height of 24 the top moves 0.06 * 24 = 1.44 pixels and the bottom stays where it
        // is, so the digits lean right.
        glyph.applyTransform (juce::AffineTransform (1.0f, -slant, cellX + left + slant * glyphHeight, 0.0f, 1.0f, topMargin));
        lit.addPath (glyph);
    }

    const juce::Colour segmentColour (0xffff3a22);

    // A soft glow around the lit segments, each cell's glow kept inside its cell.
    auto glow = RasterTools::blurredShape (lit, image.getWidth(), image.getHeight(), w * 0.07f, segmentColour.withAlpha (0.6f));

    juce::Graphics g (image);

    for (int cell = 0; cell < 12; ++cell)
    {
        // Clip regions only ever shrink, so each cell has to restore the full one before the next
        // is set.
        juce::Graphics::ScopedSaveState state (g);
        // The last cell is cut to the narrow width of the decimal point, which leaves the rest of
        // it transparent.
        g.reduceClipRegion (cell * cellWidth, 0, cell == 11 ? (int) pointWidth : cellWidth, cellHeight);
        g.drawImageAt (glow, 0, 0);
        juce::ColourGradient fill (juce::Colour (0xffff8a6a), 0.0f, topMargin, segmentColour, 0.0f, topMargin + glyphHeight * 0.4f, false);
        fill.addColour (1.0, juce::Colour (0xffe8261a));
        g.setGradientFill (fill);
        g.fillPath (lit);
    }

    return image;
}

juce::Image DisplayArtwork::displayBackground()
{
    auto image = RasterTools::makeImage (164, 80);
    juce::Graphics g (image);
    // The half-pixel inset lets the outline, 1 pixel wide, cover whole pixels along the straight
    // edges.
    const auto outer = juce::Rectangle<float> (0.5f, 0.5f, 163.0f, 79.0f);

    // Machined bezel, lit from above.
    juce::ColourGradient bezel (juce::Colour (0xff4a4a4a), 0.0f, 0.0f, juce::Colour (0xff141414), 0.0f, 80.0f, false);
    g.setGradientFill (bezel);
    g.fillRoundedRectangle (outer, 6.0f);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.drawRoundedRectangle (outer, 6.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    g.drawLine (6.0f, 1.5f, 158.0f, 1.5f, 1.0f);

    // The glass window, black with a faint red cast and a sheen across its top.
    const auto window = juce::Rectangle<float> (4.0f, 4.0f, 156.0f, 72.0f);
    juce::Path windowPath;
    windowPath.addRoundedRectangle (window, 3.0f);
    juce::ColourGradient glass (juce::Colour (0xff0c0605), 0.0f, window.getY(), juce::Colour (0xff030202), 0.0f, window.getBottom(), false);
    g.setGradientFill (glass);
    g.fillPath (windowPath);
    RasterTools::drawInnerShadow (g, windowPath, window.toNearestInt(), 2.5f, { 0.0f, 1.5f }, juce::Colours::black.withAlpha (0.9f));

    {
        juce::Graphics::ScopedSaveState state (g);
        // The sheen has square upper corners, so it is clipped to the rounded window to keep it
        // off the bezel.
        g.reduceClipRegion (windowPath);
        juce::Path sheen;
        sheen.startNewSubPath (window.getX(), window.getY());
        sheen.lineTo (window.getRight(), window.getY());
        sheen.lineTo (window.getRight(), window.getY() + 14.0f);
        sheen.quadraticTo (window.getCentreX(), window.getY() + 30.0f, window.getX(), window.getY() + 24.0f);
        sheen.closeSubPath();
        // The fade ends 28 pixels down, below the sheen's curved edge. On the left, where the edge
        // is 24 pixels down, an alpha of about 0.01 remains, so the edge shows only faintly.
        juce::ColourGradient sheenFill (juce::Colours::white.withAlpha (0.07f), 0.0f, window.getY(),
                                        juce::Colours::white.withAlpha (0.0f), 0.0f, window.getY() + 28.0f, false);
        g.setGradientFill (sheenFill);
        g.fillPath (sheen);
    }

    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawLine (window.getX() + 3.0f, window.getBottom() + 0.5f, window.getRight() - 3.0f, window.getBottom() + 0.5f, 1.0f);

    // A faint divider between the two lines, and the two captions set upwards at the right.
    g.setColour (juce::Colour (0xff5a2a26).withAlpha (0.6f));
    g.fillRect (12.0f, 42.5f, 126.0f, 1.0f);

    auto verticalCaption = [&g] (const juce::String& text, float centreY)
    {
        // Capitals 6 high on a baseline at y = 3 run from -3 to 3, so the text is centred on the
        // origin. Rotating there first turns it in place, and the translation then puts its centre
        // at (150, centreY). In the other order it would swing away around the image's corner.
        auto path = ArtworkStyle::textPath (text, ArtworkStyle::Face::condensedBold, 6.0f, 0.0f, 3.0f, 0.16f);
        path.applyTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi).translated (150.0f, centreY));
        g.setColour (juce::Colour (0xffa9a9a6));
        g.fillPath (path);
    };

    verticalCaption ("RATIO", 24.0f);
    verticalCaption ("CENTS", 59.0f);
    return image;
}
