/*
 * Opens the About window on a real desktop and checks its layout, painting, zoom, maker logo link
 * and closing. The fixture installs the look-and-feel before a test calls open(), which creates
 * the window on the heap and tracks it through a SafePointer, so a window that deletes itself
 * leaves the pointer null. closeCalls counts the runs of the callback handed to the window. Clicks
 * arrive through the message loop, so the tests that click run it until the expected effect shows.
 * Global scale and default look-and-feel are process-wide, and TearDown puts both back.
 */
#include "support/DisplayRequirement.h"
#include "ui/AboutWindow.h"

#include "common/ServiceConstants.h"
#include "support/LaunchRecorder.h"
#include "support/MessageLoop.h"
#include "ui/MainLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
    /** The window lives on the desktop, so these tests need a display (CI has a virtual one). */
    class AboutWindowTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // After a skip or a fatal failure here the test body does not run but TearDown still
            // does, so TearDown has to cope with a window that was never opened.
            SKIP_OR_FAIL_WITHOUT_DISPLAY();

            juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        }

        void TearDown() override
        {
            // A window that closed itself has nulled the pointer, and deleting null does nothing.
            // One that is still open goes here, before the look-and-feel and the counter its
            // callback reaches are destroyed.
            delete window.getComponent();
            juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        }

        void open()
        {
            window = new AboutWindow ([this] { ++closeCalls; });
        }

        MainLookAndFeel lookAndFeel;
        juce::Component::SafePointer<AboutWindow> window;
        int closeCalls = 0;
    };

    TEST_F (AboutWindowTest, LaysOutLogoTextsMakerLogoAndOkButton)
    {
        open();
        EXPECT_EQ (window->getWidth(), 440);
        EXPECT_EQ (window->getHeight(), 340);
        EXPECT_EQ (window->getName(), "About");
        EXPECT_TRUE (window->isOnDesktop());
        EXPECT_TRUE (window->isAlwaysOnTop());

        // The pieces share the centre line x 220, half of 440: the logo at 102 + 236 / 2, the
        // maker logo at 172 + 96 / 2. The text label runs down to 92 + 153 = 245 and so overlaps
        // the maker label, which starts at 229.
        EXPECT_EQ (window->getLogoImage().getBounds(), juce::Rectangle<int> (102, 20, 236, 72));
        EXPECT_EQ (window->getTextLabel().getBounds(), juce::Rectangle<int> (20, 92, 400, 153));
        EXPECT_EQ (window->getMakerLabel().getBounds(), juce::Rectangle<int> (10, 229, 420, 18));
        EXPECT_EQ (window->getMakerLogoButton().getBounds(), juce::Rectangle<int> (172, 251, 96, 25));

        const auto ok = window->getOkButton().getBounds();
        EXPECT_EQ (ok.getY(), 295);
        EXPECT_EQ (ok.getHeight(), 30);
        EXPECT_NEAR (ok.getCentreX(), 220, 1);
        EXPECT_EQ (window->getOkButton().getButtonText(), "Ok");

        EXPECT_EQ (window->getTextLabel().getText(), "Kestrune v1.0.0\n\n");
        EXPECT_EQ (window->getMakerLabel().getText(), "\nVelmar engineering");
        EXPECT_EQ (window->getTextLabel().getJustificationType(), juce::Justification::centred);
        EXPECT_EQ (window->getMakerLabel().getJustificationType(), juce::Justification::centredBottom);

        // The texts let clicks through, so the window is dragged by them too.
        bool intercepts = true, children = true;
        window->getTextLabel().getInterceptsMouseClicks (intercepts, children);
        EXPECT_FALSE (intercepts);

        const auto flags = window->getDesktopWindowStyleFlags();
        EXPECT_NE (flags & juce::ComponentPeer::windowAppearsOnTaskbar, 0);
        EXPECT_NE (flags & juce::ComponentPeer::windowHasDropShadow, 0);
        EXPECT_EQ (flags & juce::ComponentPeer::windowHasTitleBar, 0);
    }

    TEST_F (AboutWindowTest, DrawsItsFrameOnTheDarkBackground)
    {
        open();
        const auto image = window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f);
        // Row 170 is half way down. x 2 lies outside the frame line and x 30 inside it, so both
        // sides must show the same background.
        EXPECT_EQ (image.getPixelAt (2, 170).getARGB(), 0xff121212u);
        EXPECT_EQ (image.getPixelAt (30, 170).getARGB(), 0xff121212u);

        // The frame's left edge runs at x 5 with a 1-pixel line.
        const auto edge = image.getPixelAt (5, 170);
        EXPECT_GT (edge.getRed(), 0x60);
    }

    TEST_F (AboutWindowTest, KeepsTheZoomItWasOpenedWith)
    {
        juce::Desktop::getInstance().setGlobalScaleFactor (1.25f);
        open();
        // With the zoom put back after opening, 1.25 can only come from a value the window kept;
        // the live global scale would give 1.0.
        juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
        EXPECT_FLOAT_EQ (window->getDesktopScaleFactor(), 1.25f);
    }

    TEST_F (AboutWindowTest, MakerLogoIsTintedByItsStateAndOpensTheSite)
    {
        open();
        auto& logo = window->getMakerLogoButton();

        // Edge pixels are blended and carry less alpha, so the pixel with the highest alpha shows
        // the pure tint. On a tie the first one found stays, and a blank image gives 0.
        const auto mostOpaque = [&logo]
        {
            const auto image = logo.createComponentSnapshot (logo.getLocalBounds(), false, 1.0f);
            juce::Colour best (0x00000000);
            for (auto y = 0; y < image.getHeight(); ++y)
                for (auto x = 0; x < image.getWidth(); ++x)
                    if (image.getPixelAt (x, y).getAlpha() > best.getAlpha())
                        best = image.getPixelAt (x, y);
            return best.getARGB();
        };

        EXPECT_EQ (mostOpaque(), 0xffffffffu);
        logo.setState (juce::Button::buttonOver);
        EXPECT_EQ (mostOpaque(), 0xff0882d0u);
        logo.setState (juce::Button::buttonDown);
        EXPECT_EQ (mostOpaque(), 0xffffa500u);
        logo.setState (juce::Button::buttonNormal);

        // The recorder has to exist before the click takes effect: triggerClick posts a message,
        // and the launch follows while the loop runs.
        LaunchRecorder recorder;
        logo.triggerClick();
        runMessageLoopUntil ([&recorder] { return ! recorder.requests.empty(); }, 2000);

        ASSERT_EQ (recorder.requests.size(), 1u);
        EXPECT_EQ (recorder.requests[0].target, siteUrl);
        EXPECT_NE (window.getComponent(), nullptr);   // stays open
        EXPECT_EQ (closeCalls, 0);
    }

    TEST_F (AboutWindowTest, ReturnOkAndTheSystemCloseEachCloseItOnce)
    {
        for (int way = 1; way < 3; ++way)
        {
            open();
            // Both passes share one fixture, so the count starts again for each window.
            closeCalls = 0;

            // Return is the Ok button's shortcut (the framework reads shortcuts from the keyboard's
            // state, which a test cannot set).
            EXPECT_TRUE (window->getOkButton().isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey)));

            if (way == 1)
                window->getOkButton().triggerClick();
            else
                window->userTriedToCloseWindow();

            // The window deletes itself on closing, which nulls the SafePointer. The next pass may
            // then reuse the pointer without losing a live window.
            runMessageLoopUntil ([this] { return window == nullptr; }, 2000);
            EXPECT_EQ (window.getComponent(), nullptr) << "way " << way;
            EXPECT_EQ (closeCalls, 1) << "way " << way;
        }
    }
}
