#include "StateCodec.h"

#include "common/SharedIdentifiers.h"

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
