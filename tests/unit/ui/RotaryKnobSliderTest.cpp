/*
 * Checks how the rotary knobs map values to film-strip frames and to positions along the drag, how
 * drags snap, and how a container lays out a knob inside its ring. The frame tests give a knob a
 * numbered strip, set a value without notification, paint into an off-screen image and read the
 * frame number back from the pixels. The mapping and snapping tests call the knob's conversion
 * methods directly, so they need no mouse events. In the frame tests the strip is set before
 * painting or resizing, because setting it also sizes the knob.
 */
#include "ui/DelayKnobSlider.h"
#include "ui/PitchKnobSlider.h"
#include "ui/RotaryKnobContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// A film strip whose every frame is one flat colour with the frame's number in its red channel, so
// a drawn knob tells which frame it shows.
static juce::Image numberedFilmStrip (int frameSize)
{
    // Frames are stacked from top to bottom, so with a frame size of 8 the strip is 8 by 1024 and
    // frame 3 covers rows 24 to 31.
    juce::Image strip (juce::Image::ARGB, frameSize, frameSize * 128, true);
    juce::Graphics g (strip);

    for (auto frame = 0; frame < 128; ++frame)
    {
        // Frame numbers 0 to 127 fit the 8-bit red channel unchanged. The fixed blue of 200 and
        // the full alpha let drawnFrame tell a strip pixel from an untouched one.
        g.setColour (juce::Colour ((juce::uint8) frame, 0, 200, (juce::uint8) 255));
        g.fillRect (0, frame * frameSize, frameSize, frameSize);
    }

    return strip;
}

/** The frame the knob draws, read back from the numbered strip; -1 when nothing opaque is drawn. */
static int drawnFrame (RotaryKnobSlider& knob)
{
    // The knob must already have a size, which setFilmStrip gives it. The image starts out
    // transparent, so a knob that draws nothing leaves alpha 0 at the centre and the result is -1.
    juce::Image image (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);
    {
        // The inner scope ends the graphics context before the pixels are read, so that drawing is
        // finished by then.
        juce::Graphics g (image);
        knob.paint (g);
    }

    const auto centre = image.getPixelAt (knob.getWidth() / 2, knob.getHeight() / 2);
    return centre.getAlpha() == 255 && centre.getBlue() == 200 ? (int) centre.getRed() : -1;
}

//==============================================================================
struct FrameCase
{
    std::string name;
    double minimum, maximum, value;
    int expectedFrame;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of the raw bytes of the struct.
static void PrintTo (const FrameCase& c, std::ostream* os) { *os << c.name; }

class RotaryKnobFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P (RotaryKnobFrame, ShowsTheCeilingOfProportionTimes127)
{
    const auto& c = GetParam();
    RotaryKnobSlider knob;
    knob.setRange (c.minimum, c.maximum);
    // The strip also makes the knob 8 by 8, which gives drawnFrame an area to paint and a centre
    // pixel at (4, 4).
    knob.setFilmStrip (numberedFilmStrip (8));
    knob.setValue (c.value, juce::dontSendNotification);

    EXPECT_EQ (drawnFrame (knob), c.expectedFrame);
}

// Rounding up keeps frame 0 for the minimum itself: 1.0e-9 above -1 is a proportion of about
// 5.0e-10, which times 127 is still above 0 and gives frame 1. The middle gives 0.5 * 127 = 63.5,
// so frame 64, and 126.5 out of 127 already shows the last frame.
INSTANTIATE_TEST_SUITE_P (Values, RotaryKnobFrame,
    ::testing::Values (FrameCase { "AtMinimum", -1.0, 1.0, -1.0, 0 },
                       FrameCase { "JustAboveMinimum", -1.0, 1.0, -1.0 + 1.0e-9, 1 },
                       FrameCase { "OneFrameUp", 0.0, 127.0, 1.0, 1 },
                       FrameCase { "BetweenFramesOneAndTwo", 0.0, 127.0, 1.5, 2 },
                       FrameCase { "Middle", -1.0, 1.0, 0.0, 64 },
                       FrameCase { "JustBelowMaximum", 0.0, 127.0, 126.5, 127 },
                       FrameCase { "AtMaximum", -1.0, 1.0, 1.0, 127 }),
    [] (const auto& info) { return info.param.name; });

TEST (RotaryKnobFrame, DelayKnobShowsItsOwnMapping)
{
    DelayKnobSlider knob;
    knob.setRange (0.0, 1500.0);
    knob.setFilmStrip (numberedFilmStrip (8));

    // The frame follows the knob's own proportion, not a linear one: 50 ms sits at about 0.3, and
    // 0.3 * 127 = 38.1 rounds up to 39. A linear mapping would give 50 / 1500 * 127 = 4.2 and so
    // frame 5.
    for (const auto [ms, frame] : { std::pair { 0.0, 0 }, { 50.0, 39 }, { 500.0, 89 }, { 1500.0, 127 } })
    {
        knob.setValue (ms, juce::dontSendNotification);
        EXPECT_EQ (drawnFrame (knob), frame) << ms << " ms";
    }
}

TEST (RotaryKnobFrame, FrameIsCentredInALargerKnob)
{
    RotaryKnobSlider knob;
    knob.setFilmStrip (numberedFilmStrip (8));
    // Resizing has to come after setFilmStrip, which would otherwise set the size back to 8 by 8.
    knob.setSize (13, 11);

    juce::Image image (juce::Image::ARGB, 13, 11, true);
    {
        juce::Graphics g (image);
        knob.paint (g);
    }

    // (13 - 8) / 2 = 2 and (11 - 8) / 2 = 1: the frame covers x 2..9 and y 1..8.
    EXPECT_EQ (image.getPixelAt (1, 4).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (2, 4).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (9, 4).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (10, 4).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (5, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (5, 1).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (5, 8).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (5, 9).getAlpha(), 0);
}

TEST (RotaryKnobFilmStrip, SizesTheKnobToTheStripWidth)
{
    RotaryKnobSlider knob;
    knob.setTopLeftPosition (7, 9);

    // The strip's width becomes both the width and the height of the knob, while the position set
    // before stays as it was.
    knob.setFilmStrip (numberedFilmStrip (8));
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (7, 9, 8, 8));

    knob.setFilmStrip ({});
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (7, 9, 0, 0));

    // The empty strip left the knob without any area, so it gets a size again; otherwise paint
    // would have nothing to cover and the check below would prove little.
    knob.setSize (10, 10);
    juce::Image image (juce::Image::ARGB, 10, 10, true);
    juce::Graphics g (image);
    knob.paint (g);
    EXPECT_EQ (image.getPixelAt (5, 5).getAlpha(), 0) << "no strip, nothing drawn";
}

//==============================================================================
TEST (DelayKnobMapping, StretchesMeetAtFiftyAndFiveHundredMilliseconds)
{
    DelayKnobSlider knob;
    // The mapping has three straight stretches: 0 to 50 ms covers proportions 0 to 0.3, 50 to 500
    // ms covers 0.3 to 0.7, and the rest runs up to 1. So 25 ms gives 25 / 50 * 0.3 = 0.15, and
    // 275 ms gives 225 / 450 * 0.4 + 0.3 = 0.5.
    knob.setRange (0.0, 1500.0);

    // The stretch ends are the single-precision 0.3 and 0.7.
    EXPECT_EQ (knob.valueToProportionOfLength (50.0), 0.30000001192092896);
    EXPECT_EQ (knob.valueToProportionOfLength (500.0), 0.699999988079071);
    EXPECT_EQ (knob.valueToProportionOfLength (0.0), 0.0);
    EXPECT_DOUBLE_EQ (knob.valueToProportionOfLength (1500.0), 1.0);
    EXPECT_DOUBLE_EQ (knob.valueToProportionOfLength (25.0), 0.15000000596046448);
    EXPECT_DOUBLE_EQ (knob.valueToProportionOfLength (275.0), 0.5);
    // EXPECT_EQ allows no rounding difference, so this pins the order of the arithmetic too:
    // multiply by the stretch's share, divide by its length, then add its start. Another order may
    // change the last bits.
    EXPECT_EQ (knob.valueToProportionOfLength (455.0), 405.0 * 0.3999999761581421 / 450.0 + 0.30000001192092896);

    EXPECT_EQ (knob.proportionOfLengthToValue (knob.valueToProportionOfLength (50.0)), 50.0);
    EXPECT_EQ (knob.proportionOfLengthToValue (knob.valueToProportionOfLength (500.0)), 500.0);
    EXPECT_EQ (knob.proportionOfLengthToValue (0.0), 0.0);
    EXPECT_DOUBLE_EQ (knob.proportionOfLengthToValue (1.0), 1500.0);
}

TEST (DelayKnobMapping, RoundTripsAcrossTheRange)
{
    DelayKnobSlider knob;
    knob.setRange (0.0, 1500.0);

    // 0.5 has an exact binary form, so the running sum gathers no error and the loop does reach
    // 1500.
    for (auto ms = 0.0; ms <= 1500.0; ms += 0.5)
        EXPECT_NEAR (knob.proportionOfLengthToValue (knob.valueToProportionOfLength (ms)), ms, 1.0e-9) << ms;
}

TEST (DelayKnobMapping, LastStretchFollowsTheMaximum)
{
    DelayKnobSlider knob;
    knob.setRange (0.0, 2500.0);

    // 1500 ms is 1000 ms into a last stretch that is now 2000 ms long, so it lands at 0.7 + 1000 *
    // 0.3 / 2000 = 0.85. With a maximum of 1500 the same value would be at 1.0.
    EXPECT_DOUBLE_EQ (knob.valueToProportionOfLength (1500.0), 0.699999988079071 + 1000.0 * (double) 0.3f / 2000.0);
    EXPECT_DOUBLE_EQ (knob.proportionOfLengthToValue (1.0), 2500.0);
}

TEST (DelayKnobSlider, ShowsMilliseconds)
{
    DelayKnobSlider knob;
    EXPECT_EQ (knob.getTextValueSuffix(), " ms");
}

//==============================================================================
struct SnapCase
{
    std::string name;
    double value, expected;
};

static void PrintTo (const SnapCase& c, std::ostream* os) { *os << c.name; }

class DelayKnobSnap : public ::testing::TestWithParam<SnapCase> {};

TEST_P (DelayKnobSnap, DragsSnapByBand)
{
    DelayKnobSlider knob;
    knob.setRange (0.0, 1500.0);

    EXPECT_EQ (knob.snapValue (GetParam().value, juce::Slider::velocityDrag), GetParam().expected);
    EXPECT_EQ (knob.snapValue (GetParam().value, juce::Slider::absoluteDrag), GetParam().expected);
    EXPECT_EQ (knob.snapValue (GetParam().value, juce::Slider::notDragging), GetParam().value) << "wheel and host";
}

// Steps are 1 ms below 50, 5 ms from 50 and 10 ms from 500, with halves going up. So 52.5 / 5 =
// 10.5 becomes 11 and gives 55, while 505 / 10 = 50.5 becomes 51 and gives 510.
INSTANTIATE_TEST_SUITE_P (Values, DelayKnobSnap,
    ::testing::Values (SnapCase { "Zero", 0.0, 0.0 },
                       SnapCase { "HalfUp", 0.5, 1.0 },
                       SnapCase { "WholeMillisecond", 12.4, 12.0 },
                       SnapCase { "BelowFiftyRoundsUpToFifty", 49.6, 50.0 },
                       SnapCase { "BelowFiftyRoundsDown", 49.4, 49.0 },
                       SnapCase { "FiftyIsInTheFiveBand", 50.0, 50.0 },
                       SnapCase { "FiveBandDown", 52.4, 50.0 },
                       SnapCase { "FiveBandHalfUp", 52.5, 55.0 },
                       SnapCase { "FiveBandTop", 499.9, 500.0 },
                       SnapCase { "FiveHundredIsInTheTenBand", 500.0, 500.0 },
                       SnapCase { "TenBandDown", 504.9, 500.0 },
                       SnapCase { "TenBandHalfUp", 505.0, 510.0 },
                       SnapCase { "Top", 1500.0, 1500.0 }),
    [] (const auto& info) { return info.param.name; });

//==============================================================================
// 1/240 in single precision, widened: the step the pitch knob snaps to.
static constexpr double pitchStep = 0.004166666883975267;

class PitchKnobSnap : public ::testing::TestWithParam<SnapCase> {};

// The value is divided by the step and rounded to a whole count: 0.002 is 0.48 steps and goes to
// 0, 0.0021 is 0.504 steps and goes to 1. Halves move away from zero, so -0.5 steps becomes -1.
TEST_P (PitchKnobSnap, DragsSnapToStepsOfOne240th)
{
    PitchKnobSlider knob;
    knob.setRange (-1.0, 1.0);

    // The comparison is exact, so the count is multiplied by the same widened step that the knob
    // uses. A double-precision 1.0 / 240 differs from it in the eighth significant digit and would
    // not match.
    EXPECT_EQ (knob.snapValue (GetParam().value, juce::Slider::velocityDrag), GetParam().expected * pitchStep);
    EXPECT_EQ (knob.snapValue (GetParam().value, juce::Slider::notDragging), GetParam().value) << "wheel and host";

    knob.snapDisabled = true;
    EXPECT_EQ (knob.snapValue (GetParam().value, juce::Slider::velocityDrag), GetParam().value) << "micro-pitch";
}

// Expected values are in steps.
INSTANTIATE_TEST_SUITE_P (Values, PitchKnobSnap,
    ::testing::Values (SnapCase { "Zero", 0.0, 0.0 },
                       SnapCase { "BelowHalfAStep", 0.002, 0.0 },
                       SnapCase { "AboveHalfAStep", 0.0021, 1.0 },
                       SnapCase { "NegativeHalfAwayFromZero", -0.5 * pitchStep, -1.0 },
                       SnapCase { "SevenSemitones", 0.5833, 140.0 },
                       SnapCase { "HalfAnOctave", 0.5, 120.0 },
                       SnapCase { "OctaveDown", -1.0, -240.0 },
                       SnapCase { "OctaveUp", 1.0, 240.0 }),
    [] (const auto& info) { return info.param.name; });

// setValue must bypass snapValue: dragging to these values would give 50 ms and one whole pitch
// step instead. The ranges are set without an interval, so the sliders do no rounding of their own
// either.
TEST (RotaryKnobValue, HostValuesAreNotSnapped)
{
    DelayKnobSlider delay;
    delay.setRange (0.0, 1500.0);
    delay.setValue (52.4, juce::dontSendNotification);
    EXPECT_EQ (delay.getValue(), 52.4);

    PitchKnobSlider pitch;
    pitch.setRange (-1.0, 1.0);
    pitch.setValue (0.003, juce::dontSendNotification);
    EXPECT_EQ (pitch.getValue(), 0.003);
}

//==============================================================================
class RotaryKnobContainerLayout : public ::testing::Test
{
protected:
    // A blank image is enough, because the layout depends on the ring's size and not on its
    // pixels.
    static juce::Image ring (int size) { return juce::Image (juce::Image::ARGB, size, size, true); }

    static juce::Rectangle<int> childBounds (juce::Component& container, int index)
    {
        return container.getChildComponent (index)->getBounds();
    }
};

TEST_F (RotaryKnobContainerLayout, LargeKnobSitsInItsRing)
{
    // Passing true selects the 96-pixel knob with a 120-pixel shadow; the default argument gives
    // 64 and 80.
    RotaryKnobContainer<PitchKnobSlider> container (true);
    EXPECT_EQ (container.getLocalBounds(), juce::Rectangle<int> (0, 0, 96, 96)) << "before the ring";

    container.setTopLeftPosition (40, 50);
    container.setRingImage (ring (144));

    EXPECT_EQ (container.getBounds(), juce::Rectangle<int> (40, 50, 144, 144));
    ASSERT_EQ (container.getNumChildComponents(), 3);
    EXPECT_EQ (childBounds (container, 0), juce::Rectangle<int> (0, 0, 144, 144)) << "ring, at the back";
    // The knob is centred at (144 - 96) / 2 = 24. The shadow shares that top-left corner instead
    // of being centred, and its extra 24 pixels reach right and down to the ring's edge at 144.
    EXPECT_EQ (childBounds (container, 1), juce::Rectangle<int> (24, 24, 120, 120)) << "shadow";
    EXPECT_EQ (container.getChildComponent (2), &container.knob) << "knob, in front";
    EXPECT_EQ (container.knob.getBounds(), juce::Rectangle<int> (24, 24, 96, 96));
    EXPECT_EQ (&container.getKnob(), &container.knob);
    EXPECT_EQ (&container.getSlider(), &container.knob);
}

TEST_F (RotaryKnobContainerLayout, SmallKnobSitsInItsRing)
{
    RotaryKnobContainer<RotaryKnobSlider> container;
    EXPECT_EQ (container.getLocalBounds(), juce::Rectangle<int> (0, 0, 64, 64));

    container.setRingImage (ring (94));

    EXPECT_EQ (container.getLocalBounds(), juce::Rectangle<int> (0, 0, 94, 94));
    // The same rule gives (94 - 64) / 2 = 15 for the knob and its shadow, which therefore ends at
    // 95.
    EXPECT_EQ (childBounds (container, 1), juce::Rectangle<int> (15, 15, 80, 80)) << "shadow";
    EXPECT_EQ (container.knob.getBounds(), juce::Rectangle<int> (15, 15, 64, 64));
}

TEST_F (RotaryKnobContainerLayout, KnobIsSetUpForVelocityDragWithoutTextBox)
{
    RotaryKnobContainer<DelayKnobSlider> container (true);
    auto& knob = container.knob;

    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_TRUE (knob.getVelocityBasedMode());
    EXPECT_EQ (knob.getVelocitySensitivity(), 1.0);
    EXPECT_EQ (knob.getVelocityThreshold(), 1);
    // The offset passes through single precision, so the expected value has to be widened from
    // 0.05f; the double literal 0.05 is a different number.
    EXPECT_EQ (knob.getVelocityOffset(), (double) 0.05f);
    EXPECT_TRUE (knob.getVelocityModeIsSwappable());
    EXPECT_EQ (knob.getTextValueSuffix(), " ms");
}

class CountingListener : public juce::Slider::Listener
{
public:
    void sliderValueChanged (juce::Slider*) override { ++calls; }
    int calls = 0;
};

TEST_F (RotaryKnobContainerLayout, ListenerIsAddedOnceAndNullIsIgnored)
{
    RotaryKnobContainer<RotaryKnobSlider> container;
    container.knob.setRange (0.0, 1.0);
    CountingListener listener;

    container.addListener (&listener);
    container.addListener (&listener);
    container.addListener (nullptr);
    // Synchronous notification calls the listener before setValue returns, so the count can be
    // checked without running a message loop.
    container.knob.setValue (0.5, juce::sendNotificationSync);

    EXPECT_EQ (listener.calls, 1);
}
