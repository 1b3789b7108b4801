#include "ParameterWatcher.h"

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
        isOn = (norm == 1.0f);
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
