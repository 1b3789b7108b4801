/*
 * Puts a real tool bar on a real processor and presets library, works it through clicks, keys,
 * menus and direct calls, and checks the shown name, the library's current index, the parameter
 * values and the preset files on disk. Preset files that a test wants found at start are written
 * before build(), because building the processor scans the folder. Queued clicks and keys take
 * effect only once the message loop runs, so a short run stands between such an action and its
 * checks, while direct calls such as savePreset() are checked at once. The bar holds on to objects
 * owned by the processor and so goes first in teardown. The preset folder, the modal windows and
 * the desktop scale are shared by the whole process, so tests put them back.
 */
#include "support/DisplayRequirement.h"
#include "support/DisplayPointer.h"
#include "support/AlertButtons.h"
#include "ui/ToolBar.h"

#include "data/PresetsLibrary.h"
#include "plugin/RovanelShifterAudioProcessor.h"
#include "support/LaunchRecorder.h"
#include "support/MessageLoop.h"
#include "support/UserPresetFiles.h"
#include "ui/MainLookAndFeel.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace
{
    // JUCE gives a null primary display when no screen is available, so this can gate a single
    // part of a test that opens a window without skipping the rest.
    bool hasDisplay()
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }

    /** A tool bar on a fresh processor, as wide as the editor, drawn by the editor's look. */
    class ToolBarTest : public ::testing::Test
    {
    protected:
        // User presets change the preset ring, the menu and the indices from 101 up, so files left
        // by another test would shift the expected values.
        void SetUp() override
        {
            UserPresetFiles::clear();
        }

        // Google Test also runs this when SetUp() skips, so both pointers may still be null here;
        // resetting a null unique_ptr does nothing.
        void TearDown() override
        {
            // The tool bar goes before the processor, because it was built on the parameters and
            // the library that the processor owns. The files go last, when no object is left that
            // works with them.
            toolBar.reset();
            processor.reset();
            closeModalWindows();
            UserPresetFiles::clear();
        }

        /** Builds the processor (which scans the presets folder as it is now) and the tool bar. */
        void build()
        {
            processor = std::make_unique<RovanelShifterAudioProcessor>();
            makeToolBar();
        }

        // Kept apart from build() so that a test can put a second tool bar on the same processor
        // and see what it picks up from the library. The processor must exist already.
        void makeToolBar()
        {
            toolBar = std::make_unique<ToolBar> (parameters(), library());
            toolBar->setLookAndFeel (&lookAndFeel);
            // The expected positions rest on this width: the settings button starts at 1028 and is
            // 22 wide, which ends it exactly at 1050.
            toolBar->setBounds (0, 0, 1050, ToolBar::height);
        }

        PresetsLibrary& library() { return processor->getPresetsLibrary(); }
        juce::AudioProcessorValueTreeState& parameters() { return *processor->getValueTreeState(); }

        // Reads the value in the parameter's own units, not the 0 to 1 form a host uses. The id
        // must exist, since JUCE returns null for an unknown one and the result is dereferenced.
        float plainValue (const juce::String& id) { return parameters().getRawParameterValue (id)->load(); }

        /** Moves a parameter as a knob would and lets the parameter state write it into its tree. */
        void move (const juce::String& id, float plain)
        {
            auto* parameter = parameters().getParameter (id);
            // The host-side call takes a value from 0 to 1, so the plain value is first mapped
            // through the parameter's range.
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
            // The returned copy is dropped; the call is made because it flushes pending parameter
            // values into the tree. Otherwise that waits for a timer, and a check for the " *"
            // straight after a move would come too early.
            parameters().copyState();
        }

        juce::String shownName() { return toolBar->getPresetButton().getButtonText(); }

        // The name serves both as the file name and as the name stored inside. It goes into the
        // JSON unescaped, so it must hold no quotes or backslashes.
        static void writeUserPreset (const juce::String& name, float pitch1)
        {
            UserPresetFiles::write (name + ".preset",
                                    "{\"presetName\": \"" + name + "\", \"pitch1\": " + juce::String (pitch1) + "}");
        }

        static void closeModalWindows()
        {
            // Deleting a component takes it off the modal stack, so the next pass sees the one
            // below it and the loop ends when none is left.
            while (auto* modal = juce::Component::getCurrentlyModalComponent())
                delete modal;

            // Lets callbacks and messages queued by the closed windows run now instead of in the
            // next test.
            runMessageLoopFor (20);
        }

        // Gives null if no alert turns up within two seconds, so callers assert on the result
        // before using it. A modal component of another type also counts as "not yet", because the
        // cast yields null and the wait goes on.
        static juce::AlertWindow* waitForAlert()
        {
            juce::AlertWindow* alert = nullptr;
            runMessageLoopUntil ([&alert]
                                 {
                                     alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
                                     return alert != nullptr;
                                 },
                                 2000);
            return alert;
        }

        /** A key press on the component; the text editor answers Return and Escape through its
            message queue. */
        void pressKey (juce::Component& target, int keyCode)
        {
            // The key goes straight to the component, so neither a window on screen nor the
            // keyboard focus is needed.
            target.keyPressed (juce::KeyPress (keyCode));
            runMessageLoopFor (20);
        }

        // The point (1000, 12) is bare background: state B ends at 693, the settings button starts
        // at 1028, and the update button that grows leftwards from there is hidden unless a test
        // shows it. The handler is called directly, with the bar as both the event's component and
        // its originator.
        void clickBackground()
        {
            const auto position = juce::Point<float> (1000.0f, 12.0f);
            const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), position,
                                          juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                                          juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                          juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                                          toolBar.get(), toolBar.get(), juce::Time::getCurrentTime(), position,
                                          juce::Time::getCurrentTime(), 1, false);
            toolBar->mouseDown (event);
        }

        // Declared first and so destroyed last. The tool bar only refers to this object, which
        // therefore has to outlive it.
        MainLookAndFeel lookAndFeel;
        std::unique_ptr<RovanelShifterAudioProcessor> processor;
        std::unique_ptr<ToolBar> toolBar;
    };

    //==============================================================================
    struct ButtonCase
    {
        const char* name;
        // A plain function pointer, so that the table can be built before any tool bar exists; the
        // test hands its own bar to it later.
        juce::Component& (*get) (ToolBar&);
        juce::Rectangle<int> bounds;
        // The number getIconIndex() must return on a newly built bar. The copy-state button
        // changes its icon later, so its entry holds for state A only.
        int icon;
        const char* tooltip;
    };

    // Google Test finds this by overload and prints the case name in failures; without it the
    // struct would appear as raw bytes.
    void PrintTo (const ButtonCase& c, std::ostream* os) { *os << c.name; }

    // Makes a free function out of a getter, one per template argument. All of them return the
    // common base class, so getters can sit in one table whatever button type they return.
    template <auto getter>
    juce::Component& child (ToolBar& bar) { return (bar.*getter)(); }

    // Bounds are x, y, width and height. Previous covers 1 to 23 and next starts right there at
    // 23, while save ends at 470 and save-as starts at 471, after a gap of one pixel. An empty
    // tooltip means the button must have none.
    const ButtonCase buttonCases[] {
        { "settings",        child<&ToolBar::getSettingsButton>,        { 1028, 1, 22, 22 }, 14, "" },
        { "previous",        child<&ToolBar::getPreviousButton>,        { 1, 1, 22, 22 },    3,  "" },
        { "next",            child<&ToolBar::getNextButton>,            { 23, 1, 22, 22 },   4,  "" },
        { "save",            child<&ToolBar::getSaveButton>,            { 448, 1, 22, 22 },  5,  "Save preset" },
        { "saveAs",          child<&ToolBar::getSaveAsButton>,          { 471, 1, 22, 22 },  6,  "Save preset as..." },
        { "delete",          child<&ToolBar::getDeleteButton>,          { 494, 1, 22, 22 },  7,  "Delete preset" },
        { "copyShifter1To2", child<&ToolBar::getCopyShifter1To2Button>, { 560, 1, 22, 22 },  8,  "Copy shifter 1 to shifter 2" },
        { "copyShifter2To1", child<&ToolBar::getCopyShifter2To1Button>, { 583, 1, 22, 22 },  9,  "Copy shifter 2 to shifter 1" },
        { "stateA",          child<&ToolBar::getStateAButton>,          { 627, 1, 22, 22 },  10, "Switch to state A" },
        { "copyState",       child<&ToolBar::getCopyStateButton>,       { 649, 1, 22, 22 },  12, "Copy A to B" },
        { "stateB",          child<&ToolBar::getStateBButton>,          { 671, 1, 22, 22 },  11, "Switch to state B" },
    };

    // Joins the fixture with the parameter interface, so that a case can use build() as well as
    // GetParam().
    class ToolBarButtonLayout : public ToolBarTest, public ::testing::WithParamInterface<ButtonCase> {};

    TEST_P (ToolBarButtonLayout, PlacesEachIconButtonWithItsIconAndTooltip)
    {
        build();
        const auto& param = GetParam();
        // The cast to a reference throws if the child is not a ToolBarButton, which fails the case
        // instead of going on with a bad pointer.
        auto& button = dynamic_cast<ToolBarButton&> (param.get (*toolBar));

        EXPECT_EQ (button.getBounds(), param.bounds);
        EXPECT_EQ (button.getIconIndex(), param.icon);
        EXPECT_EQ (button.getTooltip(), juce::String (param.tooltip));
        EXPECT_TRUE (button.isVisible());
    }

    // The case name becomes the end of the test's name, so names must be unique and hold only
    // letters and digits, as Google Test demands.
    INSTANTIATE_TEST_SUITE_P (Buttons, ToolBarButtonLayout, ::testing::ValuesIn (buttonCases),
                              [] (const auto& info) { return std::string (info.param.name); });

    TEST_F (ToolBarTest, PresetButtonAndHiddenNameEditorShareTheirBounds)
    {
        build();
        // The editor takes the button's place while a name is typed, so the two must match
        // exactly. They run from 47 to 447, one pixel short of the save button at 448.
        EXPECT_EQ (toolBar->getPresetButton().getBounds(), juce::Rectangle<int> (47, 1, 400, 22));
        EXPECT_EQ (toolBar->getPresetNameEditor().getBounds(), juce::Rectangle<int> (47, 1, 400, 22));
        // The order is top, left, bottom, right: four pixels at either side and none above or
        // below.
        EXPECT_EQ (toolBar->getPresetNameEditor().getBorder(), juce::BorderSize<int> (0, 4, 0, 4));
        EXPECT_TRUE (toolBar->getPresetNameEditor().getFont().isBold());
        EXPECT_TRUE (toolBar->getPresetButton().isVisible());
        EXPECT_FALSE (toolBar->getPresetNameEditor().isVisible());
        EXPECT_FALSE (toolBar->getUpdateButton().isVisible());
        EXPECT_TRUE (toolBar->getPresetButton().getTooltip().isEmpty());

        // Stacking: settings, preset button, name editor, previous ... copy state, update button.
        EXPECT_EQ (toolBar->getIndexOfChildComponent (&toolBar->getSettingsButton()), 0);
        EXPECT_EQ (toolBar->getIndexOfChildComponent (&toolBar->getPresetNameEditor()), 2);
        // JUCE draws children in index order, so the last one lies on top. The update button has
        // to be there, because it grows leftwards across the bar by the length of its text.
        EXPECT_EQ (toolBar->getIndexOfChildComponent (&toolBar->getUpdateButton()), toolBar->getNumChildComponents() - 1);
    }

    TEST_F (ToolBarTest, PaintsItsBackgroundAndIconsInTheColoursOfTheirStates)
    {
        build();
        const auto image = toolBar->createComponentSnapshot (toolBar->getLocalBounds(), true, 1.0f);
        EXPECT_EQ (image.getPixelAt (540, 12).getARGB(), 0xff080808u);   // between delete and copy

        // The icon's shape is painted in the state's colour, whatever the strip's own colours.
        const auto mostOpaque = [] (const juce::Image& icon)
        {
            // Starts fully transparent and takes a pixel only when its alpha is strictly higher.
            // Antialiased edges are weaker than the inside of the shape, so the result is the
            // icon's full colour.
            juce::Colour best (0x00000000);
            for (auto y = 0; y < icon.getHeight(); ++y)
                for (auto x = 0; x < icon.getWidth(); ++x)
                    if (icon.getPixelAt (x, y).getAlpha() > best.getAlpha())
                        best = icon.getPixelAt (x, y);
            return best;
        };

        // Snapshots the button by itself, without the bar's background behind it, so the alpha in
        // the picture is that of the icon alone.
        const auto iconOf = [] (ToolBarButton& button) { return button.createComponentSnapshot (button.getLocalBounds(), false, 1.0f); };

        EXPECT_EQ (mostOpaque (iconOf (toolBar->getNextButton())).getARGB(), 0xffa0a0a0u);
        EXPECT_EQ (mostOpaque (iconOf (toolBar->getStateAButton())).getARGB(), 0xff46ca36u);   // marked
        // 76 is 0x4c, the alpha expected of a disabled icon; the margin of 1 allows for rounding
        // while drawing.
        EXPECT_NEAR (mostOpaque (iconOf (toolBar->getSaveButton())).getAlpha(), 76, 1);         // disabled on "default"

        auto& next = toolBar->getNextButton();
        EXPECT_EQ (next.getIconColour (true, false).getARGB(), 0xffeeeeeeu);
        EXPECT_EQ (next.getIconColour (true, true).getARGB(), 0xffffa500u);
        EXPECT_EQ (next.getIconColour (false, false).getARGB(), 0xffa0a0a0u);
        // Being disabled outranks both flags: with the same arguments the enabled next button
        // gives orange, while save keeps the faded grey.
        EXPECT_EQ (toolBar->getSaveButton().getIconColour (true, true).getARGB(), 0x4ca0a0a0u);
    }

    TEST_F (ToolBarTest, PresetButtonDrawsItsArrowAtTheRightEnd)
    {
        // The path depends on the size alone, so no tool bar is built. For 400 by 22 it runs from
        // 383.5 to 394.5, which makes it 11 wide and leaves 5.5 to the right edge.
        const auto arrow = PresetButton::getArrowPath (400, 22).getBounds();
        EXPECT_FLOAT_EQ (arrow.getX(), 383.5f);
        EXPECT_FLOAT_EQ (arrow.getRight(), 394.5f);
        EXPECT_FLOAT_EQ (arrow.getY(), 8.25f);
        // Compared with a small margin, since 14.85 has no exact float form and comes out of
        // several float steps.
        EXPECT_NEAR (arrow.getBottom(), 14.85f, 1.0e-4f);
        EXPECT_FLOAT_EQ (PresetButton::getNameFont (22).getHeight(), 16.0f);
        EXPECT_TRUE (PresetButton::getNameFont (22).isBold());
    }

    //==============================================================================
    TEST_F (ToolBarTest, NameDisplayFollowsStepsChangesAndSaves)
    {
        // Written before build(), so that the scan finds it and "Mine" is the only user preset.
        writeUserPreset ("Mine", 0.5f);
        build();

        EXPECT_EQ (shownName(), "default");
        // "default" is a factory preset with no user file behind it, so there is nothing to
        // overwrite or delete.
        EXPECT_FALSE (toolBar->getSaveButton().isEnabled());
        EXPECT_FALSE (toolBar->getDeleteButton().isEnabled());

        move ("pitch1", 0.25f);
        EXPECT_EQ (shownName(), "default *");

        toolBar->getNextButton().triggerClick();
        runMessageLoopFor (20);
        EXPECT_EQ (shownName(), library().getFactoryPresets()[1].name);  // applied: no " *"

        // Two queued clicks from index 1: the first reaches "default" at 0, the second wraps round
        // the front of the ring to the last user preset, "Mine".
        toolBar->getPreviousButton().triggerClick();
        toolBar->getPreviousButton().triggerClick();
        runMessageLoopFor (20);
        EXPECT_EQ (shownName(), "Mine");
        EXPECT_FLOAT_EQ (plainValue ("pitch1"), 0.5f);
        EXPECT_TRUE (toolBar->getSaveButton().isEnabled());
        EXPECT_TRUE (toolBar->getDeleteButton().isEnabled());

        move ("pitch1", -0.75f);
        EXPECT_EQ (shownName(), "Mine *");

        // Overwrites the current user preset without asking for a name. The file is read back
        // because the vanished " *" alone would not prove that the value reached the disk.
        toolBar->savePreset();
        EXPECT_EQ (shownName(), "Mine");
        EXPECT_TRUE (getPresetsFolder().getChildFile ("Mine.preset").loadFileAsString().contains ("-0.75"));
    }

    struct RingCase
    {
        const char* name;
        bool withUserPresets;
        int start;      // index, or -1 for the last user preset
        // Only the sign counts: above zero steps forward once, anything else steps back once.
        int step;
        int expected;   // index, or -1 for the last user preset
    };

    void PrintTo (const RingCase& c, std::ostream* os) { *os << c.name; }

    class ToolBarPresetRing : public ToolBarTest, public ::testing::WithParamInterface<RingCase> {};

    TEST_P (ToolBarPresetRing, StepsThroughFactoryThenUserPresets)
    {
        const auto& param = GetParam();

        if (param.withUserPresets)
        {
            writeUserPreset ("First", 0.1f);
            writeUserPreset ("Second", 0.2f);
        }

        build();

        // Turns -1 into the index of the last user preset. That needs at least one user preset, so
        // a case that uses -1 must also set withUserPresets.
        const auto resolve = [this] (int index) { return index < 0 ? library().getUserPresets().back().index : (juce::uint32) index; };

        // Goes through the library, so that the starting point does not depend on the stepping
        // under test.
        library().selectPreset (resolve (param.start), true);

        if (param.step > 0)
            toolBar->selectNextPreset();
        else
            toolBar->selectPreviousPreset();

        EXPECT_EQ (library().getCurrentIndex(), resolve (param.expected));
        EXPECT_EQ (shownName(), library().getPreset (resolve (param.expected)).name);
    }

    // Factory presets take 0 to 40 and user presets start at 101, so stepping has to jump the gap
    // between them. From 40, next gives 101 when user files exist and 0 when there are none; back
    // from 101 gives 40.
    INSTANTIATE_TEST_SUITE_P (Cases, ToolBarPresetRing,
        ::testing::Values (RingCase { "noUserNextAfterLastFactory", false, 40, 1, 0 },
                           RingCase { "noUserPreviousBeforeDefault", false, 0, -1, 40 },
                           RingCase { "nextWithinFactory", false, 7, 1, 8 },
                           RingCase { "nextAfterLastFactoryIsFirstUser", true, 40, 1, 101 },
                           RingCase { "nextAfterLastUserIsDefault", true, -1, 1, 0 },
                           RingCase { "previousBeforeDefaultIsLastUser", true, 0, -1, -1 },
                           RingCase { "previousBeforeFirstUserIsLastFactory", true, 101, -1, 40 },
                           RingCase { "nextWithinUser", true, 101, 1, 102 }),
        [] (const auto& info) { return std::string (info.param.name); });

    //==============================================================================
    TEST_F (ToolBarTest, ComparisonButtonsMarkTheCurrentStateAndNameTheCopy)
    {
        build();
        auto& a = toolBar->getStateAButton();
        auto& b = toolBar->getStateBButton();
        auto& copy = toolBar->getCopyStateButton();

        EXPECT_TRUE (a.isToggled());
        EXPECT_FALSE (b.isToggled());

        // Gives state A a delay of 300 and, further down, state B one of 900, so that the value
        // read back tells which state is active.
        move ("delay1", 300.0f);
        toolBar->switchToStateB();
        EXPECT_FALSE (a.isToggled());
        EXPECT_TRUE (b.isToggled());
        // Icon and tooltip name the direction of the copy, which starts from the current state; on
        // B both therefore turn round.
        EXPECT_EQ (copy.getIconIndex(), 13);
        EXPECT_EQ (copy.getTooltip(), "Copy B to A");
        EXPECT_EQ (library().getCurrentStateSlot(), 1);

        move ("delay1", 900.0f);
        toolBar->switchToStateA();
        // Reading 300 and not 900 shows that the change made in B stayed in B.
        EXPECT_FLOAT_EQ (plainValue ("delay1"), 300.0f);
        toolBar->switchToStateA();   // already on A: nothing changes
        EXPECT_TRUE (a.isToggled());
        EXPECT_EQ (copy.getIconIndex(), 12);
        EXPECT_EQ (copy.getTooltip(), "Copy A to B");

        // The copy button copies the marked state onto the other one.
        copy.triggerClick();
        runMessageLoopFor (20);
        toolBar->switchToStateB();
        // B held 900 until the copy, so 300 here can only have come from A.
        EXPECT_FLOAT_EQ (plainValue ("delay1"), 300.0f);
    }

    TEST_F (ToolBarTest, ToolBarBuiltWhileTheLibraryComparesInBShowsB)
    {
        build();
        toolBar->switchToStateB();
        // Only the bar goes; the processor and its library live on and still compare in state B.
        // The next bar receives no switch event and must take its starting look from the library.
        toolBar.reset();

        makeToolBar();
        EXPECT_TRUE (toolBar->getStateBButton().isToggled());
        EXPECT_FALSE (toolBar->getStateAButton().isToggled());
        EXPECT_EQ (toolBar->getCopyStateButton().getIconIndex(), 13);
        EXPECT_EQ (toolBar->getCopyStateButton().getTooltip(), "Copy B to A");
    }

    TEST_F (ToolBarTest, CopyButtonsPassTheSourceModule)
    {
        build();
        std::vector<int> sources;
        // The list is captured by reference, so both clicks have to be delivered by the message
        // loop before the test returns.
        toolBar->setOnCopyShifter ([&sources] (juce::uint8 module) { sources.push_back (module); });

        toolBar->getCopyShifter1To2Button().triggerClick();
        toolBar->getCopyShifter2To1Button().triggerClick();
        runMessageLoopFor (20);
        // Checks the order as well as the values: the queued clicks arrive in turn, and the number
        // passed is the module copied from, not the one copied to.
        EXPECT_EQ (sources, (std::vector<int> { 1, 2 }));
    }

    //==============================================================================
    TEST_F (ToolBarTest, PresetsMenuListsUserSubmenuThenDefaultAndFactoryPresetsWithoutTicks)
    {
        build();

        // The pass without user presets comes first, because "Mine" stays in the library once it
        // is saved.
        for (const auto withUser : { false, true })
        {
            if (withUser)
            {
                library().savePresetAs ("Mine", parameters().copyState());
                // The preset was saved with pitch1 at 0, so moving it to 0.5 afterwards makes it
                // visible later that choosing "Mine" really applies its values.
                move ("pitch1", 0.5f);
            }

            auto menu = toolBar->createPresetsMenu();
            // Holds pointers into the menu, which must stay alive and unchanged while they are in
            // use.
            std::vector<const juce::PopupMenu::Item*> items;

            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                items.push_back (&it.getItem());

            // The user submenu, a separator and 41 factory presets make 43 entries.
            ASSERT_EQ (items.size(), 43u);
            EXPECT_EQ (items[0]->text, "User");
            ASSERT_NE (items[0]->subMenu, nullptr);
            EXPECT_EQ (items[0]->isEnabled, withUser);     // greyed while there are no user presets
            // The submenu object exists even when it is empty; only its enabled flag and its item
            // count change.
            EXPECT_EQ (items[0]->subMenu->getNumItems(), withUser ? 1 : 0);
            EXPECT_TRUE (items[1]->isSeparator);
            EXPECT_EQ (items[2]->text, "default");

            for (size_t i = 2; i < items.size(); ++i)
            {
                // The submenu and the separator come first, so entry i belongs to factory preset i
                // - 2: entry 2 is preset 0, "default".
                EXPECT_EQ (items[i]->text, library().getFactoryPresets()[i - 2].name);
                EXPECT_TRUE (items[i]->isEnabled);
                // Holds for the current preset too, which the menu does not mark in any way.
                EXPECT_FALSE (items[i]->isTicked);
            }

            if (withUser)
            {
                // Choosing an item applies its preset.
                juce::PopupMenu::MenuItemIterator userItems (*items[0]->subMenu);
                ASSERT_TRUE (userItems.next());
                EXPECT_EQ (userItems.getItem().text, "Mine");
                EXPECT_FALSE (userItems.getItem().isTicked);
                // Runs the item's own callback, so the menu never has to appear on a screen.
                userItems.getItem().action();
                EXPECT_EQ (shownName(), "Mine");
                EXPECT_FLOAT_EQ (plainValue ("pitch1"), 0.0f);

                // Entry 5 minus the two leading entries is factory preset 3.
                items[5]->action();
                EXPECT_EQ (library().getCurrentIndex(), 3u);
                EXPECT_EQ (shownName(), library().getFactoryPresets()[3].name);
            }
        }
    }

    //==============================================================================
    TEST_F (ToolBarTest, SaveAsWithReturnSavesNewPresetAndShowsItsName)
    {
        build();
        // Leaves an unsaved change on "default", so that the checks can show it going into the new
        // preset instead of being reset.
        move ("feedback1", 37.0f);
        EXPECT_EQ (shownName(), "default *");

        toolBar->getSaveAsButton().triggerClick();
        runMessageLoopFor (20);
        auto& nameEditor = toolBar->getPresetNameEditor();
        EXPECT_TRUE (nameEditor.isVisible());
        EXPECT_FALSE (toolBar->getPresetButton().isVisible());
        EXPECT_EQ (nameEditor.getText(), "New preset");

        // Return accepts the suggested text as it stands, so it becomes both the shown name and
        // the file name.
        pressKey (nameEditor, juce::KeyPress::returnKey);

        EXPECT_FALSE (nameEditor.isVisible());
        EXPECT_TRUE (toolBar->getPresetButton().isVisible());
        EXPECT_EQ (shownName(), "New preset");
        // The folder was empty, so the new preset is the first user preset and gets the first user
        // index, 101.
        EXPECT_EQ (library().getCurrentIndex(), 101u);
        EXPECT_FLOAT_EQ (plainValue ("feedback1"), 37.0f);
        EXPECT_TRUE (getPresetsFolder().getChildFile ("New preset.preset").existsAsFile());
        EXPECT_TRUE (toolBar->getSaveButton().isEnabled());
    }

    TEST_F (ToolBarTest, SaveAsAbandonedByEscapeOrBackgroundClickSavesNothing)
    {
        build();
        move ("feedback1", 37.0f);

        for (const auto byEscape : { true, false })
        {
            toolBar->showPresetNameEditor();
            // Replaces the suggestion with a name of its own; it must show up neither in the
            // library nor in the folder, nor as the suggestion the next time.
            toolBar->getPresetNameEditor().setText ("Never saved");

            if (byEscape)
                pressKey (toolBar->getPresetNameEditor(), juce::KeyPress::escapeKey);
            else
                clickBackground();

            EXPECT_FALSE (toolBar->getPresetNameEditor().isVisible());
            EXPECT_TRUE (toolBar->getPresetButton().isVisible());
            // The " *" has to survive as well: giving up the name leaves the changed sound
            // unsaved, not reverted.
            EXPECT_EQ (shownName(), "default *");
            EXPECT_TRUE (library().getUserPresets().empty());
            EXPECT_TRUE (UserPresetFiles::names().isEmpty());
        }

        // The next save-as starts from "New preset" again.
        toolBar->showPresetNameEditor();
        EXPECT_EQ (toolBar->getPresetNameEditor().getText(), "New preset");
    }

    TEST_F (ToolBarTest, SaveAsAbandonedWhenTheNameEditorLosesTheFocus)
    {
        SKIP_OR_FAIL_WITHOUT_DISPLAY();
        const DisplayPointer::ScopedUse displayInUse;   // the display's keyboard focus, like its pointer, is shared

        build();
        move ("feedback1", 37.0f);

        juce::TextButton elsewhere;
        elsewhere.setWantsKeyboardFocus (true);
        toolBar->addAndMakeVisible (elsewhere);
        // Sits in the free stretch between state B, which ends at 693, and the settings button at
        // 1028, so it covers no other control.
        elsewhere.setBounds (700, 1, 40, 22);

        // JUCE gives the keyboard focus only to components that are showing in a real window, so
        // the bar becomes one itself.
        toolBar->addToDesktop (0);
        toolBar->setVisible (true);
        toolBar->toFront (true);
        runMessageLoopFor (100);

        // Windows of other test processes on the same display can take the keyboard focus at any
        // moment, and a name editor that loses it is hidden: show it again, with the tool bar in
        // front, until it has the focus, and then move the focus at once, before the message loop
        // runs and can hand it to another window.
        auto& nameEditor = toolBar->getPresetNameEditor();
        // Sets a limit of five seconds, so that a display which never grants the focus cannot hang
        // the run.
        const auto giveUpAt = juce::Time::getMillisecondCounter() + 5000;
        toolBar->showPresetNameEditor();

        while (! nameEditor.hasKeyboardFocus (false) && juce::Time::getMillisecondCounter() < giveUpAt)
        {
            runMessageLoopFor (20);
            toolBar->toFront (true);
            toolBar->showPresetNameEditor();
        }

        if (! nameEditor.hasKeyboardFocus (false))
        {
            // Without focus there is nothing to lose and the test cannot say anything. That is a
            // failure where a virtual display is required and a skip elsewhere.
            if (VirtualDisplay::isRequired())
                FAIL() << "the display gave the name editor no keyboard focus within 5 seconds";

            GTEST_SKIP() << "the display gives no keyboard focus";
        }

        elsewhere.grabKeyboardFocus();
        runMessageLoopFor (50);

        EXPECT_FALSE (toolBar->getPresetNameEditor().isVisible());
        EXPECT_TRUE (toolBar->getPresetButton().isVisible());
        EXPECT_EQ (shownName(), "default *");
        EXPECT_TRUE (library().getUserPresets().empty());

        // Takes the local button out of the bar while both still exist, before the bar's window is
        // closed.
        toolBar->removeChildComponent (&elsewhere);
        toolBar->removeFromDesktop();
    }

    TEST_F (ToolBarTest, SaveAsThatCannotWriteKeepsTheSoundAndTheName)
    {
        build();
        // Starts from preset 5 and not from "default", so that a failed save which fell back to
        // index 0 would be noticed.
        library().selectPreset (5, true);
        move ("delay2", 750.0f);
        const auto name = library().getFactoryPresets()[5].name;

        // A file where the presets folder should be: no preset file can be written.
        const auto folder = getPresetsFolder();
        ASSERT_TRUE (folder.deleteRecursively());
        ASSERT_TRUE (folder.replaceWithText ("in the way"));

        toolBar->showPresetNameEditor();
        pressKey (toolBar->getPresetNameEditor(), juce::KeyPress::returnKey);

        // Clears the obstacle before the checks, so that teardown and later tests do not meet a
        // file where the folder belongs.
        folder.deleteFile();
        getPresetsFolder();

        EXPECT_EQ (library().getCurrentIndex(), 5u);
        EXPECT_FLOAT_EQ (plainValue ("delay2"), 750.0f);   // "default" was not applied
        // A failed save leaves the whole state as it was: same preset, same sound, and the " *"
        // that says the change is not stored.
        EXPECT_EQ (shownName(), name + " *");
        EXPECT_TRUE (library().getUserPresets().empty());
    }

    //==============================================================================
    class ToolBarDeleteTest : public ToolBarTest
    {
    protected:
        void SetUp() override
        {
            // Comes first, since the confirmation is a real window. Skipping here leaves SetUp()
            // before anything is built, and Google Test then passes over the test body too.
            SKIP_OR_FAIL_WITHOUT_DISPLAY();

            ToolBarTest::SetUp();
            writeUserPreset ("First", 0.1f);
            writeUserPreset ("Second", 0.2f);
            build();
            library().selectPreset (102, true);   // "Second"
            // Stores -6 in "Second" alone, so that its sound can be told from that of "First"
            // after the deletion. Saving it also leaves the name without a " *".
            move ("wetLvl1", -6.0f);
            library().saveCurrentPreset (parameters().copyState());
        }

        // Clicks delete and waits for the confirmation. The click is only queued, so the window
        // appears while waitForAlert() runs the loop; null means it never came.
        juce::AlertWindow* ask()
        {
            toolBar->getDeleteButton().triggerClick();
            return waitForAlert();
        }
    };

    TEST_F (ToolBarDeleteTest, ConfirmationNamesThePresetOnItsOwnLine)
    {
        EXPECT_EQ (ToolBar::getDeleteMessage ("Second"), "Permanently delete preset\nSecond ?");

        auto* alert = ask();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getName(), "Warning");
        EXPECT_EQ (alert->getAlertType(), juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (alert->getNumButtons(), 2);
        EXPECT_EQ (alertButtonTexts (*alert), (juce::StringArray { "Delete", "Cancel" }));
        // Compared by address: the alert must use the very look object that was set on the bar,
        // not another one of the same class.
        EXPECT_EQ (&alert->getLookAndFeel(), &lookAndFeel);
    }

    TEST_F (ToolBarDeleteTest, CancelDeletesNothing)
    {
        // Two ways to say no: Escape first, then 0, which stands for a click on "Cancel". The
        // second pass can ask again only because the first deleted nothing.
        for (const auto key : { juce::KeyPress::escapeKey, 0 })
        {
            auto* alert = ask();
            ASSERT_NE (alert, nullptr);

            // keyPressed is not public in AlertWindow but is in Component, so the call goes
            // through the base class and still reaches the alert's override.
            if (key != 0)
                static_cast<juce::Component*> (alert)->keyPressed (juce::KeyPress (key));
            else
                alert->triggerButtonClick ("Cancel");

            // Waits for the window to close, then a little longer, so that a deletion started by
            // the answer would have happened before the checks.
            runMessageLoopUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 2000);
            runMessageLoopFor (20);

            EXPECT_EQ (shownName(), "Second");
            EXPECT_EQ (library().getUserPresets().size(), 2u);
            EXPECT_TRUE (getPresetsFolder().getChildFile ("Second.preset").existsAsFile());
        }
    }

    TEST_F (ToolBarDeleteTest, DeleteEmptiesTheNameKeepsTheSoundAndNeverSavesOverTheNeighbour)
    {
        auto* alert = ask();
        ASSERT_NE (alert, nullptr);
        static_cast<juce::Component*> (alert)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));   // "Delete"
        // Waits for the library to shrink from two presets to one, not merely for the window to
        // close, because the answer is handled through the message loop.
        runMessageLoopUntil ([this] { return library().getUserPresets().size() == 1; }, 2000);

        EXPECT_FALSE (getPresetsFolder().getChildFile ("Second.preset").existsAsFile());
        // The name is empty although the library already points at "First". This mismatch is what
        // the save below has to respect.
        EXPECT_EQ (shownName(), "");
        EXPECT_EQ (library().getCurrentIndex(), 101u);        // the neighbour, "First"
        EXPECT_FLOAT_EQ (plainValue ("wetLvl1"), -6.0f);       // the deleted preset's sound stays
        EXPECT_TRUE (toolBar->getSaveButton().isEnabled());

        // Saving now must not write the deleted preset's sound into "First", whose name is not shown.
        const auto first = getPresetsFolder().getChildFile ("First.preset");
        // Keeps the file's text as it is before the click, so that any write to "First" shows up
        // as a difference.
        const auto before = first.loadFileAsString();
        toolBar->getSaveButton().triggerClick();
        runMessageLoopFor (20);

        EXPECT_EQ (first.loadFileAsString(), before);
        EXPECT_TRUE (toolBar->getPresetNameEditor().isVisible());   // a save-as instead
        // Leaves the name editor without saving, so that the steps below start from the same two
        // facts: "First" is current and its file is untouched.
        pressKey (toolBar->getPresetNameEditor(), juce::KeyPress::escapeKey);

        // Once a preset is chosen again, save saves again.
        toolBar->selectPreviousPreset();   // from "First" to the last factory preset
        toolBar->selectNextPreset();       // and back to "First"
        // Changes the sound first, so that a real save must alter the file.
        move ("wetLvl1", -3.0f);
        toolBar->savePreset();
        EXPECT_NE (first.loadFileAsString(), before);
        EXPECT_FALSE (toolBar->getPresetNameEditor().isVisible());
    }

    TEST_F (ToolBarDeleteTest, AnswerAfterTheToolBarIsGoneDeletesNothing)
    {
        // Leaves the confirmation open and unanswered on purpose.
        ASSERT_NE (ask(), nullptr);
        toolBar.reset();   // closes the confirmation with the tool bar
        // Gives a late answer time to arrive and do harm before the presets are counted.
        runMessageLoopFor (50);

        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
        EXPECT_EQ (library().getUserPresets().size(), 2u);
    }

    //==============================================================================
    // While the confirmation is open the current preset may change under it: a host changes the
    // program or restores a state, which names its user preset by name only.
    enum class ChangeWhileAsked { none, hostProgram, otherSelected, stateRestored };

    struct DeleteAfterChangeCase
    {
        const char* name;
        ChangeWhileAsked change;
        // Null for the cases that need no second preset; the test checks it before use.
        const char* otherFile;   // the user preset that becomes current, for the last two changes
    };

    void PrintTo (const DeleteAfterChangeCase& c, std::ostream* os) { *os << c.name; }

    class ToolBarDeleteAfterAChange : public ToolBarTest, public ::testing::WithParamInterface<DeleteAfterChangeCase>
    {
    protected:
        void SetUp() override
        {
            SKIP_OR_FAIL_WITHOUT_DISPLAY();

            ToolBarTest::SetUp();
            writeUserPreset ("First", 0.1f);
            writeUserPreset ("Second", 0.2f);
            // A second preset named "Second", in the file a second save under that name gives.
            UserPresetFiles::write ("Second (2).preset", "{\"presetName\": \"Second\", \"pitch1\": 0.3}");
            build();
        }

        // Searches by file name, because two presets here are both called "Second" and the shown
        // name could not tell them apart.
        juce::uint32 indexOfFile (const juce::String& fileName)
        {
            for (const auto& entry : library().getUserPresets())
                if (entry.file.getFileName() == fileName)
                    return entry.index;

            // FAIL() returns without a value and so cannot be used in this function. This records
            // the failure instead and hands back 0, the index of "default".
            ADD_FAILURE() << "no user preset keeps " << fileName;
            return 0;
        }
    };

    TEST_P (ToolBarDeleteAfterAChange, DeletesOnlyTheNamedPresetWhileItIsStillCurrent)
    {
        const auto& c = GetParam();

        // The state a host saved while the other preset was current.
        juce::MemoryBlock otherState;

        if (c.otherFile != nullptr)
        {
            // Captured before the confirmation opens, because it makes the other preset current
            // for a moment. "Second.preset" is selected again right after.
            library().selectPreset (indexOfFile (c.otherFile), true);
            processor->getStateInformation (otherState);
        }

        library().selectPreset (indexOfFile ("Second.preset"), true);
        toolBar->getDeleteButton().triggerClick();
        auto* alert = waitForAlert();
        ASSERT_NE (alert, nullptr);

        switch (c.change)
        {
            case ChangeWhileAsked::none:
                break;

            case ChangeWhileAsked::hostProgram:
                // A program change from the host takes effect in the library at once, as the next
                // line demands, although the confirmation is still open.
                processor->setCurrentProgram (3);
                ASSERT_EQ (library().getCurrentIndex(), 3u);
                break;

            case ChangeWhileAsked::otherSelected:
                library().selectPreset (indexOfFile (c.otherFile), true);
                break;

            case ChangeWhileAsked::stateRestored:
                processor->setStateInformation (otherState.getData(), (int) otherState.getSize());
                // Makes sure the change really happened before the answer is given. With "Second
                // (2).preset" the current preset then has the asked-for name but another index, so
                // comparing names alone would delete the wrong file.
                ASSERT_EQ (library().getCurrentIndex(), indexOfFile (c.otherFile)) << "the restored state names it";
                break;
        }

        static_cast<juce::Component*> (alert)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));   // "Delete"
        runMessageLoopUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 2000);
        runMessageLoopFor (20);

        // Deletion is expected in one case only. After any change, answering "Delete" must leave
        // all three files alone, the named one included.
        const auto deleted = c.change == ChangeWhileAsked::none;
        // The joined list shows which file went, not just how many. "Second (2).preset" stands
        // before "Second.preset" because a space sorts before a full stop.
        EXPECT_EQ (UserPresetFiles::names().joinIntoString (", "),
                   juce::String (deleted ? "First.preset, Second (2).preset" : "First.preset, Second (2).preset, Second.preset"));
        EXPECT_EQ (library().getUserPresets().size(), deleted ? 2u : 3u);
    }

    INSTANTIATE_TEST_SUITE_P (Changes, ToolBarDeleteAfterAChange, ::testing::Values (
        DeleteAfterChangeCase { "NoChangeDeletesTheNamedPreset", ChangeWhileAsked::none, nullptr },
        DeleteAfterChangeCase { "HostChangedTheProgram", ChangeWhileAsked::hostProgram, nullptr },
        DeleteAfterChangeCase { "AnotherUserPresetSelected", ChangeWhileAsked::otherSelected, "First.preset" },
        DeleteAfterChangeCase { "StateOfAnotherUserPresetRestored", ChangeWhileAsked::stateRestored, "First.preset" },
        DeleteAfterChangeCase { "StateOfAPresetOfTheSameNameRestored", ChangeWhileAsked::stateRestored, "Second (2).preset" }),
    [] (const auto& info) { return std::string (info.param.name); });

    //==============================================================================
    TEST_F (ToolBarTest, SettingsMenuListsZoomCheckGuideAndAbout)
    {
        build();
        std::vector<float> scales;
        int checks = 0, abouts = 0;
        toolBar->setOnScaleChanged ([&scales] (float s) { scales.push_back (s); });
        toolBar->setOnCheckForUpdates ([&checks] { ++checks; });
        toolBar->setOnAbout ([&abouts] { ++abouts; });

        // tickedItem is a position in the whole menu, where the header is 0 and the zoom entries
        // are 1 to 4; -1 expects no tick.
        struct MenuCase { float factor; bool checking; int tickedItem; };

        // 1.0 ticks entry 2 and 1.25 ticks entry 3, while 1.1152 matches none of the four steps
        // and must not be rounded to the nearest.
        for (const auto& menuCase : { MenuCase { 1.0f, false, 2 }, MenuCase { 1.25f, true, 3 }, MenuCase { 1.1152f, false, -1 } })
        {
            // This scale applies to the whole process, so it is set back to 1 after the loop. It
            // must be set before the menu is made, which reads it for the ticks.
            juce::Desktop::getInstance().setGlobalScaleFactor (menuCase.factor);
            toolBar->setCheckingForUpdates (menuCase.checking);
            auto menu = toolBar->createSettingsMenu();

            std::vector<const juce::PopupMenu::Item*> items;
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                items.push_back (&it.getItem());

            // One header, four zoom steps, a separator, the update check, a second separator, the
            // guide and the about entry make ten.
            ASSERT_EQ (items.size(), 10u);
            EXPECT_TRUE (items[0]->isSectionHeader);
            EXPECT_EQ (items[0]->text, "Resize");
            EXPECT_EQ (items[0]->subMenu, nullptr);

            const char* zoomTexts[] { "75%", "100%", "125%", "150%" };
            for (int i = 0; i < 4; ++i)
            {
                EXPECT_EQ (items[(size_t) i + 1]->text, zoomTexts[i]);
                EXPECT_TRUE (items[(size_t) i + 1]->isEnabled);
                EXPECT_EQ (items[(size_t) i + 1]->isTicked, i + 1 == menuCase.tickedItem) << zoomTexts[i];
            }

            EXPECT_TRUE (items[5]->isSeparator);
            EXPECT_EQ (items[6]->text, "Check for updates...");
            EXPECT_EQ (items[6]->isEnabled, ! menuCase.checking);
            EXPECT_FALSE (items[6]->isTicked);
            EXPECT_TRUE (items[7]->isSeparator);
            EXPECT_EQ (items[8]->text, "User guide");
            EXPECT_TRUE (items[8]->isEnabled);
            EXPECT_EQ (items[9]->text, "About");
            EXPECT_TRUE (items[9]->isEnabled);

            // The callback only notes the factor and changes no scale, so the three passes add the
            // same four numbers each, twelve in all.
            for (int i = 1; i <= 4; ++i)
                items[(size_t) i]->action();

            // Calling the action directly bypasses the enabled flag, so the pass with the entry
            // greyed out counts as well and the total is 3.
            items[6]->action();
            items[9]->action();
        }

        // "User guide" from the test program finds no guide: the tool bar keeps the box and closes
        // it when it goes.
        if (hasDisplay())
        {
            LaunchRecorder recorder;
            auto menu = toolBar->createSettingsMenu();
            // Looks the entry up by its text, so this part does not depend on its position.
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                if (it.getItem().text == "User guide")
                    it.getItem().action();

            EXPECT_NE (toolBar->getUserGuideMessageBox(), nullptr);
            toolBar.reset();
            EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
        }

        juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
        EXPECT_EQ (scales, (std::vector<float> { 0.75f, 1.0f, 1.25f, 1.5f, 0.75f, 1.0f, 1.25f, 1.5f, 0.75f, 1.0f, 1.25f, 1.5f }));
        EXPECT_EQ (checks, 3);
        EXPECT_EQ (abouts, 3);
    }

    //==============================================================================
    TEST_F (ToolBarTest, UpdateButtonEndsAtTheSettingsButtonAndGrowsLeftwards)
    {
        build();
        int clicks = 0;

        toolBar->showUpdateButton ("Version 1.1 is out", [&clicks] { ++clicks; });
        auto& update = toolBar->getUpdateButton();
        // A copy of the rectangle, not a view of it, so the first width is still known after the
        // second call has resized the button.
        const auto first = update.getBounds();
        EXPECT_TRUE (update.isVisible());
        EXPECT_EQ (update.getButtonText(), "Version 1.1 is out");
        // The right edge is where the settings button starts; only the left edge moves with the
        // text.
        EXPECT_EQ (first.getRight(), 1028);
        EXPECT_EQ (first.getY(), 0);
        EXPECT_EQ (first.getHeight(), 24);
        EXPECT_EQ (first.getWidth(), lookAndFeel.getTextButtonWidthToFitText (update, 24));

        // Shows a new text without hiding the button first. Adding 10 where the first callback
        // adds 1 tells the two apart: a count of 10 means the new one replaced the old, while 11
        // would mean that both ran.
        toolBar->showUpdateButton ("Version 1.2 is out, with many new things", [&clicks] { clicks += 10; });
        EXPECT_EQ (update.getRight(), 1028);
        EXPECT_GT (update.getWidth(), first.getWidth());

        update.triggerClick();
        runMessageLoopFor (20);
        EXPECT_EQ (clicks, 10);

        toolBar->hideUpdateButton();
        EXPECT_FALSE (update.isVisible());
    }

    //==============================================================================
    TEST_F (ToolBarTest, ChangeFromAnotherThreadReachesTheDisplayOnTheMessageThread)
    {
        build();

        std::thread hostThread ([this] { processor->setCurrentProgram (3); });
        // After the join the program has changed for certain, but the message loop has not run
        // yet, so the bar still has to show the old name.
        hostThread.join();

        EXPECT_EQ (shownName(), "default");   // not touched from the host's thread
        EXPECT_TRUE (runMessageLoopUntil ([this] { return shownName() == library().getFactoryPresets()[3].name; }, 2000));

        // A change that arrives after the tool bar is gone calls nothing.
        std::thread lateThread ([this] { processor->setCurrentProgram (4); });
        lateThread.join();
        // Destroys the bar while the notice from the second thread may still be waiting; the loop
        // run after it would deliver that notice to a dead object if the bar did not cancel it.
        toolBar.reset();
        runMessageLoopFor (50);
        // Also changes the program straight from the message thread, to show that the library no
        // longer calls the bar.
        processor->setCurrentProgram (5);
        EXPECT_EQ (library().getCurrentIndex(), 5u);
    }

    //==============================================================================
    struct GuideCase
    {
        const char* name;
        const char* modulePath;   // below the scratch folder
        const char* expectedFolder;   // below the scratch folder; "/" for the root
    };

    void PrintTo (const GuideCase& c, std::ostream* os) { *os << c.name; }

    // Needs no processor or bar, because the search is a static function that works from a path.
    class ToolBarUserGuide : public ::testing::TestWithParam<GuideCase> {};

    TEST_P (ToolBarUserGuide, IsLookedForInTheNearestFolderNamedAfterTheProduct)
    {
        const auto& param = GetParam();
        const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("guide-walk");
        // Nothing is created on disk: the search judges folder names alone and returns a path
        // whether or not a guide is there.
        const auto module = scratch.getChildFile (param.modulePath);
        const auto expected = juce::String (param.expectedFolder) == "/" ? juce::File ("/")
                                                                         : scratch.getChildFile (param.expectedFolder);

        EXPECT_EQ (ToolBar::findUserGuide (module), expected.getChildFile ("UserGuide.pdf"));
    }

    // The walk starts at the module's own folder and climbs until a name contains the product's
    // name. In the first case it passes the platform folder and "Contents" before the bundle
    // matches. The name may stand inside a longer one, letter case counts, and a walk without a
    // match ends at the root.
    INSTANTIATE_TEST_SUITE_P (Cases, ToolBarUserGuide,
        ::testing::Values (GuideCase { "bundleTopLevel", "Kestrune.vst3/Contents/x86_64-linux/Kestrune.so", "Kestrune.vst3" },
                           GuideCase { "nearestOfTwo", "Kestrune/plugins/Kestrune.vst3/Contents/x86_64-linux/Kestrune.so", "Kestrune/plugins/Kestrune.vst3" },
                           GuideCase { "moduleOwnFolder", "MyKestruneFolder/Kestrune.so", "MyKestruneFolder" },
                           GuideCase { "otherCaseIsNoMatch", "kestrune.vst3/Contents/x86_64-linux/Kestrune.so", "/" }),
        [] (const auto& info) { return std::string (info.param.name); });

    TEST_F (ToolBarTest, UserGuideOpensTheFoundPdfOrSaysItIsMissing)
    {
        const auto bundle = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("guide-open/Kestrune.vst3");
        const auto module = bundle.getChildFile ("Contents/x86_64-linux/Kestrune.so");
        const auto guide = bundle.getChildFile ("UserGuide.pdf");
        // Creates the missing folders on the way down as well. The module file itself is never
        // written, since only its path is used.
        ASSERT_TRUE (module.getParentDirectory().createDirectory());
        ASSERT_TRUE (guide.replaceWithText ("%PDF-1.4"));

        {
            LaunchRecorder recorder;
            const auto box = ToolBar::openUserGuide (module);
            // A guide that was found opens without a message, so the returned box must be empty.
            EXPECT_EQ (box.getWindow(), nullptr);
            ASSERT_EQ (recorder.requests.size(), 1u);
            EXPECT_EQ (recorder.requests[0].target, guide.getFullPathName());
            EXPECT_TRUE (recorder.requests[0].isFile);
            EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
        }

        // Only the second half opens a window, so the first half has already run when there is no
        // display.
        SKIP_OR_FAIL_WITHOUT_DISPLAY();

        // A folder of that name is no guide.
        ASSERT_TRUE (guide.deleteFile());
        // Puts a folder exactly where the guide would be, so a test for mere existence would
        // wrongly accept it.
        ASSERT_TRUE (guide.createDirectory());

        LaunchRecorder recorder;
        auto box = ToolBar::openUserGuide (module);
        auto* alert = waitForAlert();
        ASSERT_NE (alert, nullptr);
        // The returned box must control the very window on screen, or closing it below would leave
        // that window open.
        EXPECT_EQ (alert, box.getWindow());
        EXPECT_EQ (alert->getName(), "User Guide");
        EXPECT_EQ (alert->getAlertType(), juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (alert->getNumButtons(), 1);
        EXPECT_EQ (alertButtonTexts (*alert), juce::StringArray ("OK"));
        EXPECT_TRUE (recorder.requests.empty());

        // Its owner closes it.
        box.close();
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

        // Goes up one level from the bundle, so that the scratch folder around it is removed too.
        bundle.getParentDirectory().deleteRecursively();
    }
}
