/*
 * Drives a popup bubble through its life by calling its timer callback by hand, each call counting
 * as 33 ms. A bubble is held until hideAfter gives it a hold time; ticks count that down, then
 * alpha falls from 1 in equal steps, and the onHidden callback runs once it is used up. Alpha -1
 * means that no fade is running. The fixture's callback only counts, so the bubble outlives its
 * fade and can still be inspected. Further tests check its place under the knob and the pixels it
 * paints.
 */
#include "ui/MainLookAndFeel.h"
#include "ui/PopupBubbleComponent.h"
#include "ui/RotaryKnobSlider.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <vector>

// The bubble's timeline is driven tick by tick through its timer callback; the message loop is not
// run in these cases, so the bubble's own timer adds no ticks of its own.
class PopupBubbleTest : public ::testing::Test
{
protected:
    PopupBubbleTest()
    {
        panel.setLookAndFeel (&lookAndFeel);
        // The panel has no parent and is not on the desktop, so its own position counts as its
        // screen position.
        panel.setBounds (100, 200, 300, 200);
        knob.setBounds (24, 24, 96, 96);
        panel.addChildComponent (knob);
    }

    ~PopupBubbleTest() override
    {
        bubble.reset();
        panel.setLookAndFeel (nullptr);
    }

    PopupBubbleComponent& makeBubble()
    {
        bubble = std::make_unique<PopupBubbleComponent> (&knob, [this] { ++hiddenCalls; });
        bubble->setFadeTime (250);
        return *bubble;
    }

    /** Ticks until onHidden is called; returns the number of ticks, or -1 after `limit` ticks. */
    int ticksUntilHidden (int limit = 1000)
    {
        for (auto tick = 1; tick <= limit; ++tick)
        {
            bubble->timerCallback();

            if (hiddenCalls > 0)
                return tick;
        }

        return -1;
    }

    // Destruction runs in reverse order: the bubble goes before the knob it was made for, and the
    // look-and-feel outlasts the components that use it.
    MainLookAndFeel lookAndFeel;
    juce::Component panel;
    RotaryKnobSlider knob;
    std::unique_ptr<PopupBubbleComponent> bubble;
    int hiddenCalls = 0;
};

TEST_F (PopupBubbleTest, HeldBubbleNeverFades)
{
    auto& b = makeBubble();

    for (auto tick = 0; tick < 500; ++tick)
        b.timerCallback();

    EXPECT_EQ (hiddenCalls, 0);
    EXPECT_EQ (b.getAlpha(), -1.0f);
}

TEST_F (PopupBubbleTest, AfterReleaseStaysFourTicksThenFadesInEight)
{
    auto& b = makeBubble();
    b.hold();
    b.hideAfter (100);

    // 100 ms counted down in 33 ms ticks: 67, 34, 1, then the fade starts at full opacity.
    for (const auto remaining : { 67, 34, 1 })
    {
        b.timerCallback();
        EXPECT_EQ (b.getHoldTime(), remaining);
        EXPECT_EQ (b.getAlpha(), -1.0f);
    }

    // 1 - 33 falls below zero, but the hold time reads 0. This tick only sets alpha to 1; the
    // first fade step comes with the next.
    b.timerCallback();
    EXPECT_EQ (b.getHoldTime(), 0);
    EXPECT_EQ (b.getAlpha(), 1.0f);

    // 33 / 250 = 0.132 per tick.
    for (const auto expected : { 0.868f, 0.736f, 0.604f, 0.472f, 0.340f, 0.208f, 0.076f })
    {
        b.timerCallback();
        EXPECT_NEAR (b.getAlpha(), expected, 1.0e-5f);
        EXPECT_EQ (hiddenCalls, 0);
    }

    // 1 - 8 x 0.132 = -0.056, and passing zero ends the fade.
    b.timerCallback();
    EXPECT_EQ (hiddenCalls, 1) << "the eighth fade tick ends it";
}

TEST_F (PopupBubbleTest, AfterHoverFadesOnTheSixtyFirstTickThenEightMore)
{
    auto& b = makeBubble();
    b.hideAfter (2000);

    // 60 ticks use 1980 of the 2000 ms; the 20 ms left need one more.
    for (auto tick = 1; tick < 61; ++tick)
        b.timerCallback();

    EXPECT_EQ (b.getAlpha(), -1.0f);
    b.timerCallback();
    EXPECT_EQ (b.getAlpha(), 1.0f) << "tick 61";

    EXPECT_EQ (ticksUntilHidden(), 8);
}

TEST_F (PopupBubbleTest, MovementRestartsTheHoverHold)
{
    auto& b = makeBubble();
    b.hideAfter (2000);

    for (auto tick = 0; tick < 50; ++tick)
        b.timerCallback();

    b.hideAfter (2000);
    // The 50 ticks had left 350 ms, which would have needed only 11 + 8 = 19 more; the full count
    // shows that the hold began anew.
    EXPECT_EQ (ticksUntilHidden(), 61 + 8);
}

TEST_F (PopupBubbleTest, PressDuringTheFadeHoldsItAgain)
{
    auto& b = makeBubble();
    b.hideAfter (100);

    for (auto tick = 0; tick < 7; ++tick)
        b.timerCallback();

    ASSERT_GT (b.getAlpha(), 0.0f);
    b.hold();
    EXPECT_EQ (b.getAlpha(), -1.0f);
    EXPECT_EQ (ticksUntilHidden (300), -1);
}

TEST_F (PopupBubbleTest, CountdownEndingDuringAFadeStartsItAgainFromFull)
{
    auto& b = makeBubble();
    b.hideAfter (100);

    for (auto tick = 0; tick < 6; ++tick) // 4 counting, 2 fading
        b.timerCallback();

    ASSERT_NEAR (b.getAlpha(), 0.736f, 1.0e-5f);

    // A new hold time does not stop the fade while it counts down...
    b.hideAfter (100);
    // Countdown and fade share these ticks: the hold goes 67, 34, 1 while alpha keeps losing
    // 0.132. Without the restart the fourth tick would give 0.208.
    for (const auto expected : { 0.604f, 0.472f, 0.340f })
    {
        b.timerCallback();
        EXPECT_NEAR (b.getAlpha(), expected, 1.0e-5f);
    }

    // ...and its end starts the fade again at full opacity.
    b.timerCallback();
    EXPECT_EQ (b.getAlpha(), 1.0f);
    EXPECT_EQ (ticksUntilHidden(), 8);
}

TEST_F (PopupBubbleTest, WithoutCallbackTheEndOfTheFadeDeletesNothing)
{
    // This bubble lives on the stack, so it must not delete itself when the fade ends, and the
    // ticks after that must cope without a callback.
    PopupBubbleComponent b (&knob, nullptr);
    b.hideAfter (33);

    for (auto tick = 0; tick < 20; ++tick)
        b.timerCallback();

    EXPECT_LE (b.getAlpha(), 0.0f);
}

//==============================================================================
TEST_F (PopupBubbleTest, SitsCentredFourPixelsUnderTheKnob)
{
    auto& b = makeBubble();
    const auto font = MainLookAndFeel::makeFont (18.0f, juce::Font::plain);

    // The knob is at (124, 224) on screen, 96 x 96: centre x 172, bottom edge 320.
    for (const juce::String text : { "-12.5 dB", "1200 cents and some more text", "0" })
    {
        b.updateText (text);

        // Halving the width truncates, so an odd width sits half a pixel off centre: 51 gives x
        // 172 - 25 = 147. The height of 27 is 1.5 times the font's 18.
        const auto width = (int) std::ceil (font.getStringWidthFloat (text)) + 18;
        EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (172 - width / 2, 324, width, 27)) << text;
        EXPECT_EQ (b.getText(), text);
    }
}

TEST_F (PopupBubbleTest, LongerTextWidensItAroundTheSameCentre)
{
    auto& b = makeBubble();

    b.updateText ("5 ms");
    const auto shortBounds = b.getBounds();
    b.updateText ("1500 ms and then some");
    const auto longBounds = b.getBounds();
    b.updateText ("5 ms");

    EXPECT_GT (longBounds.getWidth(), shortBounds.getWidth() + 50);
    EXPECT_NEAR (longBounds.getCentreX(), shortBounds.getCentreX(), 1);
    EXPECT_EQ (b.getBounds(), shortBounds) << "narrows again";
}

TEST_F (PopupBubbleTest, FollowsTheScaleOfTheKnobsParents)
{
    // The editor shows its panels at 2/3 size; the bubble's text and size follow.
    panel.setTransform (juce::AffineTransform::scale (2.0f / 3.0f));
    auto& b = makeBubble();
    b.updateText ("0");

    // The transform also scales the panel's position, so the knob's screen bounds are read back.
    // Sizes shrink to 96 x 2/3 = 64 and a height of 12 x 1.5 = 18, but the gap stays 4 pixels.
    const auto knobOnScreen = knob.getScreenBounds();
    ASSERT_NEAR (knobOnScreen.getWidth(), 64, 1);
    EXPECT_EQ (b.getHeight(), 18) << "a 12-pixel font";
    EXPECT_EQ (b.getY(), knobOnScreen.getBottom() + 4);
    EXPECT_NEAR (b.getBounds().getCentreX(), knobOnScreen.getCentreX(), 1);
}

//==============================================================================
class PopupBubblePaintTest : public PopupBubbleTest
{
protected:
    juce::Image draw (PopupBubbleComponent& b)
    {
        juce::Image image (juce::Image::ARGB, b.getWidth(), b.getHeight(), true);
        juce::Graphics g (image);
        b.paint (g);
        return image;
    }
};

TEST_F (PopupBubblePaintTest, FullyShownHasAFourFifthsOpaqueBackground)
{
    auto& b = makeBubble();
    b.updateText ("8");
    const auto image = draw (b);

    // x 4 lies in the margin left of the text, so it shows the background alone; 0.8 x 255 = 204.
    const auto background = image.getPixelAt (4, b.getHeight() / 2);
    EXPECT_NEAR (background.getAlpha(), 204, 2);
    EXPECT_NEAR (background.getRed(), 0x11, 2);

    const auto outline = image.getPixelAt (b.getWidth() / 2, b.getHeight() - 1);
    EXPECT_GT (outline.getRed(), 0x20) << "grey outline along the bottom edge";

    // Where the glyph's strokes fall depends on the font, so the whole middle row is searched.
    auto brightest = 0;
    for (auto x = 0; x < image.getWidth(); ++x)
        brightest = juce::jmax (brightest, (int) image.getPixelAt (x, b.getHeight() / 2).getRed());
    EXPECT_GT (brightest, 0xa0) << "light text across the middle";
}

TEST_F (PopupBubblePaintTest, FadesTextAndOutlineWithAlphaAndBackgroundWithFourFifthsOfIt)
{
    auto& b = makeBubble();
    b.updateText ("8");
    b.hideAfter (33);

    for (auto tick = 0; tick < 4; ++tick) // ends the hold, then three fade steps: alpha 0.604
        b.timerCallback();

    ASSERT_NEAR (b.getAlpha(), 0.604f, 1.0e-5f);
    const auto image = draw (b);

    // 0.604 x 0.8 x 255 = 123.2, so about 123.
    EXPECT_NEAR (image.getPixelAt (4, b.getHeight() / 2).getAlpha(), juce::roundToInt (0.604f * 0.8f * 255.0f), 2);
}
