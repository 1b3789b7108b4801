#include "ui/MainLookAndFeel.h"

#include <gtest/gtest.h>

#include <functional>

// Everything here draws into images, so no window or display is needed.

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
struct ButtonFontCase { int buttonHeight; float fontHeight; };

class MainLookAndFeelButtonFont : public ::testing::TestWithParam<ButtonFontCase>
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
    ButtonFontCase { 30, 16.0f }, ButtonFontCase { 15, 12.0f }, ButtonFontCase { 20, 16.0f },
    ButtonFontCase { 22, 16.0f }, ButtonFontCase { 10, 8.0f }, ButtonFontCase { 0, 0.0f }));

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
        button.setToggleState (c.toggled, juce::dontSendNotification);
        button.setEnabled (c.buttonEnabled);
        parent.setEnabled (c.parentEnabled);

        const auto strongest = mostOpaquePixel (drawText());
        EXPECT_NEAR (strongest.getAlpha(), c.alpha, 2);
        EXPECT_TRUE (hasRgb (strongest, c.colour, 4));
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
    button.setButtonText ("HHHHHHHHHHHHHHHHHHHHHHHHHHHHHH");
    button.setSize (120, 30);
    const auto free = opaqueBounds (drawText());

    button.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    const auto connected = opaqueBounds (drawText());

    // Corner 15: the indent is min (10, 2 + 15 / 2) = 9 on a free edge, 2 + 15 / 4 = 5 on a connected one.
    EXPECT_NEAR (free.getX(), 9, 2);
    EXPECT_NEAR (connected.getX(), free.getX() - 4, 1);
    EXPECT_NEAR (connected.getRight(), free.getRight() + 4, 1);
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
    EXPECT_TRUE (isPixel (grey, 99, 12, 0x00000000)) << "the size is the editor's";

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
        juce::String text = "IIII", shortcut;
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
        EXPECT_NEAR (text.getX(), 23, 2);
        EXPECT_NEAR (text.getCentreY(), 12, 2);

        auto strongest = juce::Colour (0x00000000);
        for (auto y = text.getY(); y < text.getBottom(); ++y)
            for (auto x = text.getX(); x < text.getRight(); ++x)
                if (image.getPixelAt (x, y).getRed() > 0x90 && image.getPixelAt (x, y).getAlpha() > strongest.getAlpha())
                    strongest = image.getPixelAt (x, y);

        EXPECT_TRUE (hasRgb (strongest, c.text, 4));
        EXPECT_NEAR (strongest.getAlpha(), c.textAlpha, 3);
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
    shortcut.shortcut = "IIII";
    const auto shortcutBounds = opaqueBounds (drawItem (shortcut), 100);
    EXPECT_NEAR (shortcutBounds.getRight(), 191, 2) << "right-aligned";
    EXPECT_TRUE (hasRgb (mostOpaquePixel (drawItem (shortcut)), 0xffa0a0a0, 4));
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
        EXPECT_TRUE (isPixel (image, up ? 44 : 45, up ? 11 : 6, 0xfff0f0f0, 128));
        EXPECT_FALSE (hasRgb (image.getPixelAt (50, up ? 13 : 5), 0xfff0f0f0, 40));
        EXPECT_FALSE (hasRgb (image.getPixelAt (40, 9), 0xfff0f0f0, 40));
    }
}

//==============================================================================
class MainLookAndFeelAlertTest : public MainLookAndFeelTest
{
protected:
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

    struct IconCase { juce::MessageBoxIconType type; juce::uint32 colour; };
    const IconCase cases[] = {
        { juce::MessageBoxIconType::WarningIcon, 0xffffba0f },
        { juce::MessageBoxIconType::InfoIcon, 0xff14abf6 },
        { juce::MessageBoxIconType::QuestionIcon, 0xff14abf6 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.type);
        const auto image = drawBox (c.type);

        // Icon square (35, 25, 50, 50).
        const auto icon = boundsOf (image, c.colour);
        EXPECT_NEAR (icon.getX(), 35, 2);
        EXPECT_NEAR (icon.getRight(), 85, 2);
        EXPECT_NEAR (icon.getBottom(), 75, 2);
        EXPECT_NEAR (icon.getY(), c.type == juce::MessageBoxIconType::WarningIcon ? 27 : 25, 2);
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

    auto darkest = juce::Colours::white;
    for (auto y = 1; y < 23; ++y)
        for (auto x = 1; x < 119; ++x)
            if (image.getPixelAt (x, y).getBrightness() < darkest.getBrightness())
                darkest = image.getPixelAt (x, y);
    EXPECT_TRUE (hasRgb (darkest, 0xff111111, 6));

    // Plain, not bold: the same text in a bold 13-pixel font is wider.
    auto bold = blankImage (120, 24);
    {
        juce::Graphics g (bold);
        g.setColour (juce::Colours::black);
        g.setFont (juce::Font (13.0f, juce::Font::bold));
        g.drawText ("HHHH", 0, 0, 120, 24, juce::Justification::centred);
    }
    EXPECT_LT (text.getWidth(), opaqueBounds (bold, 100).getWidth());
}

TEST_F (MainLookAndFeelTest, LongTooltipWrapsIntoBalancedLines)
{
    const juce::String text ("Turns the pitch of the wet signal up or down in semitones, and the fine "
                             "pitch knob adds cents on top of that");
    auto image = blankImage (420, 60);
    {
        juce::Graphics g (image);
        lookAndFeel.drawTooltip (g, text, 420, 60);
    }

    // Text rows: find the two lines' extents.
    juce::Array<juce::Range<int>> lines;
    for (auto y = 1; y < 59; ++y)
    {
        juce::Range<int> extent;
        for (auto x = 1; x < 419; ++x)
            if (image.getPixelAt (x, y).getRed() < 0x80)
                extent = extent.isEmpty() ? juce::Range<int> (x, x + 1) : extent.getUnionWith (x);

        const auto inLine = ! lines.isEmpty() && ! extent.isEmpty() && lines.getLast().getEnd() > 0;
        juce::ignoreUnused (inLine);

        if (! extent.isEmpty())
        {
            const auto previousRowHadText = y > 1 && [&] {
                for (auto x = 1; x < 419; ++x)
                    if (image.getPixelAt (x, y - 1).getRed() < 0x80)
                        return true;
                return false;
            }();

            if (previousRowHadText && ! lines.isEmpty())
                lines.getReference (lines.size() - 1) = lines.getLast().getUnionWith (extent);
            else
                lines.add (extent);
        }
    }

    ASSERT_EQ (lines.size(), 2);
    for (const auto& line : lines)
        EXPECT_LE (line.getLength(), 400);

    EXPECT_NEAR ((float) lines[0].getLength(), (float) lines[1].getLength(), 0.2f * (float) lines[0].getLength())
        << "balanced line lengths";
    EXPECT_NEAR ((lines[0].getStart() + lines[0].getEnd()) / 2, 210, 3) << "centred";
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
class TestBubble : public juce::BubbleComponent
{
public:
    void getContentSize (int& w, int& h) override { w = h = 10; }
    void paintContent (juce::Graphics&, int, int) override {}
};

TEST_F (MainLookAndFeelTest, BubbleIsTranslucentDarkWithAnOutlineAndAnArrowToTheTip)
{
    TestBubble bubble;
    auto image = blankImage (100, 80);
    {
        juce::Graphics g (image);
        lookAndFeel.drawBubble (g, bubble, { 50.0f, 60.0f }, { 10.0f, 10.0f, 80.0f, 30.0f });
    }

    EXPECT_TRUE (isPixel (image, 50, 25, 0xb2080808)) << "alpha 0.7";
    EXPECT_TRUE (isPixel (image, 50, 10, 0xff1d1d1d)) << "1-pixel outline on the reduced body";
    EXPECT_TRUE (isPixel (image, 10, 25, 0x00000000));
    EXPECT_TRUE (isPixel (image, 50, 9, 0x00000000));
    EXPECT_GT (image.getPixelAt (50, 45).getAlpha(), 100) << "arrow towards the tip";
    EXPECT_TRUE (isPixel (image, 30, 45, 0x00000000));
}
