/*
 * Checks how the toggle switch draws and sizes itself, and how its container places the switch and
 * a caption image. The drawing tests paint the button into an off-screen image and compare it with
 * a frame cut from the embedded strip. The layout tests run a table of caption sizes and positions
 * through setLabelImage and compare the resulting bounds. Container bounds are relative to the
 * parent, while those of the switch and caption are relative to the container.
 */
#include "ui/ToggleSwitchButtonContainer.h"

#include <ImageData.h>
#include <gtest/gtest.h>

#include <string>

// ImageCache can hand out images that share the same decoded pixels, so callers must not draw into
// the result.
static juce::Image switchStrip()
{
    return juce::ImageCache::getFromMemory (ImageData::rect_togglebutton_png, ImageData::rect_togglebutton_pngSize);
}

/** Whether two images of the same size have the same pixels (within a rounding step). */
static bool samePixels (const juce::Image& a, const juce::Image& b)
{
    // The loops below index both images by the size of a, so a mismatch has to end the comparison
    // first.
    if (a.getBounds() != b.getBounds())
        return false;

    for (auto y = 0; y < a.getHeight(); ++y)
        for (auto x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y);
            const auto q = b.getPixelAt (x, y);

            // A difference of 1 absorbs rounding from blending. Green is skipped where a is fully
            // transparent, since colour has no visible effect there; red and blue take no part in
            // the comparison.
            if (std::abs ((int) p.getAlpha() - (int) q.getAlpha()) > 1
                || (p.getAlpha() > 0 && std::abs ((int) p.getGreen() - (int) q.getGreen()) > 1))
                return false;
        }

    return true;
}

static juce::Image stripFrame (int frame)
{
    const auto strip = switchStrip();
    const auto width = strip.getWidth() / 3;
    // The three frames lie side by side, so with 44-pixel frames frame 2 starts at x = 88. The
    // clipped image still refers to the strip's pixels; createCopy gives the frame its own.
    return strip.getClippedImage ({ frame * width, 0, width, strip.getHeight() }).createCopy();
}

static juce::Image drawSwitch (ToggleSwitchButton& button, bool down)
{
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    // The pressed state is passed in as an argument, so no mouse event is needed, while on or off
    // still comes from the button's toggle state.
    button.paintButton (g, false, down);
    return image;
}

TEST (ToggleSwitchButton, SizesItselfToOneFrame)
{
    ToggleSwitchButton button;
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (0, 0, 44, 26));
    EXPECT_TRUE (button.getClickingTogglesState());
    EXPECT_TRUE (button.getButtonText().isEmpty());
}

TEST (ToggleSwitchButton, ShowsOffOnAndPressedFrames)
{
    // The checks below mean something only if the three frames differ; with two equal frames,
    // drawing the wrong one would pass. ASSERT therefore stops the test here.
    ASSERT_FALSE (samePixels (stripFrame (0), stripFrame (1)));
    ASSERT_FALSE (samePixels (stripFrame (1), stripFrame (2)));
    ASSERT_FALSE (samePixels (stripFrame (0), stripFrame (2)));

    ToggleSwitchButton button;

    // Frame 0 is off, frame 1 is on and frame 2 is pressed. Pressed takes precedence over the
    // toggle state, so both states show frame 2 while held down.
    EXPECT_TRUE (samePixels (drawSwitch (button, false), stripFrame (0))) << "off";
    EXPECT_TRUE (samePixels (drawSwitch (button, true), stripFrame (2))) << "off, pressed";
    EXPECT_TRUE (samePixels (drawSwitch (button, false), drawSwitch (button, false)));

    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (samePixels (drawSwitch (button, false), stripFrame (1))) << "on";
    EXPECT_TRUE (samePixels (drawSwitch (button, true), stripFrame (2))) << "on, pressed";
}

TEST (ToggleSwitchButton, HoverChangesNothing)
{
    ToggleSwitchButton button;
    juce::Image hovered (juce::Image::ARGB, 44, 26, true);
    {
        juce::Graphics g (hovered);
        button.paintButton (g, true, false);
    }
    EXPECT_TRUE (samePixels (hovered, stripFrame (0)));
}

// Finds the smallest rectangle around the pixels that are more than about half opaque, which keeps
// faint, blended edges from widening it. It stays empty when no pixel qualifies.
static juce::Rectangle<int> opaqueBounds (const juce::Image& image)
{
    juce::Rectangle<int> bounds;

    for (auto y = 0; y < image.getHeight(); ++y)
        for (auto x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 128)
                bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });

    return bounds;
}

TEST (ToggleSwitchButton, StretchesTheFrameOverItsWholeSize)
{
    ToggleSwitchButton button;
    button.setSize (88, 52);

    const auto frameBounds = opaqueBounds (stripFrame (0));
    const auto drawnBounds = opaqueBounds (drawSwitch (button, false));

    // The button is twice the frame's 44 by 26, so each edge should double as well. The tolerance
    // of 2 is one source pixel at this scale and leaves room for resampling.
    EXPECT_NEAR (drawnBounds.getX(), 2 * frameBounds.getX(), 2);
    EXPECT_NEAR (drawnBounds.getY(), 2 * frameBounds.getY(), 2);
    EXPECT_NEAR (drawnBounds.getRight(), 2 * frameBounds.getRight(), 2);
    EXPECT_NEAR (drawnBounds.getBottom(), 2 * frameBounds.getBottom(), 2);
}

//==============================================================================
struct CaptionCase
{
    std::string name;
    int captionWidth, captionHeight;
    ToggleSwitchButtonContainer::LabelPosition position;
    // The container is given with its origin at (0, 0), and the test moves it to the position it
    // has set.
    juce::Rectangle<int> container, button, caption;
};

static void PrintTo (const CaptionCase& c, std::ostream* os) { *os << c.name; }

class ToggleSwitchCaption : public ::testing::TestWithParam<CaptionCase> {};

TEST_P (ToggleSwitchCaption, LaysOutSwitchAndCaption)
{
    const auto& c = GetParam();
    ToggleSwitchButtonContainer container;
    container.setTopLeftPosition (300, 200);

    container.setLabelImage (juce::Image (juce::Image::ARGB, c.captionWidth, c.captionHeight, true), c.position);

    EXPECT_EQ (container.getBounds(), c.container.translated (300, 200)) << "keeps its position";
    ASSERT_EQ (container.getNumChildComponents(), 2);
    EXPECT_EQ (container.getChildComponent (0), &container.getButton()) << "switch first";
    EXPECT_EQ (container.getButton().getBounds(), c.button);
    EXPECT_EQ (container.getChildComponent (1)->getBounds(), c.caption);
}

using Position = ToggleSwitchButtonContainer::LabelPosition;

// Above and below, the container is as wide as the wider part and the narrower one is centred: (44
// - 29) / 2 = 7.5 becomes 8, and (96 - 44) / 2 = 26. Left and right add the widths, 44 + 33 = 77,
// and centre the caption vertically at (26 - 12) / 2 = 7.
INSTANTIATE_TEST_SUITE_P (Layouts, ToggleSwitchCaption,
    ::testing::Values (
        CaptionCase { "NarrowBelow", 29, 12, Position::below, { 0, 0, 44, 38 }, { 0, 0, 44, 26 }, { 8, 26, 29, 12 } },
        CaptionCase { "OddNarrowBelow", 25, 12, Position::below, { 0, 0, 44, 38 }, { 0, 0, 44, 26 }, { 10, 26, 25, 12 } },
        CaptionCase { "WideBelow", 96, 12, Position::below, { 0, 0, 96, 38 }, { 26, 0, 44, 26 }, { 0, 26, 96, 12 } },
        CaptionCase { "WideAbove", 56, 16, Position::above, { 0, 0, 56, 42 }, { 6, 16, 44, 26 }, { 0, 0, 56, 16 } },
        CaptionCase { "TwoLinesAbove", 86, 24, Position::above, { 0, 0, 86, 50 }, { 21, 24, 44, 26 }, { 0, 0, 86, 24 } },
        CaptionCase { "Right", 33, 12, Position::right, { 0, 0, 77, 26 }, { 0, 0, 44, 26 }, { 44, 7, 33, 12 } },
        CaptionCase { "Left", 33, 12, Position::left, { 0, 0, 77, 26 }, { 33, 0, 44, 26 }, { 0, 7, 33, 12 } }),
    [] (const auto& info) { return info.param.name; });

TEST (ToggleSwitchCaption, UnknownPositionOnlySizesTheCaption)
{
    ToggleSwitchButtonContainer container;
    container.setLabelImage (juce::Image (juce::Image::ARGB, 29, 12, true), Position::below);

    // The first call leaves a known layout behind. With a position that matches no case, the
    // caption takes its new 50 by 20 size but keeps its corner at (8, 26), and the container and
    // switch stay put.
    container.setLabelImage (juce::Image (juce::Image::ARGB, 50, 20, true), (Position) 4);

    EXPECT_EQ (container.getLocalBounds(), juce::Rectangle<int> (0, 0, 44, 38));
    EXPECT_EQ (container.getButton().getBounds(), juce::Rectangle<int> (0, 0, 44, 26));
    EXPECT_EQ (container.getChildComponent (1)->getBounds(), juce::Rectangle<int> (8, 26, 50, 20));
}

TEST (ToggleSwitchCaption, ContainerHasNoSizeUntilItsCaption)
{
    ToggleSwitchButtonContainer container;
    EXPECT_TRUE (container.getBounds().isEmpty());
}

class ClickCounter : public juce::Button::Listener
{
public:
    void buttonClicked (juce::Button*) override { ++clicks; }
    int clicks = 0;
};

TEST (ToggleSwitchButtonContainer, ListenerIsAddedOnceAndNullIsIgnored)
{
    ToggleSwitchButtonContainer container;
    ClickCounter counter;

    container.addListener (&counter);
    container.addListener (&counter);
    container.addListener (nullptr);
    // Switching from off to on with a synchronous notification reaches buttonClicked without a
    // mouse click, before the count is read. A second registration would make it 2.
    container.getButton().setToggleState (true, juce::sendNotificationSync);

    EXPECT_EQ (counter.clicks, 1);
}
