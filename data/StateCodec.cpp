#include "StateCodec.h"

#include "common/SharedIdentifiers.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace
{
    juce::RangedAudioParameter* parameterOfChild (const juce::AudioProcessorValueTreeState& parameters,
                                                  const juce::ValueTree& child)
    {
        if (! child.hasType (SharedIdentifiers::PARAM))
            return nullptr;

        return parameters.getParameter (child.getProperty (SharedIdentifiers::id).toString());
    }

    /** Gives the parameter exactly the normalised value of `plainValue`, unless it holds it
        already (a float parameter may report its value one rounding step away from the
        normalised value it was given; setting it again would change nothing). */
    void setExactNormalisedValue (juce::RangedAudioParameter& parameter, float plainValue)
    {
        const auto target = parameter.convertTo0to1 (plainValue);
        const auto current = parameter.getValue();

        if (current != target && current != parameter.convertTo0to1 (parameter.convertFrom0to1 (target)))
            parameter.setValueNotifyingHost (target);
    }
}

void stateToJson (juce::DynamicObject& json, const juce::ValueTree& state)
{
    for (const auto& child : state)
    {
        if (! child.hasType (SharedIdentifiers::PARAM))
            continue;

        json.setProperty (child.getProperty (SharedIdentifiers::id).toString(),
                          child.getProperty (SharedIdentifiers::value));
    }
}

void jsonToState (juce::ValueTree& state, const juce::DynamicObject* json)
{
    if (json == nullptr)
        return;

    // The framework's accessor is not const; the members are only read here.
    for (const auto& member : const_cast<juce::DynamicObject*> (json)->getProperties())
    {
        if (member.name == SharedIdentifiers::presetName)
            continue;

        juce::ValueTree child (SharedIdentifiers::PARAM);
        child.setProperty (SharedIdentifiers::id, member.name.toString(), nullptr);
        child.setProperty (SharedIdentifiers::value, member.value, nullptr);
        state.appendChild (child, nullptr);
    }
}

void limitParameterValues (juce::ValueTree& state, const juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : state)
    {
        auto* parameter = parameterOfChild (parameters, child);

        if (parameter == nullptr || ! child.hasProperty (SharedIdentifiers::value))
            continue;

        // The conversion the parameter state itself makes: texts are read as numbers
        // (the framework reads "nan" and "inf" too), null, arrays and objects give 0.
        const auto value = static_cast<float> (child.getProperty (SharedIdentifiers::value));

        if (! std::isfinite (value))
        {
            child.removeProperty (SharedIdentifiers::value, nullptr);
            continue;
        }

        const auto& range = parameter->getNormalisableRange();
        const auto limited = juce::jlimit (range.start, range.end, value);

        if (limited != value)
            child.setProperty (SharedIdentifiers::value, (double) limited, nullptr);
    }
}

void restoreParameterState (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree state)
{
    limitParameterValues (state, parameters);
    parameters.replaceState (state);

    // Every parameter has a child now: the tree's own, or one the parameter state
    // appended and gave the parameter's current value.
    for (const auto& child : parameters.state)
        if (auto* parameter = parameterOfChild (parameters, child))
            setExactNormalisedValue (*parameter, static_cast<float> (child.getProperty (SharedIdentifiers::value,
                                                                                   parameter->convertFrom0to1 (parameter->getDefaultValue()))));
}

namespace
{
    float currentPlainValue (const juce::AudioProcessorValueTreeState& parameters, const juce::ValueTree& child)
    {
        return parameters.getRawParameterValue (child.getProperty (SharedIdentifiers::id).toString())->load();
    }

    /** The value that the parameter state's tree gives the child's parameter: the stored
        one, or the parameter's default when the child holds none. */
    float treePlainValue (const juce::RangedAudioParameter& parameter, const juce::ValueTree& child)
    {
        if (const auto* stored = child.getPropertyPointer (SharedIdentifiers::value))
            return static_cast<float> (*stored);

        return parameter.convertFrom0to1 (parameter.getDefaultValue());
    }
}

juce::ValueTree currentParameterState (const juce::AudioProcessorValueTreeState& parameters)
{
    auto state = parameters.state.createCopy();

    for (auto child : state)
    {
        if (parameterOfChild (parameters, child) == nullptr)
            continue;

        const auto current = currentPlainValue (parameters, child);
        const auto* stored = child.getPropertyPointer (SharedIdentifiers::value);

        // A stored value that reads as the same float stays as it is, as the parameter
        // state's own write-back leaves it.
        if (stored == nullptr || static_cast<float> (*stored) != current)
            child.setProperty (SharedIdentifiers::value, current, nullptr);
    }

    return state;
}

bool hasUnwrittenParameterValues (const juce::AudioProcessorValueTreeState& parameters)
{
    for (const auto& child : parameters.state)
        if (auto* parameter = parameterOfChild (parameters, child))
            if (treePlainValue (*parameter, child) != currentPlainValue (parameters, child))
                return true;

    return false;
}
