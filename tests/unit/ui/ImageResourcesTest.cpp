/*
 * Decodes the compiled-in images and checks their format, their size and what is drawn in them,
 * measured from pixels. resourceTable is the shared source: the parameterised tests run over it,
 * and loadNamed() searches it by name for the tests on single images. For knobs and rings the
 * expected angles, radii and frames come from KnobGeometry, and measurePointerAngle() and
 * tickOpacity() find the drawn pointer and ticks to compare with them. The later tests check
 * digits, meter, switch, icons, captions and background against the cell layouts and colours they
 * are meant to have.
 */
#include "support/CaseName.h"
#include "tools/imagegen/KnobGeometry.h"

#include <ImageData.h>
#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstring>
#include <ostream>

namespace
{
    /** One compiled-in image: its resource, its name and the size its users rely on. */
    struct ResourceCase
    {
        const char* data;
        int byteCount;
        const char* name;
        // Size of the whole image, not of one frame: a 96-pixel knob strip of 128 frames is 96 by
        // 12288.
        int width;
        int height;
    };

    // gtest finds this overload by the argument's type and prints the name in messages instead of
    // the struct's raw bytes.
    void PrintTo (const ResourceCase& c, std::ostream* os) { *os << c.name; }

// Builds a row from one identifier, so data, size and name cannot drift apart: logo192_png gives
// ImageData::logo192_png, ImageData::logo192_pngSize and the text "logo192_png".
#define KESTRUNE_RESOURCE(identifier, w, h) ResourceCase { ImageData::identifier, ImageData::identifier##Size, #identifier, w, h }

    // A new image needs a row here, since the number of rows is compared with the number of
    // resources. Names that start with "label" are also checked as captions.
    const ResourceCase resourceTable[] = {
        KESTRUNE_RESOURCE (background_png, 1574, 326),
        KESTRUNE_RESOURCE (kestrune_logo_png, 355, 109),
        KESTRUNE_RESOURCE (logo192_png, 192, 50),
        KESTRUNE_RESOURCE (knob96_png, 96, 12288),
        KESTRUNE_RESOURCE (newknob64_png, 64, 8192),
        KESTRUNE_RESOURCE (shadow96_png, 120, 120),
        KESTRUNE_RESOURCE (shadow64_png, 80, 80),
        KESTRUNE_RESOURCE (gradpitch96_png, 144, 144),
        KESTRUNE_RESOURCE (graddelay96_png, 144, 144),
        KESTRUNE_RESOURCE (gradlevel64_png, 94, 94),
        KESTRUNE_RESOURCE (gradpan64_png, 94, 94),
        KESTRUNE_RESOURCE (gradfeedback64_png, 94, 94),
        KESTRUNE_RESOURCE (gradhicut64_png, 94, 94),
        KESTRUNE_RESOURCE (gradlfo64_png, 94, 94),
        KESTRUNE_RESOURCE (gradgain64_png, 94, 94),
        KESTRUNE_RESOURCE (rect_togglebutton_png, 132, 26),
        KESTRUNE_RESOURCE (levelmeter_png, 30, 90),
        KESTRUNE_RESOURCE (digitsred32_png, 288, 32),
        KESTRUNE_RESOURCE (digitsred26_png, 240, 26),
        KESTRUNE_RESOURCE (displayBackground_png, 164, 80),
        KESTRUNE_RESOURCE (toolbar_png, 30, 450),
        KESTRUNE_RESOURCE (labelinput_png, 56, 16),
        KESTRUNE_RESOURCE (labeloutput_png, 73, 16),
        KESTRUNE_RESOURCE (labelstereofb_png, 86, 24),
        KESTRUNE_RESOURCE (labelshifterslink_png, 96, 12),
        KESTRUNE_RESOURCE (labelmono_png, 33, 12),
        KESTRUNE_RESOURCE (labellink_png, 36, 12),
        KESTRUNE_RESOURCE (labelrevlink_png, 36, 24),
        KESTRUNE_RESOURCE (labelpanlink_png, 25, 12),
        KESTRUNE_RESOURCE (labelpingpong_png, 30, 24),
        KESTRUNE_RESOURCE (labelboth_png, 29, 12),
        KESTRUNE_RESOURCE (labelpitch_png, 62, 18),
        KESTRUNE_RESOURCE (labeldelay_png, 68, 18),
        KESTRUNE_RESOURCE (labellevel_png, 56, 16),
        KESTRUNE_RESOURCE (labelpan_png, 39, 16),
        KESTRUNE_RESOURCE (labelfeedback_png, 94, 16),
        KESTRUNE_RESOURCE (labelhicut_png, 61, 16),
        KESTRUNE_RESOURCE (labellfo_png, 36, 16),
        KESTRUNE_RESOURCE (labelmicro_png, 37, 12),
        KESTRUNE_RESOURCE (labelmode_png, 32, 24),
        KESTRUNE_RESOURCE (labelflange_png, 41, 12),
        KESTRUNE_RESOURCE (labeloff_png, 31, 12),
        KESTRUNE_RESOURCE (labelvintage_png, 45, 12),
    };

#undef KESTRUNE_RESOURCE

    juce::Image load (const char* data, int byteCount)
    {
        // The cache recognises an image by its data address, so loading it again while it is
        // cached does not decode it again. The pixels are shared between the copies, so treat them
        // as read-only.
        return juce::ImageCache::getFromMemory (data, byteCount);
    }

    juce::Image loadNamed (const char* name)
    {
        for (const auto& c : resourceTable)
            if (juce::String (c.name) == name)
                return load (c.data, c.byteCount);

        // An unknown name does not fail here; the caller gets an invalid image whose width and
        // height are 0.
        return {};
    }

    /** Straight-alpha colour of a pixel. */
    juce::Colour pixel (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y); }

    // The weights add up to 1, so white gives 1 and black 0. Alpha is ignored, and callers that
    // care about it test it separately.
    float luminance (juce::Colour c) { return (0.3f * c.getFloatRed() + 0.59f * c.getFloatGreen() + 0.11f * c.getFloatBlue()); }

    double degrees (double radians) { return radians * 180.0 / KnobGeometry::pi; }

    //==============================================================================
    class ImageResource : public ::testing::TestWithParam<ResourceCase>
    {
    };

    TEST_P (ImageResource, DecodesThroughTheCacheAtItsSize)
    {
        const auto& c = GetParam();
        const auto image = load (c.data, c.byteCount);

        // Fatal, because the size and alpha checks mean nothing for an image that did not decode.
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);
        EXPECT_TRUE (image.hasAlphaChannel());
    }

    TEST_P (ImageResource, IsAnEightBitRgbaPng)
    {
        const auto& c = GetParam();
        // The 8-byte signature and the 25-byte header chunk end at byte 33, so the fixed offsets
        // read below stay inside the data.
        ASSERT_GT (c.byteCount, 33);
        const auto* bytes = reinterpret_cast<const unsigned char*> (c.data);
        const unsigned char signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };

        EXPECT_EQ (std::memcmp (bytes, signature, sizeof (signature)), 0);
        // Bytes 8 to 11 hold the chunk's length and 12 to 15 its type. Width and height take bytes
        // 16 to 23, which puts the bit depth at 24 and the colour type at 25.
        EXPECT_EQ (std::memcmp (bytes + 12, "IHDR", 4), 0);
        EXPECT_EQ (bytes[24], 8) << "bit depth";
        EXPECT_EQ (bytes[25], 6) << "colour type (RGBA)";
    }

    TEST_P (ImageResource, IsFoundByItsName)
    {
        const auto& c = GetParam();
        int size = 0;
        // Compares addresses, not contents: the lookup must return the very array the table refers
        // to.
        EXPECT_EQ (ImageData::getNamedResource (c.name, size), c.data);
        EXPECT_EQ (size, c.byteCount);
    }

    // The identifiers serve as test names as they are, being unique and free of characters that
    // gtest rejects.
    INSTANTIATE_TEST_SUITE_P (AllImages, ImageResource, ::testing::ValuesIn (resourceTable),
                              [] (const auto& info) { return std::string (info.param.name); });

    TEST (ImageResources, HoldsExactlyTheEditorsImages)
    {
        // Catches an image that was added to the resources without a row in the table. The
        // reverse, a row without its resource, would not compile.
        EXPECT_EQ (ImageData::namedResourceListSize, (int) std::size (resourceTable));
    }

    //==============================================================================
    TEST (ImageFrames, DivideEvenlyForTheirUsersIntegerArithmetic)
    {
        for (const auto* name : { "knob96_png", "newknob64_png" })
        {
            const auto strip = loadNamed (name);
            // A remainder would make each later frame drift. Here 12288 / 128 = 96 and 8192 / 128
            // = 64, which equal the widths, so the frames are square.
            EXPECT_EQ (strip.getHeight() % KnobGeometry::numFrames, 0) << name;
            EXPECT_EQ (strip.getHeight() / KnobGeometry::numFrames, strip.getWidth()) << name << ": square frames";
        }

        const auto switches = loadNamed ("rect_togglebutton_png");
        // Three switch states side by side: 132 / 3 = 44.
        EXPECT_EQ (switches.getWidth() % 3, 0);
        EXPECT_EQ (switches.getWidth() / 3, 44);

        const auto meter = loadNamed ("levelmeter_png");
        // Two columns of six lights: 30 / 2 = 15 and 90 / 6 = 15.
        EXPECT_EQ (meter.getWidth() % 2, 0);
        EXPECT_EQ (meter.getHeight() % 6, 0);

        // Twelve cells per sheet: ten digits, the minus and the point, 288 / 12 = 24 or 240 / 12 =
        // 20 pixels wide.
        for (const auto* name : { "digitsred32_png", "digitsred26_png" })
            EXPECT_EQ (loadNamed (name).getWidth() % 12, 0) << name;

        const auto icons = loadNamed ("toolbar_png");
        // Icons are square and stacked, so the width is also the height of one icon: 450 / 30 = 15
        // icons.
        EXPECT_EQ (icons.getHeight() % icons.getWidth(), 0);
        EXPECT_EQ (icons.getHeight() / icons.getWidth(), 15);
    }

    //==============================================================================
    /** Angle of the light pointer in one knob frame, from the pixels of the pointer
        between the knob's centre and its rim. */
    double measurePointerAngle (const juce::Image& strip, const KnobGeometry::KnobSize& size, int frame)
    {
        // Frames are stacked from the top, so frame 2 of the 96-pixel knob starts at row 192.
        const auto top = frame * size.knobSize;
        const auto c = size.knobSize * 0.5;
        double sumX = 0.0, sumY = 0.0;

        for (int y = 0; y < size.knobSize; ++y)
        {
            for (int x = 0; x < size.knobSize; ++x)
            {
                // Adding 0.5 measures from the pixel's centre. Without it the pixels would lie
                // unevenly about the knob's centre and the angle would be biased.
                const auto dx = x + 0.5 - c, dy = y + 0.5 - c;
                // Distance as a fraction of the body's radius, the unit of pointerInner and
                // pointerOuter, so one test fits both knob sizes.
                const auto r = std::sqrt (dx * dx + dy * dy) / size.bodyRadius;

                // Leaves out a tenth of the radius at both ends of the pointer, where its ends
                // blend into the knob.
                if (r < size.pointerInner + 0.1 || r > size.pointerOuter - 0.1)
                    continue;

                const auto light = luminance (pixel (strip, x, top + y));

                // Bright pixels are summed as vectors weighted by their light, so blended pixels
                // on the pointer's sides pull less than its core.
                if (light > 0.75f)
                {
                    sumX += light * dx;
                    sumY += light * dy;
                }
            }
        }

        // Angles run clockwise from straight up, and image rows grow downwards, hence the swapped
        // arguments and the minus sign. A pointer to the lower left has sumX = -1 and sumY = 1,
        // and atan2 (-1, -1) is -135 degrees. With no bright pixel the result is 180 degrees, well
        // outside the knob's range, so the comparison fails.
        return std::atan2 (sumX, -sumY);
    }

    /** Strongest ring opacity along the ring's tick at an angle. */
    float tickOpacity (const juce::Image& ring, const KnobGeometry::KnobSize& size, double angle)
    {
        float strongest = 0.0f;

        // Starts 1.5 pixels outside the arc, so the arc's own ink cannot pass for a tick, and
        // stops half a pixel before the tick's end. Half-pixel steps leave no pixel row out.
        for (double r = size.arcRadius + 1.5; r < size.arcRadius + size.tickLength - 0.5; r += 0.5)
        {
            // Floor picks the pixel that contains the point. Angle 0 gives sin 0 and cos 1, which
            // is straight above the centre.
            const auto x = (int) std::floor (size.centre() + r * std::sin (angle));
            const auto y = (int) std::floor (size.centre() - r * std::cos (angle));
            strongest = std::max (strongest, pixel (ring, x, y).getFloatAlpha());
        }

        return strongest;
    }

    // One labelled or unlabelled major mark of a ring. The strings are copies, so a case does not
    // depend on the ring description it was built from.
    struct MarkCase
    {
        std::string ring;
        // Chooses both the geometry and the strip: knob96_png when true, newknob64_png when false.
        bool large;
        double proportion;
        std::string label;
    };

    void PrintTo (const MarkCase& c, std::ostream* os)
    {
        *os << c.ring << " at " << c.proportion << (c.label.empty() ? "" : " (" + c.label + ")");
    }

    // Flattens the rings into one case per major mark; minor marks are left out. It runs while the
    // tests are being registered, so it reads the geometry and loads no image.
    std::vector<MarkCase> majorMarks()
    {
        std::vector<MarkCase> marks;

        for (const auto& ring : KnobGeometry::rings())
            for (const auto& mark : ring.marks)
                if (mark.major)
                    marks.push_back ({ ring.fileName, ring.largeKnob, mark.proportion, mark.label });

        return marks;
    }

    juce::Image ringImage (const std::string& fileName)
    {
        // Resource names carry an underscore where file names have a dot: "gradpitch96.png"
        // becomes "gradpitch96_png".
        const auto name = juce::String (fileName).replace (".", "_");
        return loadNamed (name.toRawUTF8());
    }

    class KnobMark : public ::testing::TestWithParam<MarkCase>
    {
    };

    TEST_P (KnobMark, PointerOfTheValuesFrameMeetsTheRingsTick)
    {
        const auto& c = GetParam();
        const auto size = c.large ? KnobGeometry::large() : KnobGeometry::small();
        const auto strip = loadNamed (c.large ? "knob96_png" : "newknob64_png");
        const auto ring = ringImage (c.ring);
        // Fatal, since the measurements below would read pixels from an image that is not there.
        ASSERT_TRUE (strip.isValid());
        ASSERT_TRUE (ring.isValid());

        // The knob sits centred in its ring, as its container places it.
        EXPECT_DOUBLE_EQ (size.knobOffset() + size.knobSize * 0.5, ring.getWidth() * 0.5);
        // Both sides of the check above are centres: a 96-pixel knob in a 144-pixel ring has to
        // start at 24, because 24 + 48 = 72.
        EXPECT_EQ (ring.getWidth(), size.ringSize);

        // A value can fall between two frames, so the angle of the chosen frame and that of the
        // mark need not be equal.
        const auto frame = KnobGeometry::frameForProportion (c.proportion);
        const auto markAngle = KnobGeometry::angleForProportion (c.proportion);
        const auto pointerAngle = measurePointerAngle (strip, size, frame);

        // Neighbouring frames are about 2.1 degrees apart (270 / 127), so rounding to the nearest
        // one costs up to 1.06 degrees. A tolerance of 1.5 leaves some room for measuring, while a
        // mark that lies exactly on a frame still fails with the frame next to it.
        EXPECT_NEAR (degrees (pointerAngle), degrees (markAngle), 1.5) << "frame " << frame;
        EXPECT_GT (tickOpacity (ring, size, markAngle), 0.5f) << "no tick at " << degrees (markAngle) << " degrees";
    }

    INSTANTIATE_TEST_SUITE_P (EveryRing, KnobMark, ::testing::ValuesIn (majorMarks()),
                              [] (const auto& info)
                              {
                                  // The ring's name and the proportion together make the case
                                  // name, so two major marks of a ring must not share a
                                  // proportion. The joined text has spaces and a decimal point,
                                  // which gtest does not take in names, hence caseName.
                                  const auto ring = info.param.ring.substr (0, info.param.ring.rfind (".png"));
                                  return caseName (ring + " at " + ::testing::PrintToString (info.param.proportion));
                              });

    TEST (KnobStrip, TurnsEvenlyFromLowerLeftToLowerRight)
    {
        for (const auto& size : { KnobGeometry::large(), KnobGeometry::small() })
        {
            const auto strip = loadNamed (size.knobSize == 96 ? "knob96_png" : "newknob64_png");

            // Every ninth frame keeps the test quick. The steps end at 126, so the last frame is
            // checked on its own below.
            for (int frame = 0; frame < KnobGeometry::numFrames; frame += 9)
                EXPECT_NEAR (degrees (measurePointerAngle (strip, size, frame)), degrees (KnobGeometry::angleForFrame (frame)), 1.5)
                    << size.knobSize << " px knob, frame " << frame;

            // The end angles are written out as numbers, so a changed range is noticed even if the
            // geometry and the images change together.
            EXPECT_NEAR (degrees (measurePointerAngle (strip, size, 0)), -135.0, 1.5);
            EXPECT_NEAR (degrees (measurePointerAngle (strip, size, 127)), 135.0, 1.5);
        }
    }

    TEST (KnobStrip, BodyIsCentredInEveryFrame)
    {
        for (const auto& size : { KnobGeometry::large(), KnobGeometry::small() })
        {
            const auto strip = loadNamed (size.knobSize == 96 ? "knob96_png" : "newknob64_png");

            for (int frame : { 0, 64, 127 })
            {
                // Finds the body's centre of mass from alpha alone, so the pointer's colour and
                // direction do not affect it.
                double sumX = 0.0, sumY = 0.0, total = 0.0;

                for (int y = 0; y < size.knobSize; ++y)
                {
                    for (int x = 0; x < size.knobSize; ++x)
                    {
                        const auto alpha = pixel (strip, x, frame * size.knobSize + y).getFloatAlpha();
                        // Measured at pixel centres, a symmetrical 96-pixel frame gives exactly
                        // 48.
                        sumX += alpha * (x + 0.5);
                        sumY += alpha * (y + 0.5);
                        total += alpha;
                    }
                }

                // Allows a quarter of a pixel, since a larger offset would make the knob wobble as
                // it turns. A blank frame gives 0 / 0, which is not a number and fails the
                // comparison.
                EXPECT_NEAR (sumX / total, size.knobSize * 0.5, 0.25) << size.knobSize << " px knob, frame " << frame;
                EXPECT_NEAR (sumY / total, size.knobSize * 0.5, 0.25) << size.knobSize << " px knob, frame " << frame;
                EXPECT_EQ (pixel (strip, 0, frame * size.knobSize).getAlpha(), 0) << "transparent corners";
            }
        }
    }

    TEST (ScaleRing, ArcIsCentredOnTheKnob)
    {
        for (const auto& ring : KnobGeometry::rings())
        {
            const auto size = ring.largeKnob ? KnobGeometry::large() : KnobGeometry::small();
            const auto image = ringImage (ring.fileName);
            // Fatal, because the radii and centre used below hold for this ring size.
            ASSERT_EQ (image.getWidth(), size.ringSize) << ring.fileName;

            // Between the marks the arc is the only ink: on the arc's radius, and
            // nothing just inside it, whichever way round the ring one looks.
            for (int degreesFromTop = -125; degreesFromTop <= 125; degreesFromTop += 10)
            {
                const auto angle = degreesFromTop * KnobGeometry::pi / 180.0;
                // Uses the same convention as tickOpacity(): angle 0 at the top, clockwise, with
                // floor choosing the pixel.
                auto opacityAt = [&] (double radius)
                {
                    const auto x = (int) std::floor (size.centre() + radius * std::sin (angle));
                    const auto y = (int) std::floor (size.centre() - radius * std::cos (angle));
                    return pixel (image, x, y).getFloatAlpha();
                };

                // The arc may fall on either side of a pixel border, so the strongest of three
                // samples half a pixel apart counts. An arc that is off centre would miss them on
                // one side of the ring.
                EXPECT_GT (std::max ({ opacityAt (size.arcRadius - 0.5), opacityAt (size.arcRadius), opacityAt (size.arcRadius + 0.5) }), 0.5f)
                    << ring.fileName << " at " << degreesFromTop << " degrees";
                EXPECT_LT (opacityAt (size.arcRadius - 3.0), 0.1f) << ring.fileName << " at " << degreesFromTop << " degrees";
            }

            // The knob's body leaves the ring clear of ink.
            EXPECT_EQ (pixel (image, (int) size.centre(), (int) size.centre()).getAlpha(), 0) << ring.fileName;
        }
    }

    TEST (DelayRing, MarksSitAtTheDelayKnobsStretches)
    {
        EXPECT_EQ (KnobGeometry::frameForProportion (KnobGeometry::delayProportion (0.0)), 0);
        // The scale is not linear: 50 of 1500 would come to about frame 4 on an even scale, and
        // 500 to about frame 42. The frames 39 and 89 give short delays more of the knob's travel.
        EXPECT_EQ (KnobGeometry::frameForProportion (KnobGeometry::delayProportion (50.0)), 39);
        EXPECT_EQ (KnobGeometry::frameForProportion (KnobGeometry::delayProportion (500.0)), 89);
        EXPECT_EQ (KnobGeometry::frameForProportion (KnobGeometry::delayProportion (1500.0)), 127);
        // Half of the last frame number is 63.5, and the upper neighbour is expected.
        EXPECT_EQ (KnobGeometry::frameForProportion (0.5), 64);
    }

    //==============================================================================
    /** Bounds of the pixels of an image part that are at least half opaque. */
    juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Rectangle<int> area)
    {
        // Stays empty when no pixel is opaque enough, which callers use to detect a blank cell.
        juce::Rectangle<int> ink;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (pixel (image, x, y).getFloatAlpha() >= 0.5f)
                    ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });

        // The bounds are in the coordinates of the whole image, not of the area, so callers
        // compare them with cell offsets such as 11 * cell.
        return ink;
    }

    TEST (DigitSheet, PointSitsInTheLeftThirdOfItsCellAndEightCoversEveryGlyph)
    {
        for (const auto* name : { "digitsred32_png", "digitsred26_png" })
        {
            const auto sheet = loadNamed (name);
            const auto cell = sheet.getWidth() / 12;
            // A third of the cell, rounded up: (24 + 2) / 3 = 8 and (20 + 2) / 3 = 7.
            const auto pointWidth = (cell + 2) / 3;
            const auto height = sheet.getHeight();

            const auto pointInk = inkBounds (sheet, { 11 * cell, 0, cell, height });
            ASSERT_FALSE (pointInk.isEmpty()) << name;
            // getRight() is the column just after the ink. On the larger sheet it may reach 11 *
            // 24 + 8 = 272.
            EXPECT_LE (pointInk.getRight(), 11 * cell + pointWidth) << name;
            EXPECT_GT (pointInk.getY(), height / 2) << name << ": the point sits low";

            const auto minusInk = inkBounds (sheet, { 10 * cell, 0, cell, height });
            // Cell 10 holds the minus. On the larger sheet its ink must be lower than 32 / 4 = 8
            // rows.
            EXPECT_LT (minusInk.getHeight(), height / 4) << name << ": the minus is one bar";

            // Every glyph lights only segments of the 8, which the display shows dimmed behind it.
            for (int digit = 0; digit < 11; ++digit)
            {
                // Cells 0 to 10 take part, the minus among them; the point in cell 11 is no part
                // of the 8 and stays out.
                EXPECT_FALSE (inkBounds (sheet, { digit * cell, 0, cell, height }).isEmpty()) << name << " cell " << digit;

                // Clearly lit pixels (above 0.6) need the 8 lit above 0.3 at the same place. The
                // gap between the limits tolerates edges that are blended a little differently.
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < cell; ++x)
                        if (pixel (sheet, digit * cell + x, y).getFloatAlpha() > 0.6f)
                            ASSERT_GT (pixel (sheet, 8 * cell + x, y).getFloatAlpha(), 0.3f) << name << " cell " << digit << " at " << x << ", " << y;
            }
        }
    }

    TEST (LevelMeter, RowsAreRedYellowYellowGreenGreenGreenAndTheRightColumnIsLit)
    {
        const auto meter = loadNamed ("levelmeter_png");
        const auto column = meter.getWidth() / 2, row = meter.getHeight() / 6;
        enum Hue { red, yellow, green };
        const Hue hues[] = { red, yellow, yellow, green, green, green };

        for (int i = 0; i < 6; ++i)
        {
            // Just below and right of each light's centre, clear of the lens's reflection.
            const auto unlit = pixel (meter, column / 2 + 1, i * row + row / 2 + 2);
            const auto lit = pixel (meter, column + column / 2 + 1, i * row + row / 2 + 2);

            // Compares the two states of the same light, so the margin holds for each hue whatever
            // its own brightness.
            EXPECT_GT (lit.getBrightness(), unlit.getBrightness() + 0.3f) << "row " << i;

            // Hues are judged mostly by the ratio of the channels, so the exact shade may change.
            // Yellow needs red and green both strong, while green needs red clearly below it.
            const auto r = lit.getFloatRed(), g = lit.getFloatGreen(), b = lit.getFloatBlue();

            switch (hues[i])
            {
                case red:    EXPECT_TRUE (r > 0.7f && g < 0.6f * r && b < 0.6f * r) << "row " << i; break;
                case yellow: EXPECT_TRUE (r > 0.7f && g > 0.6f && b < 0.6f * g) << "row " << i; break;
                case green:  EXPECT_TRUE (g > 0.6f && r < 0.8f * g && b < 0.8f * g) << "row " << i; break;
            }
        }
    }

    TEST (SwitchStrip, KeySinksFurtherFromOffToOnToPressed)
    {
        const auto strip = loadNamed ("rect_togglebutton_png");
        const auto frameWidth = strip.getWidth() / 3;

        // The top edge of each key's face lies lower the further the key is in.
        auto faceTop = [&] (int frame)
        {
            // Scans the middle column of the key: x 22, 66 and 110 for 44-pixel frames.
            const auto x = frame * frameWidth + frameWidth / 2;

            for (int y = 0; y < strip.getHeight(); ++y)
                if (luminance (pixel (strip, x, y)) > 0.55f)
                    return y;

            // No bright pixel found: the strip's height stands for a face below the last row.
            return strip.getHeight();
        };

        // Rows count downwards, so a larger result means a key that sits lower.
        EXPECT_LT (faceTop (0), faceTop (1));
        EXPECT_LT (faceTop (1), faceTop (2));
    }

    TEST (ToolBarIcons, AreDistinctWhiteShapes)
    {
        const auto strip = loadNamed ("toolbar_png");
        const auto size = strip.getWidth();
        std::vector<juce::Rectangle<int>> inks;

        for (int i = 0; i < strip.getHeight() / size; ++i)
        {
            // One icon per square cell; the bounds must be at least 6 by 6, so a stray dot does
            // not pass for an icon.
            const auto ink = inkBounds (strip, { 0, i * size, size, size });
            ASSERT_FALSE (ink.isEmpty()) << "icon " << i;
            EXPECT_TRUE (ink.getHeight() >= 6 && ink.getWidth() >= 6) << "icon " << i;

            // Nearly opaque pixels must be white. Blended edge pixels are left out, since their
            // colour is less exact.
            for (int y = i * size; y < (i + 1) * size; ++y)
                for (int x = 0; x < size; ++x)
                    if (pixel (strip, x, y).getFloatAlpha() > 0.9f)
                        ASSERT_GT (luminance (pixel (strip, x, y)), 0.95f) << "icon " << i;
        }

        // Icons 3 and 4 point the opposite ways, as do 12 and 13.
        for (const auto& pair : { std::pair<int, int> { 3, 4 }, std::pair<int, int> { 12, 13 } })
        {
            // The clipped images start at (0, 0), so the same coordinates address the same place
            // in both icons.
            const auto first = strip.getClippedImage ({ 0, pair.first * size, size, size });
            const auto second = strip.getClippedImage ({ 0, pair.second * size, size, size });
            // Counts the pixels where one icon is inked and the other is not, by more than half
            // the alpha range. Icons drawn alike by mistake would stay near 0.
            int differing = 0;

            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    differing += std::abs (pixel (first, x, y).getFloatAlpha() - pixel (second, x, y).getFloatAlpha()) > 0.5f;

            EXPECT_GT (differing, 20) << "icons " << pair.first << " and " << pair.second;
        }
    }

    TEST (Captions, AreLightGreyOnTransparent)
    {
        for (const auto& c : resourceTable)
        {
            // Captions are recognised by their resource name, so a new one is covered as soon as
            // it has a row in the table.
            if (! juce::String (c.name).startsWith ("label"))
                continue;

            const auto image = load (c.data, c.byteCount);
            // inked counts text and edges together, solid the nearly opaque pixels; both are
            // checked at the end, so an empty caption cannot pass just because no pixel was
            // tested.
            int inked = 0, solid = 0;

            for (int y = 0; y < image.getHeight(); ++y)
            {
                for (int x = 0; x < image.getWidth(); ++x)
                {
                    const auto p = pixel (image, x, y);
                    inked += p.getFloatAlpha() > 0.5f;

                    // Edge pixels mix the text with its faint shadow; the solid ones are the text's own colour.
                    if (p.getFloatAlpha() < 0.95f)
                        continue;

                    ++solid;
                    EXPECT_GT (luminance (p), 0.7f) << c.name << " at " << x << ", " << y;
                    // Red and blue lying close together rules out a warm or cold tint.
                    EXPECT_LT (std::abs (p.getFloatRed() - p.getFloatBlue()), 0.08f) << c.name << ": grey";
                }
            }

            EXPECT_GT (inked, 20) << c.name;
            EXPECT_GT (solid, 2) << c.name;
            EXPECT_EQ (pixel (image, 0, 0).getAlpha(), 0) << c.name << ": transparent around the text";
        }
    }

    TEST (Background, IsAnOpaqueDarkRedPlate)
    {
        const auto image = loadNamed ("background_png");
        double red = 0.0, green = 0.0;

        // Samples every third pixel both ways, which is enough for an average over the plate.
        for (int y = 0; y < image.getHeight(); y += 3)
        {
            for (int x = 0; x < image.getWidth(); x += 3)
            {
                const auto p = pixel (image, x, y);
                // Stops at the first pixel that is not fully opaque, as anything behind the plate
                // would show through there.
                ASSERT_EQ (p.getAlpha(), 255) << x << ", " << y;
                red += p.getFloatRed();
                green += p.getFloatGreen();
            }
        }

        // Comparing sums is the same as comparing averages here, since both channels have the same
        // number of samples.
        EXPECT_GT (red, 2.5 * green);
        // The number of samples taken: 1574 / 3 + 1 = 525 across and 326 / 3 + 1 = 109 down. The
        // formula is exact for sizes that are not multiples of 3, as here.
        const auto count = (image.getWidth() / 3 + 1) * (image.getHeight() / 3 + 1);
        EXPECT_LT (red / count, 0.5) << "dark";
    }
}
