/*
 * Loads the images named by the catalogue from a folder and arranges them as captioned tiles on
 * one large sheet. Sheet holds the loaded images by file name, and the drawing helpers fetch from
 * it, so a picture is read from disk once however often it is used. panelPreview composes a whole
 * panel from these pieces, and build places it among the tiles. Tiles are positioned before
 * anything is painted, because the height of the result is known only after the last row has been
 * placed.
 */
#include "Gallery.h"

#include "ArtworkStyle.h"
#include "ImageCatalogue.h"
#include "KnobGeometry.h"
#include "RasterTools.h"

#include <map>

namespace
{
    class Sheet
    {
    public:
        // Takes just the file names from the catalogue and calls none of its draw functions, so
        // the sheet shows what is on disk. A file that is absent or cannot be decoded leaves an
        // invalid image under its name.
        explicit Sheet (const juce::File& folder)
        {
            for (const auto& entry : ImageCatalogue::entries())
                images[entry.fileName] = juce::ImageFileFormat::loadFrom (folder.getChildFile (entry.fileName));
        }

        // Returns an invalid image for an unknown name. A juce::Image is a handle to shared
        // pixels, so the returned copy is cheap, but drawing into it would change the stored
        // picture as well.
        juce::Image get (const juce::String& name) const
        {
            const auto found = images.find (name);
            return found != images.end() ? found->second : juce::Image();
        }

        std::map<juce::String, juce::Image> images;
    };

    // Frames are square and stacked downwards, so the strip's width gives the frame's height too.
    // In a strip 64 pixels wide, frame 39 starts at y = 2496. The result refers to the strip's
    // pixels instead of copying them.
    juce::Image knobFrame (const juce::Image& strip, int frame)
    {
        const auto size = strip.getWidth();
        return strip.getClippedImage ({ 0, frame * size, size, size });
    }

    /** A knob in its container: ring, shadow at the knob's corner, the knob's frame. */
    void drawKnob (juce::Graphics& g, const Sheet& sheet, const juce::String& ringName, bool large, int frame, int x, int y)
    {
        const auto ring = sheet.get (ringName);
        const auto strip = sheet.get (large ? "knob96.png" : "newknob64.png");
        const auto shadow = sheet.get (large ? "shadow96.png" : "shadow64.png");
        // Centres the knob in its ring: a ring of 144 and a strip of 96 give 72 - 48 = 24.
        const auto offset = ring.getWidth() / 2 - strip.getWidth() / 2;
        g.drawImageAt (ring, x, y);
        // The shadow shares the knob's top left corner and is not centred by its own size, because
        // KnobArtwork::shadow places its disc relative to the knob frame. It must come before the
        // knob, which covers its middle.
        g.drawImageAt (shadow, x + offset, y + offset);
        g.drawImageAt (knobFrame (strip, frame), x + offset, y + offset);
    }

    /** A switch with its caption below it, as the switch container lays them out. */
    void drawSwitchBelow (juce::Graphics& g, const Sheet& sheet, const juce::String& captionName, int frame, int x, int y)
    {
        const auto strip = sheet.get ("rect_togglebutton.png");
        const auto caption = sheet.get (captionName);
        const auto bw = strip.getWidth() / 3, bh = strip.getHeight();
        // The wider of key and caption sets the width, and both are centred on x + (w + 1) / 2.
        // With a 44 pixel key and a 31 pixel caption the key stays at x and the caption starts at
        // x + 7.
        const auto w = juce::jmax (bw, caption.getWidth());
        g.drawImageAt (strip.getClippedImage ({ frame * bw, 0, bw, bh }), x + (w + 1) / 2 - bw / 2, y);
        // The two halves of the caption's height cancel for an even height and leave one pixel for
        // an odd one, so an odd caption sits one pixel lower.
        g.drawImageAt (caption, x + (w + 1) / 2 - caption.getWidth() / 2, y + bh + (caption.getHeight() + 1) / 2 - caption.getHeight() / 2);
    }

    // Places the image's middle at (cx, cy). A 68 x 18 caption at (84, 36) gets its corner at (50,
    // 27).
    void drawCentred (juce::Graphics& g, const juce::Image& image, int cx, int cy)
    {
        g.drawImageAt (image, cx - image.getWidth() / 2, cy - image.getHeight() / 2);
    }

    /** The meter as the editor draws it: lights lit from the bottom for a level in dB. */
    void drawMeter (juce::Graphics& g, const Sheet& sheet, float left, float right, int x, int y)
    {
        const auto image = sheet.get ("levelmeter.png");
        // Each light is drawn 16 pixels high and wide, whatever its size in the image; drawImage
        // scales it.
        const auto s = 96 / 6, hw = image.getWidth() / 2, rh = image.getHeight() / 6;
        g.setColour (juce::Colours::black);

        for (int column = 0; column < 2; ++column)
        {
            const auto level = column == 0 ? left : right;
            // Five lights cover -48 to 0 dB, and the sixth needs a level above 0. For example -20
            // dB gives 28 * 5 / 48 = 2.9, rounded up to 3 lights, and -6 dB gives 4.4, so 5. At
            // -48 dB or below none is lit.
            const auto lit = level > 0.0f ? 6 : (int) std::ceil ((juce::jmax (level, -48.0f) + 48.0f) * 5.0f / 48.0f);
            const auto unlit = 6 - lit;
            const auto cx = x + column * (s + 2);

            if (unlit > 0)
                g.drawImage (image, cx, y, s, unlit * s, 0, 0, hw, unlit * rh);

            // The source rows match the target rows, so each light keeps its own colour: with 3
            // lit, rows 0 to 2 come from the unlit column and rows 3 to 5 from the lit one.
            g.drawImage (image, cx, y + unlit * s, s, lit * s, hw, unlit * rh, hw, lit * rh);
        }
    }

    /** A digit label: the dim template, then the text right-aligned. */
    void drawDigits (juce::Graphics& g, const juce::Image& sprites, const juce::String& templateText,
                     const juce::String& text, int x, int y)
    {
        // The point takes about a third of a digit's width, by the same formula as
        // DisplayArtwork::digits: 8 pixels for 24, 7 for 20. Both must change together.
        const auto dw = sprites.getWidth() / 12, pw = (dw + 2) / 3, dh = sprites.getHeight();
        auto sprite = [&] (int cell, int width) { return sprites.getClippedImage ({ cell * dw, 0, width, dh }); };
        auto width = 0;

        // Images are drawn with the current colour's opacity, so the template appears at a tenth
        // of its strength. The grey itself has no effect on them.
        g.setColour (juce::Colour (0xff555555).withAlpha (0.1f));

        for (auto c : templateText)
        {
            // Only '8' and '.' are drawn and take up width; other template characters are skipped.
            if (c == '8')
            {
                g.drawImageAt (sprite (8, dw), x + width, y);
                width += dw;
            }
            else if (c == '.')
            {
                g.drawImageAt (sprite (11, pw), x + width, y);
                width += pw;
            }
        }

        // Back to full opacity for the lit digits, and for the images drawn after this call.
        g.setColour (juce::Colours::white);
        auto right = x + width;

        // Walks from the last character to the first so that the text ends where the template
        // ends. With 20 pixel digits, "700" under "88888" starts 40 pixels in.
        for (int i = text.length(); --i >= 0;)
        {
            const auto c = text[i];
            // The text may hold digits, minus and point only, as any other character would give a
            // cell number that is not its own.
            const auto cell = c == '-' ? 10 : c == '.' ? 11 : (int) (c - '0');
            const auto w = cell == 11 ? pw : dw;
            right -= w;
            g.drawImageAt (sprite (cell, w), right, y);
        }
    }

    // The positions are relative to px, so one function serves both shifter panels. smallFrames
    // follows the order of the rings array below, and switchFrames that of switchCaptions.
    void drawShifterPanel (juce::Graphics& g, const Sheet& sheet, int px, const juce::String& ratio, const juce::String& cents,
                           int delayFrame, int pitchFrame, const int smallFrames[5], const int switchFrames[4])
    {
        drawKnob (g, sheet, "graddelay96.png", true, delayFrame, px + 12, 39);
        drawKnob (g, sheet, "gradpitch96.png", true, pitchFrame, px + 350, 39);
        drawCentred (g, sheet.get ("labeldelay.png"), px + 84, 36);
        drawCentred (g, sheet.get ("labelpitch.png"), px + 422, 36);

        g.drawImageAt (sheet.get ("displayBackground.png"), px + 171, 52);
        // The two rows share a right edge: the ratio template is 4 * 24 + 8 = 104 wide from 30,
        // the cents template 5 * 20 = 100 from 34, and both end at 134 inside the display.
        drawDigits (g, sheet.get ("digits-red32.png"), "8.888", ratio, px + 171 + 30, 52 + 8);
        drawDigits (g, sheet.get ("digits-red26.png"), "88888", cents, px + 171 + 34, 52 + 46);

        const char* switchCaptions[] = { "labeloff.png", "labelmode.png", "labelflange.png", "labelmicro.png" };
        const int switchX[] = { 167, 213, 259, 305 };

        for (int i = 0; i < 4; ++i)
            drawSwitchBelow (g, sheet, switchCaptions[i], switchFrames[i], px + switchX[i], 136);

        const char* rings[] = { "gradfeedback64.png", "gradlfo64.png", "gradhicut64.png", "gradpan64.png", "gradlevel64.png" };
        const char* captions[] = { "labelfeedback.png", "labellfo.png", "labelhicut.png", "labelpan.png", "labellevel.png" };

        for (int i = 0; i < 5; ++i)
        {
            // The step of 94 is the width of a small ring, so the rings touch, and x + 47 is the
            // middle of each.
            const auto x = px + 18 + 94 * i;
            drawKnob (g, sheet, rings[i], false, smallFrames[i], x, 211);
            drawCentred (g, sheet.get (captions[i]), x + 47, 203);
        }
    }

    /** The main panel with every control where the editor puts it. */
    juce::Image panelPreview (const Sheet& sheet)
    {
        // The copy is needed because the handle shares its pixels with the sheet; without it the
        // controls would also appear on the plain background tile.
        auto image = sheet.get ("background.png").createCopy();
        juce::Graphics g (image);

        // Input section and dry module.
        drawKnob (g, sheet, "gradgain64.png", false, 64, 80, 36);
        drawMeter (g, sheet, -6.0f, -20.0f, 186, 36);
        g.drawImageAt (sheet.get ("labelinput.png"), 100, 20);
        // Drawn without drawSwitchBelow because this caption stands beside its key: 89 + 44 = 133
        // is where the caption starts.
        g.drawImageAt (sheet.get ("rect_togglebutton.png").getClippedImage ({ 0, 0, 44, 26 }), 89, 130);
        g.drawImageAt (sheet.get ("labelmono.png"), 133, 137);
        drawKnob (g, sheet, "gradpan64.png", false, 64, 57, 211);
        drawKnob (g, sheet, "gradlevel64.png", false, 110, 151, 211);
        drawCentred (g, sheet.get ("labelpan.png"), 104, 203);
        drawCentred (g, sheet.get ("labellevel.png"), 198, 203);

        const int smallOne[] = { 40, 0, 127, 30, 127 };
        const int switchesOne[] = { 0, 1, 0, 0 };
        drawShifterPanel (g, sheet, 257, "1.498", "700", 72, 90, smallOne, switchesOne);
        const int smallTwo[] = { 70, 60, 100, 98, 118 };
        const int switchesTwo[] = { 0, 0, 1, 2 };
        drawShifterPanel (g, sheet, 763, "0.749", "-500", 39, 37, smallTwo, switchesTwo);

        // Global section.
        drawKnob (g, sheet, "gradgain64.png", false, 80, 1326, 36);
        // The left level above 0 dB lights all six lights, the right one at -3 dB five.
        drawMeter (g, sheet, 0.5f, -3.0f, 1432, 36);
        g.drawImageAt (sheet.get ("labeloutput.png"), 1338, 20);
        drawSwitchBelow (g, sheet, "labelpingpong.png", 1, 1281, 255);
        drawSwitchBelow (g, sheet, "labelboth.png", 0, 1325, 255);
        drawSwitchBelow (g, sheet, "labellink.png", 1, 1381, 255);
        drawSwitchBelow (g, sheet, "labelrevlink.png", 0, 1425, 255);
        drawSwitchBelow (g, sheet, "labelpanlink.png", 0, 1469, 255);
        g.drawImageAt (sheet.get ("labelstereofb.png"), 1282, 231);
        g.drawImageAt (sheet.get ("labelshifterslink.png"), 1399, 243);
        return image;
    }

    void drawName (juce::Graphics& g, const juce::String& name, int x, int y)
    {
        // The path is moved by its own left bound so that the visible text starts at x, with the
        // baseline 8 pixels below y.
        auto path = ArtworkStyle::textPath (name, ArtworkStyle::Face::condensed, 7.0f, 0.0f, 0.0f, 0.0f);
        path.applyTransform (juce::AffineTransform::translation ((float) x - path.getBounds().getX(), (float) y + 8.0f));
        g.setColour (juce::Colour (0xff9a9a9a));
        g.fillPath (path);
    }
}

juce::Image Gallery::build (const juce::File& imageFolder, const juce::Image& controlsSheet)
{
    const Sheet sheet (imageFolder);
    const auto margin = 20;
    const auto sheetWidth = 1574 + 2 * margin;
    const juce::Colour plate (0xff5b1414);

    // Lay out the tiles first to know the sheet's height.
    struct Tile
    {
        juce::String name;
        juce::Image image;
        juce::Point<int> position;
    };

    std::vector<Tile> tiles;
    auto y = margin;

    if (controlsSheet.isValid())
    {
        tiles.push_back ({ "editor controls, drawn by their components", controlsSheet, { margin, y } });
        y += controlsSheet.getHeight() + 24;
    }

    tiles.push_back ({ "main panel, put together", panelPreview (sheet), { margin, y } });
    // The step down uses a fixed 326, not the image's height, so it has to follow any change in
    // the panel's size. The 24 pixels below a tile leave room for its name.
    y += 326 + 24;
    tiles.push_back ({ "background.png", sheet.get ("background.png"), { margin, y } });
    y += 326 + 24;

    // Knob strips in their rings at the frames of the minimum, 50 ms, the middle, 500 ms and the maximum.
    const int frames[] = { 0, 39, 64, 89, 127 };
    auto x = margin;
    auto rowHeight = 0;

    for (const auto& ring : KnobGeometry::rings())
    {
        for (auto frame : frames)
        {
            // These sizes must agree with the ring images, since the composite is made to fit them
            // exactly.
            const auto size = ring.largeKnob ? 144 : 94;

            // Starts a new row when the tile would cross the right margin. The tenth large ring in
            // a row ends at 20 + 9 * 156 + 144 = 1568, within the limit of 1594; an eleventh would
            // end at 1724.
            if (x + size > sheetWidth - margin)
            {
                x = margin;
                y += rowHeight + 24;
                rowHeight = 0;
            }

            auto composite = RasterTools::makeImage (size, size);
            {
                // The braces end this Graphics before the image is put into a tile.
                juce::Graphics cg (composite);
                drawKnob (cg, sheet, ring.fileName, ring.largeKnob, frame, 0, 0);
            }

            tiles.push_back ({ juce::String (ring.fileName) + " @" + juce::String (frame), composite, { x, y } });
            x += size + 12;
            rowHeight = juce::jmax (rowHeight, size);
        }
    }

    x = margin;
    y += rowHeight + 24;
    rowHeight = 0;

    for (const auto& entry : ImageCatalogue::entries())
    {
        const auto& name = entry.fileName;

        // These three are on the sheet already: the background as its own tile, the knob strips as
        // single frames in their rings.
        if (name == "background.png" || name == "knob96.png" || name == "newknob64.png")
            continue;

        const auto image = sheet.get (name);
        // A narrow image still takes 60 pixels, which gives its name some room: a 25 pixel caption
        // moves x on by 76.
        const auto w = juce::jmax (image.getWidth(), 60);

        if (x + w > sheetWidth - margin)
        {
            x = margin;
            y += rowHeight + 24;
            rowHeight = 0;
        }

        tiles.push_back ({ name, image, { x, y } });
        x += w + 16;
        rowHeight = juce::jmax (rowHeight, image.getHeight());
    }

    y += rowHeight + 24;

    auto result = RasterTools::makeImage (sheetWidth, y);
    juce::Graphics g (result);
    g.fillAll (juce::Colour (0xff1e1e1e));

    for (const auto& tile : tiles)
    {
        // A missing image leaves its place empty, without a plate or a name, and the other tiles
        // stay where they are.
        if (! tile.image.isValid())
            continue;

        const auto bounds = tile.image.getBounds() + tile.position;
        // The plate lies under the image so that pale artwork on a transparent ground can be seen.
        g.setColour (plate);
        g.fillRect (bounds);
        g.setColour (juce::Colours::black);
        g.drawImageAt (tile.image, tile.position.x, tile.position.y);
        drawName (g, tile.name, bounds.getX(), bounds.getBottom() + 2);
    }

    return result;
}
