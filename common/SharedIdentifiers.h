#pragma once

#include <juce_core/juce_core.h>

/** Identifiers of the state block, the preset files and the parameter-state tree.

    They have internal linkage on purpose: every source file that includes this
    header holds and initialises its own copy, so no initialisation order between
    source files can matter when the host loads the module. */
namespace SharedIdentifiers
{
    static const juce::Identifier presetName { "presetName" };
    static const juce::Identifier userPreset { "userPreset" };
    static const juce::Identifier modifiedPreset { "modifiedPreset" };
    static const juce::Identifier PARAM { "PARAM" };
    static const juce::Identifier value { "value" };
    static const juce::Identifier id { "id" };
}
