/*
 * Renders the knobs, their shadows and the rings around them. The knob body is computed pixel by
 * pixel: knobBody picks a surface normal from the distance to the centre, and plastic turns that
 * normal into a brightness. The pointer is then drawn over the body as a vector shape. strip()
 * repeats this for each frame's angle, and ring() uses the same angle functions from KnobGeometry,
 * so the pointer and the scale marks agree.
 */
#include "KnobArtwork.h"

#include "ArtworkStyle.h"
#include "RasterTools.h"

#include <cmath>

namespace
{
    struct Vector3
    {
        double x, y, z;

        // The vector must not be zero, since its length is the divisor.
        Vector3 normalised() const
        {
            const auto length = std::sqrt (x * x + y * y + z * z);
            return { x / length, y / length, z / length };
        }

        double dot (const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
    };

    // Image axes with y downwards and z towards the viewer, so this light comes from the upper
    // left and the front.
    const Vector3 lightDirection = Vector3 { -0.45, -0.7, 0.85 }.normalised();
    // Halfway between the light and the viewer, who looks along z; hence the 1.0 added to z. It
    // must stay below lightDirection, because these constants are initialised in the order they
    // are written.
    const Vector3 halfVector = Vector3 { lightDirection.x, lightDirection.y, lightDirection.z + 1.0 }.normalised();

    double radians (double degrees) { return degrees * KnobGeometry::pi / 180.0; }

    /** Black plastic lit from the upper left: a dim diffuse part, a tight highlight,
        and a broad sheen from the light above. */
    double plastic (const Vector3& n, double albedo, double highlight)
    {
        // Without direct light 0.45 of the albedo remains, and facing the light gives 1.35 of it:
        // 0.045 to 0.135 for an albedo of 0.10.
        const auto diffuse = albedo * (0.45 + 0.9 * std::max (0.0, n.dot (lightDirection)));
        // Clamping at zero matters here: an even power would make a surface that faces away
        // bright. The exponent 36 keeps this highlight small, while 4 spreads the sheen.
        const auto specular = highlight * std::pow (std::max (0.0, n.dot (halfVector)), 36.0);
        const auto sheen = 0.05 * std::pow (std::max (0.0, n.dot (halfVector)), 4.0);
        // Adds a little light to surfaces that lean towards the top of the image, where y is
        // negative.
        const auto sky = 0.035 * RasterTools::smoothStep (0.0f, 0.8f, (float) -n.y);
        return diffuse + specular + sheen + sky;
    }

    /** Surface normal from a tilt away from the centre (radial) and a tilt around it
        (tangential), both in radians. */
    Vector3 tiltedNormal (double ux, double uy, double radialTilt, double tangentialTilt)
    {
        // The tangent is the radial direction turned by a quarter. With both tilts at zero the
        // normal points straight at the viewer; a positive radial tilt leans it outwards.
        const auto tx = -uy;
        const auto ty = ux;
        const auto sr = std::sin (radialTilt);
        const auto st = std::sin (tangentialTilt);
        return Vector3 { ux * sr + tx * st, uy * sr + ty * st, std::cos (radialTilt) * std::cos (tangentialTilt) }.normalised();
    }

    /** The knob body (without the pointer) at a point, in frame pixels. */
    Rgba knobBody (const KnobGeometry::KnobSize& size, double pointerAngle, int flutes, double x, double y)
    {
        const auto c = size.knobSize * 0.5;
        const auto dx = x - c;
        const auto dy = y - c;
        const auto r = std::sqrt (dx * dx + dy * dy);
        // Distances are taken as a fraction of the body's radius, so the same bands fit both knob
        // sizes.
        const auto rn = r / size.bodyRadius;

        if (rn > 1.0)
            return {};

        // The exact centre has no direction, so straight up stands in and the division by zero is
        // avoided.
        const auto ux = r > 1.0e-9 ? dx / r : 0.0;
        const auto uy = r > 1.0e-9 ? dy / r : -1.0;
        // Zero at the top and growing clockwise, the same sense as the pointer's angle, so the two
        // can be subtracted for the flutes.
        const auto phi = std::atan2 (dx, -dy);
        double value = 0.0;

        // The bands run outwards from the cap to the rim. The cap reaches a tilt of 5 degrees at
        // 0.55, which is where its edge begins, so no seam shows; the edge then steepens to 75
        // degrees at 0.64.
        constexpr double capEdge = 0.64, capBevel = 0.55, grooveEnd = 0.69, rimStart = 0.9;

        if (rn < capBevel)
        {
            // Flat, faintly domed cap with concentric machining: its highlights stay put
            // while the knob turns, as on a real brushed cap.
            const auto n = tiltedNormal (ux, uy, radians (5.0 * rn / capBevel), 0.0);
            // Brushing runs along the circles, so it shines where the tangent is square to the
            // half vector. That gives two opposite streaks, and they do not depend on
            // pointerAngle.
            const auto tangentDotHalf = -uy * halfVector.x + ux * halfVector.y;
            const auto brushed = std::pow (std::sqrt (std::max (0.0, 1.0 - tangentDotHalf * tangentDotHalf)), 40.0);
            // Only the radius varies in the noise, which makes rings instead of speckles.
            const auto rings = 0.006 * RasterTools::valueNoise (rn * 90.0, 0.5, 11);
            value = plastic (n, 0.10, 0.1) + 0.075 * brushed + rings;
        }
        else if (rn < capEdge)
        {
            // The cap's rounded edge.
            const auto t = (rn - capBevel) / (capEdge - capBevel);
            value = plastic (tiltedNormal (ux, uy, radians (5.0 + 70.0 * t * t), 0.0), 0.10, 0.5);
        }
        else if (rn < grooveEnd)
        {
            // Shadowed groove between the cap and the skirt.
            const auto t = (rn - capEdge) / (grooveEnd - capEdge);
            // The groove leans inwards by 40 degrees at the cap and outwards by 20 at the skirt,
            // passing -10 halfway.
            value = 0.35 * plastic (tiltedNormal (ux, uy, radians (-40.0 + 60.0 * t), 0.0), 0.08, 0.2);
        }
        else
        {
            // Fluted skirt that turns with the pointer, with a rounded rim.
            const auto radialTilt = rn < rimStart ? radians (16.0)
                                                  : radians (16.0 + 64.0 * std::pow ((rn - rimStart) / (1.0 - rimStart), 1.6));
            // The flutes fade in between 0.69 and 0.75, so they do not start abruptly at the
            // groove.
            const auto fluteWeight = RasterTools::smoothStep (0.69f, 0.75f, (float) rn);
            // The flute count must be a whole number, or the wave would not meet itself where phi
            // jumps from pi to -pi. With 36 flutes one wave spans 10 degrees.
            const auto tangentialTilt = radians (26.0) * fluteWeight * std::sin (flutes * (phi - pointerAngle));
            const auto occlusion = 0.55 + 0.45 * RasterTools::smoothStep (0.69f, 0.73f, (float) rn);
            value = occlusion * plastic (tiltedNormal (ux, uy, radialTilt, tangentialTilt), 0.085, 0.34);
        }

        // The light terms can add up to more than 1, so the sum is limited before it is tinted
        // slightly towards blue.
        const auto v = (float) juce::jlimit (0.0, 1.0, value);
        return { v * 0.98f, v, v * 1.03f, 1.0f };
    }

    void drawPointer (juce::Graphics& g, const KnobGeometry::KnobSize& size, double angle)
    {
        const auto c = (float) (size.knobSize * 0.5);
        const auto inner = (float) (size.pointerInner * size.bodyRadius);
        const auto outer = (float) (size.pointerOuter * size.bodyRadius);
        const auto width = size.knobSize > 80 ? 3.4f : 2.6f;

        juce::Path pointer;
        // Built upright around the origin, from -outer to -inner, then turned and moved to the
        // knob's centre. The rotation has to come first, or the pointer would swing around the
        // image's corner.
        pointer.addRoundedRectangle (-width * 0.5f, -outer, width, outer - inner, width * 0.5f);
        const auto placed = juce::AffineTransform::rotation ((float) angle).translated (c, c);

        // A dark edge sinks the inlay into the plastic; the inlay itself is lit from above.
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        g.strokePath (pointer, juce::PathStrokeType (1.2f), placed);

        juce::ColourGradient inlay (juce::Colour (0xfff7f6f0), 0.0f, -outer, juce::Colour (0xffc9c8c0), 0.0f, -inner, false);
        // The transform given to fillPath moves the path but not the gradient, so its end points
        // are moved by hand to keep the bright end at the tip.
        inlay.point1 = inlay.point1.transformedBy (placed);
        inlay.point2 = inlay.point2.transformedBy (placed);
        g.setGradientFill (inlay);
        g.fillPath (pointer, placed);
    }
}

juce::Image KnobArtwork::frame (const KnobGeometry::KnobSize& size, double pointerAngle)
{
    // The larger knob gets more flutes, to suit its longer rim.
    const auto flutes = size.knobSize > 80 ? 36 : 28;
    auto image = RasterTools::shade (size.knobSize, size.knobSize, 4, [&] (double x, double y)
                                     { return knobBody (size, pointerAngle, flutes, x, y); });

    juce::Graphics g (image);
    drawPointer (g, size, pointerAngle);
    return image;
}

// Frame i starts at y = i * knobSize, which is how Gallery's knobFrame cuts the strip up again.
// Each frame is shaded anew because the flutes turn while the light stays.
juce::Image KnobArtwork::strip (const KnobGeometry::KnobSize& size)
{
    auto image = RasterTools::makeImage (size.knobSize, size.knobSize * KnobGeometry::numFrames);
    juce::Graphics g (image);

    for (int i = 0; i < KnobGeometry::numFrames; ++i)
        g.drawImageAt (frame (size, KnobGeometry::angleForFrame (i)), 0, i * size.knobSize);

    return image;
}

juce::Image KnobArtwork::shadow (const KnobGeometry::KnobSize& size)
{
    // A soft disc a little below and right of the knob, so that it shows past the
    // knob's lower right edge; it fades out well inside the image's borders.
    const auto scale = size.knobSize / 96.0;
    // The centre is measured from the knob frame's corner, not from the middle of the larger
    // shadow image, so both images are drawn at the same position. For a 96 pixel knob it is (52,
    // 54).
    const auto cx = size.knobSize * 0.5 + 4.0 * scale;
    const auto cy = size.knobSize * 0.5 + 6.0 * scale;
    const auto radius = size.bodyRadius - 1.0 * scale;
    const auto softness = 9.0 * scale;
    const auto extent = (double) size.shadowSize;

    return RasterTools::shade (size.shadowSize, size.shadowSize, 2, [=] (double x, double y)
    {
        const auto distance = std::hypot (x - cx, y - cy);
        // t runs from 0 at radius - softness to 1 at radius + softness, and the cosine makes both
        // ends smooth. At the radius itself t is 0.5, which gives half strength, an opacity of
        // 0.39.
        const auto t = (distance - (radius - softness)) / (2.0 * softness);
        const auto disc = t <= 0.0 ? 1.0 : t >= 1.0 ? 0.0 : 0.5 + 0.5 * std::cos (t * KnobGeometry::pi);
        // Brings the shadow to zero over the last 3 scaled pixels, so that no hard edge shows at
        // the image's border.
        const auto border = std::min ({ x, y, extent - x, extent - y }) / (3.0 * scale);
        const auto fade = juce::jlimit (0.0, 1.0, border);
        return Rgba { 0.0f, 0.0f, 0.0f, (float) (0.78 * disc * fade) };
    });
}

juce::Image KnobArtwork::ring (const KnobGeometry::Ring& ring)
{
    const auto size = ring.largeKnob ? KnobGeometry::large() : KnobGeometry::small();
    const auto isLarge = ring.largeKnob;
    const auto c = (float) size.centre();
    const auto arcRadius = (float) size.arcRadius;
    const auto tick = (float) size.tickLength;
    const auto colour = ArtworkStyle::ringColour();
    const auto labelCap = isLarge ? 9.0f : 7.0f;

    auto image = RasterTools::makeImage (size.ringSize, size.ringSize);
    juce::Graphics g (image);

    // Turns an angle, clockwise from the top, and a radius into a point in the image, as y grows
    // downwards.
    auto pointAt = [&] (double angle, float radius)
    {
        return juce::Point<float> (c + radius * (float) std::sin (angle), c - radius * (float) std::cos (angle));
    };

    // Everything is drawn into one path first so that one faint shadow can go under it.
    juce::Path arc;
    // Runs from the first frame's angle to the last one's, so the pointer at either end of its
    // travel meets the end of the arc.
    arc.addCentredArc (c, c, arcRadius, arcRadius, 0.0f,
                       (float) KnobGeometry::angleForFrame (0),
                       (float) KnobGeometry::angleForFrame (KnobGeometry::numFrames - 1), true);
    juce::Path scale;
    juce::PathStrokeType (isLarge ? 1.3f : 1.1f).createStrokedPath (scale, arc);

    for (const auto& mark : ring.marks)
    {
        const auto angle = KnobGeometry::angleForProportion (mark.proportion);
        const auto length = mark.major ? tick : tick * 0.5f;
        const auto width = mark.major ? (isLarge ? 1.8f : 1.5f) : (isLarge ? 1.1f : 1.0f);
        juce::Path line;
        // The tick starts half a pixel inside the arc's line, so that the two join without a gap.
        line.startNewSubPath (pointAt (angle, arcRadius - 0.5f));
        line.lineTo (pointAt (angle, arcRadius + length));
        juce::Path stroked;
        juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (stroked, line);
        scale.addPath (stroked);

        if (mark.label.empty())
            continue;

        const auto centre = pointAt (angle, (float) size.labelRadius);
        auto glyphs = ArtworkStyle::textPath (mark.label, ArtworkStyle::Face::condensedBold, labelCap,
                                              centre.x, std::round (centre.y + labelCap * 0.5f), 0.04f);
        // Keep the label inside the image.
        const auto bounds = glyphs.getBounds();
        // Zero is limited to the range of shifts that keep the label half a pixel inside, so a
        // label that fits does not move. One whose left edge is at -2 needs 2.5, rounded to 3 to
        // stay on whole pixels.
        const auto shiftX = juce::jlimit (0.5f - bounds.getX(), (float) size.ringSize - 0.5f - bounds.getRight(), 0.0f);
        glyphs.applyTransform (juce::AffineTransform::translation (std::round (shiftX), 0.0f));
        scale.addPath (glyphs);
    }

    if (! ring.unit.empty())
    {
        // The unit stands straight below the centre, one pixel closer than the marks' labels.
        const auto baseline = std::round (c + (float) size.labelRadius - 1.0f + labelCap * 0.5f);
        scale.addPath (ArtworkStyle::textPath (ring.unit, ArtworkStyle::Face::condensedBold, labelCap, c, baseline, 0.04f));
    }

    g.setColour (juce::Colours::black.withAlpha (0.4f));
    // The shadow goes first, slightly lower, and the coloured scale covers most of it. Filling one
    // joined path keeps overlapping parts from darkening the shadow twice.
    g.fillPath (scale, juce::AffineTransform::translation (0.0f, 0.8f));
    g.setColour (colour);
    g.fillPath (scale);
    return image;
}
