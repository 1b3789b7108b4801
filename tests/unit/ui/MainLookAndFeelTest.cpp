#include "ui/MainLookAndFeel.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// The cases draw into images, so most need no window or display; those that do say so and are
// skipped without one.

static juce::Image blankImage (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true);
}

static ::testing::AssertionResult hasRgb (juce::Colour actual, juce::uint32 expectedArgb, int tolerance = 3)
{
    const auto expected = juce::Colour (expectedArgb);
    const auto close = [tolerance] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= tolerance; };

    if (close (actual.getRed(), expected.getRed()) && close (actual.getGreen(), expected.getGreen())
        && close (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "colour " << actual.toDisplayString (true)
                                         << " is not " << expected.toDisplayString (false);
}

static ::testing::AssertionResult isPixel (const juce::Image& image, int x, int y, juce::uint32 expectedArgb,
                                           int alphaTolerance = 2)
{
    const auto pixel = image.getPixelAt (x, y);
    const auto expectedAlpha = (int) juce::Colour (expectedArgb).getAlpha();

    if (std::abs ((int) pixel.getAlpha() - expectedAlpha) > alphaTolerance)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") " << pixel.toDisplayString (true)
                                             << " has not the alpha of " << juce::Colour (expectedArgb).toDisplayString (true);

    if (expectedAlpha == 0)
        return ::testing::AssertionSuccess();

    return hasRgb (pixel, expectedArgb) << " at (" << x << ", " << y << ")";
}

/** The smallest rectangle holding every pixel that `accept` takes (empty when none). */
static juce::Rectangle<int> pixelBounds (const juce::Image& image, const std::function<bool (juce::Colour)>& accept)
{
    juce::Rectangle<int> bounds;
    auto found = false;

    for (auto y = 0; y < image.getHeight(); ++y)
        for (auto x = 0; x < image.getWidth(); ++x)
            if (accept (image.getPixelAt (x, y)))
            {
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                bounds = found ? bounds.getUnion (pixel) : pixel;
                found = true;
            }

    return bounds;
}

static juce::Rectangle<int> opaqueBounds (const juce::Image& image, int minimumAlpha = 128)
{
    return pixelBounds (image, [minimumAlpha] (juce::Colour c) { return c.getAlpha() >= minimumAlpha; });
}

static juce::Colour mostOpaquePixel (const juce::Image& image)
{
    juce::Colour best (0x00000000);

    for (auto y = 0; y < image.getHeight(); ++y)
        for (auto x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > best.getAlpha())
                best = image.getPixelAt (x, y);

    return best;
}

/** Full-block glyphs: their inner pixels are fully covered, so they show the text colour itself. */
static juce::String solidText()
{
    return juce::String::fromUTF8 ("\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88");
}

/** The pixel in the middle of everything drawn: inside a solid text, its own colour and alpha. */
static juce::Colour centrePixel (const juce::Image& image)
{
    const auto centre = opaqueBounds (image, 1).getCentre();
    return image.getPixelAt (centre.x, centre.y);
}

static bool isTransparent (const juce::Image& image)
{
    return opaqueBounds (image, 1).isEmpty();
}

class MainLookAndFeelTest : public ::testing::Test
{
protected:
    MainLookAndFeel lookAndFeel;
};

//==============================================================================
TEST_F (MainLookAndFeelTest, ConstructorSetsTheEditorsColourIdentifiers)
{
    struct ColourCase { int colourId; juce::uint32 argb; };
    const ColourCase cases[] = {
        { juce::TextButton::buttonColourId, 0xff00427e },
        { juce::TextButton::buttonOnColourId, 0xff00427e },
        { juce::ComboBox::outlineColourId, 0xff1d1d1d },
        { juce::TextEditor::textColourId, 0xffdddddd },
        { juce::TextEditor::highlightedTextColourId, 0xffeeeeee },
        { juce::TextEditor::highlightColourId, 0xff7f5200 },
        { juce::Label::textColourId, 0xfff0f0f0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (lookAndFeel.findColour (c.colourId).getARGB(), c.argb) << "colour id " << c.colourId;

    // The rest of the scheme is the base class's dark default.
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::backgroundColourId),
               juce::LookAndFeel_V4().findColour (juce::PopupMenu::backgroundColourId));
}

TEST_F (MainLookAndFeelTest, FontsHaveTheirFixedSizesInThePlainDefaultFace)
{
    juce::Slider slider;
    const auto sliderFont = lookAndFeel.getSliderPopupFont (slider);
    EXPECT_FLOAT_EQ (sliderFont.getHeight(), 18.0f);
    EXPECT_EQ (sliderFont.getStyleFlags(), juce::Font::plain);
    EXPECT_EQ (sliderFont.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());

    // Left to the base class.
    EXPECT_FLOAT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 17.0f);
    EXPECT_EQ (lookAndFeel.getAlertWindowButtonHeight(), 30);
}

//==============================================================================
struct LookAndFeelButtonFontCase { int buttonHeight; float fontHeight; };

static void PrintTo (const LookAndFeelButtonFontCase& c, std::ostream* os) { *os << "button height " << c.buttonHeight; }

class MainLookAndFeelButtonFont : public ::testing::TestWithParam<LookAndFeelButtonFontCase>
{
protected:
    MainLookAndFeel lookAndFeel;
};

TEST_P (MainLookAndFeelButtonFont, IsEightTenthsOfTheHeightUpToSixteen)
{
    juce::TextButton button ("OK");
    const auto font = lookAndFeel.getTextButtonFont (button, GetParam().buttonHeight);

    EXPECT_FLOAT_EQ (font.getHeight(), GetParam().fontHeight);
    EXPECT_EQ (font.getStyleFlags(), juce::Font::plain);
    EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
}

INSTANTIATE_TEST_SUITE_P (MainLookAndFeel, MainLookAndFeelButtonFont, ::testing::Values (
    LookAndFeelButtonFontCase { 30, 16.0f }, LookAndFeelButtonFontCase { 15, 12.0f }, LookAndFeelButtonFontCase { 20, 16.0f },
    LookAndFeelButtonFontCase { 22, 16.0f }, LookAndFeelButtonFontCase { 10, 8.0f }, LookAndFeelButtonFontCase { 60, 16.0f }),
    [] (const ::testing::TestParamInfo<LookAndFeelButtonFontCase>& info) { return "Height" + std::to_string (info.param.buttonHeight); });

//==============================================================================
class MainLookAndFeelButtonTest : public MainLookAndFeelTest
{
protected:
    juce::Image drawBackground (bool highlighted, bool down)
    {
        auto image = blankImage (button.getWidth(), button.getHeight());
        juce::Graphics g (image);
        lookAndFeel.drawButtonBackground (g, button, juce::Colours::red, highlighted, down);
        return image;
    }

    juce::Image drawText()
    {
        auto image = blankImage (button.getWidth(), button.getHeight());
        juce::Graphics g (image);
        lookAndFeel.drawButtonText (g, button, false, false);
        return image;
    }

    juce::Component parent;
    juce::TextButton button { "HHHH" };

    void SetUp() override
    {
        parent.addAndMakeVisible (button);
        button.setBounds (0, 0, 120, 30);
    }
};

TEST_F (MainLookAndFeelButtonTest, FaceIsBlueAndLighterOnlyUnderTheMouse)
{
    struct FaceCase { bool highlighted, down; juce::uint32 face; };
    const FaceCase cases[] = {
        { false, false, 0xff00427e },
        { true, false, 0xff0882d0 },
        { false, true, 0xff00427e }, // pressing alone does not change the face
        { true, true, 0xff0882d0 },
    };

    for (const auto& c : cases)
    {
        const auto image = drawBackground (c.highlighted, c.down);
        SCOPED_TRACE (::testing::Message() << "highlighted " << c.highlighted << ", down " << c.down);

        EXPECT_TRUE (isPixel (image, 60, 15, c.face));
        EXPECT_TRUE (isPixel (image, 4, 15, c.face));
        EXPECT_TRUE (isPixel (image, 0, 0, 0x00000000)) << "corners are rounded";
        EXPECT_LT (image.getPixelAt (1, 1).getAlpha(), 64) << "with a corner size of 8";
        EXPECT_GT (image.getPixelAt (3, 3).getAlpha(), 192);

        // The outline straddles the edge: its inner half darkens the face's outermost pixels.
        const auto edge = image.getPixelAt (60, 0);
        EXPECT_LT (edge.getBlue(), juce::Colour (c.face).getBlue());
        EXPECT_TRUE (isPixel (image, 60, 0, 0xff000000 | ((c.face & 0x00fefefe) >> 1) + 0x0e0e0e, 255))
            << "half 0xff1d1d1d over the face";
    }
}

TEST_F (MainLookAndFeelButtonTest, TextIsWhiteOrangeWhenToggledAndHalfAlphaWhenDisabled)
{
    struct TextCase { bool toggled, buttonEnabled, parentEnabled; juce::uint32 colour; int alpha; };
    const TextCase cases[] = {
        { false, true, true, 0xfffefefe, 255 },
        { true, true, true, 0xffffa500, 255 },
        { false, false, true, 0xfffefefe, 128 },
        { true, false, true, 0xffffa500, 128 },
        { false, true, false, 0xfffefefe, 128 }, // a disabled parent disables the button
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "toggled " << c.toggled << ", enabled " << c.buttonEnabled
                                           << ", parent enabled " << c.parentEnabled);
        button.setButtonText (solidText());
        button.setToggleState (c.toggled, juce::dontSendNotification);
        button.setEnabled (c.buttonEnabled);
        parent.setEnabled (c.parentEnabled);

        const auto text = centrePixel (drawText());
        EXPECT_NEAR (text.getAlpha(), c.alpha, 2);
        EXPECT_TRUE (hasRgb (text, c.colour, 4));
    }
}

TEST_F (MainLookAndFeelButtonTest, TextIsCentredAndSizedByTheButtonHeight)
{
    const auto textBoundsAtHeight = [this] (int height)
    {
        button.setSize (200, height);
        return opaqueBounds (drawText());
    };

    const auto at30 = textBoundsAtHeight (30);
    const auto at60 = textBoundsAtHeight (60);
    const auto at15 = textBoundsAtHeight (15);

    ASSERT_FALSE (at30.isEmpty());
    EXPECT_NEAR (at30.getCentreX(), 100, 2);
    EXPECT_NEAR (at30.getCentreY(), 15, 2);
    EXPECT_NEAR (at60.getCentreY(), 30, 2);

    // A 60-pixel button keeps the 16-pixel font of a 30-pixel one; a 15-pixel button gets 12.
    EXPECT_EQ (at60.getHeight(), at30.getHeight());
    EXPECT_EQ (at60.getWidth(), at30.getWidth());
    EXPECT_NEAR ((float) at15.getWidth(), (float) at30.getWidth() * 12.0f / 16.0f, 2.0f);
}

TEST_F (MainLookAndFeelButtonTest, TextIndentShrinksOnAConnectedEdge)
{
    // A text a little too wide for the button is squeezed to fill exactly the space between the indents.
    const auto text = solidText() + solidText();
    const auto natural = lookAndFeel.getTextButtonFont (button, 30).getStringWidthFloat (text);
    const auto width = 18 + (int) (natural * 0.75f);
    ASSERT_LT ((float) (width - 10), natural);

    button.setButtonText (text);
    button.setSize (width, 30);
    const auto free = opaqueBounds (drawText());

    button.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    const auto connected = opaqueBounds (drawText());

    // Corner 15: the indent is min (10, 2 + 15 / 2) = 9 on a free edge, 2 + 15 / 4 = 5 on a connected one.
    EXPECT_NEAR (free.getX(), 9, 1);
    EXPECT_NEAR (free.getRight(), width - 9, 1);
    EXPECT_NEAR (connected.getX(), 5, 1);
    EXPECT_NEAR (connected.getRight(), width - 5, 1);
}

TEST_F (MainLookAndFeelButtonTest, SnapshotPaintsTheButtonThroughTheLookAndFeel)
{
    button.setLookAndFeel (&lookAndFeel);
    button.setToggleState (true, juce::dontSendNotification);
    const auto image = button.createComponentSnapshot (button.getLocalBounds());
    button.setLookAndFeel (nullptr);

    EXPECT_TRUE (isPixel (image, 4, 15, 0xff00427e));
    EXPECT_TRUE (isPixel (image, 0, 0, 0x00000000));
    EXPECT_FALSE (pixelBounds (image, [] (juce::Colour c) { return hasRgb (c, 0xffffa500, 4); }).isEmpty())
        << "the toggled text is orange";
}

//==============================================================================
class MainLookAndFeelTextEditorTest : public MainLookAndFeelTest
{
protected:
    juce::TextEditor editor;

    void SetUp() override { editor.setBounds (0, 0, 100, 24); }

    juce::Image drawOutline()
    {
        auto image = blankImage (120, 40);
        juce::Graphics g (image);
        lookAndFeel.drawTextEditorOutline (g, 120, 40, editor);
        return image;
    }
};

TEST_F (MainLookAndFeelTextEditorTest, BackgroundFillsTheEditorsOwnSizeInsetByOne)
{
    auto image = blankImage (120, 40);
    {
        juce::Graphics g (image);
        lookAndFeel.fillTextEditorBackground (g, 120, 40, editor);
    }

    EXPECT_TRUE (isPixel (image, 50, 12, 0xff050505));
    EXPECT_TRUE (isPixel (image, 1, 12, 0xff050505));
    EXPECT_TRUE (isPixel (image, 98, 12, 0xff050505));
    EXPECT_TRUE (isPixel (image, 0, 12, 0x00000000));
    EXPECT_TRUE (isPixel (image, 99, 12, 0x00000000));
    EXPECT_TRUE (isPixel (image, 50, 23, 0x00000000));
    EXPECT_TRUE (isPixel (image, 1, 1, 0x00000000)) << "corners are rounded";
    EXPECT_EQ (opaqueBounds (image, 1), juce::Rectangle<int> (1, 1, 98, 22));
}

TEST_F (MainLookAndFeelTextEditorTest, UnfocusedOutlineIsGreyAndDisabledHasNone)
{
    // The outline's line is centred on (1, 1, 98, 22), so it half covers rows 0 and 1.
    const auto grey = drawOutline();
    EXPECT_TRUE (isPixel (grey, 50, 1, 0x80444444, 3));
    EXPECT_TRUE (isPixel (grey, 50, 0, 0x80444444, 3));
    EXPECT_TRUE (isPixel (grey, 50, 12, 0x00000000));
    EXPECT_TRUE (isPixel (grey, 99, 12, 0x80444444, 3));
    EXPECT_TRUE (isPixel (grey, 100, 12, 0x00000000)) << "the size is the editor's";

    editor.setReadOnly (true);
    EXPECT_TRUE (isPixel (drawOutline(), 50, 1, 0x80444444, 3));

    editor.setReadOnly (false);
    editor.setEnabled (false);
    EXPECT_TRUE (isTransparent (drawOutline()));
}

//==============================================================================
class MainLookAndFeelMenuTest : public MainLookAndFeelTest
{
protected:
    struct Item
    {
        bool separator = false, active = true, highlighted = false, ticked = false, subMenu = false;
        juce::String text = solidText(), shortcut;
        const juce::Drawable* icon = nullptr;
        const juce::Colour* colour = nullptr;
    };

    juce::Image drawItem (const Item& item, int height = 24)
    {
        auto image = blankImage (200, height);
        juce::Graphics g (image);
        lookAndFeel.drawPopupMenuItem (g, { 0, 0, 200, height }, item.separator, item.active, item.highlighted,
                                       item.ticked, item.subMenu, item.text, item.shortcut, item.icon, item.colour);
        return image;
    }

    static juce::Rectangle<int> textBounds (const juce::Image& image, juce::uint32 colour)
    {
        return pixelBounds (image, [colour] (juce::Colour c) { return c.getAlpha() > 100 && hasRgb (c, colour, 4); });
    }
};

TEST_F (MainLookAndFeelMenuTest, BackgroundIsNearBlackWithAnOutline)
{
    auto image = blankImage (100, 60);
    {
        juce::Graphics g (image);
        lookAndFeel.drawPopupMenuBackground (g, 100, 60);
    }

    EXPECT_TRUE (isPixel (image, 50, 30, 0xff080808));
    EXPECT_TRUE (isPixel (image, 1, 1, 0xff080808));
    EXPECT_TRUE (isPixel (image, 0, 30, 0xff1d1d1d));
    EXPECT_TRUE (isPixel (image, 99, 59, 0xff1d1d1d));
    EXPECT_TRUE (isPixel (image, 50, 0, 0xff1d1d1d));
}

TEST_F (MainLookAndFeelMenuTest, ItemTextAndFaceFollowTheItemsState)
{
    const auto callerColour = juce::Colours::red;

    struct StateCase { bool active, highlighted; bool face; juce::uint32 text; int textAlpha; };
    const StateCase cases[] = {
        { true, false, false, 0xffb0b0b0, 255 },
        { true, true, true, 0xfff0f0f0, 255 },
        { false, false, false, 0xffb0b0b0, 128 },
        { false, true, false, 0xffb0b0b0, 128 }, // an inactive item is never highlighted
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "active " << c.active << ", highlighted " << c.highlighted);
        Item item;
        item.active = c.active;
        item.highlighted = c.highlighted;
        item.colour = &callerColour; // ignored
        const auto image = drawItem (item);

        if (c.face)
        {
            // Face (3, 1, 194, 22) with corner 4.
            EXPECT_TRUE (isPixel (image, 150, 12, 0xff282828));
            EXPECT_TRUE (isPixel (image, 4, 12, 0xff282828));
            EXPECT_TRUE (isPixel (image, 195, 12, 0xff282828));
            EXPECT_TRUE (isPixel (image, 1, 12, 0x00000000));
            EXPECT_TRUE (isPixel (image, 198, 12, 0x00000000));
            EXPECT_TRUE (isPixel (image, 150, 1, 0xff000000 | 0x232323, 3)) << "outline over the face";
        }
        else
        {
            EXPECT_TRUE (isPixel (image, 150, 12, 0x00000000));
        }

        const auto text = pixelBounds (image, [] (juce::Colour p) { return p.getRed() > 0x90; });
        ASSERT_FALSE (text.isEmpty());
        // Icon column: area reduced by 1, then by min (5, 200 / 20), then round (22 / 1.3) = 17 pixels.
        EXPECT_NEAR (text.getX(), 23, 1);
        EXPECT_NEAR (text.getCentreY(), 12, 2);

        const auto textPixel = image.getPixelAt (text.getCentreX(), text.getCentreY());
        EXPECT_TRUE (hasRgb (textPixel, c.text, 4));
        EXPECT_NEAR (textPixel.getAlpha(), c.textAlpha, 2);
    }
}

TEST_F (MainLookAndFeelMenuTest, TickedItemShowsAnOrangeDotInTheIconColumn)
{
    Item item;
    item.ticked = true;
    const auto image = drawItem (item);

    // Icon column (6, 1, 17, 22): a dot of diameter 8.5 around (14.5, 12).
    EXPECT_TRUE (isPixel (image, 14, 12, 0xffffa500));
    EXPECT_TRUE (isPixel (image, 14, 5, 0x00000000));
    const auto dot = pixelBounds (image, [] (juce::Colour c) { return c.getAlpha() > 128 && hasRgb (c, 0xffffa500, 4); });
    EXPECT_NEAR (dot.getWidth(), 8, 1);
    EXPECT_NEAR (dot.getHeight(), 8, 1);
    EXPECT_NEAR (dot.toFloat().getCentreX(), 14.5f, 0.6f);

    item.ticked = false;
    EXPECT_TRUE (isPixel (drawItem (item), 14, 12, 0x00000000));
}

TEST_F (MainLookAndFeelMenuTest, IconTakesTheIconColumnAndPushesTheTextRight)
{
    juce::Image red (juce::Image::ARGB, 8, 8, true);
    red.clear (red.getBounds(), juce::Colours::red);
    juce::DrawableImage icon (red);

    Item item;
    item.ticked = true;
    const auto plainText = textBounds (drawItem (item), 0xffb0b0b0);

    item.icon = &icon;
    const auto image = drawItem (item);

    EXPECT_TRUE (isPixel (image, 14, 12, 0xffff0000)) << "the icon, not the tick";
    const auto iconBounds = pixelBounds (image, [] (juce::Colour c) { return c.getAlpha() > 128 && hasRgb (c, 0xffff0000); });
    EXPECT_NEAR (iconBounds.getWidth(), 8, 1) << "only reduced in size";
    EXPECT_NEAR (textBounds (image, 0xffb0b0b0).getX(), plainText.getX() + 8, 1);
}

TEST_F (MainLookAndFeelMenuTest, SeparatorIsOneHalfAlphaLine)
{
    Item item;
    item.separator = true;
    const auto image = drawItem (item, 9);

    // Reduced by 5 horizontally, then round (9 * 0.5 - 0.5) = 4 rows down.
    EXPECT_EQ (opaqueBounds (image, 1), juce::Rectangle<int> (5, 4, 190, 1));
    EXPECT_TRUE (isPixel (image, 100, 4, 0x80b0b0b0, 2));
}

TEST_F (MainLookAndFeelMenuTest, SubMenuArrowAndShortcutUseTheAccentColour)
{
    Item item;
    item.subMenu = true;
    item.text = {};
    const auto arrow = drawItem (item);

    // Right edge of the text area: 200 - 1 - 5 - 3 = 191; the arrow is about 8 pixels wide there,
    // centred on row 12.
    const auto arrowBounds = opaqueBounds (arrow, 1);
    EXPECT_NEAR (arrowBounds.getX(), 183, 1);
    EXPECT_NEAR (arrowBounds.getRight(), 188, 1);
    EXPECT_NEAR (arrowBounds.toFloat().getCentreY(), 12.0f, 1.0f);
    EXPECT_TRUE (isPixel (arrow, 184, 12, 0xffa0a0a0));

    item.highlighted = true;
    EXPECT_TRUE (isPixel (drawItem (item), 184, 12, 0xfff0f0f0));

    Item shortcut;
    shortcut.text = {};
    shortcut.shortcut = solidText();
    const auto shortcutBounds = opaqueBounds (drawItem (shortcut), 100);
    EXPECT_NEAR (shortcutBounds.getRight(), 191, 1) << "right-aligned";
    const auto textBounds = opaqueBounds (drawItem (Item()), 100);
    EXPECT_NEAR ((float) shortcutBounds.getHeight(), (float) textBounds.getHeight() * 0.75f, 1.0f)
        << "three quarters of the item's font";
    EXPECT_TRUE (hasRgb (centrePixel (drawItem (shortcut)), 0xffa0a0a0, 4));
}

TEST_F (MainLookAndFeelMenuTest, SectionHeaderIsGreyPlainAndBottomLeft)
{
    auto image = blankImage (200, 30);
    {
        juce::Graphics g (image);
        lookAndFeel.drawPopupMenuSectionHeader (g, { 0, 0, 200, 30 }, "IIII");
    }

    const auto text = opaqueBounds (image);
    EXPECT_NEAR (text.getX(), 12, 2);
    EXPECT_LE (text.getBottom(), 24) << "within the top 0.8 of the area";
    EXPECT_GE (text.getBottom(), 20) << "at the bottom of that";
    EXPECT_TRUE (hasRgb (mostOpaquePixel (image), 0xffb0b0b0, 4));

    // The header is no wider than a plain menu item's text.
    auto item = blankImage (200, 30);
    {
        juce::Graphics g (item);
        g.setFont (lookAndFeel.getPopupMenuFont());
        g.setColour (juce::Colours::white);
        g.drawText ("IIII", 0, 0, 200, 30, juce::Justification::centredLeft);
    }
    EXPECT_EQ (text.getWidth(), opaqueBounds (item).getWidth());
}

TEST_F (MainLookAndFeelMenuTest, ScrollArrowsFadeTheBackgroundAwayFromTheEdge)
{
    for (const auto up : { true, false })
    {
        SCOPED_TRACE (up ? "up" : "down");
        auto image = blankImage (100, 20);
        {
            juce::Graphics g (image);
            lookAndFeel.drawPopupMenuUpDownArrow (g, 100, 20, up);
        }

        const auto edgeRow = up ? 0 : 19;
        const auto farRow = up ? 19 : 0;
        EXPECT_GT (image.getPixelAt (10, edgeRow).getAlpha(), 240);
        EXPECT_LT (image.getPixelAt (10, farRow).getAlpha(), 15);
        EXPECT_TRUE (hasRgb (image.getPixelAt (10, edgeRow), 0xff080808));

        // Triangle 12 wide between rows 6 and 12, pointing away from the menu's items.
        EXPECT_TRUE (isPixel (image, 50, 9, 0xfff0f0f0));
        EXPECT_TRUE (isPixel (image, 45, up ? 11 : 6, 0xfff0f0f0));
        EXPECT_TRUE (isPixel (image, 54, up ? 11 : 6, 0xfff0f0f0));
        EXPECT_FALSE (hasRgb (image.getPixelAt (50, up ? 13 : 5), 0xfff0f0f0, 40));
        EXPECT_FALSE (hasRgb (image.getPixelAt (40, 9), 0xfff0f0f0, 40));
    }
}

//==============================================================================
TEST_F (MainLookAndFeelTest, TooltipIsPaleWithGreyFrameAndDarkCentredText)
{
    auto image = blankImage (120, 24);
    {
        juce::Graphics g (image);
        lookAndFeel.drawTooltip (g, "HHHH", 120, 24);
    }

    EXPECT_TRUE (isPixel (image, 0, 0, 0xff444444));
    EXPECT_TRUE (isPixel (image, 119, 23, 0xff444444));
    EXPECT_TRUE (isPixel (image, 60, 0, 0xff444444));
    EXPECT_TRUE (isPixel (image, 2, 2, 0xfffeffcd));

    const auto text = pixelBounds (image, [] (juce::Colour c) { return c.getRed() < 0x40; });
    ASSERT_FALSE (text.isEmpty());
    EXPECT_NEAR (text.getCentreX(), 60, 2);
    EXPECT_NEAR (text.getCentreY(), 12, 2);

    auto solid = blankImage (120, 24);
    {
        juce::Graphics g (solid);
        lookAndFeel.drawTooltip (g, solidText(), 120, 24);
    }
    EXPECT_TRUE (isPixel (solid, 60, 12, 0xff111111));

    // The text is the plain 13-pixel face, not the bold one the base class uses.
    const auto widthIn = [] (const juce::Font& font)
    {
        auto reference = blankImage (120, 24);
        juce::Graphics g (reference);
        g.fillAll (juce::Colour (0xfffeffcd));
        g.setColour (juce::Colour (0xff111111));
        g.setFont (font);
        g.drawText ("HHHH", 0, 0, 120, 24, juce::Justification::centred);
        return pixelBounds (reference, [] (juce::Colour c) { return c.getRed() < 0x40; }).getWidth();
    };
    ASSERT_NE (widthIn (juce::Font (13.0f, juce::Font::plain)), widthIn (juce::Font (13.0f, juce::Font::bold)));
    EXPECT_EQ (text.getWidth(), widthIn (juce::Font (13.0f, juce::Font::plain)));
}

TEST_F (MainLookAndFeelTest, LongTooltipWrapsIntoBalancedLines)
{
    // About 550 pixels of text: two lines, each about half of it, rather than one full line of 400.
    const juce::String text ("Shifts the pitch of the wet signal up or down in semitones and cents, keeping its tempo");
    auto image = blankImage (420, 60);
    {
        juce::Graphics g (image);
        lookAndFeel.drawTooltip (g, text, 420, 60);
    }

    const auto isInk = [&image] (int x, int y) { return image.getPixelAt (x, y).getRed() < 0x80; };

    // Horizontal extents of the runs of rows that hold text.
    juce::Array<juce::Range<int>> lines;
    auto previousRowHadInk = false;

    for (auto y = 1; y < image.getHeight() - 1; ++y)
    {
        juce::Range<int> extent;

        for (auto x = 1; x < image.getWidth() - 1; ++x)
            if (isInk (x, y))
                extent = extent.isEmpty() ? juce::Range<int> (x, x + 1) : extent.getUnionWith (x);

        if (! extent.isEmpty())
        {
            if (previousRowHadInk)
                lines.getReference (lines.size() - 1) = lines.getLast().getUnionWith (extent);
            else
                lines.add (extent);
        }

        previousRowHadInk = ! extent.isEmpty();
    }

    ASSERT_EQ (lines.size(), 2);

    for (const auto& line : lines)
    {
        EXPECT_LT (line.getLength(), 360) << "balanced, so well short of 400";
        EXPECT_NEAR (line.getStart() + line.getLength() / 2, 210, 3) << "centred";
    }

    EXPECT_NEAR ((float) lines[0].getLength(), (float) lines[1].getLength(), 0.2f * (float) lines[0].getLength());
}

//==============================================================================
TEST_F (MainLookAndFeelTest, CornerResizerLinesGrowMoreOpaqueTowardsTheCorner)
{
    // 40 x 40: thickness 2; pass i's light line is centred where x + y + 1 = 41 + 40 i, its dark line 2 further.
    auto image = blankImage (40, 40);
    {
        juce::Graphics g (image);
        lookAndFeel.drawCornerResizer (g, 40, 40, true, true);
    }

    EXPECT_TRUE (isPixel (image, 20, 20, 0x00000000)) << "the first pair is invisible";
    EXPECT_TRUE (isPixel (image, 10, 10, 0x00000000));

    const int lightCentres[] = { 20, 23, 26, 29, 32, 35, 38 };
    for (auto pass = 1; pass < 7; ++pass)
    {
        const auto x = lightCentres[pass];
        const auto pixel = image.getPixelAt (x, x);
        SCOPED_TRACE (::testing::Message() << "pass " << pass << " at " << x << ": " << pixel.toDisplayString (true));
        EXPECT_NEAR (pixel.getFloatAlpha(), 0.15f * (float) pass * 0.5f, 0.03f);
        EXPECT_GT (pixel.getRed(), 0xc0) << "light";
    }

    const auto lastDark = image.getPixelAt (39, 39);
    EXPECT_LT (lastDark.getRed(), 0x40) << "the dark line follows the light one";
    EXPECT_NEAR (lastDark.getFloatAlpha(), 0.45f, 0.05f);

    EXPECT_LE (mostOpaquePixel (image).getFloatAlpha(), 0.72f) << "the most opaque pair has alpha 0.45";
}

//==============================================================================
class LookAndFeelProbeBubble : public juce::BubbleComponent
{
public:
    void getContentSize (int& w, int& h) override { w = h = 10; }
    void paintContent (juce::Graphics&, int, int) override {}
};

TEST_F (MainLookAndFeelTest, BubbleIsTranslucentDarkWithAnOutlineAndAnArrowToTheTip)
{
    LookAndFeelProbeBubble bubble;
    auto image = blankImage (100, 80);
    {
        juce::Graphics g (image);
        lookAndFeel.drawBubble (g, bubble, { 50.0f, 60.0f }, { 10.0f, 10.0f, 80.0f, 30.0f });
    }

    EXPECT_TRUE (isPixel (image, 50, 25, 0xb2080808)) << "alpha 0.7";
    EXPECT_TRUE (isPixel (image, 50, 10, 0xff1d1d1d)) << "1-pixel outline on the reduced body";
    EXPECT_TRUE (isPixel (image, 10, 25, 0xff1d1d1d));
    EXPECT_TRUE (isPixel (image, 9, 25, 0x00000000));
    EXPECT_TRUE (isPixel (image, 50, 9, 0x00000000));
    EXPECT_GT (image.getPixelAt (50, 45).getAlpha(), 100) << "arrow towards the tip";
    EXPECT_TRUE (isPixel (image, 30, 45, 0x00000000));
}

//==============================================================================
// Alert windows lay themselves out against the screen, so these tests need a display. The test
// command runs them under a virtual one, so there a missing display fails them; a plain run of
// the executable without a display skips them.
static bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

class MainLookAndFeelAlertTest : public MainLookAndFeelTest
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
        {
            if (VirtualDisplay::isRequired())
                FAIL() << "no display, although the test command gives the tests one (xvfb-run)";

            GTEST_SKIP() << "no display";
        }
    }

    static constexpr juce::uint32 textColour = 0xffffffff;

    juce::Image drawBox (juce::MessageBoxIconType iconType)
    {
        juce::AlertWindow window ("Title", "Message", iconType);
        window.setSize (400, 200);

        juce::AttributedString text;
        text.append ("HHHH", juce::Font (20.0f), juce::Colour (textColour));
        juce::TextLayout layout;
        layout.createLayout (text, 300.0f);

        auto image = blankImage (400, 200);
        juce::Graphics g (image);
        lookAndFeel.drawAlertBox (g, window, { 20, 10, 300, 120 }, layout);
        return image;
    }

    static juce::Rectangle<int> textBounds (const juce::Image& image)
    {
        return pixelBounds (image, [] (juce::Colour c) { return c.getRed() > 0xc0 && c.getBlue() > 0xc0; });
    }

    static juce::Rectangle<int> boundsOf (const juce::Image& image, juce::uint32 colour)
    {
        return pixelBounds (image, [colour] (juce::Colour c) { return hasRgb (c, colour, 2); });
    }

    static juce::Array<juce::Rectangle<int>> buttonBounds (juce::AlertWindow& window)
    {
        juce::Array<juce::Rectangle<int>> bounds;

        for (auto* child : window.getChildren())
            if (dynamic_cast<juce::TextButton*> (child) != nullptr)
                bounds.add (child->getBounds());

        return bounds;
    }

    /** Whether some pixel of the given column between the rows shows the background through the glyph. */
    static bool glyphHoleInColumn (const juce::Image& image, int x, int top, int bottom)
    {
        for (auto y = top; y < bottom; ++y)
            if (hasRgb (image.getPixelAt (x, y), 0xff121212, 2))
                return true;

        return false;
    }
};

TEST_F (MainLookAndFeelAlertTest, WithoutIconTheTextStartsAtTheTextArea)
{
    const auto image = drawBox (juce::MessageBoxIconType::NoIcon);

    EXPECT_TRUE (isPixel (image, 0, 0, 0xff121212)) << "square corners";
    EXPECT_TRUE (isPixel (image, 399, 199, 0xff121212));
    EXPECT_TRUE (isPixel (image, 200, 150, 0xff121212));
    EXPECT_TRUE (boundsOf (image, 0xffffba0f).isEmpty());
    EXPECT_TRUE (boundsOf (image, 0xff14abf6).isEmpty());

    const auto text = textBounds (image);
    EXPECT_NEAR (text.getX(), 20, 3);
    EXPECT_GE (text.getY(), 25) << "half a button height below the area's top";
    EXPECT_LE (text.getY(), 32);
}

TEST_F (MainLookAndFeelAlertTest, IconsSitInTheirSquareAndIndentTheText)
{
    const auto plainText = textBounds (drawBox (juce::MessageBoxIconType::NoIcon));

    // Icon square (35, 25, 50, 50); the triangle's corners are rounded with radius 8.
    struct IconCase { juce::MessageBoxIconType type; juce::uint32 colour; juce::Rectangle<int> shape; };
    const IconCase cases[] = {
        { juce::MessageBoxIconType::WarningIcon, 0xffffba0f, { 38, 29, 44, 46 } },
        { juce::MessageBoxIconType::InfoIcon, 0xff14abf6, { 35, 25, 50, 50 } },
        { juce::MessageBoxIconType::QuestionIcon, 0xff14abf6, { 35, 25, 50, 50 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.type);
        const auto image = drawBox (c.type);

        const auto icon = boundsOf (image, c.colour);
        EXPECT_NEAR (icon.getX(), c.shape.getX(), 1);
        EXPECT_NEAR (icon.getY(), c.shape.getY(), 1);
        EXPECT_NEAR (icon.getRight(), c.shape.getRight(), 1);
        EXPECT_NEAR (icon.getBottom(), c.shape.getBottom(), 1);
        EXPECT_TRUE (glyphHoleInColumn (image, 60, 35, 72)) << "the glyph is cut out of the shape";

        EXPECT_NEAR (textBounds (image).getX(), plainText.getX() + 80, 1);
        EXPECT_EQ (textBounds (image).getY(), plainText.getY());
    }

    const auto warning = drawBox (juce::MessageBoxIconType::WarningIcon);
    EXPECT_TRUE (isPixel (warning, 45, 72, 0xffffba0f)) << "inside the triangle";
    EXPECT_TRUE (isPixel (warning, 38, 30, 0xff121212)) << "outside the triangle";

    const auto info = drawBox (juce::MessageBoxIconType::InfoIcon);
    EXPECT_TRUE (isPixel (info, 38, 50, 0xff14abf6)) << "inside the circle";
    EXPECT_TRUE (isPixel (info, 37, 27, 0xff121212)) << "outside the circle";
}

TEST_F (MainLookAndFeelAlertTest, WindowsKeepTheBasicLayoutWithThirtyPixelButtons)
{
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    {
        const std::unique_ptr<juce::AlertWindow> window (
            lookAndFeel.createAlertWindow ("Title", solidText(), "Yes", "No", {},
                                           juce::MessageBoxIconType::QuestionIcon, 2, nullptr));
        ASSERT_NE (window, nullptr);

        // The framework's V4 window is the basic one grown by 50 pixels each way about its
        // centre, with its buttons moved by (25, 40); this one is the basic one.
        const std::unique_ptr<juce::AlertWindow> widened (
            lookAndFeel.juce::LookAndFeel_V4::createAlertWindow ("Title", solidText(), "Yes", "No", {},
                                                                juce::MessageBoxIconType::QuestionIcon, 2, nullptr));
        ASSERT_NE (widened, nullptr);

        EXPECT_EQ (window->getBounds(), widened->getBounds().withSizeKeepingCentre (widened->getWidth() - 50, widened->getHeight() - 50));

        const auto buttons = buttonBounds (*window);
        const auto widenedButtons = buttonBounds (*widened);
        ASSERT_EQ (buttons.size(), 2);
        ASSERT_EQ (widenedButtons.size(), 2);

        for (int i = 0; i < 2; ++i)
            EXPECT_EQ (buttons[i], widenedButtons[i] - juce::Point<int> (25, 40)) << "button " << i;

        for (const auto& button : buttons)
            EXPECT_EQ (button.getHeight(), 30);

        // Painted through the look-and-feel: square dark box, blue icon, text in the scheme's colour.
        const auto image = window->createComponentSnapshot (window->getLocalBounds());
        EXPECT_TRUE (isPixel (image, 0, 0, 0xff121212));
        EXPECT_TRUE (isPixel (image, image.getWidth() - 1, image.getHeight() - 1, 0xff121212));
        EXPECT_FALSE (boundsOf (image, 0xff14abf6).isEmpty());

        const auto schemeText = lookAndFeel.findColour (juce::AlertWindow::textColourId).getARGB();
        EXPECT_FALSE (boundsOf (image, schemeText).isEmpty());
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

//==============================================================================
/** A window peer that exists only in memory and always has the focus: it lets a component take the
    keyboard focus with no display and no window manager.
*/
class LookAndFeelFocusedPeer : public juce::ComponentPeer
{
public:
    LookAndFeelFocusedPeer (juce::Component& c, int styleFlags) : juce::ComponentPeer (c, styleFlags) {}

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& b, bool) override { bounds = b; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return true; }
    void grabFocus() override {}
    void repaint (const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software" }; }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

private:
    juce::Rectangle<int> bounds;
};

class LookAndFeelFocusWindow : public juce::Component
{
public:
    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override
    {
        return new LookAndFeelFocusedPeer (*this, styleFlags);
    }
};

TEST_F (MainLookAndFeelTextEditorTest, FocusedEditableOutlineIsOrange)
{
    LookAndFeelFocusWindow window;
    window.setBounds (0, 0, 200, 60);
    window.addAndMakeVisible (editor);
    window.setVisible (true);
    window.addToDesktop (0);

    editor.grabKeyboardFocus();
    ASSERT_TRUE (editor.hasKeyboardFocus (true));

    EXPECT_TRUE (isPixel (drawOutline(), 50, 1, 0x80ffa500, 3));

    editor.setReadOnly (true);
    EXPECT_TRUE (isPixel (drawOutline(), 50, 1, 0x80444444, 3)) << "a read-only editor is not highlighted";

    editor.setReadOnly (false);
    editor.setEnabled (false);
    EXPECT_TRUE (isTransparent (drawOutline())) << "a disabled editor has no outline";

    window.removeFromDesktop();
}
