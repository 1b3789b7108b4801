#include "engine/ParameterTable.h"
#include "engine/ParameterWatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
    bool sameBits (float a, float b)
    {
        return std::memcmp (&a, &b, sizeof (float)) == 0;
    }

    /** A watcher remembers the normalised value of its last poll between polls, rather than
        converting the plain value again each block; whatever the host writes (a new value,
        the same value again, a value and back, the ends of the range), each poll must still
        see exactly what the parameter's getValue() gives at that moment. */
    TEST (ParameterWatcherPoll, EveryPollSeesTheParameterValueExactly)
    {
        std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;

        for (const auto& row : ParameterTable::getGlobalParameters())
            parameters.push_back (ParameterTable::createParameter (row, 0));

        for (const auto& row : ParameterTable::getModuleParameters())
            parameters.push_back (ParameterTable::createParameter (row, 1));

        std::mt19937 random (29);
        std::uniform_real_distribution<float> anyValue (0.0f, 1.0f);

        for (auto& parameter : parameters)
        {
            ParameterWatcher watcher (dynamic_cast<juce::AudioParameterFloat*> (parameter.get()) != nullptr
                                          ? ParameterWatcher::Kind::floatValue
                                          : ParameterWatcher::Kind::boolValue);
            watcher.bind (parameter.get());
            float previous = parameter->getValue();

            for (int step = 0; step < 400; ++step)
            {
                const int what = (int) (random() % 5);

                if (what == 0)
                    parameter->setValue (anyValue (random));
                else if (what == 1)
                    parameter->setValue (previous);
                else if (what == 2)
                    parameter->setValue (random() % 2 == 0 ? 0.0f : 1.0f);
                // else: nothing written, the same value is polled again

                previous = parameter->getValue();
                watcher.update();

                ASSERT_TRUE (sameBits (watcher.norm, parameter->getValue()))
                    << parameter->getName (64) << " at step " << step;

                if (watcher.getKind() == ParameterWatcher::Kind::floatValue)
                {
                    const auto& range = parameter->getNormalisableRange();
                    ASSERT_TRUE (sameBits (watcher.plainValue, range.snapToLegalValue (range.convertFrom0to1 (watcher.norm))))
                        << parameter->getName (64) << " at step " << step;
                }
            }
        }
    }
} // namespace
