#include "LinkGroup.h"

#include <algorithm>
#include <cmath>

void LinkGroup::add (ParameterWatcher* watcher, std::uint8_t mirrorFlags)
{
    members.push_back (watcher);
    flags = mirrorFlags;
}

bool LinkGroup::contains (const ParameterWatcher* watcher) const
{
    return std::find (members.begin(), members.end(), watcher) != members.end();
}

void LinkGroup::sync (ParameterWatcher& source, std::uint8_t mask)
{
    // A value that is not a number is not passed on: the other module takes the default,
    // which is what the source's own watcher reads it as.
    const auto raw = source.parameter->getValue();
    const auto value = std::isfinite (raw) ? raw : source.parameter->getDefaultValue();

    for (auto* other : members)
    {
        if (other == &source)
            continue;

        float target;

        if ((flags & mask) != 0)
            target = 0.5f - (value - 0.5f);
        else if ((mask & (linkBit | revLinkBit)) != 0)
            target = value;
        else
            continue;

        // The flag goes up before the value is written: a poll on another thread that
        // sees the new value then also sees the flag and does not sync it back. A write
        // that changes nothing takes its own flag down again: no poll will see a change
        // to skip, and a flag left up would swallow the member's next real change. A flag
        // that an earlier write raised stays up for the change that one made.
        const auto before = other->parameter->getValue();
        const auto raisedBefore = other->isCallbackSuppressed();
        other->suppressNextCallback();
        other->parameter->setValue (target);

        if (other->parameter->getValue() == before && ! raisedBefore)
            other->clearSuppressedCallback();

        other->parameter->sendValueChangedMessageToListeners (target);
    }
}
