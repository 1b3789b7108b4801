/*
 * Checks the shifter and dry panels against a real processor: where each child sits, how knob
 * values read as text, and how panels and parameters follow each other. Tests build a panel on the
 * fixture's parameter tree, change a parameter as a host would or click a control, then read the
 * other side straight away. Children are reached by their stacking index, so the enums below must
 * match the order in which the panels add them. The fixture owns the processor and the panels are
 * locals of the test bodies, so the panels are destroyed first and the parameters outlive them.
 */
#include "EditorTestSupport.h"

#include "plugin/RovanelShifterAudioProcessor.h"
#include "ui/DryModuleComponent.h"
#include "ui/ShifterModuleComponent.h"

#include <gtest/gtest.h>

#include <string>

using EditorTestSupport::child;

namespace
{
    // Stacking positions of the shifter panel's children: the seven captions, the pitch display,
    // the knobs in the order they are added, the four switches.
    enum ShifterChild
    {
        // The values are child indices counted from 0: captions take 0 to 6, the display 7, the
        // knobs 8 to 14 and the switches 15 to 18, which makes the final count 19. Adding or
        // reordering a child in the panel shifts the indices after it, and this list has to change
        // with it.
        pitchCaption, delayCaption, levelCaption, panCaption, feedbackCaption, hicutCaption, lfoCaption,
        pitchDisplay,
        delayKnob, pitchKnob, wetPanKnob, wetLevelKnob, feedbackKnob, hicutKnob, lfoKnob,
        microSwitch, vintageSwitch, flangeSwitch, offSwitch,
        numberOfShifterChildren
    };

    // These indices overlap the shifter's: dryPanKnob is 3, which on a shifter panel is
    // panCaption. An index therefore only makes sense together with the right panel.
    enum DryChild { dryLevelCaption, dryPanCaption, dryLevelKnob, dryPanKnob, numberOfDryChildren };

    /** The real processor's parameters, as the editor binds them. */
    class ModulePanelTest : public ::testing::Test
    {
    protected:
        // Identifiers are the full parameter names, with the module number at the end for shifter
        // parameters, such as "pitch1" or "off2".
        juce::RangedAudioParameter& parameter (const juce::String& identifier)
        {
            auto* p = processor.getValueTreeState()->getParameter (identifier);
            EXPECT_NE (p, nullptr) << identifier;
            return *p;
        }

        /** Sets a parameter as a host does (plain value). */
        void setFromHost (const juce::String& identifier, float plainValue)
        {
            auto& p = parameter (identifier);
            // The host interface takes normalised values from 0 to 1, so the plain value first
            // goes through the parameter's own range.
            p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
        }

        // Reads in the unit that setFromHost writes, by converting the normalised value back
        // through the same range.
        float plainValue (const juce::String& identifier)
        {
            auto& p = parameter (identifier);
            return p.convertFrom0to1 (p.getValue());
        }

        // The panel's direct child is a container, and the slider that holds the value lies inside
        // it. Bounds are checked on the container, values on the knob.
        static RotaryKnobSlider& knobAt (juce::Component& panel, int index)
        {
            auto* container = child<RotaryKnobContainerBase> (panel, index);
            EXPECT_NE (container, nullptr) << "child " << index;
            return container->getKnob();
        }

        // Same two-step lookup as knobAt, for the button inside a switch's container.
        static ToggleSwitchButton& switchAt (juce::Component& panel, int index)
        {
            auto* container = child<ToggleSwitchButtonContainer> (panel, index);
            EXPECT_NE (container, nullptr) << "child " << index;
            return container->getButton();
        }

        /** The ratio and cents lines of a shifter panel's pitch display. */
        static std::pair<juce::String, juce::String> displayedPitch (juce::Component& panel)
        {
            auto* display = child<PitchDisplay> (panel, pitchDisplay);
            EXPECT_NE (display, nullptr);
            auto* cents = child<juce::Label> (*display, 1);
            auto* ratio = child<juce::Label> (*display, 2);
            EXPECT_TRUE (cents != nullptr && ratio != nullptr);
            // The pair puts the ratio first although the cents label is the earlier child, so
            // expectations read as { "2.000", "1200" }.
            return { ratio->getText(), cents->getText() };
        }

        // GoogleTest builds a new fixture for each test, so parameters start from their defaults
        // and no test sees another's changes.
        RovanelShifterAudioProcessor processor;
    };

    //==============================================================================
    struct BoundsCase
    {
        const char* name;
        // Index into the panel's children, taken from ShifterChild.
        int child;
        juce::Rectangle<int> bounds;
    };

    // GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
    // BoundsCase. Failures then show the case name instead of the raw bytes of the struct.
    void PrintTo (const BoundsCase& c, std::ostream* os) { *os << c.name; }

    class ShifterPanelLayout : public ModulePanelTest, public ::testing::WithParamInterface<BoundsCase> {};

    TEST_P (ShifterPanelLayout, PlacesEachChild)
    {
        // Both module numbers must give the same layout, so each case is checked on two panels.
        for (const auto index : { 1, 2 })
        {
            ShifterModuleComponent panel (*processor.getValueTreeState(), index);
            // A fatal assertion, because the next line dereferences a child by index. It also
            // catches an added or removed child before the bounds are compared against the wrong
            // component.
            ASSERT_EQ (panel.getNumChildComponents(), numberOfShifterChildren);
            EXPECT_EQ (panel.getChildComponent (GetParam().child)->getBounds(), GetParam().bounds) << "module " << index;
        }
    }

    // Bounds are relative to the panel. The large knobs mirror each other: the delay knob starts
    // at 12, and the pitch knob ends at 350 + 144 = 494, 12 short of the panel's width of 506. The
    // switches step by 46 and the small knobs by 94, from 18 to 488. Left-to-right order differs
    // from child order: the off switch is leftmost but is the last child.
    INSTANTIATE_TEST_SUITE_P (Bounds, ShifterPanelLayout, ::testing::Values (
        BoundsCase { "DelayKnob", delayKnob, { 12, 39, 144, 144 } },
        BoundsCase { "PitchKnob", pitchKnob, { 350, 39, 144, 144 } },
        BoundsCase { "PitchDisplay", pitchDisplay, { 171, 52, 164, 80 } },
        BoundsCase { "OffSwitch", offSwitch, { 167, 136, 44, 38 } },
        BoundsCase { "VintageSwitch", vintageSwitch, { 213, 136, 44, 50 } },
        BoundsCase { "FlangeSwitch", flangeSwitch, { 259, 136, 44, 38 } },
        BoundsCase { "MicroSwitch", microSwitch, { 305, 136, 44, 38 } },
        BoundsCase { "FeedbackKnob", feedbackKnob, { 18, 211, 94, 94 } },
        BoundsCase { "LfoKnob", lfoKnob, { 112, 211, 94, 94 } },
        BoundsCase { "HicutKnob", hicutKnob, { 206, 211, 94, 94 } },
        BoundsCase { "WetPanKnob", wetPanKnob, { 300, 211, 94, 94 } },
        BoundsCase { "WetLevelKnob", wetLevelKnob, { 394, 211, 94, 94 } }),
    [] (const auto& info) { return std::string (info.param.name); });

    struct CentreCase
    {
        const char* name;
        int child;
        // In panel coordinates, like the knob bounds.
        juce::Point<int> centre;
    };

    void PrintTo (const CentreCase& c, std::ostream* os) { *os << c.name; }

    class ShifterPanelCaptions : public ModulePanelTest, public ::testing::WithParamInterface<CentreCase> {};

    TEST_P (ShifterPanelCaptions, AreCentredOverTheirKnobs)
    {
        ShifterModuleComponent panel (*processor.getValueTreeState(), 1);
        auto* caption = child<juce::ImageComponent> (panel, GetParam().child);
        ASSERT_NE (caption, nullptr);
        EXPECT_EQ (caption->getBounds().getCentre(), GetParam().centre);
        // The component has exactly the size of its image, so the caption is drawn without
        // scaling.
        EXPECT_EQ (caption->getBounds().getWidth(), caption->getImage().getWidth());
        EXPECT_EQ (caption->getBounds().getHeight(), caption->getImage().getHeight());
    }

    // Each x is the middle of the matching knob in the bounds table: 12 + 144 / 2 = 84 for delay,
    // 18 + 94 / 2 = 65 for feedback. Moving a knob means changing both tables.
    INSTANTIATE_TEST_SUITE_P (Centres, ShifterPanelCaptions, ::testing::Values (
        CentreCase { "Pitch", pitchCaption, { 422, 36 } },
        CentreCase { "Delay", delayCaption, { 84, 36 } },
        CentreCase { "Feedback", feedbackCaption, { 65, 203 } },
        CentreCase { "Lfo", lfoCaption, { 159, 203 } },
        CentreCase { "Hicut", hicutCaption, { 253, 203 } },
        CentreCase { "Pan", panCaption, { 347, 203 } },
        CentreCase { "Level", levelCaption, { 441, 203 } }),
    [] (const auto& info) { return std::string (info.param.name); });

    TEST_F (ModulePanelTest, ShifterPanelIsItsOwnSizeWhereverItIsPlaced)
    {
        ShifterModuleComponent panel (*processor.getValueTreeState(), 2);
        // The panel takes its size in its constructor, before any parent has placed it.
        EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 506, 326));

        panel.setBounds (257, 0, 506, 326);
        panel.setTopLeftPosition (763, 0);
        EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (763, 0, 506, 326));
        // Child bounds are relative to the panel, so moving the panel must leave them as they
        // were.
        EXPECT_EQ (knobAt (panel, delayKnob).getParentComponent()->getBounds(), juce::Rectangle<int> (12, 39, 144, 144));
    }

    TEST_F (ModulePanelTest, DryPanelLayout)
    {
        DryModuleComponent panel (*processor.getValueTreeState());
        ASSERT_EQ (panel.getNumChildComponents(), numberOfDryChildren);

        EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 212, 155));
        EXPECT_EQ (panel.getChildComponent (dryPanKnob)->getBounds(), juce::Rectangle<int> (12, 40, 94, 94));
        EXPECT_EQ (panel.getChildComponent (dryLevelKnob)->getBounds(), juce::Rectangle<int> (106, 40, 94, 94));
        // The centre follows from the knob below it: 106 + 94 / 2 = 153, and likewise 12 + 47 = 59
        // for pan.
        EXPECT_EQ (panel.getChildComponent (dryLevelCaption)->getBounds().getCentre(), juce::Point<int> (153, 32));
        EXPECT_EQ (panel.getChildComponent (dryPanCaption)->getBounds().getCentre(), juce::Point<int> (59, 32));

        panel.setTopLeftPosition (45, 171);
        // Calling the layout again by hand shows that it arranges the children without resetting
        // the panel's own position or size.
        panel.resized();
        EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (45, 171, 212, 155));
    }

    //==============================================================================
    struct TextCase
    {
        const char* name;
        const char* parameter;
        // Plain value in the parameter's unit, not normalised.
        float value;
        const char* text;
    };

    void PrintTo (const TextCase& c, std::ostream* os) { *os << c.name; }

    class KnobText : public ModulePanelTest, public ::testing::WithParamInterface<TextCase>
    {
    protected:
        /** The knob bound to a parameter of shifter panel 1 or of the dry panel. */
        static int knobIndexFor (const juce::String& parameterId)
        {
            const std::pair<const char*, int> knobs[] = {
                { "pitch1", pitchKnob }, { "delay1", delayKnob }, { "wetLvl1", wetLevelKnob },
                { "wetPan1", wetPanKnob }, { "feedback1", feedbackKnob }, { "hicut1", hicutKnob },
                { "lfo1", lfoKnob }, { "dryLvl", dryLevelKnob }, { "dryPan", dryPanKnob }
            };

            // Compares text, since parameterId is a juce::String. An identifier that is not in the
            // table gives -1, which is no child's index, so a new parameter in the cases below
            // needs an entry here too.
            for (const auto& [identifier, index] : knobs)
                if (parameterId == identifier)
                    return index;

            return -1;
        }
    };

    TEST_P (KnobText, ShowsTheValueAsTheBubbleDoes)
    {
        const auto& c = GetParam();
        ShifterModuleComponent shifterPanel (*processor.getValueTreeState(), 1);
        DryModuleComponent dryPanel (*processor.getValueTreeState());
        // The cast gives both branches a common type, as the two panel classes do not convert to
        // each other. The "dry" prefix must pick the panel that the index from knobIndexFor
        // belongs to.
        juce::Component& panel = juce::String (c.parameter).startsWith ("dry") ? static_cast<juce::Component&> (dryPanel)
                                                                               : shifterPanel;
        auto& knob = knobAt (panel, knobIndexFor (c.parameter));

        // Set after the panels exist, so the value has to travel from the parameter to the knob.
        // No message loop runs before the next line reads it, so the update must arrive
        // synchronously.
        setFromHost (c.parameter, c.value);
        EXPECT_EQ (knob.getTextFromValue (knob.getValue()), juce::String (c.text));
    }

    // The cases sit on the edges where the format changes: 999 to 1000 switches from Hz to KHz
    // with one decimal, an LFO rate of 0 reads OFF, and a level of -32 reads -INF. Pan shows its
    // sign as a side, so -0.35 becomes 35% L. Pitch is held in octaves and shown in cents, so -0.5
    // gives -600. Names may hold only letters, digits and underscores, hence Lfo2_5.
    INSTANTIATE_TEST_SUITE_P (Texts, KnobText, ::testing::Values (
        TextCase { "PanCentre", "wetPan1", 0.0f, "Center" },
        TextCase { "PanLeft35", "wetPan1", -0.35f, "35% L" },
        TextCase { "PanFullLeft", "wetPan1", -1.0f, "100% L" },
        TextCase { "PanRight1", "wetPan1", 0.01f, "1% R" },
        TextCase { "DryPanLeft35", "dryPan", -0.35f, "35% L" },
        TextCase { "DryPanCentre", "dryPan", 0.0f, "Center" },
        TextCase { "Hicut999", "hicut1", 999.0f, "999 Hz" },
        TextCase { "Hicut1000", "hicut1", 1000.0f, "1.0 KHz" },
        TextCase { "Hicut20000", "hicut1", 20000.0f, "20.0 KHz" },
        TextCase { "LfoOff", "lfo1", 0.0f, "OFF" },
        TextCase { "LfoSlowest", "lfo1", 0.05f, "0.05 Hz" },
        TextCase { "Lfo2_5", "lfo1", 2.5f, "2.50 Hz" },
        TextCase { "WetLevelSilence", "wetLvl1", -32.0f, "-INF dB" },
        TextCase { "WetLevel", "wetLvl1", -12.0f, "-12.0 dB" },
        TextCase { "DryLevelSilence", "dryLvl", -32.0f, "-INF dB" },
        TextCase { "Feedback37", "feedback1", 37.0f, "37 %" },
        TextCase { "PitchOctaveUp", "pitch1", 1.0f, "1200 cents" },
        TextCase { "PitchHalfOctaveDown", "pitch1", -0.5f, "-600 cents" },
        TextCase { "Delay250", "delay1", 250.0f, "250 ms" }),
    [] (const auto& info) { return std::string (info.param.name); });

    //==============================================================================
    TEST_F (ModulePanelTest, SecondPanelBindsTheSecondModule)
    {
        // Both panels share one parameter tree, so a panel bound to the wrong module would show up
        // as a change in the other one.
        ShifterModuleComponent first (*processor.getValueTreeState(), 1);
        ShifterModuleComponent second (*processor.getValueTreeState(), 2);

        const std::pair<const char*, int> knobs[] = {
            { "pitch", pitchKnob }, { "delay", delayKnob }, { "wetLvl", wetLevelKnob }, { "wetPan", wetPanKnob },
            { "feedback", feedbackKnob }, { "hicut", hicutKnob }, { "lfo", lfoKnob }
        };

        for (const auto& [word, index] : knobs)
        {
            auto& p = parameter (juce::String (word) + "2");
            const auto before = knobAt (first, index).getValue();
            // A normalised 0.75 suits every knob whatever its range, and the expected slider value
            // is the same 0.75 converted through that parameter's range.
            p.setValueNotifyingHost (0.75f);
            EXPECT_DOUBLE_EQ (knobAt (second, index).getValue(), p.convertFrom0to1 (0.75f)) << word;
            EXPECT_DOUBLE_EQ (knobAt (first, index).getValue(), before) << word;
        }

        // Deducing std::pair turns literals of different lengths into const char*, which gives the
        // list the single element type it needs.
        for (const auto& [word, index] : { std::pair { "micropitch", (int) microSwitch }, { "vintage", (int) vintageSwitch },
                                           { "flange", (int) flangeSwitch }, { "off", (int) offSwitch } })
        {
            setFromHost (juce::String (word) + "2", 1.0f);
            EXPECT_TRUE (switchAt (second, index).getToggleState()) << word;
            EXPECT_FALSE (switchAt (first, index).getToggleState()) << word;
        }
    }

    TEST_F (ModulePanelTest, ClickingASwitchSetsItsParameter)
    {
        ShifterModuleComponent panel (*processor.getValueTreeState(), 1);

        // The first click must turn the switch on and the second off, so this also relies on the
        // parameter being 0 by default.
        EditorTestSupport::click (switchAt (panel, vintageSwitch));
        EXPECT_EQ (plainValue ("vintage1"), 1.0f);

        EditorTestSupport::click (switchAt (panel, vintageSwitch));
        EXPECT_EQ (plainValue ("vintage1"), 0.0f);
    }

    TEST_F (ModulePanelTest, DoubleClickReturnsAKnobToItsDefault)
    {
        ShifterModuleComponent panel (*processor.getValueTreeState(), 1);
        DryModuleComponent dry (*processor.getValueTreeState());

        // Both values are moved away from their defaults first; otherwise the double-click would
        // have nothing to undo and the test would pass without it.
        setFromHost ("hicut1", 800.0f);
        setFromHost ("dryPan", 0.5f);
        EditorTestSupport::doubleClick (knobAt (panel, hicutKnob));
        EditorTestSupport::doubleClick (knobAt (dry, dryPanKnob));

        EXPECT_FLOAT_EQ (plainValue ("hicut1"), 20000.0f);
        EXPECT_FLOAT_EQ (plainValue ("dryPan"), 0.0f);
    }

    //==============================================================================
    TEST_F (ModulePanelTest, PitchDisplayFollowsTheKnobAndMicroPitch)
    {
        ShifterModuleComponent panel (*processor.getValueTreeState(), 1);
        // At the default pitch of 0 octaves the ratio is 2^0 = 1.
        EXPECT_EQ (displayedPitch (panel), std::make_pair (juce::String ("1.000"), juce::String ("0")));

        setFromHost ("pitch1", 1.0f);
        EXPECT_EQ (displayedPitch (panel), std::make_pair (juce::String ("2.000"), juce::String ("1200")));

        // The cast to a reference throws if the panel holds another kind of knob, which fails the
        // test.
        auto& pitch = dynamic_cast<PitchKnobSlider&> (knobAt (panel, pitchKnob));
        EXPECT_FALSE (pitch.snapDisabled);

        setFromHost ("micropitch1", 1.0f);
        // The pitch parameter is still 1.0, but micro-pitch reads it as 50 cents instead of 1200,
        // and 2^(50 / 1200) is about 1.029.
        EXPECT_EQ (displayedPitch (panel), std::make_pair (juce::String ("1.029"), juce::String ("50")));
        EXPECT_TRUE (pitch.snapDisabled) << "no 5-cent snapping in micro-pitch mode";

        // The switch was turned on from the host, so one click turns it off only if the button
        // followed the parameter.
        EditorTestSupport::click (switchAt (panel, microSwitch));
        EXPECT_EQ (plainValue ("micropitch1"), 0.0f);
        // The full-range reading returns without setting pitch again, so changing the mode left
        // the parameter itself alone.
        EXPECT_EQ (displayedPitch (panel), std::make_pair (juce::String ("2.000"), juce::String ("1200")));
        EXPECT_FALSE (pitch.snapDisabled);

        setFromHost ("pitch1", -0.5f);
        // Half an octave down is 2^-0.5, about 0.707.
        EXPECT_EQ (displayedPitch (panel), std::make_pair (juce::String ("0.707"), juce::String ("-600")));
    }

    TEST_F (ModulePanelTest, OffEmptiesThePitchDisplay)
    {
        ShifterModuleComponent panel (*processor.getValueTreeState(), 2);
        setFromHost ("pitch2", 1.0f);

        EditorTestSupport::click (switchAt (panel, offSwitch));
        EXPECT_EQ (plainValue ("off2"), 1.0f);
        // Off is shown as two empty strings, not as a ratio of 1.000 and 0 cents.
        EXPECT_EQ (displayedPitch (panel), std::make_pair (juce::String(), juce::String()));

        // Changes while off keep it empty; switching on shows the values again.
        setFromHost ("pitch2", -0.5f);
        EXPECT_EQ (displayedPitch (panel), std::make_pair (juce::String(), juce::String()));

        setFromHost ("off2", 0.0f);
        // Shows the pitch set while the module was off, not the 1.0 from before it.
        EXPECT_EQ (displayedPitch (panel), std::make_pair (juce::String ("0.707"), juce::String ("-600")));
    }

    TEST_F (ModulePanelTest, AModuleThatIsAlreadyOffOpensWithAnEmptyDisplay)
    {
        // Both parameters are set before the panel is built, so no change reaches it later and the
        // constructor must read the current state by itself.
        setFromHost ("off1", 1.0f);
        setFromHost ("pitch1", 1.0f);
        ShifterModuleComponent panel (*processor.getValueTreeState(), 1);
        EXPECT_EQ (displayedPitch (panel), std::make_pair (juce::String(), juce::String()));

        setFromHost ("off1", 0.0f);
        EXPECT_EQ (displayedPitch (panel), std::make_pair (juce::String ("2.000"), juce::String ("1200")));
    }
}
