/*
 * Groups watchers by slot and passes one's change to the others while linkMask is non-zero.
 */
#include "LinkRegistry.h"

void LinkRegistry::addWatcher (int slot, ParameterWatcher& watcher, std::uint8_t mirrorFlags)
{
    auto& group = groups[slot];
    group.add (&watcher, mirrorFlags);

    // Captured by reference: the registry, group and watcher must stay in place while this can
    // run.
    watcher.onChange = [this, &group, &watcher]
    {
        if (linkMask != 0)
            group.sync (watcher, linkMask);
    };
}

void LinkRegistry::sync (ParameterWatcher& watcher, std::uint8_t mask)
{
    // A watcher in no group syncs nothing.
    if (auto* group = findGroup (watcher))
        group->sync (watcher, mask);
}

LinkGroup* LinkRegistry::findGroup (const ParameterWatcher& watcher)
{
    for (auto& [slot, group] : groups)
        if (group.contains (&watcher))
            return &group;

    return nullptr;
}
