#include "support/DisplayRequirement.h"
#include "FakeInput.h"
#include "FakePointer.h"
#include "HostWindow.h"
#include "HostedPlugin.h"
#include "support/DisplayPointer.h"
#include "support/LoopbackHttpServer.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

// The automatic version check of the built bundle as a host meets it. Hosts built on the
// framework's VST3 hosting ask whether the plug-in has an editor by making a view and releasing it
// at once, before they open the real window; the plug-in's tool bar is looked at on the screen,
// since the plug-in's components live in its own copy of the framework.
namespace
{
    const char* const newerVersionReply = "{\"version\": \"1.1.0\", \"message\": \"Kestrune 1.1.0 is out\", "
                                          "\"downloadUrl\": \"https://127.0.0.1/download/kestrune\"}";

    juce::File settingsFile()
    {
        return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
            .getChildFile ("Velmar engineering/Kestrune/Kestrune.cfg");
    }

    /** The tool bar's strip along the top of the editor, in the editor's pixels at zoom 100 %. */
    const juce::Rectangle<int> stripBesideTheSettingsButton { 1050 - 22 - 120, 2, 120, 20 };   // where the update button goes
    const juce::Point<int> emptyToolBarPoint { 720, 12 };                                       // right of the A/B buttons

    /** Pixels in the colour of a text button's face, plain or under the pointer (a dark or a
        light blue): the tool bar's own background is a near black. */
    int countButtonFacePixels (const juce::Image& image)
    {
        int count = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (const auto c = image.getPixelAt (x, y); c.getBlue() > 90 && c.getBlue() > c.getRed() + 60)
                    ++count;

        return count;
    }

    /** What the screen shows of one plug-in window's tool bar. */
    struct ToolBarOnScreen
    {
        bool painted = false;            // the tool bar's background is where it belongs
        bool showsUpdateButton = false;  // the strip beside the settings button holds a button face
    };

    ToolBarOnScreen lookAtToolBar (FakeInput& input, juce::Point<int> editorOrigin)
    {
        const auto background = input.imageOfScreen ({ emptyToolBarPoint.x + editorOrigin.x, emptyToolBarPoint.y + editorOrigin.y, 1, 1 });
        const auto strip = input.imageOfScreen (stripBesideTheSettingsButton + editorOrigin);

        ToolBarOnScreen seen;

        if (background.isValid())
        {
            const auto c = background.getPixelAt (0, 0);
            seen.painted = c.getRed() <= 0x10 && c.getGreen() <= 0x10 && c.getBlue() <= 0x10;
        }

        seen.showsUpdateButton = strip.isValid() && countButtonFacePixels (strip) > stripBesideTheSettingsButton.getWidth() * 10;
        return seen;
    }

    TEST (HostedUpdateCheck, TheWindowAfterTheHostsEditorQueryShowsTheUpdateAndTheNextWindowAsksNobody)
    {
        // The windows could lie under the pointer that another test process moves; the pointer
        // tests' windows are not on the screen meanwhile.
        const DisplayPointer::ScopedUse pointerInUse;
        FakeInput input;

        SKIP_OR_FAIL_WITHOUT_FAKE_INPUT (input);

        LoopbackHttpServer service ({ "HTTP/1.1 200 OK", newerVersionReply });
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (settingsFile().replaceWithText ("{\"ServiceURL\": \"" + service.getBaseUrl() + "\"}"));

        // In the bottom left corner of the screen, where no other test puts a window; the pointer
        // away from it, so that no hover or tooltip changes what it shows.
        const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        const juce::Point<int> position { area.getX() + 40, area.getBottom() - 242 - 40 };
        FakePointer::moveTo ({ area.getRight() - 2, area.getY() + 2 });

        juce::String error;
        auto instance = HostedPlugin::create (48000.0, 512, &error);
        ASSERT_NE (instance, nullptr) << error;

        int requestsWhileTheFirstWindowWasOpen = 0;

        {
            // As such hosts open a window: hasEditor first (a view made and released at once),
            // then the view that the window keeps.
            ASSERT_TRUE (instance->hasEditor());
            HostWindow host (*instance, position);
            ASSERT_TRUE (host.waitUntilShown());
            const auto origin = host.getEditorOrigin();

            EXPECT_TRUE (runMessageLoopUntil ([&] { return lookAtToolBar (input, origin).showsUpdateButton; }, 8000))
                << "the window's automatic check showed no update button";
            EXPECT_TRUE (lookAtToolBar (input, origin).painted);
            requestsWhileTheFirstWindowWasOpen = service.getNumRequests();
        }

        // The editor that the query made and released at once may have sent its request before it
        // was cancelled: the window's own check is the one request more.
        EXPECT_GE (requestsWhileTheFirstWindowWasOpen, 1);
        EXPECT_LE (requestsWhileTheFirstWindowWasOpen, 2);

        {
            // Within six hours: neither the next query's editor nor the next window checks again.
            ASSERT_TRUE (instance->hasEditor());
            HostWindow host (*instance, position);
            ASSERT_TRUE (host.waitUntilShown());
            runMessageLoopFor (1000);

            const auto seen = lookAtToolBar (input, host.getEditorOrigin());
            EXPECT_TRUE (seen.painted);
            EXPECT_FALSE (seen.showsUpdateButton);
            EXPECT_EQ (service.getNumRequests(), requestsWhileTheFirstWindowWasOpen);
        }

        instance.reset();
        settingsFile().deleteFile();
    }
}
