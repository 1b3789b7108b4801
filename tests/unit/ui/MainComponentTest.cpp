#include "EditorTestSupport.h"

#include "plugin/RovanelShifterAudioProcessor.h"
#include "ui/MainComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using EditorTestSupport::child;

namespace
{
    // Stacking positions of the main panel's children, back to front.
    enum MainChild
    {
        background, inputMeter, outputMeter,
        inputCaption, outputCaption, stereoFeedbackCaption, shiftersLinkCaption,
        inputKnob, outputKnob,
        monoSwitch, pingPongSwitch, fbBothSwitch, revLinkSwitch, panLinkSwitch, linkSwitch,
        dryPanel, shifterPanel1, shifterPanel2,
        numberOfMainChildren
    };

    class MainPanelTest : public ::testing::Test
    {
    protected:
        juce::RangedAudioParameter& parameter (const juce::String& identifier)
        {
            return *processor.getValueTreeState()->getParameter (identifier);
        }

        ToggleSwitchButton& switchAt (int index)
        {
            auto* container = child<ToggleSwitchButtonContainer> (panel, index);
            EXPECT_NE (container, nullptr) << "child " << index;
            return container->getButton();
        }

        RovanelShifterAudioProcessor processor;
        MainComponent panel { *processor.getValueTreeState() };
    };

    struct BoundsCase
    {
        const char* name;
        int child;
        juce::Rectangle<int> bounds;
    };

    void PrintTo (const BoundsCase& c, std::ostream* os) { *os << c.name; }

    class MainPanelLayout : public MainPanelTest, public ::testing::WithParamInterface<BoundsCase> {};

    TEST_P (MainPanelLayout, PlacesEachChild)
    {
        ASSERT_EQ (panel.getNumChildComponents(), numberOfMainChildren);
        EXPECT_EQ (panel.getChildComponent (GetParam().child)->getBounds(), GetParam().bounds);
    }

    INSTANTIATE_TEST_SUITE_P (Bounds, MainPanelLayout, ::testing::Values (
        BoundsCase { "Background", background, { 0, 0, 1574, 326 } },
        BoundsCase { "DryPanel", dryPanel, { 45, 171, 212, 155 } },
        BoundsCase { "ShifterPanel1", shifterPanel1, { 257, 0, 506, 326 } },
        BoundsCase { "ShifterPanel2", shifterPanel2, { 763, 0, 506, 326 } },
        BoundsCase { "InputKnob", inputKnob, { 80, 36, 94, 94 } },
        BoundsCase { "InputMeter", inputMeter, { 186, 36, 36, 96 } },
        BoundsCase { "InputCaption", inputCaption, { 100, 20, 56, 16 } },
        BoundsCase { "MonoSwitch", monoSwitch, { 89, 130, 77, 26 } },
        BoundsCase { "PingPongSwitch", pingPongSwitch, { 1281, 255, 44, 50 } },
        BoundsCase { "FbBothSwitch", fbBothSwitch, { 1325, 255, 44, 38 } },
        BoundsCase { "LinkSwitch", linkSwitch, { 1381, 255, 44, 38 } },
        BoundsCase { "RevLinkSwitch", revLinkSwitch, { 1425, 255, 44, 50 } },
        BoundsCase { "PanLinkSwitch", panLinkSwitch, { 1469, 255, 44, 38 } },
        BoundsCase { "StereoFeedbackCaption", stereoFeedbackCaption, { 1282, 231, 86, 24 } },
        BoundsCase { "ShiftersLinkCaption", shiftersLinkCaption, { 1399, 243, 96, 12 } },
        BoundsCase { "OutputKnob", outputKnob, { 1326, 36, 94, 94 } },
        BoundsCase { "OutputCaption", outputCaption, { 1338, 20, 73, 16 } },
        BoundsCase { "OutputMeter", outputMeter, { 1432, 36, 36, 96 } }),
    [] (const auto& info) { return std::string (info.param.name); });

    TEST_F (MainPanelTest, KeepsItsSizeWhateverItsOwnerGivesIt)
    {
        EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 1574, 326));

        panel.setBounds (0, 36, 700, 100);
        EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 36, 1574, 326));
        EXPECT_EQ (panel.getChildComponent (dryPanel)->getBounds(), juce::Rectangle<int> (45, 171, 212, 155));
    }

    TEST_F (MainPanelTest, BindsTheGlobalSwitchesInBothDirections)
    {
        const std::pair<const char*, int> switches[] = {
            { "mono", monoSwitch }, { "link", linkSwitch }, { "revLink", revLinkSwitch },
            { "panLink", panLinkSwitch }, { "pingPong", pingPongSwitch }, { "fbBoth", fbBothSwitch }
        };

        for (const auto& [identifier, index] : switches)
        {
            auto& p = parameter (identifier);

            p.setValueNotifyingHost (1.0f);
            EXPECT_TRUE (switchAt (index).getToggleState()) << identifier << " from the host";

            EditorTestSupport::click (switchAt (index));
            EXPECT_EQ (p.getValue(), 0.0f) << identifier << " clicked";
            EXPECT_FALSE (switchAt (index).getToggleState()) << identifier;

            EditorTestSupport::click (switchAt (index));
            EXPECT_EQ (p.getValue(), 1.0f) << identifier << " clicked again";

            p.setValueNotifyingHost (0.0f);
        }
    }

    TEST_F (MainPanelTest, BindsTheLevelKnobs)
    {
        for (const auto& [identifier, index] : { std::pair { "inLvl", (int) inputKnob }, { "outLvl", (int) outputKnob } })
        {
            auto& knob = child<RotaryKnobContainerBase> (panel, index)->getKnob();
            auto& p = parameter (identifier);

            p.setValueNotifyingHost (p.convertTo0to1 (-6.0f));
            EXPECT_DOUBLE_EQ (knob.getValue(), -6.0) << identifier;
            EXPECT_EQ (knob.getTextFromValue (knob.getValue()), "-6.0 dB") << identifier;

            EditorTestSupport::doubleClick (knob);
            EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.getValue()), p.convertFrom0to1 (p.getDefaultValue())) << identifier;
        }
    }

    TEST_F (MainPanelTest, SettingMeterLevelsLightsTheMeters)
    {
        auto& meter = *panel.getChildComponent (inputMeter);
        const auto dark = EditorTestSupport::snapshot (meter);

        panel.setMeterLevels (0.5f, -60.0f, -60.0f, -60.0f);
        const auto lit = EditorTestSupport::snapshot (meter);

        // The left column's six lights (16 x 16 each) are all lit above 0 dB; the right stays dark.
        auto changedLeft = 0, changedRight = 0;

        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 36; ++x)
                if (dark.getPixelAt (x, y) != lit.getPixelAt (x, y))
                    (x < 16 ? changedLeft : changedRight) += 1;

        EXPECT_GT (changedLeft, 6 * 16 * 16 / 4);
        EXPECT_EQ (changedRight, 0);
    }

    /** Stands in for the panel's cached image and records every area a repaint asks to redraw
        (a repaint of a child reaches its parent as that child's bounds). */
    class RepaintRecorder : public juce::CachedComponentImage
    {
    public:
        explicit RepaintRecorder (std::vector<juce::Rectangle<int>>& areasToFill) : areas (areasToFill) {}

        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { areas.push_back ({ 0, 0, 1574, 326 }); return false; }
        bool invalidate (const juce::Rectangle<int>& area) override { areas.push_back (area); return false; }
        void releaseResources() override {}

    private:
        std::vector<juce::Rectangle<int>>& areas;
    };

    TEST_F (MainPanelTest, SettingMeterLevelsRepaintsOnlyTheTwoMeters)
    {
        std::vector<juce::Rectangle<int>> repainted;
        panel.setVisible (true);
        panel.setCachedComponentImage (new RepaintRecorder (repainted));
        repainted.clear();  // installing the recorder repaints the panel once

        panel.setMeterLevels (-6.0f, -20.0f, 0.5f, -3.0f);

        const std::vector<juce::Rectangle<int>> meters { { 186, 36, 36, 96 }, { 1432, 36, 36, 96 } };
        EXPECT_EQ (repainted, meters);
        panel.setCachedComponentImage (nullptr);
    }
}
