/*
 * Draws the editor's background plate and the two logos entirely from code. The background starts
 * as a pixel-by-pixel metal shading, and the edges, sunk areas, titles, meter windows, product
 * logo and screws are then painted over it in that order, each layer blending with what lies
 * below. The helpers share one juce::Graphics and leave its colour changed, so each sets its own
 * before it draws. Light edges sit below recesses and dark shading at their top, which keeps the
 * light coming from above throughout. Positions are fixed plate pixels, and the titles, meters and
 * logo have their own numbers, so moving an area means moving those too.
 */
#include "PanelArtwork.h"

#include "ArtworkStyle.h"
#include "RasterTools.h"

#include <cmath>

namespace
{
    /** The sunk, framed areas of the plate. */
    const juce::Rectangle<float> inputArea (49.0f, 7.0f, 204.0f, 157.0f);
    // Shares its left edge and width with the input area and starts 11 pixels below it (7 + 157 =
    // 164, then 175). It ends at 175 + 144 = 319, level with the shifter and global areas.
    const juce::Rectangle<float> dryArea (49.0f, 175.0f, 204.0f, 144.0f);
    // The second area is the first moved right by 506 pixels, as are their titles (510 and 1016).
    const juce::Rectangle<float> shifterAreas[] = { { 262.0f, 7.0f, 496.0f, 312.0f }, { 768.0f, 7.0f, 496.0f, 312.0f } };
    const juce::Rectangle<float> globalArea (1274.0f, 7.0f, 253.0f, 312.0f);
    constexpr float areaCorner = 9.0f;

    // The order matters: background() pairs each centre with the turn of the same index.
    const juce::Point<float> screwCentres[] = { { 24.0f, 24.0f }, { 24.0f, 302.0f }, { 1550.0f, 24.0f }, { 1550.0f, 302.0f } };

    /** Brushed, dark red anodised aluminium, a little lighter towards the top. */
    Rgba plate (double x, double y)
    {
        // With x held at 0, a whole pixel row shares one value, which gives the fine horizontal
        // brushing.
        const auto row = RasterTools::latticeNoise (0, (int) y, 1);
        // Stretched sideways: one noise unit spans 90 pixels across but under 2 down, so the
        // variation reads as long streaks.
        const auto streak = RasterTools::valueNoise (x / 90.0, y * 0.6, 2);
        const auto grain = RasterTools::latticeNoise ((int) x, (int) y, 3);
        // Runs from 1.1 at the top edge to 0.9 at the bottom.
        const auto vertical = 1.1f - 0.2f * (float) (y / PanelArtwork::height);
        const auto horizontal = 1.0f - 0.04f * (float) std::abs (x / PanelArtwork::width - 0.45);
        // Each noise term is taken around 0.5, so a noise value of 0.5 leaves the brightness alone
        // and the factors only set how strong the texture is.
        const auto brightness = vertical * horizontal * (1.0f + 0.05f * (row - 0.5f) + 0.07f * (streak - 0.5f) + 0.03f * (grain - 0.5f));
        return { 0.35f * brightness, 0.075f * brightness, 0.068f * brightness, 1.0f };
    }

    // A bevel that makes the plate look raised: light lines at the top and left, dark ones at the
    // bottom and right. The fainter second lines are inset by one pixel so they do not cover the
    // outer ones.
    void paintPlateEdges (juce::Graphics& g)
    {
        const auto w = (float) PanelArtwork::width, h = (float) PanelArtwork::height;
        g.setColour (juce::Colours::white.withAlpha (0.14f));
        g.fillRect (0.0f, 0.0f, w, 1.0f);
        g.fillRect (0.0f, 0.0f, 1.0f, h);
        g.setColour (juce::Colours::white.withAlpha (0.06f));
        g.fillRect (1.0f, 1.0f, w - 2.0f, 1.0f);
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillRect (0.0f, h - 1.0f, w, 1.0f);
        g.fillRect (w - 1.0f, 0.0f, 1.0f, h);
        g.setColour (juce::Colours::black.withAlpha (0.2f));
        g.fillRect (1.0f, h - 2.0f, w - 2.0f, 1.0f);
    }

    /** A framed area sunk into the plate: darker, shaded from its upper edge, with a
        light lip where the plate's surface meets its lower edge. */
    void paintSunkArea (juce::Graphics& g, juce::Rectangle<float> area)
    {
        juce::Path shape;
        shape.addRoundedRectangle (area, areaCorner);

        // Drawn first and one pixel lower, so the dark fill and shadow cover its upper part and
        // mainly the lip below the bottom edge stays visible.
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.strokePath (shape, juce::PathStrokeType (1.0f), juce::AffineTransform::translation (0.0f, 1.0f));

        juce::ColourGradient fill (juce::Colours::black.withAlpha (0.26f), 0.0f, area.getY(),
                                   juce::Colours::black.withAlpha (0.16f), 0.0f, area.getBottom(), false);
        g.setGradientFill (fill);
        g.fillPath (shape);

        RasterTools::drawInnerShadow (g, shape, area.toNearestInt(), 3.0f, { 0.0f, 2.0f }, juce::Colours::black.withAlpha (0.75f));

        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.strokePath (shape, juce::PathStrokeType (1.0f));

        // A thin printed line inside the frame.
        juce::Path line;
        // The half-pixel inset puts the line's centre between pixel edges: 49 + 4.5 = 53.5, so a
        // stroke 1 wide fills exactly the column from 53 to 54 and stays sharp.
        line.addRoundedRectangle (area.reduced (4.5f), areaCorner - 3.0f);
        g.setColour (ArtworkStyle::captionColour().withAlpha (0.13f));
        g.strokePath (line, juce::PathStrokeType (1.0f));
    }

    /** A module's title on a small dark plate at the top of its frame. */
    void paintTitle (juce::Graphics& g, const juce::String& text, float centreX, float centreY, float capHeight, float plateHeight)
    {
        // This path is only measured, to fit the plate to the text. Its face, cap height and 0.14f
        // must match the drawCaption call below, or the plate no longer fits.
        const auto glyphs = ArtworkStyle::textPath (text, ArtworkStyle::Face::sansBold, capHeight, centreX, 0.0f, 0.14f);
        // The padding grows with the plate: a height of 21 adds 33.6 pixels, 16.8 on each side,
        // which clears the round ends.
        const auto plateWidth = std::round (glyphs.getBounds().getWidth() + plateHeight * 1.6f);
        const auto plateArea = juce::Rectangle<float> (plateWidth, plateHeight).withCentre ({ centreX, centreY });

        juce::Path plateShape;
        plateShape.addRoundedRectangle (plateArea, plateHeight * 0.5f);
        g.setColour (juce::Colours::white.withAlpha (0.1f));
        g.strokePath (plateShape, juce::PathStrokeType (1.0f), juce::AffineTransform::translation (0.0f, 1.0f));
        g.setColour (juce::Colour (0xff1a0606).withAlpha (0.85f));
        g.fillPath (plateShape);
        RasterTools::drawInnerShadow (g, plateShape, plateArea.toNearestInt(), 1.5f, { 0.0f, 1.0f }, juce::Colours::black.withAlpha (0.8f));

        // Half the cap height below the centre puts the capitals in the middle of the plate;
        // rounding keeps the baseline on a whole pixel. For centre 23 and cap height 11, 28.5
        // becomes 29.
        ArtworkStyle::drawCaption (g, text, ArtworkStyle::Face::sansBold, capHeight, centreX,
                                   std::round (centreY + capHeight * 0.5f), 0.14f, 10000.0f, ArtworkStyle::captionColour(), 0.0f);
    }

    /** A dark window behind a level meter's lights. */
    void paintMeterWindow (juce::Graphics& g, juce::Rectangle<float> meter)
    {
        // The window reaches 4 pixels beyond the lights on each side, so a meter of 36 x 96 gets a
        // window of 44 x 104.
        const auto window = meter.expanded (4.0f);
        juce::Path shape;
        shape.addRoundedRectangle (window, 4.0f);
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.strokePath (shape, juce::PathStrokeType (1.0f), juce::AffineTransform::translation (0.0f, 1.0f));
        g.setColour (juce::Colour (0xff0a0505));
        g.fillPath (shape);
        RasterTools::drawInnerShadow (g, shape, window.toNearestInt(), 2.0f, { 0.0f, 1.5f }, juce::Colours::black);

        const auto baseline = meter.getBottom() + 12.0f;
        ArtworkStyle::drawCaption (g, "L", ArtworkStyle::Face::condensedBold, 6.0f, meter.getX() + 8.0f, baseline);
        ArtworkStyle::drawCaption (g, "R", ArtworkStyle::Face::condensedBold, 6.0f, meter.getX() + 26.0f, baseline);
    }

    /** A cross-head screw, countersunk in the plate, turned by a random-looking angle. */
    void paintScrew (juce::Graphics& g, juce::Point<float> centre, float turn)
    {
        const auto radius = 8.5f;
        auto circle = [centre] (float r) { return juce::Rectangle<float> (r * 2.0f, r * 2.0f).withCentre (centre); };

        // The countersink's shadow and rim.
        juce::Path sink;
        sink.addEllipse (circle (radius + 1.5f));
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.fillPath (sink);
        g.setColour (juce::Colours::white.withAlpha (0.15f));
        g.drawEllipse (circle (radius + 1.5f).translated (0.0f, 0.7f), 0.8f);

        // The diameter of 17 plus 2 gives a 19 pixel square, which leaves a pixel of margin for
        // the head's smoothed edge.
        const auto size = (int) std::ceil (radius * 2.0f) + 2;
        const auto origin = centre - juce::Point<float> ((float) size * 0.5f, (float) size * 0.5f);

        // Brushed steel head: conical highlights from the turning marks.
        auto head = RasterTools::shade (size, size, 4, [&] (double x, double y)
        {
            const auto dx = x - size * 0.5, dy = y - size * 0.5;
            const auto r = std::sqrt (dx * dx + dy * dy);

            if (r > radius)
                return Rgba {};

            const auto phi = std::atan2 (dy, dx);
            // Doubling the angle repeats the pattern every half turn, giving two opposite
            // highlights; the third power below narrows them.
            const auto conic = 0.5 + 0.5 * std::cos (2.0 * (phi + 0.9));
            // Darkens towards the lower rim: the factor is 1 at the top of the head and falls to
            // about 0.65 at the bottom. The tiny addend keeps the centre, where r is 0, from
            // dividing by zero.
            const auto dome = 1.0 - 0.35 * (r / radius) * (r / radius) * (0.5 + 0.5 * dy / (r + 1.0e-9));
            const auto v = (float) juce::jlimit (0.0, 1.0, (0.42 + 0.3 * std::pow (conic, 3.0)) * dome);
            return Rgba { v * 0.97f, v * 0.97f, v, 1.0f };
        });
        g.setOpacity (1.0f); // images are drawn at the opacity of the current colour
        g.drawImageAt (head, juce::roundToInt (origin.x), juce::roundToInt (origin.y));

        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawEllipse (circle (radius - 0.3f), 0.8f);

        // The cross recess: dark slots with a lit lower edge.
        juce::Path cross;
        cross.addRoundedRectangle (-5.5f, -1.1f, 11.0f, 2.2f, 0.6f);
        cross.addRoundedRectangle (-1.1f, -5.5f, 2.2f, 11.0f, 0.6f);
        // The cross is built around the origin, so it must be rotated before it is moved to the
        // screw. Only the cross turns; the head's highlights stay fixed, as the light does.
        const auto placed = juce::AffineTransform::rotation (turn).translated (centre);
        g.setColour (juce::Colours::white.withAlpha (0.45f));
        // The shift is added after the rotation, so the lit edge lies below the slots whatever the
        // turn.
        g.fillPath (cross, placed.translated (0.0f, 0.8f));
        g.setColour (juce::Colour (0xff151515));
        g.fillPath (cross, placed);
    }
}

// Fits the logo into the area without distorting it, by the smaller of the two scales, and centres
// it. In 235 x 72 the height decides: 72 / 109 is about 0.661, against 0.662 for the width.
void PanelArtwork::paintProductLogo (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    // Designed on a 355 x 109 canvas.
    const auto scale = juce::jmin (area.getWidth() / 355.0f, area.getHeight() / 109.0f);
    const auto placed = juce::AffineTransform::scale (scale)
                            .translated (area.getCentreX() - 355.0f * scale * 0.5f, area.getCentreY() - 109.0f * scale * 0.5f);

    const auto name = ArtworkStyle::textPath ("KESTRUNE", ArtworkStyle::Face::sansBold, 38.0f, 177.5f, 50.0f, 0.13f, 335.0f);

    juce::Path waves;
    const auto left = 22.0f, right = 333.0f, middle = 80.0f, amplitude = 12.0f;

    for (int wave = 0; wave < 2; ++wave)
    {
        juce::Path line;
        // The second wave mirrors the first about the middle line, so the two cross wherever the
        // sine is zero.
        const auto sign = wave == 0 ? 1.0f : -1.0f;

        for (int i = 0; i <= 200; ++i)
        {
            const auto x = left + (right - left) * (float) i / 200.0f;
            // Two and a half cycles run from phase 0 to 5 pi, so both waves begin and end on the
            // middle line.
            const auto phase = juce::MathConstants<float>::twoPi * 2.5f * (x - left) / (right - left);
            const auto y = middle - sign * amplitude * std::sin (phase);

            if (i == 0)
                line.startNewSubPath (x, y);
            else
                line.lineTo (x, y);
        }

        // Strokes are turned into outlines so that both waves, with their different widths, can
        // share one path and one gradient fill.
        juce::Path stroked;
        juce::PathStrokeType (wave == 0 ? 3.2f : 2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (stroked, line);
        waves.addPath (stroked);
    }

    g.setColour (colour);
    g.fillPath (name, placed);

    // The waves fade out towards their ends.
    juce::ColourGradient fade (colour.withAlpha (0.0f), left, 0.0f, colour.withAlpha (0.0f), right, 0.0f, false);
    // Full colour holds from 18 to 82 percent of the span, about x = 78 to x = 277 on the design
    // canvas.
    fade.addColour (0.18, colour);
    fade.addColour (0.82, colour);
    // The transform given to fillPath moves the path but not the gradient, so the gradient's end
    // points have to be moved by hand.
    fade.point1 = fade.point1.transformedBy (placed);
    fade.point2 = fade.point2.transformedBy (placed);
    g.setGradientFill (fade);
    g.fillPath (waves, placed);
}

juce::Image PanelArtwork::productLogo()
{
    auto image = RasterTools::makeImage (355, 109);
    juce::Graphics g (image);
    paintProductLogo (g, { 0.0f, 0.0f, 355.0f, 109.0f }, ArtworkStyle::logoColour());
    return image;
}

juce::Image PanelArtwork::makerLogo()
{
    auto image = RasterTools::makeImage (192, 50);
    juce::Graphics g (image);
    g.setColour (ArtworkStyle::logoColour());

    // The mark: a rounded hexagon with a V cut through it.
    juce::Path mark;
    const juce::Point<float> centre (24.0f, 25.0f);

    for (int i = 0; i < 6; ++i)
    {
        // Steps of 60 degrees clockwise from 12 o'clock; as y runs downwards, the cosine is
        // subtracted. The first corner is (24, 5), so the hexagon stands on a point.
        const auto angle = juce::MathConstants<float>::pi / 3.0f * (float) i;
        const juce::Point<float> corner (centre.x + 20.0f * std::sin (angle), centre.y - 20.0f * std::cos (angle));

        if (i == 0)
            mark.startNewSubPath (corner);
        else
            mark.lineTo (corner);
    }

    mark.closeSubPath();
    // Rounded before the V is added, so the V keeps its sharp corners.
    mark = mark.createPathWithRoundedCorners (4.0f);
    juce::Path vee;
    vee.startNewSubPath (13.0f, 15.0f);
    vee.lineTo (18.5f, 15.0f);
    vee.lineTo (24.0f, 29.0f);
    vee.lineTo (29.5f, 15.0f);
    vee.lineTo (35.0f, 15.0f);
    vee.lineTo (26.5f, 36.0f);
    vee.lineTo (21.5f, 36.0f);
    vee.closeSubPath();
    mark.addPath (vee);
    // With the even-odd rule, the V lying inside the hexagon is enclosed twice and becomes a
    // transparent hole.
    mark.setUsingNonZeroWinding (false);
    g.fillPath (mark);

    ArtworkStyle::drawCaption (g, "VELMAR", ArtworkStyle::Face::sansBold, 17.0f, 117.0f, 27.0f, 0.12f, 138.0f,
                               ArtworkStyle::logoColour(), 0.0f);
    ArtworkStyle::drawCaption (g, "ENGINEERING", ArtworkStyle::Face::sans, 7.0f, 117.0f, 40.0f, 0.42f, 138.0f,
                               ArtworkStyle::logoColour(), 0.0f);
    return image;
}

juce::Image PanelArtwork::background()
{
    auto image = RasterTools::shade (width, height, 1, plate);
    juce::Graphics g (image);
    paintPlateEdges (g);

    paintSunkArea (g, inputArea);
    paintSunkArea (g, dryArea);
    paintSunkArea (g, shifterAreas[0]);
    paintSunkArea (g, shifterAreas[1]);
    paintSunkArea (g, globalArea);

    // The titles sit on the centre lines of their areas: 262 + 496 / 2 = 510, 768 + 248 = 1016,
    // and 49 + 204 / 2 = 151.
    paintTitle (g, "1 / L", 510.0f, 23.0f, 11.0f, 21.0f);
    paintTitle (g, "2 / R", 1016.0f, 23.0f, 11.0f, 21.0f);
    paintTitle (g, "DRY", 151.0f, 186.0f, 8.0f, 15.0f);

    paintMeterWindow (g, { 186.0f, 36.0f, 36.0f, 96.0f });
    paintMeterWindow (g, { 1432.0f, 36.0f, 36.0f, 96.0f });

    // Centred across the global area: 1283 + 235 / 2 and 1274 + 253 / 2 both give 1400.5. The
    // alpha lets a little of the metal show through.
    paintProductLogo (g, { 1283.0f, 150.0f, 235.0f, 72.0f }, ArtworkStyle::logoColour().withAlpha (0.92f));

    // Radians, one for each entry of screwCentres; the differing values keep the screws from
    // looking copied. A new screw needs an entry in both arrays and a higher loop limit.
    const float turns[] = { 0.3f, 1.1f, 0.7f, 0.15f };

    for (int i = 0; i < 4; ++i)
        paintScrew (g, screwCentres[i], turns[i]);

    return image;
}
