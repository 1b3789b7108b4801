/*
 * Saves the plugin state as JSON text, restores it, and checks the text itself, the parameter
 * values, the selected preset and the modified flag. Small helpers turn a state block into a
 * string and reach parameters by identifier in plain units. Round-trip tests save from one
 * processor, destroy it and restore into a second, so only the text and the preset files on disk
 * link the two. Those files are shared between tests, so both fixtures clear them before a
 * processor is built. The tests of bad input compare the whole state text before and after.
 */
#include "plugin/RovanelShifterAudioProcessor.h"
#include "support/UserPresetFiles.h"

#include <gtest/gtest.h>

namespace
{
    // Reads the bytes as UTF-8. One string comparison then covers preset name, flags and parameter
    // values together.
    juce::String stateText (RovanelShifterAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block.toString();
    }

    // The size is counted in bytes, not characters, so a name with an accented letter is passed
    // whole. The terminating zero is not included, just as in a saved block.
    void restore (RovanelShifterAudioProcessor& processor, const juce::String& text)
    {
        processor.setStateInformation (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
    }

    // The id must name an existing parameter, because getRawParameterValue returns a null pointer
    // for an unknown one and the load would go through it.
    float plainValue (RovanelShifterAudioProcessor& processor, const juce::String& id)
    {
        return processor.getValueTreeState()->getRawParameterValue (id)->load();
    }

    // Sets the value in the normalised 0 to 1 form, as a host does. The value tree does not follow
    // at once: the parameter state writes it back later from a timer, or when copyState is called,
    // which is why several tests call copyState next.
    void setPlainValue (RovanelShifterAudioProcessor& processor, const juce::String& id, float value)
    {
        auto* parameter = processor.getValueTreeState()->getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // Keyed by identifier, so maps from two processors compare without regard to parameter order.
    // A parameter that is not ranged has no identifier to look up here and is left out.
    std::map<juce::String, float> allValues (RovanelShifterAudioProcessor& processor)
    {
        std::map<juce::String, float> values;

        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                values[ranged->paramID] = plainValue (processor, ranged->paramID);

        return values;
    }

    // A preset file left by another test could add entries to the library and change what a name
    // selects, so files are cleared on both sides of each test.
    class PluginState : public ::testing::Test
    {
    protected:
        void SetUp() override { UserPresetFiles::clear(); }
        void TearDown() override { UserPresetFiles::clear(); }
    };

    //==============================================================================
    TEST_F (PluginState, AFreshInstanceWritesTheDefaultPresetAndEveryParameterInIdentifierOrder)
    {
        RovanelShifterAudioProcessor processor;

        // The comparison is exact, including the \r\n line ends and the ".0" after whole numbers.
        // A new parameter, or a changed default, needs its line here at the sorted place.
        const juce::String expected =
            "{\r\n"
            "  \"presetName\": \"default\",\r\n"
            "  \"userPreset\": false,\r\n"
            "  \"modifiedPreset\": false,\r\n"
            "  \"delay1\": 0.0,\r\n"
            "  \"delay2\": 0.0,\r\n"
            "  \"dryLvl\": 0.0,\r\n"
            "  \"dryPan\": 0.0,\r\n"
            "  \"fbBoth\": 0.0,\r\n"
            "  \"feedback1\": 0.0,\r\n"
            "  \"feedback2\": 0.0,\r\n"
            "  \"flange1\": 0.0,\r\n"
            "  \"flange2\": 0.0,\r\n"
            "  \"hicut1\": 20000.0,\r\n"
            "  \"hicut2\": 20000.0,\r\n"
            "  \"inLvl\": 0.0,\r\n"
            "  \"lfo1\": 0.0,\r\n"
            "  \"lfo2\": 0.0,\r\n"
            "  \"link\": 0.0,\r\n"
            "  \"micropitch1\": 0.0,\r\n"
            "  \"micropitch2\": 0.0,\r\n"
            "  \"mono\": 0.0,\r\n"
            "  \"off1\": 0.0,\r\n"
            "  \"off2\": 0.0,\r\n"
            "  \"outLvl\": 0.0,\r\n"
            "  \"panLink\": 0.0,\r\n"
            "  \"pingPong\": 0.0,\r\n"
            "  \"pitch1\": 0.0,\r\n"
            "  \"pitch2\": 0.0,\r\n"
            "  \"revLink\": 0.0,\r\n"
            "  \"vintage1\": 0.0,\r\n"
            "  \"vintage2\": 0.0,\r\n"
            "  \"wetLvl1\": 0.0,\r\n"
            "  \"wetLvl2\": 0.0,\r\n"
            "  \"wetPan1\": 0.0,\r\n"
            "  \"wetPan2\": 0.0\r\n"
            "}";

        juce::MemoryBlock block;
        processor.getStateInformation (block);

        EXPECT_EQ (block.toString(), expected);
        EXPECT_EQ (block.getSize(), expected.getNumBytesAsUTF8());   // no terminating zero, no mark
    }

    TEST_F (PluginState, RoundTripsPresetFlagAndValuesIntoAFreshInstance)
    {
        // Both are declared outside the inner block so that they outlive the first processor.
        juce::String saved;
        std::map<juce::String, float> values;
        {
            RovanelShifterAudioProcessor processor;
            // The number 25 and the name "Delay - Coliseum" below belong together, so renumbering
            // the factory presets means changing both.
            processor.setCurrentProgram (25);
            setPlainValue (processor, "delay1", 612.0f);
            // The values are compared exactly further down, so a text that drops decimals of a
            // number like this one can make the test fail.
            setPlainValue (processor, "pitch2", -0.3337f);
            processor.getValueTreeState()->copyState();   // writes the changed values back into the tree
            ASSERT_TRUE (processor.getPresetsLibrary().isModified());

            saved = stateText (processor);
            values = allValues (processor);
        }

        RovanelShifterAudioProcessor restored;
        restore (restored, saved);

        EXPECT_EQ (restored.getPresetsLibrary().getCurrentPreset().name, "Delay - Coliseum");
        EXPECT_EQ (restored.getCurrentProgram(), 25);
        EXPECT_TRUE (restored.getPresetsLibrary().isModified());
        EXPECT_EQ (allValues (restored), values);
        // Saving the restored state must give the same text again, so repeated saving and loading
        // does not drift.
        EXPECT_EQ (stateText (restored), saved);
    }

    TEST_F (PluginState, SavesTheValuesAHostHasJustSetBeforeTheParameterStateWritesThemIntoItsTree)
    {
        // A host that sets parameters and saves at once, with no message loop running in
        // between (a scripted session, a save right after a change), must store the new values.
        const std::vector<std::pair<juce::String, float>> changes { { "pitch1", 7.0f / 12.0f }, { "micropitch1", 1.0f },
                                                                    { "delay1", 250.0f }, { "feedback1", 50.0f },
                                                                    { "dryLvl", -32.0f }, { "off2", 1.0f } };
        juce::String saved;
        {
            RovanelShifterAudioProcessor processor;

            for (const auto& [id, value] : changes)
                setPlainValue (processor, id, value);

            // There is no copyState call before this, unlike in the round-trip test above. Saving
            // has to collect the pending values by itself.
            saved = stateText (processor);
        }

        const auto json = juce::JSON::parse (saved);
        // The flag is written ahead of the parameters, yet it must already take the pending
        // changes into account.
        EXPECT_EQ (json["modifiedPreset"], juce::var (true));

        RovanelShifterAudioProcessor restored;
        restore (restored, saved);
        EXPECT_TRUE (restored.getPresetsLibrary().isModified());

        for (const auto& [id, value] : changes)
        {
            // A value such as 7/12 = 0.58333... goes through the normalised form and through
            // decimal text, so it is compared with a small tolerance. The text and the restored
            // parameter are checked separately to show which side went wrong.
            EXPECT_NEAR ((float) json[id.toRawUTF8()], value, 1.0e-6f) << id;
            EXPECT_NEAR (plainValue (restored, id), value, 1.0e-6f) << id;
        }
    }

    TEST_F (PluginState, RoundTripsAnUnmodifiedUserPreset)
    {
        juce::String saved;
        {
            RovanelShifterAudioProcessor processor;
            setPlainValue (processor, "wetPan1", 0.42f);
            auto& library = processor.getPresetsLibrary();
            // The literal is split after \xa9 because a hex escape takes in every hex digit that
            // follows, and the "c" of "cho" is one. copyState also brings the new wetPan1 into the
            // tree before the preset is saved from it.
            const auto index = library.savePresetAs (juce::String (juce::CharPointer_UTF8 ("My \xc3\xa9" "cho")), processor.getValueTreeState()->copyState());
            // Checked while still signed: a negative result cast to an unsigned index would turn
            // into a huge one.
            ASSERT_GT (index, 0);
            library.selectPreset ((juce::uint32) index, true);
            ASSERT_FALSE (library.isModified());
            saved = stateText (processor);
        }

        RovanelShifterAudioProcessor restored;
        // Starts the second processor with another pan value and a set modified flag, so that 0.42
        // and the cleared flag cannot be mere leftovers of a new instance.
        setPlainValue (restored, "wetPan1", -1.0f);
        restored.getValueTreeState()->copyState();
        ASSERT_TRUE (restored.getPresetsLibrary().isModified());

        restore (restored, saved);

        EXPECT_TRUE (restored.getPresetsLibrary().isCurrentUserPreset());
        EXPECT_EQ (restored.getPresetsLibrary().getCurrentPreset().name, juce::String (juce::CharPointer_UTF8 ("My \xc3\xa9" "cho")));
        EXPECT_FALSE (restored.getPresetsLibrary().isModified());
        EXPECT_FLOAT_EQ (plainValue (restored, "wetPan1"), 0.42f);
        // The library index of the user preset is above 0, but the host is told program 0 while a
        // user preset is selected.
        EXPECT_EQ (restored.getCurrentProgram(), 0);
    }

    //==============================================================================
    struct UnusableBlock
    {
        const char* description;
        // Carries its own length, which the test passes on as the block size; some cases run to
        // millions of bytes.
        std::string bytes;
    };

    // GoogleTest finds this by argument-dependent lookup. Without it a failure message would show
    // the raw bytes of the struct.
    void PrintTo (const UnusableBlock& c, std::ostream* os) { *os << c.description; }

    class UnusableStateBlock : public ::testing::TestWithParam<UnusableBlock>
    {
    protected:
        void SetUp() override { UserPresetFiles::clear(); }
    };

    TEST_P (UnusableStateBlock, ChangesNothing)
    {
        RovanelShifterAudioProcessor processor;
        processor.setCurrentProgram (14);
        // Together with program 14 this gives the state something to lose: a case that got through
        // in part would show a delay2 of 5, and one that reset the parameters would show 0,
        // instead of 333.
        setPlainValue (processor, "delay2", 333.0f);
        processor.getValueTreeState()->copyState();
        const auto before = stateText (processor);

        processor.setStateInformation (GetParam().bytes.data(), (int) GetParam().bytes.size());

        EXPECT_EQ (stateText (processor), before);
        EXPECT_EQ (processor.getCurrentProgram(), 14);
        EXPECT_TRUE (processor.getPresetsLibrary().isModified());
        EXPECT_FLOAT_EQ (plainValue (processor, "delay2"), 333.0f);
    }

    // Several cases hold a usable delay2 of 5.0 ahead of the damage or excess. They prove that
    // such a block is refused as a whole and not applied up to the point where reading fails.
    INSTANTIATE_TEST_SUITE_P (Blocks, UnusableStateBlock, ::testing::Values (
        UnusableBlock { "empty", "" },
        UnusableBlock { "array", "[ { \"delay2\": 5.0 } ]" },
        UnusableBlock { "number", "42" },
        UnusableBlock { "string", "\"delay2\"" },
        UnusableBlock { "not JSON", "presetName=default" },
        UnusableBlock { "cut short", "{ \"presetName\": \"Harmonizer - Fifth\", \"delay2\": 5" },
        // Beyond what the framework's recursive parser survives, or takes seconds over.
        UnusableBlock { "nested 70000 deep", "{ \"delay2\": 5.0, \"x\": " + std::string (70000, '[') + std::string (70000, ']') + " }" },
        UnusableBlock { "nested objects 300 deep", [] { std::string s = "{ \"delay2\": 5.0";
                                                        // Opens 300 objects, then closes them and the outer
                                                        // one, so the text is well formed and is refused for
                                                        // its depth. In StateInputTest.cpp a block with
                                                        // arrays 100 deep is still read.
                                                        for (int i = 0; i < 300; ++i) s += ", \"a\": {";
                                                        return s + std::string (300, '}') + " }"; }() },
        UnusableBlock { "200000 members", [] { std::string s = "{ \"delay2\": 5.0";
                                               // The names m0 to m199999 are all different and the
                                               // text comes to about 2.7 MB. That is below the 4 MB
                                               // of the next case, so this one is about the number
                                               // of members, not the size.
                                               for (int i = 0; i < 200000; ++i) s += ", \"m" + std::to_string (i) + "\": 0";
                                               return s + " }"; }() },
        UnusableBlock { "larger than 4 MB", "{ \"delay2\": 5.0, \"pad\": \"" + std::string (5 * 1024 * 1024, 'x') + "\" }" }),
        [] (const auto& info) { auto name = std::string (info.param.description);
                                // Test names may hold only letters, digits and underscores, so
                                // "not JSON" becomes "not_JSON". Descriptions must stay distinct
                                // after this replacement. The cast is needed because isalnum is
                                // undefined for negative char values.
                                std::replace_if (name.begin(), name.end(), [] (char c) { return ! std::isalnum ((unsigned char) c); }, '_');
                                return name; });

    TEST_F (PluginState, AnEmptyBlockPointerChangesNothing)
    {
        RovanelShifterAudioProcessor processor;
        processor.setCurrentProgram (3);
        const auto before = stateText (processor);

        // The "empty" case above passes a valid pointer with size 0; here the pointer itself is
        // null.
        processor.setStateInformation (nullptr, 0);

        EXPECT_EQ (stateText (processor), before);
    }

    //==============================================================================
    TEST_F (PluginState, AnUnknownPresetNameKeepsTheSelectionButRestoresTheValues)
    {
        RovanelShifterAudioProcessor processor;
        processor.setCurrentProgram (21);

        // The fixture has removed all user preset files, so this lookup among user presets is
        // bound to fail.
        restore (processor, R"({ "presetName": "Deleted long ago", "userPreset": true, "modifiedPreset": true,
                                 "delay1": 100.0, "hicut2": 999.0 })");

        EXPECT_EQ (processor.getCurrentProgram(), 21);
        EXPECT_TRUE (processor.getPresetsLibrary().isModified());
        EXPECT_FLOAT_EQ (plainValue (processor, "delay1"), 100.0f);
        EXPECT_FLOAT_EQ (plainValue (processor, "hicut2"), 999.0f);
    }

    TEST_F (PluginState, TheNameDefaultKeepsShowingTheCurrentPreset)
    {
        RovanelShifterAudioProcessor processor;
        processor.setCurrentProgram (14);

        // "default" is also the name a fresh instance writes. Restoring it leaves program 14
        // selected, while delay1 is still taken from the block.
        restore (processor, R"({ "presetName": "default", "userPreset": false, "modifiedPreset": false, "delay1": 7.0 })");

        EXPECT_EQ (processor.getPresetsLibrary().getCurrentPreset().name, "Harmonizer - Fifth");
        EXPECT_FLOAT_EQ (plainValue (processor, "delay1"), 7.0f);
    }

    TEST_F (PluginState, WithoutTheUserFlagTheNameIsLookedUpAmongTheFactoryPresets)
    {
        RovanelShifterAudioProcessor processor;

        // The name must match the factory preset letter for letter, in the spelling used here.
        restore (processor, R"({ "presetName": "FX - Vynil" })");
        EXPECT_EQ (processor.getCurrentProgram(), 32);

        // The selection left by the first restore is the witness: 32 must survive a name that the
        // user list does not hold.
        restore (processor, R"({ "presetName": "FX - Power Up", "userPreset": true })");
        EXPECT_EQ (processor.getCurrentProgram(), 32);   // no user preset has that name
    }

    TEST_F (PluginState, MissingMembersKeepTheSelectionAndTheFlagWhileTheParametersTakeTheirDefaults)
    {
        RovanelShifterAudioProcessor processor;
        processor.setCurrentProgram (5);
        // Moves feedback1 away from 0 so that its return to the default can be seen.
        setPlainValue (processor, "feedback1", 40.0f);
        processor.getValueTreeState()->copyState();

        restore (processor, R"({ "feedback2": 12.0 })");

        EXPECT_EQ (processor.getCurrentProgram(), 5);
        EXPECT_TRUE (processor.getPresetsLibrary().isModified());
        EXPECT_FLOAT_EQ (plainValue (processor, "feedback2"), 12.0f);

        // The parameter state gives a parameter that the new tree lacks its default value.
        EXPECT_FLOAT_EQ (plainValue (processor, "feedback1"), 0.0f);
        // A default of 20000 shows that a missing member gives the parameter's own default and not
        // simply zero.
        EXPECT_FLOAT_EQ (plainValue (processor, "hicut1"), 20000.0f);
    }

    TEST_F (PluginState, ValuesGivenAsTextOrOtherTypesAreConvertedClampedAndSnapped)
    {
        RovanelShifterAudioProcessor processor;

        // Each member tries another conversion. The leading number of a text is read, so "250 ms"
        // gives 250; true and false become 1 and 0; null and the array end at 0, which is also the
        // default of those two parameters; 10.4 snaps to 10.
        restore (processor, R"({ "delay1": "250 ms", "hicut1": "abc", "mono": true, "off1": false,
                                 "pitch1": null, "wetPan2": [1], "inLvl": 99.0, "delay2": 10.4 })");

        EXPECT_FLOAT_EQ (plainValue (processor, "delay1"), 250.0f);
        EXPECT_FLOAT_EQ (plainValue (processor, "hicut1"), 50.0f);     // text without a number gives 0, clamped
        EXPECT_FLOAT_EQ (plainValue (processor, "mono"), 1.0f);
        EXPECT_FLOAT_EQ (plainValue (processor, "off1"), 0.0f);
        EXPECT_FLOAT_EQ (plainValue (processor, "pitch1"), 0.0f);
        EXPECT_FLOAT_EQ (plainValue (processor, "wetPan2"), 0.0f);
        // 99 lies above the range of inLvl, so the result is its upper end, 12.
        EXPECT_FLOAT_EQ (plainValue (processor, "inLvl"), 12.0f);
        EXPECT_FLOAT_EQ (plainValue (processor, "delay2"), 10.0f);
    }

    TEST_F (PluginState, ARepeatedIdTakesItsLastValue)
    {
        RovanelShifterAudioProcessor processor;

        // The two delay1 members are kept apart by another one, so the rule is not limited to
        // neighbours.
        restore (processor, R"({ "delay1": 100.0, "mono": 1.0, "delay1": 200.0 })");

        EXPECT_FLOAT_EQ (plainValue (processor, "delay1"), 200.0f);
        EXPECT_FLOAT_EQ (plainValue (processor, "mono"), 1.0f);
    }

    TEST_F (PluginState, MembersThatNameNoParameterAreKeptAndWrittenAgain)
    {
        RovanelShifterAudioProcessor processor;

        restore (processor, R"({ "presetName": "default", "futureKnob": 3.0, "delay1": 1.0 })");

        // The unknown entry has to stay in the state through restoring and saving, so a state
        // written with more parameters does not lose them on the way.
        EXPECT_TRUE (stateText (processor).contains ("\"futureKnob\": 3.0"));
        EXPECT_FLOAT_EQ (plainValue (processor, "delay1"), 1.0f);
    }

    TEST_F (PluginState, TwoUserPresetsOfOneNameSelectTheFirstInTheList)
    {
        // The files must exist before the processor is built, because the list is read right after
        // construction. The delays of 10, 20 and 30 tell the two files and the block apart.
        UserPresetFiles::write ("A.preset", "{ \"presetName\": \"Same\", \"delay1\": 10.0 }");
        UserPresetFiles::write ("B.preset", "{ \"presetName\": \"Same\", \"delay1\": 20.0 }");

        RovanelShifterAudioProcessor processor;
        const auto& users = processor.getPresetsLibrary().getUserPresets();
        ASSERT_EQ (users.size(), 2u);

        restore (processor, R"({ "presetName": "Same", "userPreset": true, "modifiedPreset": false, "delay1": 30.0 })");

        // Compared with the front of the list, not with A.preset, so the test does not rely on the
        // order in which the files are found.
        EXPECT_EQ (processor.getPresetsLibrary().getCurrentIndex(), users.front().index);
        EXPECT_FLOAT_EQ (plainValue (processor, "delay1"), 30.0f);   // the block's values, not the preset's
    }

    TEST_F (PluginState, SelectingThroughTheStateCallsTheChangeCallbackWithoutApplying)
    {
        RovanelShifterAudioProcessor processor;
        auto calls = 0;
        processor.getPresetsLibrary().setOnChange ([&calls] { ++calls; });

        // The block has no parameter members, so a value of outLvl other than its default of 0
        // could only come from the preset's own settings.
        restore (processor, R"({ "presetName": "Harmonizer - Fifth", "userPreset": false, "modifiedPreset": true })");

        EXPECT_EQ (processor.getCurrentProgram(), 14);
        EXPECT_TRUE (processor.getPresetsLibrary().isModified());
        EXPECT_EQ (calls, 2);                                          // the selection, then the flag
        EXPECT_FLOAT_EQ (plainValue (processor, "outLvl"), 0.0f);      // the preset itself is not applied
    }
}
