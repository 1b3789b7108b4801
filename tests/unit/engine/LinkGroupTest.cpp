/*
 * Tests how a parameter change is noticed by polling and carried to the same slot of the other
 * module. A watcher compares its parameter with the value it last read and runs its callback on a
 * change. Through the registry, that callback writes the linked parameter according to the link
 * mask and marks the linked watcher, so that the write isn't sent back when that watcher is
 * polled. Nothing moves without a poll or a direct sync, so the order in which the tests poll the
 * two modules is part of what they check.
 */
#include "engine/LinkRegistry.h"
#include "engine/ParameterTable.h"
#include "engine/ParameterWatcher.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>

namespace
{
    /** The module parameter words in link-slot order, with each slot's mirror flags. */
    struct SlotRow
    {
        const char* word;
        // Compared bitwise with the link mask: a slot is mirrored when the two share a bit. That
        // is why pitch (4) and wetPan (12) react differently to mask 8.
        std::uint8_t flags;
    };

    // The position in this array is the slot number given to the registry, and the tests below use
    // it as a bare index: 0 is delay, 1 pitch, 3 wetPan, 9 off. Moving a row silently points those
    // tests at another parameter.
    constexpr std::array<SlotRow, 11> slots { {
        { "delay", 0 }, { "pitch", 4 }, { "wetLvl", 0 }, { "wetPan", 12 }, { "feedback", 0 }, { "hicut", 0 },
        { "lfo", 0 }, { "micropitch", 0 }, { "vintage", 0 }, { "off", 0 }, { "flange", 0 } } };

    // Compares by text, not by pointer, and throws on a miss, so a misspelt word fails the test
    // instead of picking some other row.
    const ParameterDefinition& rowFor (const char* word)
    {
        for (const auto& row : ParameterTable::getModuleParameters())
            if (juce::String (row.word) == word)
                return row;

        throw std::runtime_error ("unknown word");
    }

    bool isBool (const char* word)
    {
        return rowFor (word).kind == ParameterDefinition::Kind::boolValue;
    }

    /** Two modules' worth of parameters and watchers, registered slot by slot as the modules do. */
    struct TwoModules
    {
        // Everything is created and bound before anything is registered. Array indices count
        // modules from 0, while createParameter gets numbers from 1.
        TwoModules()
        {
            for (int module = 0; module < 2; ++module)
            {
                for (size_t slot = 0; slot < slots.size(); ++slot)
                {
                    // The watcher's kind follows the parameter's own, because a bool watcher
                    // reports only crossings of one half while a float watcher reports value
                    // changes.
                    const auto kind = isBool (slots[slot].word) ? ParameterWatcher::Kind::boolValue
                                                                : ParameterWatcher::Kind::floatValue;
                    parameters[module][slot] = ParameterTable::createParameter (rowFor (slots[slot].word), module + 1);
                    watchers[module][slot] = std::make_unique<ParameterWatcher> (kind);
                    watchers[module][slot]->bind (parameters[module][slot].get());
                }
            }

            // Module 1 is registered first in each slot, which makes its watcher the front member
            // of the group; LinkMaskTable checks for that.
            for (int module = 0; module < 2; ++module)
                for (size_t slot = 0; slot < slots.size(); ++slot)
                    registry.addWatcher ((int) slot, *watchers[module][slot], slots[slot].flags);
        }

        // One poll of a module, in slot order. The first one after construction counts as a change
        // for each watcher, so tests that count on later changes poll both modules once
        // beforehand.
        void pollModule (int module)
        {
            for (auto& watcher : watchers[module])
                watcher->update();
        }

        // The order of these three members matters: they are destroyed in reverse, so the registry
        // goes before the watchers it points to, and the watchers before the parameters they are
        // bound to.
        std::array<std::array<std::unique_ptr<juce::RangedAudioParameter>, 11>, 2> parameters;
        std::array<std::array<std::unique_ptr<ParameterWatcher>, 11>, 2> watchers;
        LinkRegistry registry;
    };

    //==============================================================================
    TEST (ParameterWatcher, FirstPollIsForcedThenOnlyRealChangesCount)
    {
        auto parameter = ParameterTable::createParameter (rowFor ("delay"), 1);
        ParameterWatcher watcher (ParameterWatcher::Kind::floatValue);
        int calls = 0;
        // Set before the binding, yet the count is 1 only after the first update: binding alone
        // doesn't run the callback.
        watcher.onChange = [&] { ++calls; };
        watcher.bind (parameter.get());

        watcher.update();
        EXPECT_TRUE (watcher.changed);
        EXPECT_EQ (calls, 1);
        EXPECT_FALSE (watcher.force);

        // With the force flag used up and the value still the same, this poll must report nothing.
        watcher.update();
        EXPECT_FALSE (watcher.changed);
        EXPECT_EQ (calls, 1);

        // The parameter works in normalised values, so 250 ms is converted first. The watcher then
        // has to show 250 as current and the starting 0 as previous.
        parameter->setValue (parameter->convertTo0to1 (250.0f));
        watcher.update();
        EXPECT_TRUE (watcher.changed);
        EXPECT_EQ (calls, 2);
        EXPECT_FLOAT_EQ (watcher.plainValue, 250.0f);
        EXPECT_FLOAT_EQ (watcher.prevPlainValue, 0.0f);
        EXPECT_FLOAT_EQ (watcher.prevNorm, 0.0f);
    }

    TEST (ParameterWatcher, BindRecordsTheValueAsCurrentAndPrevious)
    {
        auto parameter = ParameterTable::createParameter (rowFor ("hicut"), 2);
        ParameterWatcher watcher (ParameterWatcher::Kind::floatValue);
        // High cut starts at the top of its range, so 20000 Hz is 1.0 normalised. Binding fills
        // both current and previous values without a poll, and leaves the force flag set for the
        // first one.
        watcher.bind (parameter.get());

        EXPECT_FLOAT_EQ (watcher.norm, 1.0f);
        EXPECT_FLOAT_EQ (watcher.prevNorm, 1.0f);
        EXPECT_FLOAT_EQ (watcher.plainValue, 20000.0f);
        EXPECT_FLOAT_EQ (watcher.prevPlainValue, 20000.0f);
        EXPECT_TRUE (watcher.force);
    }

    TEST (ParameterWatcher, PlainValueSnapsToTheInterval)
    {
        auto parameter = ParameterTable::createParameter (rowFor ("lfo"), 1);
        ParameterWatcher watcher (ParameterWatcher::Kind::floatValue);
        watcher.bind (parameter.get());

        // The watcher derives the parameter's own plain value (skewed range, 0.05 Hz steps).
        parameter->setValue (0.5f);
        watcher.update();
        EXPECT_FLOAT_EQ (watcher.plainValue, parameter->convertFrom0to1 (0.5f));
        // With skew 0.5 on a range of 0 to 10, half way gives 10 * 0.5^2 = 2.5, which already lies
        // on a 0.05 step.
        EXPECT_FLOAT_EQ (watcher.plainValue, 2.5f);
    }

    TEST (ParameterWatcher, BoolIsOnFromOneHalfAsItsTextSays)
    {
        auto parameter = ParameterTable::createParameter (rowFor ("off"), 1);
        ParameterWatcher watcher (ParameterWatcher::Kind::boolValue);
        watcher.bind (parameter.get());
        watcher.update();
        EXPECT_FALSE (watcher.isOn);

        // The values stand on both sides of the threshold and cross it in both directions: 0.4999
        // is off, 0.5 is on, 0.457 is off again. The last 0.5 leaves the switch on for the checks
        // after the loop.
        for (const float value : { 0.0f, 0.3f, 0.4999f, 0.5f, 0.7f, 1.0f, 0.457f, 0.5f })
        {
            parameter->setValue (value);
            watcher.update();
            EXPECT_EQ (watcher.isOn, value >= 0.5f) << value;
            EXPECT_EQ (watcher.isOn, parameter->getText (parameter->getValue(), 0) == "On") << value;
        }

        parameter->setValue (1.0f);
        watcher.update();
        EXPECT_TRUE (watcher.isOn);
        // wasOn still holds the state before the last real switching, from 0.457 to 0.5. The step
        // from 0.5 to 1.0 stayed in the upper half and so didn't touch it.
        EXPECT_FALSE (watcher.wasOn);

        // Moving within the upper half is not switching: nothing to take up.
        parameter->setValue (0.7f);
        watcher.update();
        EXPECT_FALSE (watcher.changed);
        EXPECT_TRUE (watcher.isOn);

        parameter->setValue (0.2f);
        watcher.update();
        EXPECT_TRUE (watcher.changed);
        EXPECT_FALSE (watcher.isOn);
        EXPECT_TRUE (watcher.wasOn);
    }

    TEST (ParameterWatcher, SuppressedCallbackIsSkippedOnceAndSurvivesUnchangedPolls)
    {
        auto parameter = ParameterTable::createParameter (rowFor ("delay"), 1);
        ParameterWatcher watcher (ParameterWatcher::Kind::floatValue);
        int calls = 0;
        watcher.onChange = [&] { ++calls; };
        watcher.bind (parameter.get());
        // Uses up the forced first callback, so that the counts below come from real changes.
        watcher.update();
        ASSERT_EQ (calls, 1);

        watcher.suppressNextCallback();
        watcher.update();                          // nothing moved: the flag waits
        EXPECT_TRUE (watcher.isCallbackSuppressed());

        parameter->setValue (0.5f);
        watcher.update();                          // a change: skipped, flag cleared
        EXPECT_TRUE (watcher.changed);
        EXPECT_EQ (calls, 1);
        EXPECT_FALSE (watcher.isCallbackSuppressed());

        // The flag covered one change only, so this next one runs the callback again.
        parameter->setValue (0.25f);
        watcher.update();
        EXPECT_EQ (calls, 2);
    }

    //==============================================================================
    struct MaskCase
    {
        std::uint8_t mask;
        // These words are rules for expectedValue; a word other than "copy" or "mirror" counts as
        // "keep".
        const char* pitch;   // "copy", "mirror" or "keep"
        const char* wetPan;
        const char* others;
    };

    // GoogleTest finds this by argument lookup and uses it in failure messages. The cast is needed
    // because a std::uint8_t would be streamed as a character.
    void PrintTo (const MaskCase& c, std::ostream* os) { *os << "mask " << (int) c.mask; }

    class LinkMaskTable : public ::testing::TestWithParam<MaskCase> {};

    // Works on normalised values. Mirroring reflects around the centre 0.5, so a source of 0.8
    // gives 0.5 - 0.3 = 0.2. With "keep" the target must still hold what it had before the sync.
    float expectedValue (const char* rule, float source, float before)
    {
        const juce::String r (rule);

        if (r == "copy")
            return source;

        if (r == "mirror")
            return 0.5f - (source - 0.5f);

        return before;
    }

    TEST_P (LinkMaskTable, CopiesOrMirrorsEverySlot)
    {
        const auto& c = GetParam();

        for (size_t slot = 0; slot < slots.size(); ++slot)
        {
            // Built anew for each slot, so that no earlier write or suppression flag carries over.
            TwoModules m;
            const bool boolSlot = isBool (slots[slot].word);
            // A switch is simply turned on. For the others 0.8 goes through the plain range and
            // back, which puts the source on a step of its interval. Both sources, and the
            // mirrored 0.2, differ from the defaults, so each write is a real change; an unchanged
            // value would set no suppression flag and upset the check below.
            const float source = boolSlot ? 1.0f : m.parameters[0][slot]->convertTo0to1 (
                                                       m.parameters[0][slot]->convertFrom0to1 (0.8f));
            const float before = m.parameters[1][slot]->getValue();
            m.parameters[0][slot]->setValue (source);

            auto* group = m.registry.findGroup (*m.watchers[0][slot]);
            ASSERT_NE (group, nullptr);
            EXPECT_EQ (group->getMembers().front(), m.watchers[0][slot].get());
            EXPECT_EQ (group->getFlags(), slots[slot].flags);
            // The mask is passed in directly, so neither a poll nor the registry's own link mask
            // plays a part here.
            m.registry.sync (*m.watchers[0][slot], c.mask);

            const char* rule = slot == 1 ? c.pitch : slot == 3 ? c.wetPan : c.others;
            const auto expected = expectedValue (rule, source, before);
            // The expected value is rounded to the slot's interval too, since reflecting it can
            // leave it slightly off a step.
            EXPECT_FLOAT_EQ (m.parameters[1][slot]->getValue(), m.parameters[1][slot]->convertTo0to1 (
                                                                    m.parameters[1][slot]->convertFrom0to1 (expected)))
                << "mask " << (int) c.mask << " slot " << slots[slot].word;

            // Only a target that was written may skip its next callback; the source must keep its
            // own.
            const bool written = juce::String (rule) != "keep";
            EXPECT_EQ (m.watchers[1][slot]->isCallbackSuppressed(), written) << slots[slot].word;
            EXPECT_FALSE (m.watchers[0][slot]->isCallbackSuppressed());
        }
    }

    // The cases follow one rule: mirror if the mask shares a bit with the slot's flags, else copy
    // if the mask contains 1 or 4, else keep. For mask 9, pitch has 9 & 4 = 0 and is copied
    // because of the 1, while wetPan has 9 & 12 = 8 and is mirrored. Mask 8 alone reaches only
    // wetPan.
    INSTANTIATE_TEST_SUITE_P (Masks, LinkMaskTable, ::testing::Values (
        MaskCase { 1, "copy", "copy", "copy" },
        MaskCase { 4, "mirror", "mirror", "copy" },
        MaskCase { 8, "keep", "mirror", "keep" },
        MaskCase { 9, "copy", "mirror", "copy" },
        MaskCase { 12, "mirror", "mirror", "copy" },
        MaskCase { 5, "mirror", "mirror", "copy" },
        MaskCase { 13, "mirror", "mirror", "copy" }),
        [] (const auto& info) { return "mask" + std::to_string ((int) info.param.mask); });

    TEST (LinkRegistry, MirrorNegatesSymmetricPlainValues)
    {
        TwoModules m;
        auto& pitch1 = *m.parameters[0][1];
        auto& pan1 = *m.parameters[0][3];
        // On a range of -1 to 1, 0.25 is 0.625 normalised; its mirror 0.375 is -0.25 again in
        // plain terms.
        pitch1.setValue (pitch1.convertTo0to1 (0.25f));
        pan1.setValue (pan1.convertTo0to1 (0.3f));

        m.registry.sync (*m.watchers[0][1], 4);
        m.registry.sync (*m.watchers[0][3], 4);

        EXPECT_FLOAT_EQ (m.parameters[1][1]->convertFrom0to1 (m.parameters[1][1]->getValue()), -0.25f);
        EXPECT_NEAR (m.parameters[1][3]->convertFrom0to1 (m.parameters[1][3]->getValue()), -0.3f, 1.0e-6f);
    }

    TEST (LinkRegistry, CallbacksSyncOnlyWhileAMaskIsSet)
    {
        TwoModules m;
        // Gets the forced first callbacks out of the way while no mask is set, so that they can't
        // copy anything.
        m.pollModule (0);
        m.pollModule (1);

        auto& delay1 = *m.parameters[0][0];
        auto& delay2 = *m.parameters[1][0];

        delay1.setValue (delay1.convertTo0to1 (300.0f));
        m.pollModule (0);
        EXPECT_FLOAT_EQ (delay2.convertFrom0to1 (delay2.getValue()), 0.0f);

        m.registry.setLinkMask (1);
        delay1.setValue (delay1.convertTo0to1 (400.0f));
        m.pollModule (0);
        EXPECT_FLOAT_EQ (delay2.convertFrom0to1 (delay2.getValue()), 400.0f);

        // Module 2 sees the change with its callback suppressed: nothing goes back.
        delay1.setValue (delay1.convertTo0to1 (10.0f));
        // Only module 2 is polled, so delay1's 10 hasn't been passed on yet and serves as a probe:
        // a callback from module 2 would overwrite it with 400.
        m.pollModule (1);
        EXPECT_TRUE (m.watchers[1][0]->changed);
        EXPECT_FLOAT_EQ (m.watchers[1][0]->plainValue, 400.0f);
        EXPECT_FLOAT_EQ (delay1.convertFrom0to1 (delay1.getValue()), 10.0f);
    }

    TEST (LinkRegistry, SyncOfAnUnchangedValueLeavesNoSuppressedCallback)
    {
        TwoModules m;
        // Set before the first polls, so even the forced callbacks sync here, between equal
        // defaults.
        m.registry.setLinkMask (1);
        m.pollModule (0);
        m.pollModule (1);

        // Equal values everywhere: the copy changes nothing, so nothing is suppressed.
        for (auto& watcher : m.watchers[0])
            m.registry.sync (*watcher, 1);

        for (auto& watcher : m.watchers[1])
            EXPECT_FALSE (watcher->isCallbackSuppressed());

        // A value that does change is suppressed once, as before.
        auto& delay1 = *m.parameters[0][0];
        delay1.setValue (delay1.convertTo0to1 (250.0f));
        m.registry.sync (*m.watchers[0][0], 1);
        EXPECT_TRUE (m.watchers[1][0]->isCallbackSuppressed());

        // Written again before module 2 is polled (a link switch's copy, then module 1's
        // own callback): the flag of the first write still stands for its change.
        m.registry.sync (*m.watchers[0][0], 1);
        EXPECT_TRUE (m.watchers[1][0]->isCallbackSuppressed());
        m.pollModule (1);
        EXPECT_TRUE (m.watchers[1][0]->changed);
        EXPECT_FLOAT_EQ (delay1.convertFrom0to1 (delay1.getValue()), 250.0f);
        EXPECT_FALSE (m.watchers[1][0]->isCallbackSuppressed());
    }

    TEST (LinkRegistry, ASwitchSyncedWithinItsHalfLeavesNoSuppressedCallback)
    {
        TwoModules m;
        m.registry.setLinkMask (1);
        auto& off1 = *m.parameters[0][9];
        auto& off2 = *m.parameters[1][9];
        // Both switches are put on by hand and polled, so that the later 0.7 is a move within the
        // upper half for both watchers.
        off1.setValue (1.0f);
        off2.setValue (1.0f);
        m.pollModule (0);
        m.pollModule (1);

        // Module 1's switch moves within the upper half: written to module 2, still on there.
        off1.setValue (0.7f);
        m.registry.sync (*m.watchers[0][9], 1);
        // The raw value is passed on, not rounded to 0 or 1.
        EXPECT_EQ (off2.getValue(), 0.7f);
        m.pollModule (1);
        EXPECT_FALSE (m.watchers[1][9]->changed);
        // A flag left behind here would wait through unchanged polls and then swallow module 2's
        // next real switching.
        EXPECT_FALSE (m.watchers[1][9]->isCallbackSuppressed());

        // So module 2's next real switching reaches module 1.
        off2.setValue (0.0f);
        m.pollModule (1);
        EXPECT_EQ (off1.getValue(), 0.0f);
    }

    TEST (LinkRegistry, AValueThatIsNotANumberIsPassedOnAsTheDefault)
    {
        TwoModules m;
        auto& pitch1 = *m.parameters[0][1];
        auto& pitch2 = *m.parameters[1][1];
        // Moved away from its default, so that a written default can be told from no write at all.
        pitch2.setValue (0.9f);
        pitch1.setValue (std::numeric_limits<float>::quiet_NaN());

        m.registry.sync (*m.watchers[0][1], 1);
        // An exact comparison also catches a NaN that got through, because NaN equals nothing.
        EXPECT_EQ (pitch2.getValue(), pitch2.getDefaultValue());

        m.watchers[0][1]->update();
        EXPECT_EQ (m.watchers[0][1]->norm, pitch1.getDefaultValue()); // and the source's watcher reads it so too
    }

    TEST (LinkRegistry, ModuleOneWinsAConflictWithinOneBlock)
    {
        TwoModules m;
        m.registry.setLinkMask (1);
        m.pollModule (0);
        m.pollModule (1);

        auto& delay1 = *m.parameters[0][0];
        auto& delay2 = *m.parameters[1][0];
        delay1.setValue (delay1.convertTo0to1 (200.0f));
        delay2.setValue (delay2.convertTo0to1 (900.0f));

        // Module 1's poll writes 200 over the 900 before module 2's watcher has read it. Module 2
        // then sees 200 as its change, with the callback suppressed, so the 900 is lost. Polling
        // in the other order would let module 2 win.
        m.pollModule (0);
        m.pollModule (1);

        EXPECT_FLOAT_EQ (m.watchers[1][0]->plainValue, 200.0f);
        EXPECT_FLOAT_EQ (delay1.convertFrom0to1 (delay1.getValue()), 200.0f);
        EXPECT_FLOAT_EQ (delay2.convertFrom0to1 (delay2.getValue()), 200.0f);
    }

    TEST (LinkRegistry, ModuleTwoChangeReachesModuleOneInTheNextPoll)
    {
        TwoModules m;
        m.registry.setLinkMask (1);
        m.pollModule (0);
        m.pollModule (1);

        auto& delay1 = *m.parameters[0][0];
        auto& delay2 = *m.parameters[1][0];
        delay2.setValue (delay2.convertTo0to1 (700.0f));
        // Module 1 is polled before module 2 has passed on its change, so its watcher still shows
        // 0 below although its parameter already holds 700.
        m.pollModule (0);
        m.pollModule (1);
        EXPECT_FLOAT_EQ (delay1.convertFrom0to1 (delay1.getValue()), 700.0f);
        EXPECT_FLOAT_EQ (m.watchers[0][0]->plainValue, 0.0f);

        m.pollModule (0);
        EXPECT_FLOAT_EQ (m.watchers[0][0]->plainValue, 700.0f);
        EXPECT_FLOAT_EQ (delay2.convertFrom0to1 (delay2.getValue()), 700.0f);
        // Module 1 took up the 700 with its callback suppressed, so nothing was written back that
        // could have marked module 2's watcher.
        EXPECT_FALSE (m.watchers[1][0]->isCallbackSuppressed());
    }
}
