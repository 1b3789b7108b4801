/*
 * Builds each tool-bar icon as a vector path in a 30 x 30 box and fills them in white, one below
 * the other. icon() selects a shape by index from the small builders above it, and strip() moves
 * each shape down to its own cell. Holes are made through the fill rule: a path set to even-odd is
 * empty where two of its parts overlap and solid again where three do. The rule is stored in the
 * path, so strip() needs no special cases.
 */
#include "IconArtwork.h"

#include "ArtworkStyle.h"
#include "RasterTools.h"

#include <cmath>

namespace
{
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    // Turns a line into the outline of its stroke, so that it can be joined with solid shapes and
    // filled in one go.
    juce::Path stroked (const juce::Path& path, float width, bool roundEnds = true)
    {
        juce::Path result;
        juce::PathStrokeType (width, juce::PathStrokeType::curved,
                              roundEnds ? juce::PathStrokeType::rounded : juce::PathStrokeType::butt)
            .createStrokedPath (result, path);
        return result;
    }

    // Angles run clockwise from the top, and tooth i is centred on i * step. With 8 teeth the step
    // is 45 degrees, so a tip spans 6.3 degrees to either side. The fifth corner leads straight to
    // the next tooth's first one, and closeSubPath joins the last tooth to the first.
    juce::Path gear (juce::Point<float> centre, float outer, float inner, float hole, int teeth)
    {
        juce::Path p;
        const auto step = twoPi / (float) teeth;

        for (int i = 0; i < teeth; ++i)
        {
            const auto a = (float) i * step;
            const float corners[][2] = {
                { a - step * 0.5f, inner }, { a - step * 0.22f, inner }, { a - step * 0.14f, outer },
                { a + step * 0.14f, outer }, { a + step * 0.22f, inner },
            };

            for (const auto& corner : corners)
            {
                const juce::Point<float> point (centre.x + corner[1] * std::sin (corner[0]), centre.y - corner[1] * std::cos (corner[0]));

                // Only the very first corner opens the outline; a new sub-path for each tooth
                // would break the gear into separate pieces.
                if (i == 0 && &corner == &corners[0])
                    p.startNewSubPath (point);
                else
                    p.lineTo (point);
            }
        }

        p.closeSubPath();
        p.addEllipse (centre.x - hole, centre.y - hole, hole * 2.0f, hole * 2.0f);
        // Even-odd filling turns the ellipse into a hole.
        p.setUsingNonZeroWinding (false);
        return p;
    }

    // Centres the text by its cap height and rounds the baseline to a whole pixel. Height 17
    // around y = 15 gives 23.5, rounded to 24.
    juce::Path text (const juce::String& s, float capHeight, float centreX, float centreY)
    {
        return ArtworkStyle::textPath (s, ArtworkStyle::Face::sansBold, capHeight, centreX,
                                       std::round (centreY + capHeight * 0.5f), 0.0f);
    }

    // The two triangles mirror each other about x = 15.
    juce::Path triangle (bool pointsRight)
    {
        juce::Path p;
        if (pointsRight)
            p.addTriangle (10.0f, 6.5f, 10.0f, 23.5f, 22.5f, 15.0f);
        else
            p.addTriangle (20.0f, 6.5f, 20.0f, 23.5f, 7.5f, 15.0f);
        return p;
    }

    juce::Path arrow (float fromX, float toX, float y, float shaft, float head)
    {
        const auto direction = toX > fromX ? 1.0f : -1.0f;
        juce::Path line;
        line.startNewSubPath (fromX, y);
        // The shaft ends 0.9 of a head before the tip and the head starts at 1.2, so they overlap
        // and leave no gap. From 4 to 26 with head 5, the shaft ends at 21.5 and the head begins
        // at 20.
        line.lineTo (toX - direction * head * 0.9f, y);
        auto p = stroked (line, shaft, false);
        p.addTriangle (toX, y, toX - direction * head * 1.2f, y - head, toX - direction * head * 1.2f, y + head);
        return p;
    }

    juce::Path floppy()
    {
        juce::Path body;
        body.startNewSubPath (5.0f, 5.0f);
        body.lineTo (21.0f, 5.0f);
        body.lineTo (25.0f, 9.0f);
        body.lineTo (25.0f, 25.0f);
        body.lineTo (5.0f, 25.0f);
        body.closeSubPath();
        // Rounding comes before the inner shapes are added, so that it affects the body's corners
        // alone.
        body = body.createPathWithRoundedCorners (1.5f);
        body.addRoundedRectangle (9.0f, 7.5f, 11.0f, 6.0f, 0.8f);   // shutter window
        body.addRoundedRectangle (8.5f, 16.5f, 13.0f, 6.5f, 0.8f);  // label
        body.setUsingNonZeroWinding (false);
        // Lies wholly inside the window, so it is the third layer there and is filled again under
        // the even-odd rule.
        body.addRectangle (15.5f, 8.5f, 2.5f, 4.0f);                // the disk seen through the shutter
        return body;
    }

    juce::Path pageWithPlus()
    {
        juce::Path outline;
        outline.startNewSubPath (8.0f, 5.5f);
        outline.lineTo (17.5f, 5.5f);
        outline.lineTo (22.5f, 10.5f);
        outline.lineTo (22.5f, 24.5f);
        outline.lineTo (8.0f, 24.5f);
        outline.closeSubPath();
        // Keeps non-zero filling, because the strokes overlap and even-odd would leave holes where
        // they cross.
        auto p = stroked (outline, 1.8f);
        juce::Path fold;
        fold.startNewSubPath (17.0f, 6.0f);
        fold.lineTo (17.0f, 11.0f);
        fold.lineTo (22.0f, 11.0f);
        p.addPath (stroked (fold, 1.6f));
        juce::Path plus;
        plus.startNewSubPath (15.25f, 13.5f);
        plus.lineTo (15.25f, 21.5f);
        plus.startNewSubPath (11.25f, 17.5f);
        plus.lineTo (19.25f, 17.5f);
        p.addPath (stroked (plus, 2.2f, false));
        return p;
    }

    juce::Path bin()
    {
        juce::Path p;
        p.addRoundedRectangle (7.0f, 8.0f, 16.0f, 2.2f, 0.8f);     // lid
        p.addRoundedRectangle (12.5f, 5.5f, 5.0f, 2.5f, 1.0f);     // handle
        juce::Path body;
        body.startNewSubPath (8.5f, 11.5f);
        body.lineTo (21.5f, 11.5f);
        body.lineTo (20.3f, 24.5f);
        body.lineTo (9.7f, 24.5f);
        body.closeSubPath();
        body = body.createPathWithRoundedCorners (1.2f);
        p.addPath (body);
        p.setUsingNonZeroWinding (false);

        // The slots lie inside the body, so even-odd filling cuts them out as three vertical gaps.
        for (float x : { 12.0f, 15.0f, 18.0f })
            p.addRoundedRectangle (x - 0.6f, 14.0f, 1.2f, 8.0f, 0.6f);

        return p;
    }

    // The digits stand at x = 6 and 24.5, with the arrow between them from 10.5 to 20.
    juce::Path copyModules (const char* from, const char* to)
    {
        auto p = text (from, 12.0f, 6.0f, 15.0f);
        p.addPath (arrow (10.5f, 20.0f, 15.0f, 2.0f, 3.0f));
        p.addPath (text (to, 12.0f, 24.5f, 15.0f));
        return p;
    }

    juce::Path menuLines()
    {
        juce::Path p;
        for (float y : { 7.5f, 13.5f, 19.5f })
            p.addRoundedRectangle (5.0f, y, 20.0f, 3.0f, 1.5f);
        return p;
    }

    juce::Path gearWithWrench()
    {
        // Even-odd filling throughout, so the parts must not overlap.
        auto p = gear ({ 11.0f, 11.0f }, 7.5f, 5.6f, 2.3f, 8);
        // The handle keeps clear of both neighbours: it starts about 8.2 from the gear's centre,
        // beyond the teeth at 7.5, and ends about 4.1 from the ring's centre, whose radius is 3.5.
        juce::Path handle;
        handle.startNewSubPath (16.8f, 16.8f);
        handle.lineTo (19.6f, 19.6f);
        p.addPath (stroked (handle, 3.0f, false));
        p.addEllipse (19.0f, 19.0f, 7.0f, 7.0f);
        p.addEllipse (21.2f, 21.2f, 2.6f, 2.6f);
        p.setUsingNonZeroWinding (false);
        return p;
    }
}

// The index is the icon's position in the strip, so reordering the cases moves the pictures. A new
// icon needs both a case here and a higher numIcons. An unknown index gives an empty path.
juce::Path IconArtwork::icon (int index)
{
    switch (index)
    {
        case 0:  return gear ({ 15.0f, 15.0f }, 10.5f, 7.8f, 3.4f, 8);
        case 1:  return text ("?", 20.0f, 15.0f, 15.0f);
        case 2:  return gearWithWrench();
        case 3:  return triangle (false);
        case 4:  return triangle (true);
        case 5:  return floppy();
        case 6:  return pageWithPlus();
        case 7:  return bin();
        case 8:  return copyModules ("1", "2");
        case 9:  return copyModules ("2", "1");
        case 10: return text ("A", 17.0f, 15.0f, 15.0f);
        case 11: return text ("B", 17.0f, 15.0f, 15.0f);
        case 12: return arrow (4.0f, 26.0f, 15.0f, 3.0f, 5.0f);
        case 13: return arrow (26.0f, 4.0f, 15.0f, 3.0f, 5.0f);
        case 14: return menuLines();
        default: return {};
    }
}

juce::Image IconArtwork::strip()
{
    auto image = RasterTools::makeImage (iconSize, iconSize * numIcons);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);

    // The translation moves the shape into cell i, so icon 3 starts at y = 90.
    for (int i = 0; i < numIcons; ++i)
        g.fillPath (icon (i), juce::AffineTransform::translation (0.0f, (float) (i * iconSize)));

    return image;
}
