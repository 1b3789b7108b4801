#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Conversion between a parameter-state tree ("STATE" with one "PARAM" child per
    parameter, each holding "id" and "value") and its flat JSON form: one object whose
    members are the parameter identifiers with their plain values. The state block and
    the user preset files both store parameters in that form. */

/** Appends the flat form of `state` to `json`, after whatever it already holds: one
    member per "PARAM" child in child order, named after its "id", holding its "value"
    as the tree holds it (a number, a text, or null when the child has none). Children of
    other types are left out. Two children with one "id" give one member, at the first
    child's place with the last child's value. */
void stateToJson (juce::DynamicObject& json, const juce::ValueTree& state);

/** Appends to `state` one "PARAM" child per member of `json` in member order, except
    "presetName": "id" is the member's name, "value" the member's value as parsed (texts
    stay texts; whoever applies the tree converts them). Does nothing when `json` is null. */
void jsonToState (juce::ValueTree& state, const juce::DynamicObject* json);
