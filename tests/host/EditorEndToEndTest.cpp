#include "support/DisplayRequirement.h"
#include "FakeInput.h"
#include "HostWindow.h"
#include "HostedPlugin.h"
#include "support/DisplayPointer.h"
#include "support/LoopbackHttpServer.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

// The built bundle's window, opened through the framework's VST3 hosting on the (virtual) display
// and driven by real mouse clicks and key presses from the X server's test extension: the
// plug-in's own copy of the framework receives them as from a user.
namespace
{
    /** The plug-in's own JSON state, out of the host's saved state. */
    juce::var pluginState (juce::AudioPluginInstance& instance)
    {
        return juce::JSON::parse (HostedPlugin::getStateText (instance));
    }

    juce::File dataFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
            .getChildFile ("Velmar engineering").getChildFile ("Kestrune");
    }

    TEST (HostedBundle, CarriesTheUserGuideAtItsTopLevel)
    {
        // Where the "User guide" item looks: the nearest folder above the module whose name holds
        // the product name, which in the bundle layout is the bundle itself.
        const auto guide = HostedPlugin::getBundle().getChildFile ("UserGuide.pdf");
        ASSERT_TRUE (guide.existsAsFile());

        juce::MemoryBlock bytes;
        ASSERT_TRUE (guide.loadFileAsData (bytes));
        EXPECT_GT (bytes.getSize(), 4000u);
        EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), 5), "%PDF-");
        const std::string text (static_cast<const char*> (bytes.getData()), bytes.getSize());
        EXPECT_NE (text.rfind ("%%EOF"), std::string::npos);
    }

    /** Where the tool bar's buttons sit in the editor: their centres, in logical pixels. */
    const juce::Point<int> nextButtonCentre { 34, 12 };
    const juce::Point<int> saveAsButtonCentre { 482, 12 };
    const juce::Point<int> deleteButtonCentre { 505, 12 };
    const juce::Point<int> toolBarCentre { 538, 12 };   // between delete and the copy buttons

    TEST (HostedToolBar, StepsSavesAndDeletesPresetsFromTheWindow)
    {
        const DisplayPointer::ScopedUse pointerInUse;   // the test moves the display's one pointer
        FakeInput input;

        SKIP_OR_FAIL_WITHOUT_FAKE_INPUT (input);

        // The automatic version check asks a loopback service, which says this is the latest.
        LoopbackHttpServer service ({ "HTTP/1.1 200 OK", "{\"isLatest\": true, \"message\": \"Latest\"}" });
        ASSERT_TRUE (dataFolder().createDirectory());
        ASSERT_TRUE (dataFolder().getChildFile ("Kestrune.cfg")
                         .replaceWithText ("{\"ServiceURL\": \"" + service.getBaseUrl() + "\"}"));
        const auto presets = dataFolder().getChildFile ("Presets");
        presets.deleteRecursively();

        juce::String error;
        auto instance = HostedPlugin::create (48000.0, 512, &error);
        ASSERT_NE (instance, nullptr) << error;

        {
            // In the bottom right corner of the screen: the other tests, running at the same time on
            // the same display, put their windows in the top left corner and the middle.
            const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
            const HostWindow window (*instance, { area.getRight() - 1050 - 40, area.getBottom() - 242 - 40 });
            ASSERT_TRUE (window.waitUntilShown());
            EXPECT_TRUE (service.waitForRequests (1, 5000));

            const auto origin = window.getEditorOrigin();
            EXPECT_EQ (pluginState (*instance)["presetName"].toString(), "default");

            // Next: the first factory preset, and the name on screen changes with it.
            const auto nameArea = juce::Rectangle<int> (60, 4, 300, 16) + origin;
            const auto nameBefore = input.hashOfScreen (nameArea);
            input.click (origin + nextButtonCentre);
            EXPECT_TRUE (runMessageLoopUntil ([&] { return pluginState (*instance)["presetName"].toString() == instance->getProgramName (1); }, 3000))
                << "shown: " << pluginState (*instance)["presetName"].toString().toStdString();
            EXPECT_TRUE (runMessageLoopUntil ([&] { return input.hashOfScreen (nameArea) != nameBefore; }, 3000))
                << "the preset name on screen did not change";
            EXPECT_NE (nameBefore, 0);

            // Other test processes on the same display may take the keyboard focus at any moment
            // (their alert windows and focus tests), which abandons a save-as or leaves a key
            // press with them; each step is therefore tried up to three times.
            const auto saved = presets.getChildFile ("New preset.preset");

            // Save as, confirmed with Return: a user preset "New preset" in the presets folder.
            for (int attempt = 0; attempt < 3 && ! saved.existsAsFile(); ++attempt)
            {
                const auto nameShown = input.hashOfScreen (nameArea);
                input.click (origin + saveAsButtonCentre);
                runMessageLoopUntil ([&] { return input.hashOfScreen (nameArea) != nameShown; }, 2000);   // "New preset" to edit
                input.pressReturn();
                runMessageLoopUntil ([&saved] { return saved.existsAsFile(); }, 2000);
            }

            EXPECT_TRUE (saved.existsAsFile());
            EXPECT_EQ (pluginState (*instance)["presetName"].toString(), "New preset");
            EXPECT_TRUE ((bool) pluginState (*instance)["userPreset"]);

            // Delete, confirmed with Return ("Delete" is the confirmation's Return button). The
            // confirmation is centred on the tool bar: a click there gives it the focus again.
            input.click (origin + deleteButtonCentre);
            runMessageLoopFor (300);

            for (int attempt = 0; attempt < 3 && saved.existsAsFile(); ++attempt)
            {
                input.click (origin + toolBarCentre);
                input.pressReturn();
                runMessageLoopUntil ([&saved] { return ! saved.existsAsFile(); }, 2000);
            }

            EXPECT_FALSE (saved.existsAsFile());
            EXPECT_FALSE ((bool) pluginState (*instance)["userPreset"]);
        }

        instance.reset();
        dataFolder().getChildFile ("Kestrune.cfg").deleteFile();
    }

    TEST (HostedWindows, TheOtherWindowStillAnswersClicksAfterOneCloses)
    {
        // Like most hosts, the framework's hosting gives every plug-in view the same run loop,
        // which serves the plug-in's connection to the display while one of its views is open.
        const DisplayPointer::ScopedUse pointerInUse;   // the test moves the display's one pointer
        FakeInput input;

        SKIP_OR_FAIL_WITHOUT_FAKE_INPUT (input);

        juce::String error;
        auto closing = HostedPlugin::create (48000.0, 512, &error);
        ASSERT_NE (closing, nullptr) << error;
        auto staying = HostedPlugin::create (48000.0, 512, &error);
        ASSERT_NE (staying, nullptr) << error;

        // On the left, one above the other: below the windows that other tests open in the top
        // left corner, clear of the bottom right corner that the test above uses, and with the
        // parts clicked and looked at (the left of the tool bar) left of the screen's middle.
        const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        auto closingWindow = std::make_unique<HostWindow> (*closing, area.getTopLeft() + juce::Point<int> (40, 390));
        HostWindow stayingWindow (*staying, area.getTopLeft() + juce::Point<int> (40, 650));
        ASSERT_TRUE (closingWindow->waitUntilShown());
        ASSERT_TRUE (stayingWindow.waitUntilShown());

        const auto origin = stayingWindow.getEditorOrigin();
        const auto nameArea = juce::Rectangle<int> (60, 4, 300, 16) + origin;
        const auto presetName = [&staying] { return pluginState (*staying)["presetName"].toString(); };

        // With both windows open, "next" steps to the first factory preset.
        input.click (origin + nextButtonCentre);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return presetName() == staying->getProgramName (1); }, 3000))
            << "shown: " << presetName().toStdString();

        closingWindow.reset();
        runMessageLoopFor (300);

        // The window left open still takes the click and draws the next preset's name.
        const auto nameBefore = input.hashOfScreen (nameArea);
        input.click (origin + nextButtonCentre);
        EXPECT_TRUE (runMessageLoopUntil ([&] { return presetName() == staying->getProgramName (2); }, 3000))
            << "shown: " << presetName().toStdString();
        EXPECT_TRUE (runMessageLoopUntil ([&] { return input.hashOfScreen (nameArea) != nameBefore; }, 3000))
            << "the preset name on screen did not change";
        EXPECT_NE (nameBefore, 0);
    }
}
