/*
 * Describes the host parameters as constant rows and turns a row into a framework parameter.
 * createParameter joins the row's words with a module number and picks value texts by the row's
 * Text kind wherever the caller passes none, so that the shown text and its reading stay a pair.
 * Global rows are added here with module number 0; each ShifterModule walks the module rows itself
 * and adds them under its own number, supplying the pitch texts. The tables are never modified
 * after they are built, so they carry no shared mutable state.
 */
#include "ParameterTable.h"

#include "ParameterTexts.h"

namespace
{
    using Kind = ParameterDefinition::Kind;
    using Text = ParameterDefinition::Text;

    // Leaves range, default value, label and text at the struct's defaults, because
    // createParameter reads none of them for a switch.
    ParameterDefinition boolRow (const char* word, const char* nameWord)
    {
        return { word, nameWord, Kind::boolValue };
    }

    ParameterDefinition floatRow (const char* word, const char* nameWord,
                                  float start, float end, float interval, float skew,
                                  float defaultValue, const char* label, Text text)
    {
        return { word, nameWord, Kind::floatValue, start, end, interval, skew, defaultValue, label, text };
    }
}

const std::array<ParameterDefinition, ParameterTable::numGlobalParameters>& ParameterTable::getGlobalParameters()
{
    // Built once, on the first call, and handed out by reference from then on. The array size is
    // fixed by the header's constant: one row too many does not compile, but one too few does and
    // leaves a last row with null words, so the constant and the list change together.
    static const std::array<ParameterDefinition, numGlobalParameters> rows {
        floatRow ("inLvl",  "Input Level",  -12.0f, 12.0f, 0.1f,  1.0f, 0.0f, "dB", Text::level),
        boolRow  ("mono",   "Mono"),
        floatRow ("outLvl", "Output Level", -12.0f, 12.0f, 0.1f,  1.0f, 0.0f, "dB", Text::level),
        floatRow ("dryLvl", "Dry",          -32.0f, 0.0f,  0.1f,  1.0f, 0.0f, "dB", Text::level),
        floatRow ("dryPan", "Dry Pan",      -1.0f,  1.0f,  0.01f, 1.0f, 0.0f, "",   Text::standard),
        boolRow  ("link",     "Link"),
        boolRow  ("revLink",  "RevLink"),
        boolRow  ("panLink",  "PanLink"),
        boolRow  ("pingPong", "PingPong"),
        boolRow  ("fbBoth",   "Feedback Both"),
    };
    return rows;
}

const std::array<ParameterDefinition, ParameterTable::numModuleParameters>& ParameterTable::getModuleParameters()
{
    // ShifterModule::attachParameters looks parameters up by these words, so a renamed row needs
    // the same change there. The pitch interval of 0 leaves that range continuous. A skew of 0.5
    // gives the low end more travel: half way up, hicut is at 50 + 19950 * 0.25, about 5038 Hz
    // rather than 10025.
    static const std::array<ParameterDefinition, numModuleParameters> rows {
        floatRow ("delay",    "Delay",    0.0f,   1500.0f,  1.0f,  1.0f, 0.0f,     "ms",    Text::delay),
        floatRow ("pitch",    "Pitch",    -1.0f,  1.0f,     0.0f,  1.0f, 0.0f,     "cents", Text::pitch),
        boolRow  ("micropitch", "MicroPitch"),
        floatRow ("wetLvl",   "Wet",      -32.0f, 0.0f,     0.1f,  1.0f, 0.0f,     "dB",    Text::level),
        floatRow ("wetPan",   "Wet Pan",  -1.0f,  1.0f,     0.01f, 1.0f, 0.0f,     "",      Text::standard),
        floatRow ("feedback", "Feedback", 0.0f,   100.0f,   1.0f,  1.0f, 0.0f,     "%",     Text::standard),
        boolRow  ("vintage",  "Vintage"),
        floatRow ("hicut",    "HiCut",    50.0f,  20000.0f, 1.0f,  0.5f, 20000.0f, "Hz",    Text::standard),
        floatRow ("lfo",      "LFO",      0.0f,   10.0f,    0.05f, 0.5f, 0.0f,     "Hz",    Text::standard),
        boolRow  ("flange",   "Flange"),
        boolRow  ("off",      "Off"),
    };
    return rows;
}

juce::String ParameterTable::identifierFor (const ParameterDefinition& row, int moduleNumber)
{
    return moduleNumber > 0 ? juce::String (row.word) + juce::String (moduleNumber)
                            : juce::String (row.word);
}

juce::String ParameterTable::nameFor (const ParameterDefinition& row, int moduleNumber)
{
    return moduleNumber > 0 ? juce::String (row.nameWord) + " " + juce::String (moduleNumber)
                            : juce::String (row.nameWord);
}

std::unique_ptr<juce::RangedAudioParameter> ParameterTable::createParameter (const ParameterDefinition& row,
                                                                             int moduleNumber,
                                                                             ValueToText valueToText,
                                                                             TextToValue textToValue)
{
    // The 0 is the framework's version hint for the parameter.
    const juce::ParameterID parameterId { identifierFor (row, moduleNumber), 0 };
    const auto name = nameFor (row, moduleNumber);

    // A switch leaves here, so text functions passed for it are dropped and it starts off.
    if (row.kind == Kind::boolValue)
        return std::make_unique<juce::AudioParameterBool> (parameterId, name, false);

    // Copied so that the text functions below hold the number itself and keep no reference to the
    // row.
    const auto fallback = row.defaultValue;

    if (valueToText == nullptr)
    {
        // A pitch row matches none of these cases and stays empty, which leaves the framework's
        // text in force. For a standard row the decimals are worked out once, when the parameter
        // is made: an interval of 0.05 gives 2, an interval of 1 gives 0.
        if (row.text == Text::level)
            valueToText = levelValueToText;
        else if (row.text == Text::delay)
            valueToText = delayValueToText;
        else if (row.text == Text::standard)
            valueToText = [decimals = decimalPlacesForInterval (row.interval)] (float value, int maximumLength)
            {
                return standardValueToText (value, decimals, maximumLength);
            };
    }

    if (textToValue == nullptr)
    {
        // Pitch is excluded because its text is in cents while its value is in octaves: read as a
        // plain number, "600" would mean 600 octaves instead of half of one.
        if (row.text == Text::level)
            textToValue = [fallback] (const juce::String& text) { return levelTextToValue (text, fallback); };
        else if (row.text != Text::pitch)
            textToValue = [fallback] (const juce::String& text) { return numberTextToValue (text, fallback); };
    }

    // Each with... call returns a changed copy, so the result has to be assigned back.
    auto attributes = juce::AudioParameterFloatAttributes();

    if (valueToText != nullptr)
        attributes = attributes.withStringFromValueFunction (std::move (valueToText));

    if (textToValue != nullptr)
        attributes = attributes.withValueFromStringFunction (std::move (textToValue));

    if (*row.label != 0)
        attributes = attributes.withLabel (row.label);

    return std::make_unique<juce::AudioParameterFloat> (parameterId,
                                                        name,
                                                        juce::NormalisableRange<float> (row.start, row.end, row.interval, row.skew),
                                                        row.defaultValue,
                                                        attributes);
}

void ParameterTable::addGlobalParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout)
{
    // Number 0 keeps the bare word as identifier, "link" for example, without a digit.
    for (const auto& row : getGlobalParameters())
        layout.add (createParameter (row, 0));
}
