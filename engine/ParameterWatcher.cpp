#include "ParameterWatcher.h"

#include <cstring>
#include <typeinfo>

ParameterWatcher::ParameterWatcher (Kind kindToUse) noexcept
    : kind (kindToUse)
{
}

ParameterWatcher::~ParameterWatcher()
{
    onChange = nullptr;
}

void ParameterWatcher::bind (juce::RangedAudioParameter* parameterToWatch)
{
    parameter = parameterToWatch;
    floatParameter = parameter != nullptr && typeid (*parameter) == typeid (juce::AudioParameterFloat)
                         ? static_cast<const juce::AudioParameterFloat*> (parameter)
                         : nullptr;
    hasLastPlain = false;
    norm = parameter->getValue();
    prevNorm = norm;

    if (kind == Kind::floatValue)
    {
        updatePlainValue();
        prevPlainValue = plainValue;
    }
    else
    {
        isOn = (norm == 1.0f);
        wasOn = isOn;
    }
}

void ParameterWatcher::update()
{
    const auto value = readNormalisedValue();

    if (! force && value == norm)
    {
        changed = false;
        return;
    }

    prevNorm = norm;

    if (kind == Kind::floatValue)
        prevPlainValue = plainValue;
    else
        wasOn = isOn;

    norm = value;
    changed = true;

    if (kind == Kind::floatValue)
        updatePlainValue();
    else
        isOn = (value == 1.0f);

    // A suppressed callback is consumed by this change and the flag cleared in one
    // step, so that a sync arriving from another thread meanwhile is never lost.
    const auto wasSuppressed = suppressCallback.exchange (false);

    if (! wasSuppressed && onChange != nullptr)
        onChange();

    force = false;
}

void ParameterWatcher::updatePlainValue()
{
    const auto& range = parameter->getNormalisableRange();
    plainValue = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, norm)));
}

float ParameterWatcher::readNormalisedValue() noexcept
{
    if (floatParameter == nullptr)
        return parameter->getValue();

    // One read of the plain value, converted as getValue() converts it.
    const float plain = floatParameter->get();

    if (! (hasLastPlain && std::memcmp (&plain, &lastPlain, sizeof (float)) == 0))
    {
        lastPlain = plain;
        lastNormalised = floatParameter->convertTo0to1 (plain);
        hasLastPlain = true;
    }

    return lastNormalised;
}
