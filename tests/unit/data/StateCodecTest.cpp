/*
 * Checks both conversions between a state tree of PARAM children and a flat JSON object:
 * stateToJson writes the children's ids and values as members, jsonToState appends children made
 * from the members. The tests build small trees with param, and flatText renders a tree as JSON
 * text so that member order, number format and line ends are compared in one string.
 */
#include "data/JsonWriter.h"
#include "data/StateCodec.h"

#include <gtest/gtest.h>

namespace
{
    juce::ValueTree param (const juce::String& id, const juce::var& value)
    {
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", id, nullptr);

        // An undefined value leaves the property out altogether, which differs from a property
        // that is there but holds null.
        if (! value.isUndefined())
            child.setProperty ("value", value, nullptr);

        return child;
    }

    juce::String flatText (const juce::ValueTree& state)
    {
        // The counted pointer owns the object, since stateToJson gets only a plain reference to
        // it.
        juce::DynamicObject::Ptr json = new juce::DynamicObject();
        stateToJson (*json, state);
        return Utils::JsonWriter::toString (juce::var (json.get()));
    }

    TEST (StateToJson, GivesOneMemberPerParamChildInChildOrder)
    {
        juce::ValueTree state ("STATE");
        state.appendChild (param ("pitch1", 0.25), nullptr);
        state.appendChild (param ("hicut1", "8221.0"), nullptr);
        state.appendChild (param ("delay1", juce::var::undefined()), nullptr);   // no value at all
        // It has an id like the others, so only its type can keep it out of the result.
        state.appendChild (juce::ValueTree ("OTHER").setProperty ("id", "mono", nullptr), nullptr);

        EXPECT_EQ (flatText (state), "{\r\n"
                                     "  \"pitch1\": 0.25,\r\n"
                                     "  \"hicut1\": \"8221.0\",\r\n"
                                     "  \"delay1\": null\r\n"
                                     "}");
    }

    TEST (StateToJson, KeepsTheFirstPlaceAndTheLastValueOfARepeatedId)
    {
        juce::ValueTree state ("STATE");
        state.appendChild (param ("delay1", 10.0), nullptr);
        state.appendChild (param ("mono", 1.0), nullptr);
        state.appendChild (param ("delay1", 20.0), nullptr);

        // The second delay1 overwrites 10.0 in place: the member stays ahead of mono but reads
        // 20.0.
        EXPECT_EQ (flatText (state), "{\r\n  \"delay1\": 20.0,\r\n  \"mono\": 1.0\r\n}");
    }

    TEST (StateToJson, AppendsAfterWhatTheObjectHolds)
    {
        juce::DynamicObject::Ptr json = new juce::DynamicObject();
        json->setProperty ("presetName", "x");

        juce::ValueTree state ("STATE");
        state.appendChild (param ("inLvl", 1.5), nullptr);
        stateToJson (*json, state);

        EXPECT_EQ (json->getProperties().getName (0).toString(), "presetName");
        EXPECT_EQ (json->getProperties().getName (1).toString(), "inLvl");
    }

    TEST (JsonToState, AppendsAChildPerMemberExceptThePresetName)
    {
        const auto parsed = juce::JSON::parse (R"({ "wetLvl2": -4.5, "presetName": "Mine", "hicut1": "8221.0",
                                                   "mono": true, "lfo1": null, "odd": [1, 2] })");
        juce::ValueTree state ("STATE");
        state.appendChild (param ("existing", 1.0), nullptr);

        // The pointer is borrowed from parsed, which has to outlive the call.
        jsonToState (state, parsed.getDynamicObject());

        // One child was there before and five of the six members are added, as presetName is
        // skipped. A wrong count stops the test before the indexed reads below.
        ASSERT_EQ (state.getNumChildren(), 6);
        EXPECT_EQ (state.getChild (0)["id"].toString(), "existing");

        const char* ids[] = { "wetLvl2", "hicut1", "mono", "lfo1", "odd" };

        for (int i = 0; i < 5; ++i)
        {
            const auto child = state.getChild (i + 1);
            EXPECT_TRUE (child.hasType ("PARAM"));
            EXPECT_EQ (child["id"].toString(), ids[i]);
            // This holds for lfo1 too: a JSON null becomes a property with a void value, not a
            // missing property.
            EXPECT_TRUE (child.hasProperty ("value"));
        }

        EXPECT_EQ ((double) state.getChild (1)["value"], -4.5);
        EXPECT_TRUE (state.getChild (2)["value"].isString());     // converting is the applier's business
        EXPECT_TRUE (state.getChild (3)["value"].isBool());
        EXPECT_TRUE (state.getChild (4)["value"].isVoid());
        EXPECT_TRUE (state.getChild (5)["value"].isArray());
    }

    TEST (JsonToState, LeavesTheTreeAloneWithoutAnObject)
    {
        juce::ValueTree state ("STATE");
        state.appendChild (param ("delay1", 1.0), nullptr);

        jsonToState (state, nullptr);

        EXPECT_EQ (state.getNumChildren(), 1);
    }
}
