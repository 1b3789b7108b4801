/*
 * Tests a label that draws its text as sprites and a display that sets two such labels over a
 * background. The label tests paint into a transparent image and read single pixels back: red
 * identifies the sprite, and alpha separates the dim template from the bright text. The display
 * tests reach the labels by child index, check the texts that setValues produces, and compare
 * whole snapshots for the inactive state.
 */
#include "ui/PitchDisplay.h"

#include <gtest/gtest.h>

#include <string>

// A sprite sheet of 12 cells of 10 x 14 whose every cell is one flat opaque colour with the cell's
// number in its red channel (20 + 20 x cell), so a drawn label tells which sprite lies where.
static constexpr int cellWidth = 10;
static constexpr int cellHeight = 14;
static constexpr int pointWidth = 4; // (10 + 2) / 3

static juce::Image numberedSprites()
{
    juce::Image sheet (juce::Image::ARGB, 12 * cellWidth, cellHeight, true);
    juce::Graphics g (sheet);

    for (auto cell = 0; cell < 12; ++cell)
    {
        g.setColour (juce::Colour ((juce::uint8) (20 + 20 * cell), 100, 0, (juce::uint8) 255));
        g.fillRect (cell * cellWidth, 0, cellWidth, cellHeight);
    }

    return sheet;
}

/** The sprite cell drawn at x (middle row) and whether it is drawn at full opacity or dimmed;
    -1 where nothing is drawn. */
struct Drawn
{
    int cell;
    bool dim;
};

static Drawn drawnAt (const juce::Image& image, int x)
{
    const auto pixel = image.getPixelAt (x, cellHeight / 2);

    // This check must come first: an empty pixel has red 0, and (0 - 20 + 10) / 20 truncates to 0,
    // so it would pass for the digit 0.
    if (pixel.getAlpha() == 0)
        return { -1, false };

    // Adding 10 rounds to the nearest cell, since a dim pixel loses precision in premultiplied
    // storage: red 180 at alpha 26 may come back as 176, and (176 - 20 + 10) / 20 is still 8. Dim
    // sprites have alpha near 26 and bright ones 255.
    return { ((int) pixel.getRed() - 20 + 10) / 20, pixel.getAlpha() < 128 };
}

static juce::Image drawLabel (DigitsLabel& label)
{
    juce::Image image (juce::Image::ARGB, label.getWidth(), label.getHeight(), true);
    juce::Graphics g (image);
    label.paint (g);
    return image;
}

class DigitsLabelTest : public ::testing::Test
{
protected:
    DigitsLabelTest()
    {
        // With no border the text ends at the label's right edge, so the x positions expected
        // below follow from the sprite widths alone.
        label.setBorderSize ({});
        label.setDigitsImage (numberedSprites());
        label.setTemplate ("8.888");
    }

    DigitsLabel label;
};

TEST_F (DigitsLabelTest, SizesItselfToTheTemplate)
{
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (0, 0, 3 * cellWidth + cellWidth + pointWidth, cellHeight));

    // Moving the label first shows that a new template changes only the size and leaves the
    // top-left corner alone.
    label.setTopLeftPosition (5, 6);
    label.setTemplate ("8x8");
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (5, 6, 2 * cellWidth, cellHeight)) << "other characters count 0";
}

TEST_F (DigitsLabelTest, WithoutTextShowsTheDimTemplate)
{
    const auto image = drawLabel (label);

    // "8" at 0..9, "." at 10..13, "8"s at 14, 24 and 34.
    for (const auto [x, cell] : { std::pair { 0, 8 }, { 9, 8 }, { 10, 11 }, { 13, 11 }, { 14, 8 }, { 43, 8 } })
    {
        const auto drawn = drawnAt (image, x);
        EXPECT_EQ (drawn.cell, cell) << "x " << x;
        EXPECT_TRUE (drawn.dim) << "x " << x;
    }

    EXPECT_NEAR (image.getPixelAt (5, 5).getAlpha(), 26, 1) << "a tenth of the opacity";
}

struct TextCase
{
    std::string name;
    juce::String text;
    std::vector<std::pair<int, int>> cellsAt; // (x, cell) of the bright sprites
};

// GoogleTest finds this overload by argument type and prints a failing case by its name.
static void PrintTo (const TextCase& c, std::ostream* os) { *os << c.name; }

class DigitsLabelText : public DigitsLabelTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P (DigitsLabelText, DrawsSpritesRightAligned)
{
    label.setText (GetParam().text, juce::dontSendNotification);
    EXPECT_EQ (label.getText(), GetParam().text);
    const auto image = drawLabel (label);

    for (const auto [x, cell] : GetParam().cellsAt)
    {
        const auto drawn = drawnAt (image, x);
        EXPECT_EQ (drawn.cell, cell) << "x " << x;
        EXPECT_FALSE (drawn.dim) << "x " << x;
    }
}

// The label is 44 pixels wide, so two digits start at 44 - 20 = 24. Cell 10 is the minus sign and
// cell 11 the narrow point. In "1x2 " the x and the trailing space take no width, which puts the 1
// at 24 and the 2 at 34.
INSTANTIATE_TEST_SUITE_P (Texts, DigitsLabelText,
    ::testing::Values (
        TextCase { "RatioFillsTheLine", "2.000", { { 0, 2 }, { 9, 2 }, { 10, 11 }, { 13, 11 }, { 14, 0 }, { 24, 0 }, { 43, 0 } } },
        TextCase { "ShortTextSitsAtTheRight", "25", { { 24, 2 }, { 33, 2 }, { 34, 5 }, { 43, 5 } } },
        TextCase { "MinusSign", "-7", { { 24, 10 }, { 34, 7 } } },
        TextCase { "OtherCharactersLeaveNoGap", "1x2 ", { { 24, 1 }, { 34, 2 } } }),
    [] (const auto& info) { return info.param.name; });

TEST_F (DigitsLabelTest, TextIsDrawnOverTheTemplate)
{
    label.setText ("5", juce::dontSendNotification);
    const auto image = drawLabel (label);

    EXPECT_TRUE (drawnAt (image, 0).dim) << "template still shows on the left";
    EXPECT_EQ (drawnAt (image, 40).cell, 5);
    EXPECT_FALSE (drawnAt (image, 40).dim);
}

TEST_F (DigitsLabelTest, RightBorderMovesTheTextLeft)
{
    // The order is top, left, bottom, right. The text now ends at 44 - 4 = 40, so the 3 covers
    // 30..39, while the template keeps its place and shows at x 42.
    label.setBorderSize ({ 0, 0, 0, 4 });
    label.setText ("3", juce::dontSendNotification);
    const auto image = drawLabel (label);

    EXPECT_EQ (drawnAt (image, 30).cell, 3);
    EXPECT_FALSE (drawnAt (image, 30).dim);
    EXPECT_TRUE (drawnAt (image, 42).dim) << "only the template under the border";
}

TEST (DigitsLabel, DrawsNothingWithoutSprites)
{
    DigitsLabel label;
    label.setDigitsImage ({});
    label.setTemplate ("888");
    EXPECT_TRUE (label.getBounds().isEmpty());

    // The template left the label empty, so it gets a size by hand to have pixels to check.
    label.setSize (30, 10);
    label.setText ("123", juce::dontSendNotification);
    const auto image = drawLabel (label);

    for (auto x = 0; x < 30; ++x)
        EXPECT_EQ (image.getPixelAt (x, 5).getAlpha(), 0);
}

//==============================================================================
class PitchDisplayTest : public ::testing::Test
{
protected:
    // The index relies on the child order that the layout test below pins down: background 0,
    // cents 1, ratio 2. Reordering the display's children means changing both accessors.
    DigitsLabel& ratioLabel() { return *dynamic_cast<DigitsLabel*> (display.getChildComponent (2)); }
    DigitsLabel& centsLabel() { return *dynamic_cast<DigitsLabel*> (display.getChildComponent (1)); }

    PitchDisplay display;
};

TEST_F (PitchDisplayTest, LaysOutBothLinesOnItsBackground)
{
    EXPECT_EQ (display.getBounds(), juce::Rectangle<int> (0, 0, 164, 80));
    ASSERT_EQ (display.getNumChildComponents(), 3);
    EXPECT_NE (dynamic_cast<juce::ImageComponent*> (display.getChildComponent (0)), nullptr) << "background first";
    EXPECT_EQ (display.getChildComponent (0)->getBounds(), juce::Rectangle<int> (0, 0, 164, 80));
    EXPECT_EQ (ratioLabel().getBounds(), juce::Rectangle<int> (30, 8, 104, 32));
    EXPECT_EQ (centsLabel().getBounds(), juce::Rectangle<int> (34, 46, 100, 26));
    EXPECT_TRUE (ratioLabel().getText().isEmpty());
    EXPECT_TRUE (centsLabel().getText().isEmpty());
}

struct ValuesCase
{
    std::string name;
    float ratio;
    int cents;
    juce::String ratioText, centsText;
};

static void PrintTo (const ValuesCase& c, std::ostream* os) { *os << c.name; }

class PitchDisplayValues : public PitchDisplayTest, public ::testing::WithParamInterface<ValuesCase> {};

TEST_P (PitchDisplayValues, ShowsRatioWithThreeDecimalsAndWholeCents)
{
    display.setValues (GetParam().ratio, GetParam().cents);
    EXPECT_EQ (ratioLabel().getText(), GetParam().ratioText);
    EXPECT_EQ (centsLabel().getText(), GetParam().centsText);
}

// Ratio and cents are separate arguments; the cases keep them consistent, as in 2^(5 / 1200) =
// 1.0028922 for 5 cents. The ratio is rounded to the nearest thousandth and keeps its trailing
// zeros.
INSTANTIATE_TEST_SUITE_P (Values, PitchDisplayValues,
    ::testing::Values (ValuesCase { "OctaveUp", 2.0f, 1200, "2.000", "1200" },
                       ValuesCase { "OctaveDown", 0.5f, -1200, "0.500", "-1200" },
                       ValuesCase { "Unison", 1.0f, 0, "1.000", "0" },
                       ValuesCase { "FiveCents", 1.0028922f, 5, "1.003", "5" },
                       ValuesCase { "Fifth", 1.4983071f, 700, "1.498", "700" }),
    [] (const auto& info) { return info.param.name; });

TEST_F (PitchDisplayTest, InactiveShowsOnlyTheTemplates)
{
    display.setValues (2.0f, 1200);
    const auto active = display.createComponentSnapshot (display.getLocalBounds(), false);

    display.setActive (false);
    EXPECT_EQ (ratioLabel().getText(), "2.000") << "takes effect at the next values";

    // These values equal the previous ones, so setValues must not skip unchanged input, or the old
    // text would stay.
    display.setValues (2.0f, 1200);
    EXPECT_TRUE (ratioLabel().getText().isEmpty());
    EXPECT_TRUE (centsLabel().getText().isEmpty());

    const auto inactive = display.createComponentSnapshot (display.getLocalBounds(), false);
    PitchDisplay fresh;
    const auto blank = fresh.createComponentSnapshot (fresh.getLocalBounds(), false);

    // This count proves that lit digits do reach a snapshot, which gives the zero differences
    // expected below their meaning.
    auto brightActive = 0;
    auto differsFromBlank = 0;

    for (auto y = 0; y < 80; ++y)
        for (auto x = 0; x < 164; ++x)
        {
            brightActive += active.getPixelAt (x, y).getRed() > 0xc0 ? 1 : 0;
            differsFromBlank += inactive.getPixelAt (x, y) != blank.getPixelAt (x, y) ? 1 : 0;
        }

    EXPECT_GT (brightActive, 200) << "lit segments while active";
    EXPECT_EQ (differsFromBlank, 0) << "inactive looks like a display that was never given values";

    display.setActive (true);
    display.setValues (0.5f, -1200);
    EXPECT_EQ (centsLabel().getText(), "-1200");
}
