/*
 * Drives the corner grip with made-up mouse events and checks the global zoom it sets and the
 * value it reports. The fixture puts a 20 by 20 grip in the corner of a 1050 by 242 target; drag()
 * sends a press and a move, release() the mouse up, and the callback stores the reported scale.
 * The zoom changes during the drag, while the report comes with the mouse up, so tests read the
 * two separately. The free-standing tests cover a target that is gone, the drawing, and the
 * repaints caused by events sent through a window's peer. The zoom is process-wide, so each test
 * starts from a known value.
 */
#include "support/DisplayRequirement.h"
#include "EditorTestSupport.h"

#include "ui/CustomResizer.h"
#include "ui/MainLookAndFeel.h"

#include "support/DisplayPointer.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using EditorTestSupport::mouseEvent;

namespace
{
    /** An editor-sized target with the grip in its corner, at a known global zoom. */
    class CustomResizerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The expected scales are worked out from a zoom of 1, and an earlier test may have
            // left another one behind.
            juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
            target.setBounds (0, 0, 1050, 242);
            resizer = std::make_unique<CustomResizer> (target, [this] (float scale) { reported = scale; });
            target.addAndMakeVisible (*resizer);
            // 1030 + 20 = 1050 and 222 + 20 = 242, so the grip ends exactly at the target's lower
            // right corner.
            resizer->setBounds (1030, 222, 20, 20);
        }

        void TearDown() override
        {
            resizer.reset();
            juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
        }

        /** A press at the grip's centre and a drag by (dx, dy) logical pixels. */
        void drag (float dx, float dy)
        {
            // Positions are in the grip's own coordinates. Both events carry the same press point,
            // so the drag distance is exactly (dx, dy). No mouse up is sent, which lets a test
            // look at the state in mid-drag.
            const juce::Point<float> start (10.0f, 10.0f);
            resizer->mouseDown (mouseEvent (*resizer, start, start));
            resizer->mouseDrag (mouseEvent (*resizer, start.translated (dx, dy), start));
        }

        void release()
        {
            // The release carries no button and sits at the press point, not where the drag ended.
            const juce::Point<float> at (10.0f, 10.0f);
            resizer->mouseUp (mouseEvent (*resizer, at, at, 1, {}));
        }

        static float globalScale() { return juce::Desktop::getInstance().getGlobalScaleFactor(); }

        juce::Component target;
        std::unique_ptr<CustomResizer> resizer;
        // Empty until the callback runs, which tells "not reported" apart from a reported zoom of
        // any value.
        std::optional<float> reported;
    };

    TEST_F (CustomResizerTest, StartsIdleWithTheCornerCursor)
    {
        EXPECT_EQ (resizer->getName(), "");
        EXPECT_EQ (resizer->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor));
        EXPECT_FLOAT_EQ (globalScale(), 1.0f);
        EXPECT_FALSE (reported.has_value());
    }

    TEST_F (CustomResizerTest, TakesTheSmallerOfTheTwoScales)
    {
        // scaleX = (1050 + 121) / 1050 = 1.1152, scaleY = (242 + 121) / 242 = 1.5.
        drag (121.0f, 121.0f);
        EXPECT_NEAR (globalScale(), 1.1152f, 1.0e-4f);
        EXPECT_FALSE (reported.has_value()) << "only mouse up reports";
    }

    TEST_F (CustomResizerTest, DraggingOnlyRightLeavesTheZoom)
    {
        // scaleX = (1050 + 300) / 1050 = 1.2857, but scaleY stays 1 and the smaller one wins.
        drag (300.0f, 0.0f);
        EXPECT_FLOAT_EQ (globalScale(), 1.0f);
    }

    TEST_F (CustomResizerTest, DraggingOnlyUpShrinks)
    {
        // scaleY = (242 - 24) / 242 = 0.9008; scaleX stays 1.
        drag (0.0f, -24.0f);
        EXPECT_NEAR (globalScale(), (242.0f - 24.0f) / 242.0f, 1.0e-5f);
    }

    TEST_F (CustomResizerTest, StopsAtThreeQuartersAndOneAndAHalf)
    {
        // The raw scales are far below zero here, (1050 - 5000) / 1050 = -3.76 for x, so the lower
        // limit decides.
        drag (-5000.0f, -5000.0f);
        EXPECT_FLOAT_EQ (globalScale(), 0.75f);

        // This press starts at the 0.75 left by the first drag. Even the smaller raw scale is
        // about 4.3, so the upper limit decides.
        drag (5000.0f, 5000.0f);
        EXPECT_FLOAT_EQ (globalScale(), 1.5f);
    }

    TEST_F (CustomResizerTest, ADragMeasuresFromTheZoomAtThePress)
    {
        // At 1.25 a drag of 42 logical pixels down and right is 52.5 physical pixels:
        // scaleX = (1.25 * 1050 + 52.5) / 1050 = 1.3, scaleY = (1.25 * 242 + 52.5) / 242 = 1.4669.
        juce::Desktop::getInstance().setGlobalScaleFactor (1.25f);
        drag (42.0f, 42.0f);
        EXPECT_NEAR (globalScale(), 1.3f, 1.0e-5f);
    }

    TEST_F (CustomResizerTest, MouseUpReportsTheZoomInForce)
    {
        drag (121.0f, 121.0f);
        release();
        ASSERT_TRUE (reported.has_value());
        EXPECT_FLOAT_EQ (*reported, globalScale());
    }

    TEST_F (CustomResizerTest, AClickStoresTheCurrentZoomAgain)
    {
        juce::Desktop::getInstance().setGlobalScaleFactor (1.25f);
        // A click is a press and a release with no drag between them, so the zoom is left alone
        // but still reported.
        EditorTestSupport::click (*resizer);
        ASSERT_TRUE (reported.has_value());
        EXPECT_FLOAT_EQ (*reported, 1.25f);
        EXPECT_FLOAT_EQ (globalScale(), 1.25f);
    }

    TEST (CustomResizer, WithoutItsTargetOnlyReports)
    {
        juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
        std::optional<float> reported;
        auto target = std::make_unique<juce::Component>();
        target->setSize (1050, 242);
        CustomResizer resizer (*target, [&reported] (float scale) { reported = scale; });
        // The resizer was never added to the target as a child, so it outlives it and has to
        // notice that its target is gone.
        target.reset();

        const juce::Point<float> start (10.0f, 10.0f);
        resizer.mouseDown (mouseEvent (resizer, start, start));
        resizer.mouseDrag (mouseEvent (resizer, start.translated (200.0f, 200.0f), start));
        // With a live target this drag would have given (1050 + 200) / 1050 = 1.19.
        EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.0f);

        resizer.mouseUp (mouseEvent (resizer, start, start, 1, {}));
        ASSERT_TRUE (reported.has_value());
        EXPECT_FLOAT_EQ (*reported, 1.0f);
    }

    TEST (CustomResizer, DrawsTheLookAndFeelsGrip)
    {
        // The grip is the look-and-feel's: the resizer draws exactly what drawCornerResizer draws.
        MainLookAndFeel lookAndFeel;
        juce::Component target;
        CustomResizer resizer (target, [] (float) {});
        resizer.setLookAndFeel (&lookAndFeel);
        resizer.setSize (20, 20);

        juce::Image expected (juce::Image::ARGB, 20, 20, true);
        {
            // The graphics context ends with this block, so its drawing is complete before the
            // pixels are compared.
            juce::Graphics g (expected);
            lookAndFeel.drawCornerResizer (g, 20, 20, false, false);
        }

        const auto drawn = EditorTestSupport::snapshot (resizer);
        auto opaquePixels = 0;

        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
            {
                ASSERT_EQ (drawn.getPixelAt (x, y), expected.getPixelAt (x, y)) << x << ", " << y;
                opaquePixels += drawn.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
            }

        // Two blank images would match as well; asking for more than 20 inked pixels out of 400
        // rules that out.
        EXPECT_GT (opaquePixels, 20);
        resizer.setLookAndFeel (nullptr);
    }

    /** Stands in for the grip's cached image and counts the repaints asked of the grip. */
    class RepaintCounter : public juce::CachedComponentImage
    {
    public:
        explicit RepaintCounter (int& counter) : count (counter) {}

        void paint (juce::Graphics&) override {}
        // Returning false tells the framework that the repaint is dealt with here, so it goes no
        // further than the count.
        bool invalidateAll() override { ++count; return false; }
        bool invalidate (const juce::Rectangle<int>&) override { ++count; return false; }
        void releaseResources() override {}

    private:
        int& count;
    };

    TEST (CustomResizer, RepaintsWhenTheMouseEntersPressesReleasesAndLeaves)
    {
        // The grip in a window on the (virtual) display, driven by the framework's own mouse events
        // through the window's peer, the path real mouse input takes.
        SKIP_OR_FAIL_WITHOUT_DISPLAY();

        const DisplayPointer::ScopedUse pointer;
        juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);

        MainLookAndFeel lookAndFeel;
        juce::Component window;
        window.setLookAndFeel (&lookAndFeel);
        window.setBounds (1500, 600, 100, 100);

        std::optional<float> reported;
        CustomResizer resizer (window, [&reported] (float scale) { reported = scale; });
        window.addAndMakeVisible (resizer);
        resizer.setBounds (80, 80, 20, 20);

        auto repaints = 0;
        // The component takes ownership of the counter, which holds a reference to repaints.
        resizer.setCachedComponentImage (new RepaintCounter (repaints));

        // Style 0 asks for no title bar or border, so positions in the window are also positions
        // in its peer.
        window.addToDesktop (0);
        window.setVisible (true);
        runMessageLoopFor (50);
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);

        juce::int64 eventTime = juce::Time::currentTimeMillis();
        // The pointer is moved as well as the event sent, so the framework finds the same position
        // whichever it consults. The time advances by 20 ms per event to keep them in order.
        const auto send = [&] (juce::Point<int> position, juce::ModifierKeys buttons)
        {
            juce::Desktop::setMousePosition (window.localPointToGlobal (position));
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), buttons,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    eventTime += 20);
        };

        const juce::Point<int> away (5, 5), onGrip (90, 90);
        const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
        // Starts from a known place off the grip. The counter is cleared afterwards, so repaints
        // from showing the window do not count.
        send (away, {});
        repaints = 0;

        // The order matters: each step begins in the state the one before left, such as the button
        // held down before "released".
        const std::pair<const char*, std::function<void()>> steps[] = {
            { "hovered", [&] { send (onGrip, {}); } },
            { "pressed", [&] { send (onGrip, left); } },
            { "released", [&] { send (onGrip, {}); } },
            { "left", [&] { send (away, {}); } }
        };

        for (const auto& [name, step] : steps)
        {
            const auto before = repaints;
            step();
            EXPECT_GT (repaints, before) << "no repaint when " << name;
        }

        EXPECT_TRUE (reported.has_value()) << "the release reports the zoom";
        EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.0f) << "a click does not zoom";

        // The modifier state is global, so it is cleared to leave no button down for later tests.
        juce::ModifierKeys::currentModifiers = {};
        window.removeFromDesktop();
        // repaints is destroyed before the resizer, since it was declared later, so the counter
        // that refers to it is removed first.
        resizer.setCachedComponentImage (nullptr);
        window.setLookAndFeel (nullptr);
    }
}
