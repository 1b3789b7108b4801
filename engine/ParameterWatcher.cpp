#include "ParameterWatcher.h"

#include <cmath>
#include <cstring>
#include <typeinfo>

namespace
{
    /** A switch is on from half way up, as the framework reads a boolean parameter and
        as its text says: hosts interpolate automation and leave values in between. */
    bool isSwitchOn (float normalisedValue) noexcept
    {
        return normalisedValue >= 0.5f;
    }

    /** The parameter's normalised value; one that is not a finite number (a host or a
        damaged state can write one) reads as the parameter's default, so that no NaN
        ever becomes a delay, a ratio, a filter corner or a buffer index. */
    float finiteValueOf (const juce::RangedAudioParameter& parameter) noexcept
    {
        const auto value = parameter.getValue();
        return std::isfinite (value) ? value : parameter.getDefaultValue();
    }
}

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
    norm = finiteValueOf (*parameter);
    prevNorm = norm;

    if (kind == Kind::floatValue)
    {
        updatePlainValue();
        prevPlainValue = plainValue;
    }
    else
    {
        isOn = isSwitchOn (norm);
        wasOn = isOn;
    }
}

void ParameterWatcher::update()
{
    const auto read = readNormalisedValue();
    const auto value = std::isfinite (read) ? read : parameter->getDefaultValue();

    if (! force && value == norm)
    {
        changed = false;
        return;
    }

    if (kind == Kind::boolValue && ! force && isSwitchOn (value) == isOn)
    {
        // A switch moved within its half (0.6 to 0.7, say) is not switched: nothing to take
        // up. A link sync that wrote the move has nothing to skip either: its flag goes,
        // so that it cannot swallow the next real switching.
        norm = value;
        changed = false;
        suppressCallback.store (false);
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
        isOn = isSwitchOn (value);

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
