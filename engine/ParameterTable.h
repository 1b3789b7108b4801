#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** One row of the host parameter table. For a module parameter, `word` and
    `nameWord` are completed with the module number ("delay1", "Delay 1"). */
struct ParameterDefinition
{
    enum class Kind { floatValue, boolValue };

    /** Which value-to-text rule the host sees; `standard` keeps the framework's own. */
    enum class Text { standard, level, delay, pitch };

    const char* word;
    const char* nameWord;
    Kind kind;
    float start = 0.0f, end = 1.0f, interval = 0.0f, skew = 1.0f;
    float defaultValue = 0.0f;
    const char* label = "";
    Text text = Text::standard;
};

/** The 32 host parameters: ten global ones, then eleven per shifter module.
    The order of the rows is the order in which the host lists the parameters. */
class ParameterTable
{
public:
    static constexpr int numGlobalParameters = 10;
    static constexpr int numModuleParameters = 11;
    static constexpr int numModules = 2;
    static constexpr int numParameters = numGlobalParameters + numModules * numModuleParameters;

    using ValueToText = std::function<juce::String (float, int)>;
    using TextToValue = std::function<float (const juce::String&)>;

    static const std::array<ParameterDefinition, numGlobalParameters>& getGlobalParameters();
    static const std::array<ParameterDefinition, numModuleParameters>& getModuleParameters();

    /** The identifier of a row; a module row takes the module number (1 or 2), a global row 0. */
    static juce::String identifierFor (const ParameterDefinition&, int moduleNumber);
    static juce::String nameFor (const ParameterDefinition&, int moduleNumber);

    /** Creates the parameter of a row with its value text and the inverse of that text.
        Empty functions give the row's own: the level and delay texts, or the framework's
        text for the interval (printed the same whatever locale is set), and the number
        reading that inverts them. A pitch row takes both from its module, which knows the
        micro-pitch scale; without them it shows the framework's text. */
    static std::unique_ptr<juce::RangedAudioParameter> createParameter (const ParameterDefinition&,
                                                                        int moduleNumber,
                                                                        ValueToText valueToText = {},
                                                                        TextToValue textToValue = {});

    /** Appends the ten global parameters to a layout, in host order. */
    static void addGlobalParameters (juce::AudioProcessorValueTreeState::ParameterLayout&);
};
