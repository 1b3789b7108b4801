#include "ParameterWatcher.h"

namespace
{
    /** A switch is on from half way up, as the framework reads a boolean parameter and
        as its text says: hosts interpolate automation and leave values in between. */
    bool isSwitchOn (float normalisedValue) noexcept
    {
        return normalisedValue >= 0.5f;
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
    norm = parameter->getValue();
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
    const auto value = parameter->getValue();

    if (! force && value == norm)
    {
        changed = false;
        return;
    }

    if (kind == Kind::boolValue && ! force && isSwitchOn (value) == isOn)
    {
        // A switch moved within its half (0.6 to 0.7, say) is not switched: nothing to take up.
        norm = value;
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
