/*
 * Checks the plugin's editor against a real processor: fixed layout, painting, fonts, stored zoom,
 * corner grip, parameter bindings and input meter. The fixture builds a fresh processor for each
 * case, and the case opens an editor from it and inspects or drives the live components. Zoom is
 * the state that cases share, because the "Scale" setting and the desktop's global factor both
 * outlive an editor. Set-up and tear-down reset the two, so a case that wants a stored zoom must
 * write it before it opens the editor. The meter case runs the message loop by hand, since its
 * picture changes on a timer.
 */
#include "../ui/EditorTestSupport.h"
#include "support/MessageLoop.h"

#include "plugin/RovanelShifterAudioProcessor.h"
#include "plugin/RovanelShifterAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    float globalScale() { return juce::Desktop::getInstance().getGlobalScaleFactor(); }

    /** A processor whose settings hold (or lack) a stored zoom; the global zoom is put back to
        1.0 around every case, since it is process-wide. */
    class EditorTest : public ::testing::Test
    {
    protected:
        // The settings file is shared by every processor of the test run: each case starts and
        // ends without a stored zoom.
        void SetUp() override
        {
            settings().removeValue ("Scale");
            juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
        }

        // Runs after a failed case too, and before the processor member is destroyed, so
        // settings() still works here. Editors held in a case's local pointers are already gone by
        // then.
        void TearDown() override
        {
            settings().removeValue ("Scale");
            juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
        }

        // Takes ownership of the raw pointer that createEditor() hands over. The check inside is
        // EXPECT because ASSERT can only return from a void function; after a failed cast the
        // caller gets null. The editor refers to the processor and must be destroyed first, which
        // holds as long as a case keeps it in a local variable.
        std::unique_ptr<RovanelShifterAudioProcessorEditor> openEditor()
        {
            auto* editor = dynamic_cast<RovanelShifterAudioProcessorEditor*> (processor.createEditor());
            EXPECT_NE (editor, nullptr);
            return std::unique_ptr<RovanelShifterAudioProcessorEditor> (editor);
        }

        juce::PropertySet& settings() { return *processor.getSettings(); }

        RovanelShifterAudioProcessor processor;
    };

    TEST_F (EditorTest, TheProcessorHasThisEditor)
    {
        EXPECT_TRUE (processor.hasEditor());
        auto editor = openEditor();
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (&editor->processor, &processor);
    }

    TEST_F (EditorTest, OpensAtItsLogicalSizeWithTheToolBarStripReserved)
    {
        auto editor = openEditor();
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1050, 242));
        EXPECT_FALSE (editor->isResizable());

        // The panel is 1574 x 326 panel pixels at y 36, shown at 2/3: y 24 to 242 on screen.
        auto& mainComponent = editor->getMainComponent();
        EXPECT_EQ (mainComponent.getBounds(), juce::Rectangle<int> (0, 36, 1574, 326));
        // Bounds in the parent are rounded outward to whole units: 1574 x 2/3 = 1049.33 becomes
        // 1050 and 326 x 2/3 = 217.33 becomes 218. With the strip's 24 units above, 24 + 218 gives
        // the editor's height of 242.
        EXPECT_EQ (mainComponent.getBoundsInParent(), juce::Rectangle<int> (0, 24, 1050, 218));
        EXPECT_EQ (mainComponent.getTransform(), juce::AffineTransform::scale (0.6666667f));
        // getComponentAt() finds nothing in a hidden component, so the editor has to be visible
        // before the hit test.
        editor->setVisible (true);
        EXPECT_EQ (editor->getComponentAt (530, 10), &editor->getToolBar()) << "the tool bar, not the panel, fills the strip";
        EXPECT_EQ (editor->getToolBar().getBounds(), juce::Rectangle<int> (0, 0, 1050, 24));
    }

    /** The share of pixels in a row range of an image that are fully opaque. */
    double opaqueShare (const juce::Image& image, int top, int bottom)
    {
        // Only an alpha of exactly 255 counts, so a pixel blended at an edge is left out. The row
        // range includes top but not bottom, and must hold at least one row because its size is
        // part of the divisor.
        auto opaque = 0;

        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                opaque += image.getPixelAt (x, y).getAlpha() == 255 ? 1 : 0;

        return (double) opaque / (double) ((bottom - top) * image.getWidth());
    }

    TEST_F (EditorTest, DrawsThePanelBelowTheToolBarStripAtEveryZoom)
    {
        auto editor = openEditor();

        for (const auto zoom : { 1.0f, 1.5f })
        {
            const auto image = EditorTestSupport::snapshot (*editor, zoom);
            ASSERT_EQ (image.getWidth(), juce::roundToInt (1050 * zoom));
            ASSERT_EQ (image.getHeight(), juce::roundToInt (242 * zoom));

            const auto stripBottom = juce::roundToInt (24 * zoom);
            // An exact comparison with 1.0 works because the count equals the divisor when every
            // pixel is opaque.
            EXPECT_EQ (opaqueShare (image, 0, stripBottom), 1.0) << "the tool bar fills its strip";
            EXPECT_EQ (image.getPixelAt (juce::roundToInt (530 * zoom), juce::roundToInt (12 * zoom)).getARGB(), 0xff080808u)
                << "the tool bar's own background between its buttons";

            // The background bitmap, shrunk to 2/3, covers the rest but for the sub-pixel edge on
            // the right and the resizer's corner.
            EXPECT_GT (opaqueShare (image, stripBottom + 1, image.getHeight() - juce::roundToInt (20 * zoom)), 0.99) << zoom;
        }
    }

    TEST_F (EditorTest, TheCornerGripSitsOnTopInTheBottomRightCorner)
    {
        auto editor = openEditor();
        auto* resizer = editor->getCustomResizer();
        ASSERT_NE (resizer, nullptr);
        EXPECT_EQ (resizer->getBounds(), juce::Rectangle<int> (1030, 222, 20, 20));
        EXPECT_TRUE (resizer->isAlwaysOnTop());
        EXPECT_TRUE (resizer->isVisible());
        // The last child is painted last and hit first. At a lower index the panel could take the
        // mouse in that corner.
        EXPECT_EQ (editor->getIndexOfChildComponent (resizer), editor->getNumChildComponents() - 1);
        editor->setVisible (true);
        EXPECT_EQ (editor->getComponentAt (1040, 232), resizer);
    }

    TEST_F (EditorTest, HasATooltipWindowAndItsLookAndFeelWhileOpen)
    {
        auto editor = openEditor();
        ASSERT_NE (editor->getTooltipWindow(), nullptr);
        EXPECT_EQ (editor->getTooltipWindow()->getParentComponent(), editor.get());
        EXPECT_EQ (&editor->getLookAndFeel(), &editor->getMainLookAndFeel());
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &editor->getMainLookAndFeel());

        editor.reset();
        // The default look and feel is a process-wide pointer, so the editor has to withdraw its
        // own before it dies, or later components would use a deleted object. The cast gives null
        // once the default is of another class.
        EXPECT_EQ (dynamic_cast<MainLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    }

    TEST_F (EditorTest, TextFallsBackToTheSystemSansSerifFace)
    {
        auto editor = openEditor();
        auto& lookAndFeel = editor->getMainLookAndFeel();
        const auto typeface = lookAndFeel.getTypefaceForFont (MainLookAndFeel::makeFont (16.0f, juce::Font::plain));
        ASSERT_NE (typeface, nullptr);

        // With Calibri installed the face is not checked by name; elsewhere DejaVu Sans has to be
        // present for this to pass.
        if (! juce::Font::findAllTypefaceNames().contains ("Calibri"))
            EXPECT_EQ (typeface->getName(), "DejaVu Sans");

        // A face without glyphs would measure every text as zero wide.
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (juce::Font (typeface).withHeight (16.0f), "Kestrune 1.0.0", 0.0f, 0.0f);
        // The -1 takes all glyphs from index 0 on, and true counts whitespace as well. The text
        // has 14 characters, so 60 asks for little more than 4 units each.
        EXPECT_GT (glyphs.getBoundingBox (0, -1, true).getWidth(), 60.0f);
    }

    //==============================================================================
    struct StoredScaleCase
    {
        const char* name;
        juce::var stored;    // void: nothing stored
        float applied;
    };

    // GoogleTest finds this through the argument's namespace, so it must stay in the same one as
    // StoredScaleCase. A failing row is then reported by its name.
    void PrintTo (const StoredScaleCase& c, std::ostream* os) { *os << c.name; }

    class EditorStoredScale : public EditorTest, public ::testing::WithParamInterface<StoredScaleCase> {};

    TEST_P (EditorStoredScale, OpensAtTheStoredZoom)
    {
        const auto& c = GetParam();

        if (! c.stored.isVoid())
            settings().setValue ("Scale", c.stored);

        auto editor = openEditor();
        // SetUp left the factor at 1.0, so a rejected value shows up here as 1.0 still being in
        // force.
        EXPECT_FLOAT_EQ (globalScale(), c.applied);
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1050, 242)) << "the logical size never changes";

        // Opening does not write the setting.
        EXPECT_EQ (settings().containsKey ("Scale"), ! c.stored.isVoid());
        // PropertySet keeps its values as text, hence the comparison with the text form of the
        // stored value.
        if (! c.stored.isVoid())
            EXPECT_EQ (settings().getValue ("Scale"), c.stored.toString());
    }

    // Finite values above zero apply as they are, even 2.0, which lies beyond the 1.5 where a drag
    // of the grip stops. Zero, negative, non-finite and non-numeric entries open at 1.0. The last
    // argument makes each row's name part of the test name, so names must be unique and hold only
    // letters, digits and underscores.
    INSTANTIATE_TEST_SUITE_P (Values, EditorStoredScale, ::testing::Values (
        StoredScaleCase { "Missing", juce::var(), 1.0f },
        StoredScaleCase { "OneAndAQuarter", juce::var (1.25), 1.25f },
        StoredScaleCase { "OneAndAHalf", juce::var (1.5), 1.5f },
        StoredScaleCase { "TwoIsNotClamped", juce::var (2.0), 2.0f },
        StoredScaleCase { "SmallButPositive", juce::var (0.5), 0.5f },
        StoredScaleCase { "Zero", juce::var (0.0), 1.0f },
        StoredScaleCase { "Negative", juce::var (-1.5), 1.0f },
        StoredScaleCase { "NotANumber", juce::var ("nan"), 1.0f },
        StoredScaleCase { "Infinite", juce::var ("inf"), 1.0f },
        StoredScaleCase { "Text", juce::var ("large"), 1.0f }),
    [] (const auto& info) { return std::string (info.param.name); });

    TEST_F (EditorTest, TheCornerGripStoresTheZoomOnRelease)
    {
        auto editor = openEditor();
        auto& resizer = *editor->getCustomResizer();
        const juce::Point<float> start (10.0f, 10.0f);

        resizer.mouseDown (EditorTestSupport::mouseEvent (resizer, start, start));
        resizer.mouseDrag (EditorTestSupport::mouseEvent (resizer, start.translated (121.0f, 121.0f), start));
        EXPECT_FALSE (settings().containsKey ("Scale"));

        resizer.mouseUp (EditorTestSupport::mouseEvent (resizer, start.translated (121.0f, 121.0f), start, 1, {}));
        // The width ratio gives the result: (1050 + 121) / 1050 = 1.1152, whereas the height ratio
        // would be (242 + 121) / 242 = 1.5.
        EXPECT_NEAR (settings().getDoubleValue ("Scale"), 1.1152, 1.0e-4);
        EXPECT_DOUBLE_EQ (settings().getDoubleValue ("Scale"), (double) globalScale());
    }

    TEST_F (EditorTest, PutsBackItsNaturalSizeWhenTheZoomChanged)
    {
        auto first = openEditor();
        auto second = openEditor();

        // Zooming in one editor changes the process-wide factor for both; whatever size the
        // framework gives an editor on the way, its next layout restores 1050 x 242.
        auto& resizer = *first->getCustomResizer();
        const juce::Point<float> start (10.0f, 10.0f);
        resizer.mouseDown (EditorTestSupport::mouseEvent (resizer, start, start));
        // This drag asks for (1050 + 5000) / 1050 = 5.76, far past the limit, so the zoom stops at
        // 1.5.
        resizer.mouseDrag (EditorTestSupport::mouseEvent (resizer, start.translated (5000.0f, 5000.0f), start));
        EXPECT_FLOAT_EQ (globalScale(), 1.5f);

        for (auto* editor : { first.get(), second.get() })
        {
            // 700 x 161 is 1050 x 242 divided by the zoom of 1.5, with 161.33 cut to 161. No
            // message loop runs before the check, so the size has to be restored within the
            // setSize() call.
            editor->setSize (700, 161);
            EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1050, 242));
        }
    }

    /** Every knob and switch of a component tree, in no particular order. */
    void collectControls (juce::Component& component, juce::Array<juce::Slider*>& knobs, juce::Array<juce::Button*>& switches)
    {
        for (auto* c : component.getChildren())
        {
            // Only toggle buttons count as switches; other kinds of juce::Button in the tree are
            // passed over.
            if (auto* knob = dynamic_cast<juce::Slider*> (c))
                knobs.add (knob);
            else if (auto* button = dynamic_cast<juce::ToggleButton*> (c))
                switches.add (button);

            collectControls (*c, knobs, switches);
        }
    }

    TEST_F (EditorTest, EveryParameterHasOneControlBoundBothWays)
    {
        auto editor = openEditor();
        juce::Array<juce::Slider*> knobs;
        juce::Array<juce::Button*> switches;
        collectControls (*editor, knobs, switches);

        const auto& parameters = processor.getParameters();
        ASSERT_EQ (parameters.size(), 32);
        EXPECT_EQ (knobs.size() + switches.size(), 32);

        // Lists the knobs first and then the switches, so an index below knobs.size() is a knob
        // and a higher one a switch. With 30 knobs, for example, index 31 would be switches[1].
        const auto controlValues = [&]
        {
            juce::Array<double> values;

            for (auto* knob : knobs)
                values.add (knob->getValue());

            for (auto* button : switches)
                values.add (button->getToggleState() ? 1.0 : 0.0);

            return values;
        };

        // Remembers the controls already claimed. With 32 parameters, 32 controls and no control
        // claimed twice, the match is one to one.
        juce::Array<int> boundControls;

        for (auto* parameter : parameters)
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ASSERT_NE (ranged, nullptr);
            const auto identifier = ranged->getParameterID();

            // From the host: exactly one control moves.
            const auto before = controlValues();
            // Picks the end of the range farther from the default, so the value surely changes: a
            // default of 0.2 goes to 1.0, one of 0.5 goes to 0.0.
            const auto newValue = ranged->getDefaultValue() < 0.5f ? 1.0f : 0.0f;
            ranged->setValueNotifyingHost (newValue);
            const auto after = controlValues();

            juce::Array<int> moved;

            for (int i = 0; i < before.size(); ++i)
                if (before[i] != after[i])
                    moved.add (i);

            ASSERT_EQ (moved.size(), 1) << identifier;
            EXPECT_FALSE (boundControls.contains (moved[0])) << identifier << " shares its control";
            boundControls.add (moved[0]);

            // From the control: the parameter follows.
            if (moved[0] < knobs.size())
                knobs[moved[0]]->setValue (ranged->convertFrom0to1 (ranged->getDefaultValue()), juce::sendNotificationSync);
            else
                EditorTestSupport::click (*switches[moved[0] - knobs.size()]);

            // Setting the knob to the default, or clicking the switch once to flip it back, leaves
            // the parameter where it began.
            EXPECT_FLOAT_EQ (ranged->getValue(), ranged->getDefaultValue()) << identifier;
        }
    }

    TEST_F (EditorTest, FeedsTheMetersFromTheProcessor)
    {
        processor.setPlayConfigDetails (1, 2, 48000.0, 512);
        processor.prepareToPlay (48000.0, 512);

        auto editor = openEditor();
        auto& mainComponent = editor->getMainComponent();
        // The input meter is found by its position among the children, so reordering the main
        // component's children breaks this lookup.
        auto* inputMeter = mainComponent.getChildComponent (1);
        runMessageLoopFor (100);
        const auto quiet = EditorTestSupport::snapshot (*inputMeter);

        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        // 512 samples at 0.05 radians each make 25.6 radians, about four full cycles, so the block
        // does reach the peak of 0.9. Only channel 0 is filled, as the processor was set up with
        // one input.
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (0, i, 0.9f * std::sin ((float) i * 0.05f));

        processor.processBlock (buffer, midi);
        // The meter is repainted from a timer, so the loop has to run for a few ticks between
        // processBlock() and the snapshot.
        runMessageLoopFor (100);
        const auto loud = EditorTestSupport::snapshot (*inputMeter);

        auto changed = 0;

        for (int y = 0; y < quiet.getHeight(); ++y)
            for (int x = 0; x < quiet.getWidth(); ++x)
                changed += quiet.getPixelAt (x, y) != loud.getPixelAt (x, y) ? 1 : 0;

        EXPECT_GT (changed, 4 * 16 * 16) << "the 33 ms timer shows the processor's input level";
        processor.releaseResources();
    }
}
