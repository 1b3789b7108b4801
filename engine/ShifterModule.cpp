#include "ShifterModule.h"

#include "ParameterTable.h"
#include "ParameterTexts.h"

ShifterModule::ShifterModule (std::uint8_t moduleIndex)
    : index (moduleIndex)
{
}

void ShifterModule::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout)
{
    for (const auto& row : ParameterTable::getModuleParameters())
    {
        ParameterTable::ValueToText valueToText;

        if (row.text == ParameterDefinition::Text::pitch)
            valueToText = [this] (float value, int) { return getPitchText (value); };

        layout.add (ParameterTable::createParameter (row, index, std::move (valueToText)));
    }
}

juce::String ShifterModule::getPitchText (float value) const
{
    return pitchToCentsText (value, microPitchPolled);
}
