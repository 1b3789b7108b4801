#include "support/ProcessorDriver.h"

#include <gtest/gtest.h>

namespace
{
    /** A switch left between 0 and 1 (interpolated automation, a validator's raw value)
        must do what its text says: on from 0.5. Each case sets one switch to a raw
        normalised value and looks at what the engine does with it. */
    struct SwitchCase
    {
        const char* identifier;
        float value;
    };

    void PrintTo (const SwitchCase& c, std::ostream* os)
    {
        *os << c.identifier << " at " << c.value;
    }

    void setRaw (ProcessorDriver& d, const char* identifier, float normalised)
    {
        d.parameter (identifier).setValueNotifyingHost (normalised);
    }

    /** Whether the engine acts on the switch as on, from what it does. */
    bool engineTreatsAsOn (const SwitchCase& c)
    {
        const juce::String id (c.identifier);

        if (id == "mono")
        {
            // Stereo in and out, modules off: with mono on both outputs carry (left + right) / 2.
            ProcessorDriver d (2, 2);
            d.set ("off1", 1.0f);
            d.set ("off2", 1.0f);
            setRaw (d, c.identifier, c.value);
            const auto out = d.run (ProcessorDriver::noise (2048, 0.5f, 2), 512);
            return out.getSample (0, 1000) == out.getSample (1, 1000);
        }

        if (id == "off1")
        {
            // Only module 1 can sound: silent output means it is off.
            ProcessorDriver d (1, 1);
            d.set ("dryLvl", -32.0f);
            d.set ("off2", 1.0f);
            setRaw (d, c.identifier, c.value);
            d.settle();
            const auto out = d.run (ProcessorDriver::noise (8192), 512);
            return out.getMagnitude (0, 0, out.getNumSamples()) == 0.0f;
        }

        if (id == "link")
        {
            ProcessorDriver d;
            setRaw (d, c.identifier, c.value);
            d.settle();
            d.set ("delay1", 300.0f);
            d.settle();
            return d.get ("delay2") == 300.0f;
        }

        if (id == "fbBoth")
        {
            // Turning "fbBoth" on switches "pingPong" off.
            ProcessorDriver d;
            d.set ("pingPong", 1.0f);
            d.settle();
            setRaw (d, c.identifier, c.value);
            d.settle();
            return d.get ("pingPong") == 0.0f;
        }

        // micropitch1: the pitch text follows the scale the engine polled.
        ProcessorDriver d;
        d.set ("pitch1", 1.0f);
        setRaw (d, c.identifier, c.value);
        d.settle();
        auto& pitch = d.parameter ("pitch1");
        return pitch.getText (pitch.getValue(), 0) == "50";
    }

    class SwitchValue : public ::testing::TestWithParam<SwitchCase> {};

    TEST_P (SwitchValue, EngineDoesWhatTheSwitchTextSays)
    {
        ProcessorDriver d;
        auto& parameter = d.parameter (GetParam().identifier);
        const bool textSaysOn = parameter.getText (GetParam().value, 0) == "On";

        EXPECT_EQ (textSaysOn, GetParam().value >= 0.5f);
        EXPECT_EQ (engineTreatsAsOn (GetParam()), textSaysOn);
    }

    INSTANTIATE_TEST_SUITE_P (RawValues, SwitchValue, ::testing::ValuesIn ([] {
        std::vector<SwitchCase> cases;

        for (const char* id : { "mono", "off1", "link", "fbBoth", "micropitch1" })
            for (const float value : { 0.0f, 0.457f, 0.5f, 0.7f, 1.0f })
                cases.push_back ({ id, value });

        return cases;
    }()),
    [] (const auto& info) {
        return juce::String (info.param.identifier).toStdString() + "_at_"
               + juce::String (juce::roundToInt (info.param.value * 1000.0f)).toStdString() + "_thousandths";
    });
}
