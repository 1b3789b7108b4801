#include "support/DisplayRequirement.h"
#include "FakePointer.h"
#include "HostedPlugin.h"
#include "support/DisplayPointer.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <thread>

// The plug-in's window as a VST3 host sees it: the editor view opened through JUCE's VST3 hosting
// and embedded in a desktop window of this process (XEmbed under the tests' virtual display).
// The plug-in carries its own copy of the framework, so its zoom (its desktop scale factor) is
// its own, and the host sees it only as the size the view asks for.

namespace
{
    juce::File settingsFile()
    {
        return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
            .getChildFile ("Velmar engineering/Kestrune/Kestrune.cfg");
    }

    /** Stores a zoom in the settings file that a new instance reads, or removes the file. */
    void storeScale (const char* scale)
    {
        const auto file = settingsFile();

        if (scale == nullptr)
        {
            file.deleteFile();
            return;
        }

        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText (juce::String ("{\r\n  \"Scale\": \"") + scale + "\"\r\n}"));
    }

    /** A host window holding one plug-in view, shown on the desktop. */
    class HostWindow
    {
    public:
        explicit HostWindow (juce::AudioPluginInstance& instance)
            : view (instance.createEditorIfNeeded())
        {
            if (view == nullptr)
                return;

            window.addAndMakeVisible (*view);
            window.setSize (view->getWidth(), view->getHeight());
            window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            window.setVisible (true);
        }

        ~HostWindow()
        {
            view.reset();
            window.removeFromDesktop();
        }

        /** The view's size as the host has it, in physical pixels (the host runs at zoom 1). */
        juce::Rectangle<int> viewSize() const { return view != nullptr ? view->getLocalBounds() : juce::Rectangle<int>(); }

        /** Runs the message loop until the view has the given size; whether it got it. */
        bool waitForViewSize (int width, int height, int timeoutMs = 3000) const
        {
            return runMessageLoopUntil ([this, width, height] { return viewSize() == juce::Rectangle<int> (width, height); },
                                        timeoutMs);
        }

        juce::AudioProcessorEditor* getView() const { return view.get(); }

    private:
        juce::Component window;
        std::unique_ptr<juce::AudioProcessorEditor> view;
    };

    class HostedEditor : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            SKIP_OR_FAIL_WITHOUT_DISPLAY();

            // Windows of this test could lie under the pointer that another test process moves.
            pointer = std::make_unique<DisplayPointer::ScopedUse>();
            storeScale (nullptr);
        }

        void TearDown() override
        {
            storeScale (nullptr);
            pointer.reset();
        }

        static std::unique_ptr<juce::AudioPluginInstance> create()
        {
            juce::String error;
            auto instance = HostedPlugin::create (48000.0, 512, &error);
            EXPECT_NE (instance, nullptr) << error;
            return instance;
        }

        std::unique_ptr<DisplayPointer::ScopedUse> pointer;
    };

    TEST_F (HostedEditor, TheBundleHasItsOwnWindow)
    {
        auto instance = create();
        ASSERT_NE (instance, nullptr);
        EXPECT_TRUE (instance->hasEditor());

        HostWindow host (*instance);
        ASSERT_NE (host.getView(), nullptr);
        EXPECT_TRUE (host.waitForViewSize (1050, 242)) << host.viewSize().toString();
    }

    TEST_F (HostedEditor, OpensAtTheStoredZoom)
    {
        storeScale ("1.5");
        auto instance = create();
        ASSERT_NE (instance, nullptr);

        HostWindow host (*instance);
        ASSERT_NE (host.getView(), nullptr);
        EXPECT_TRUE (host.waitForViewSize (1575, 363)) << host.viewSize().toString();
    }

    TEST_F (HostedEditor, AZoomChangeReachesTheHostOfEveryOpenWindow)
    {
        // The zoom is process-wide in the plug-in: a second window opening at a stored 1.5 zooms
        // the first one too, and the first one's host is asked to grow through the framework's
        // resize path.
        storeScale ("1.0");
        auto first = create();
        ASSERT_NE (first, nullptr);
        HostWindow firstHost (*first);
        ASSERT_TRUE (firstHost.waitForViewSize (1050, 242)) << firstHost.viewSize().toString();

        storeScale ("1.5");
        auto second = create();
        ASSERT_NE (second, nullptr);
        HostWindow secondHost (*second);

        EXPECT_TRUE (secondHost.waitForViewSize (1575, 363)) << secondHost.viewSize().toString();
        EXPECT_TRUE (firstHost.waitForViewSize (1575, 363)) << firstHost.viewSize().toString();

        // A zoom going back down shrinks both again.
        storeScale ("1.0");
        auto third = create();
        ASSERT_NE (third, nullptr);
        HostWindow thirdHost (*third);

        EXPECT_TRUE (thirdHost.waitForViewSize (1050, 242)) << thirdHost.viewSize().toString();
        EXPECT_TRUE (firstHost.waitForViewSize (1050, 242)) << firstHost.viewSize().toString();
        EXPECT_TRUE (secondHost.waitForViewSize (1050, 242)) << secondHost.viewSize().toString();
    }

    TEST_F (HostedEditor, DraggingTheCornerGripZoomsTheHostWindowAndStoresTheZoom)
    {
        if (! FakePointer::isAvailable())
        {
            if (VirtualDisplay::isRequired())
                FAIL() << "no X test extension, although the test command's display has it";

            GTEST_SKIP() << "no X test extension";
        }

        auto instance = create();
        ASSERT_NE (instance, nullptr);
        {
            HostWindow host (*instance);
            ASSERT_TRUE (host.waitForViewSize (1050, 242)) << host.viewSize().toString();
            runMessageLoopFor (100);

            // At 1.0 the grip's centre is 10 pixels inside the view's bottom-right corner. A drag of
            // 121 physical pixels right and down asks for min (1171 / 1050, 363 / 242) = 1.1152.
            const auto grip = host.getView()->getScreenPosition() + juce::Point<int> (1040, 232);
            FakePointer::moveTo (grip);
            runMessageLoopFor (50);
            FakePointer::pressLeftButton();
            runMessageLoopFor (50);

            for (int step = 1; step <= 11; ++step)
            {
                FakePointer::moveTo (grip + juce::Point<int> (11 * step, 11 * step));
                runMessageLoopFor (30);
            }

            FakePointer::releaseLeftButton();

            const auto zoomed = [&host]
            {
                const auto size = host.viewSize();
                return std::abs (size.getWidth() - 1171) <= 2 && std::abs (size.getHeight() - 270) <= 2;
            };

            EXPECT_TRUE (runMessageLoopUntil (zoomed, 3000)) << host.viewSize().toString();
            runMessageLoopFor (50);
        }

        // The zoom is stored on release; the settings file is written when the instance goes.
        instance.reset();
        const auto stored = juce::JSON::parse (settingsFile()).getProperty ("Scale", {}).toString().getDoubleValue();
        EXPECT_NEAR (stored, 1.1152, 0.003) << settingsFile().loadFileAsString();
    }
}
