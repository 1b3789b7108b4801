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

namespace juce { class AudioProcessorValueTreeState; }

/** Makes the values of a parameter-state tree that came from outside (a state block, a
    preset file, the factory table) safe to hand to the parameter state. For each "PARAM"
    child that names one of its parameters and has a "value": a value that reads as no
    finite single-precision number (NaN, an infinity, a text such as "nan" or "inf", a
    number beyond the float range) is removed, so that the parameter takes its default
    as for a child without a value; a finite value outside the parameter's range is
    replaced by the nearest end of the range. Other values and children stay as they are. */
void limitParameterValues (juce::ValueTree& state, const juce::AudioProcessorValueTreeState& parameters);

/** Replaces the parameter state with `state` (see `limitParameterValues`; a parameter
    that the tree lacks takes its default, the framework's rule), then makes every
    parameter's normalised value exactly that of the value it was restored to. The
    framework skips a parameter whose plain value already reads the same, which would
    leave, for instance, a switch at a raw 0.457 where "off" (0) was restored. */
void restoreParameterState (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree state);

/** A copy of the parameter state's tree in which every "PARAM" child that names one of
    its parameters holds that parameter's current plain value; other children stay as they
    are. The parameter state writes a changed value into its own tree only when its timer
    next runs on the message thread (up to half a second later, never while no message
    loop runs), so a host that saves right after setting a parameter would otherwise store
    the value from before. The parameter state's tree itself is only read. */
juce::ValueTree currentParameterState (const juce::AudioProcessorValueTreeState& parameters);

/** Whether a parameter's current value differs from the one that the parameter state's
    tree gives it (its stored value, or its default when the tree stores none): a change
    that the tree, and whoever listens to it, will only see when the parameter state next
    writes its values back. */
bool hasUnwrittenParameterValues (const juce::AudioProcessorValueTreeState& parameters);
