/*
 * Drives the editor's tool bar: copying between modules, the settings menu, update checks, message
 * boxes, the About window and the preset button. Update checks go to a loopback server whose reply
 * each case chooses, or to a port where nothing listens, and launches are recorded instead of
 * performed. A case picks the reply first, then opens the editor, which may start an automatic
 * check at once, and runs the message loop until the result is in. Processors alive together share
 * the time of the last check, so the order in which they are made and destroyed decides whether
 * the next editor checks again.
 */
#include "support/DisplayRequirement.h"
#include "support/AlertButtons.h"
#include "data/WebService.h"
#include "plugin/RovanelShifterAudioProcessor.h"
#include "plugin/RovanelShifterAudioProcessorEditor.h"
#include "support/LaunchRecorder.h"
#include "support/LoopbackHttpServer.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
    const char* const newerReply = "{\"isLatest\": false, \"message\": \"Kestrune 1.1.0 is out\", \"version\": \"1.1.0\", "
                                   "\"downloadUrl\": \"https://127.0.0.1/download/kestrune\"}";
    const char* const latestReply = "{\"isLatest\": true, \"message\": \"You have the latest version.\"}";
    // Differs from newerReply only in the scheme of its address, so a different outcome can come
    // only from that.
    const char* const fileUrlReply = "{\"isLatest\": false, \"message\": \"Kestrune 1.1.0 is out\", \"version\": \"1.1.0\", "
                                     "\"downloadUrl\": \"file:///etc/passwd\"}";

    // With waitForRelease the server holds the reply back until release(), which lets a case look
    // at the editor while a check is still running.
    LoopbackHttpServer::Response reply (const char* body, bool waitForRelease = false)
    {
        LoopbackHttpServer::Response response;
        response.body = body;
        response.waitForRelease = waitForRelease;
        return response;
    }

    /** An editor on a processor whose version service is a loopback server, with every launch
        recorded instead of started. */
    class EditorToolBarTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            savedWebsites = Utils::getMajorWebsites();
            const auto closed = "http://127.0.0.1:" + juce::String (LoopbackHttpServer::findClosedPort());
            Utils::setMajorWebsites ({ closed + "/a", closed + "/b" });
            processor = std::make_unique<RovanelShifterAudioProcessor>();
            processor->getSettings()->removeValue ("Scale");
            juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
        }

        void TearDown() override
        {
            // A set-up that stopped for want of a display made nothing to undo.
            if (processor == nullptr)
                return;

            // The editor goes before its processor, and the loop then runs briefly so that
            // messages already queued are delivered while processor and server still exist.
            editor.reset();
            runMessageLoopFor (20);
            processor->getSettings()->removeValue ("Scale");
            processor.reset();
            server.reset();
            Utils::setServiceUrlOverride ({});
            Utils::setMajorWebsites (savedWebsites);
            juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
        }

        // Call this after the processor is made, because a processor's constructor sets the
        // service address from its settings and would replace this one. A server from an earlier
        // call is destroyed here.
        void serve (LoopbackHttpServer::Response response)
        {
            server = std::make_unique<LoopbackHttpServer> (response);
            Utils::setServiceUrlOverride (server->getBaseUrl());
        }

        // Works on an open editor as well: the next check goes to the new address. A server
        // started earlier keeps running but is no longer asked.
        void serveNothing()
        {
            Utils::setServiceUrlOverride ("http://127.0.0.1:" + juce::String (LoopbackHttpServer::findClosedPort()));
        }

        // A failed ASSERT leaves only this helper, not the calling case. Reset the old editor
        // before calling again, or the new one is created while the old still exists.
        void openEditor()
        {
            editor.reset (dynamic_cast<RovanelShifterAudioProcessorEditor*> (processor->createEditor()));
            ASSERT_NE (editor, nullptr);
        }

        ToolBar& toolBar() { return editor->getToolBar(); }

        // Returns at once when no check is running, so it proves a result only if a check has
        // started. Opening an editor starts the automatic check before createEditor() returns,
        // unless the throttle holds it back.
        bool waitForResult()
        {
            return runMessageLoopUntil ([this] { return ! toolBar().isCheckingForUpdates(); }, 5000);
        }

        /** The menu item "Check for updates...", as the settings menu builds it. */
        juce::PopupMenu::Item checkItem()
        {
            // The menu is built anew on each call, so the item's enabled state is that of this
            // moment. The item is returned by value and outlives the menu.
            auto menu = toolBar().createSettingsMenu();
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                if (it.getItem().text == "Check for updates...")
                    return it.getItem();

            ADD_FAILURE() << "no check item";
            return juce::PopupMenu::Item();
        }

        // Runs the item's action directly, without showing the menu. The result opens a message
        // box, so callers need a display.
        void checkManually()
        {
            checkItem().action();
            ASSERT_TRUE (waitForResult());
        }

        juce::StringArray savedWebsites;
        std::unique_ptr<LoopbackHttpServer> server;
        std::unique_ptr<RovanelShifterAudioProcessor> processor;
        std::unique_ptr<RovanelShifterAudioProcessorEditor> editor;
        LaunchRecorder launches;
    };

    //==============================================================================
    TEST_F (EditorToolBarTest, CopyButtonsCopyOneModuleOntoTheOther)
    {
        serve (reply (latestReply));
        openEditor();
        auto& parameters = *processor->getValueTreeState();

        // Takes the value in the parameter's own units and converts it to the 0 to 1 range that
        // hosts use; the lambda below reads it back in those same units.
        const auto set = [&parameters] (const char* id, float plain)
        {
            auto* parameter = parameters.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
        };
        const auto plain = [&parameters] (const char* id) { return parameters.getRawParameterValue (id)->load(); };

        set ("pitch1", 0.25f);
        set ("delay1", 480.0f);
        // triggerClick() only posts the click, so nothing is copied until the message loop runs.
        toolBar().getCopyShifter1To2Button().triggerClick();
        runMessageLoopFor (20);
        EXPECT_FLOAT_EQ (plain ("pitch2"), 0.25f);
        EXPECT_FLOAT_EQ (plain ("delay2"), 480.0f);

        set ("feedback2", 63.0f);
        toolBar().getCopyShifter2To1Button().triggerClick();
        runMessageLoopFor (20);
        EXPECT_FLOAT_EQ (plain ("feedback1"), 63.0f);
        // pitch2 still holds the 0.25 from the first copy, so copying back leaves pitch1 as it
        // was.
        EXPECT_FLOAT_EQ (plain ("pitch1"), 0.25f);
    }

    TEST_F (EditorToolBarTest, ZoomItemsSetAndStoreTheZoom)
    {
        serve (reply (latestReply));
        openEditor();

        // The iterator visits top-level items only by default; a zoom item moved into a submenu
        // would not be found, and its action would not run.
        auto menu = toolBar().createSettingsMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == "150%")
                it.getItem().action();

        EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.5f);
        EXPECT_DOUBLE_EQ (processor->getSettings()->getDoubleValue ("Scale", 0.0), 1.5);

        // The value already in force is stored again.
        processor->getSettings()->removeValue ("Scale");
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == "150%")
                it.getItem().action();

        EXPECT_DOUBLE_EQ (processor->getSettings()->getDoubleValue ("Scale", 0.0), 1.5);
    }

    //==============================================================================
    TEST_F (EditorToolBarTest, AutomaticChecksAreThrottledAcrossInstancesForSixHours)
    {
        serve (reply (latestReply));
        openEditor();
        ASSERT_TRUE (server->waitForRequests (1, 5000));
        // The request alone is not enough: the six hours count from a result, so closing the
        // editor before it arrives would let the next one check again.
        ASSERT_TRUE (waitForResult());
        editor.reset();

        // A second instance shares the block: its editor asks nobody.
        RovanelShifterAudioProcessor other;
        Utils::setServiceUrlOverride (server->getBaseUrl());   // each new processor sets it from its settings
        editor.reset (dynamic_cast<RovanelShifterAudioProcessorEditor*> (other.createEditor()));
        EXPECT_FALSE (toolBar().isCheckingForUpdates());
        // Gives an unwanted request time to reach the server, since the count below could
        // otherwise be read too early.
        runMessageLoopFor (200);
        // This editor belongs to the local processor, which is destroyed at the end of the case,
        // before TearDown, so it must be closed here.
        editor.reset();

        openEditor();
        runMessageLoopFor (200);
        EXPECT_EQ (server->getNumRequests(), 1);

        // The manual check is never throttled; it answers with a message box, which needs a display.
        SKIP_OR_FAIL_WITHOUT_DISPLAY();
        checkManually();
        EXPECT_EQ (server->getNumRequests(), 2);
    }

    TEST_F (EditorToolBarTest, StoredCheckTimeInTheFutureLetsTheCheckRun)
    {
        serve (reply (latestReply));

        // Another instance whose clock ran ten days ahead recorded its check.
        SharedData ahead ([] { return SharedData::currentTimeMs() + (juce::uint64) 10 * 86400000; });
        // More than a precondition: this call leaves the time ten days ahead, 864000000 ms, in the
        // shared block. The object also stays alive for the whole case.
        ASSERT_TRUE (ahead.shouldRunAutomaticCheck());

        openEditor();
        EXPECT_TRUE (server->waitForRequests (1, 5000));
        ASSERT_TRUE (waitForResult());
        editor.reset();

        // The check stored the present time: the next editor within six hours asks nobody.
        openEditor();
        runMessageLoopFor (200);
        EXPECT_EQ (server->getNumRequests(), 1);
    }

    //==============================================================================
    TEST_F (EditorToolBarTest, AutomaticCheckWithANewerVersionShowsTheUpdateButton)
    {
        serve (reply (newerReply));
        openEditor();
        ASSERT_TRUE (waitForResult());

        auto& update = toolBar().getUpdateButton();
        EXPECT_TRUE (update.isVisible());
        EXPECT_EQ (update.getButtonText(), "Kestrune 1.1.0 is out");
        EXPECT_EQ (update.getRight(), toolBar().getSettingsButton().getX());
        // An automatic check reports only through the button; message boxes are kept for manual
        // checks.
        EXPECT_EQ (editor->getMessageBox(), nullptr);
        EXPECT_TRUE (launches.requests.empty());

        update.triggerClick();
        runMessageLoopFor (20);
        ASSERT_EQ (launches.requests.size(), 1u);
        EXPECT_EQ (launches.requests[0].target, "https://127.0.0.1/download/kestrune");
        EXPECT_FALSE (launches.requests[0].isFile);
        // One click both opens the page and takes the button away.
        EXPECT_FALSE (update.isVisible());
    }

    TEST_F (EditorToolBarTest, AutomaticCheckShowsNothingForTheLatestVersionAFailureOrANonWebAddress)
    {
        // The cast gives the null the same type as the other entries, without which the list's
        // element type could not be deduced. Null stands for a service that cannot be reached.
        for (const auto* body : { latestReply, fileUrlReply, (const char*) nullptr })
        {
            if (body != nullptr)
                serve (reply (body));
            else
                serveNothing();

            openEditor();
            ASSERT_TRUE (waitForResult());
            EXPECT_FALSE (toolBar().getUpdateButton().isVisible());
            EXPECT_EQ (editor->getMessageBox(), nullptr);
            EXPECT_TRUE (checkItem().isEnabled);   // enabled again once the result is in
            editor.reset();

            // Each case in a fresh block, so that the throttle lets the next one run.
            processor.reset();
            // The old processor is reset first on purpose. Assigning directly would build the new
            // one while the old still lived, and the block with its recorded check time would pass
            // on to the next round.
            processor = std::make_unique<RovanelShifterAudioProcessor>();
        }

        EXPECT_TRUE (launches.requests.empty());
    }

    TEST_F (EditorToolBarTest, CheckItemIsGreyedWhileAnyCheckRuns)
    {
        serve (reply (latestReply, true));
        openEditor();
        // Waiting for the request ensures that the check is in flight, while the held reply keeps
        // it from ending before the assertions below.
        ASSERT_TRUE (server->waitForRequests (1, 5000));
        EXPECT_TRUE (toolBar().isCheckingForUpdates());
        EXPECT_FALSE (checkItem().isEnabled);   // the automatic check counts too

        server->release();
        ASSERT_TRUE (waitForResult());
        EXPECT_TRUE (checkItem().isEnabled);
    }

    //==============================================================================
    class EditorMessageBoxTest : public EditorToolBarTest
    {
    protected:
        void SetUp() override
        {
            // Comes before the base set-up so that a run without a display creates no processor;
            // the macro has to stand in SetUp itself because it leaves the function it is written
            // in.
            SKIP_OR_FAIL_WITHOUT_DISPLAY();

            EditorToolBarTest::SetUp();
        }
    };

    TEST_F (EditorMessageBoxTest, ManualFailureShowsAnErrorBox)
    {
        serve (reply (latestReply));
        openEditor();
        ASSERT_TRUE (waitForResult());

        // The automatic check is finished by now, so the failure belongs to the manual one. Had it
        // still been running, the menu item would be greyed.
        serveNothing();
        checkManually();
        auto* box = editor->getMessageBox();
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->getName(), "Error");
        EXPECT_EQ (box->getAlertType(), juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (box->getNumButtons(), 1);
        EXPECT_EQ (alertButtonTexts (*box), juce::StringArray ("OK"));
        EXPECT_TRUE (box->isCurrentlyModal());
    }

    TEST_F (EditorMessageBoxTest, ManualNewerVersionOffersDownloadAndOk)
    {
        serve (reply (newerReply));
        openEditor();
        ASSERT_TRUE (waitForResult());

        // Escape answers as "Ok" does.
        for (const juce::String answer : { "Ok", "Escape", "Download" })
        {
            checkManually();
            auto* box = editor->getMessageBox();
            ASSERT_NE (box, nullptr);
            EXPECT_EQ (box->getName(), "Check for updates");
            EXPECT_EQ (box->getAlertType(), juce::MessageBoxIconType::InfoIcon);
            EXPECT_EQ (box->getNumButtons(), 2);
            // The two-button box spells its button "Ok", the one-button boxes "OK"; the comparison
            // and triggerButtonClick() depend on the exact text.
            EXPECT_EQ (alertButtonTexts (*box), (juce::StringArray { "Download", "Ok" }));

            // keyPressed() is not public in AlertWindow, so the call goes through the base class;
            // being virtual, it still runs the alert window's handler.
            if (answer == "Escape")
                static_cast<juce::Component*> (box)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            else
                box->triggerButtonClick (answer);

            // The box closes through the message loop. It must be gone before the next round, or
            // that round could find the old box instead of its own.
            EXPECT_TRUE (runMessageLoopUntil ([this] { return editor->getMessageBox() == nullptr; }, 2000)) << answer;
            runMessageLoopFor (20);
        }

        ASSERT_EQ (launches.requests.size(), 1u);   // only "Download" opens the page
        EXPECT_EQ (launches.requests[0].target, "https://127.0.0.1/download/kestrune");
    }

    TEST_F (EditorMessageBoxTest, ManualLatestVersionOrNonWebAddressShowsTheMessageWithOneButton)
    {
        for (const auto* body : { latestReply, fileUrlReply })
        {
            serve (reply (body));
            openEditor();
            // In the second round the processor has already recorded a result, so no automatic
            // check starts and this returns at once. The file address is then fetched by the
            // manual check alone.
            ASSERT_TRUE (waitForResult());
            checkManually();

            auto* box = editor->getMessageBox();
            ASSERT_NE (box, nullptr);
            EXPECT_EQ (box->getName(), "Check for updates");
            EXPECT_EQ (box->getAlertType(), juce::MessageBoxIconType::InfoIcon);
            EXPECT_EQ (box->getNumButtons(), 1);
            EXPECT_EQ (alertButtonTexts (*box), juce::StringArray ("OK"));

            // Closing the editor closes its box.
            editor.reset();
            runMessageLoopFor (20);
            EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
        }

        EXPECT_TRUE (launches.requests.empty());
    }

    TEST_F (EditorMessageBoxTest, ClosingTheEditorDuringACheckShowsNothingAfterwards)
    {
        serve (reply (newerReply, true));
        openEditor();
        ASSERT_TRUE (server->waitForRequests (1, 5000));
        // The reply is still held at this point, so the editor has to close without waiting for
        // it. The late reply then arrives with no editor to show it.
        editor.reset();
        server->release();
        runMessageLoopFor (300);
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
        EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), 0);
    }

    //==============================================================================
    /** How the automatic check of a processor's first editor ends, and whether the processor's
        next editor, within six hours, checks again. */
    struct FirstCheckEnd
    {
        enum class Way
        {
            editorClosedBeforeTheReply,
            newerVersionShown,
            // A refused connection also ends the check with a result, so it uses up the six hours
            // just as a reply does.
            noConnection,
            manualCheckTookTheResult
        };

        const char* name;
        Way way;
        bool nextEditorChecks;
    };

    class EditorFirstCheckEnd : public EditorMessageBoxTest, public ::testing::WithParamInterface<FirstCheckEnd> {};

    TEST_P (EditorFirstCheckEnd, OnlyAResultCountsTowardTheSixHours)
    {
        using Way = FirstCheckEnd::Way;

        switch (GetParam().way)
        {
            case Way::editorClosedBeforeTheReply:
                // This reply is never released, so the first check has no result when its editor
                // closes, and the second editor's check is still running when it is examined.
                serve (reply (newerReply, true));
                openEditor();
                ASSERT_TRUE (server->waitForRequests (1, 5000));
                break;

            case Way::newerVersionShown:
                serve (reply (newerReply));
                openEditor();
                ASSERT_TRUE (waitForResult());
                EXPECT_TRUE (toolBar().getUpdateButton().isVisible());
                break;

            case Way::noConnection:
                serveNothing();
                openEditor();
                ASSERT_TRUE (waitForResult());
                break;

            case Way::manualCheckTookTheResult:
                // The one running request's result goes to the manual check asked for last.
                serve (reply (latestReply, true));
                openEditor();
                ASSERT_TRUE (server->waitForRequests (1, 5000));
                // Called directly because the menu item is greyed while a check runs; false asks
                // for a manual check. It has to come before release(), so that the running request
                // can still be taken over.
                editor->checkForUpdates (false);
                server->release();
                ASSERT_TRUE (waitForResult());
                EXPECT_NE (editor->getMessageBox(), nullptr);
                break;
        }

        editor.reset();
        openEditor();
        // Read right after opening, with no message loop in between, so a check that did start
        // cannot have finished unnoticed.
        EXPECT_EQ (toolBar().isCheckingForUpdates(), GetParam().nextEditorChecks);
    }

    // Only an editor closed without any result lets the next one check again. The names become
    // part of the test names, so they hold only letters and digits.
    INSTANTIATE_TEST_SUITE_P (Editor, EditorFirstCheckEnd, ::testing::Values (
        FirstCheckEnd { "EditorClosedBeforeTheReply", FirstCheckEnd::Way::editorClosedBeforeTheReply, true },
        FirstCheckEnd { "NewerVersionShown", FirstCheckEnd::Way::newerVersionShown, false },
        FirstCheckEnd { "NoConnection", FirstCheckEnd::Way::noConnection, false },
        FirstCheckEnd { "ManualCheckTookTheResult", FirstCheckEnd::Way::manualCheckTookTheResult, false }),
        [] (const auto& info) { return std::string (info.param.name); });

    //==============================================================================
    TEST_F (EditorMessageBoxTest, AboutOpensOneWindowThatTheEditorClosesWithIt)
    {
        serve (reply (latestReply));
        openEditor();

        auto menu = toolBar().createSettingsMenu();
        // The second pass asks for the window while it is already open, which must not create
        // another one.
        for (int i = 0; i < 2; ++i)
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                if (it.getItem().text == "About")
                    it.getItem().action();

        auto* about = editor->getAboutWindow();
        ASSERT_NE (about, nullptr);
        EXPECT_TRUE (about->isOnDesktop());
        EXPECT_TRUE (about->isVisible());
        // Counts the top-level windows of the whole process, so it relies on earlier cases having
        // left none open.
        EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), 1);

        // The safe pointer turns null when the window is deleted, whereas the plain pointer would
        // dangle after the editor is gone.
        juce::Component::SafePointer<AboutWindow> watch (about);
        editor.reset();
        EXPECT_EQ (watch.getComponent(), nullptr);
    }

    TEST_F (EditorMessageBoxTest, AboutWindowClosedByTheUserCanBeOpenedAgain)
    {
        serve (reply (latestReply));
        openEditor();
        editor->showAboutWindow();
        ASSERT_NE (editor->getAboutWindow(), nullptr);
        editor->getAboutWindow()->getOkButton().triggerClick();
        // The click and the closing go through the message loop. The returned flag can be ignored,
        // as the next line checks the same condition.
        runMessageLoopUntil ([this] { return editor->getAboutWindow() == nullptr; }, 2000);
        EXPECT_EQ (editor->getAboutWindow(), nullptr);

        editor->showAboutWindow();
        EXPECT_NE (editor->getAboutWindow(), nullptr);
    }

    //==============================================================================
    TEST_F (EditorToolBarTest, HostProgramChangeAfterTheEditorClosedCallsNothing)
    {
        serve (reply (latestReply));
        openEditor();
        processor->setCurrentProgram (2);
        // The button follows the program change at once, with no message loop run, which also
        // shows that the editor was listening before it closed.
        EXPECT_EQ (toolBar().getPresetButton().getButtonText(), processor->getProgramName (2));
        editor.reset();

        processor->setCurrentProgram (6);
        // Lets a queued notification come through, so that a listener left behind by the closed
        // editor would be called here.
        runMessageLoopFor (20);
        EXPECT_EQ (processor->getCurrentProgram(), 6);
    }
}
