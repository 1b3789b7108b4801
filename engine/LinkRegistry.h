#pragma once

#include "LinkGroup.h"

#include <cstdint>
#include <unordered_map>

/** The link groups of the two shifter modules' parameters, one per slot (the
    position of a watcher in its module's registration list), and the link mask that
    the module watchers' change callbacks follow.

    The groups are created while the modules attach their watchers and never
    removed, so their addresses stay fixed for the callbacks that refer to them.
*/
class LinkRegistry
{
public:
    /** Adds a watcher to the group of its slot (creating the group) and makes the
        watcher's change callback sync that group under the current link mask. */
    void addWatcher (int slot, ParameterWatcher& watcher, std::uint8_t mirrorFlags);

    /** 1 while "link" is on, plus 4 for "revLink", plus 8 for "panLink"; 0 unlinks. */
    void setLinkMask (std::uint8_t mask) noexcept { linkMask = mask; }
    std::uint8_t getLinkMask() const noexcept     { return linkMask; }

    /** Syncs the group that holds the watcher from it with the given mask. */
    void sync (ParameterWatcher& watcher, std::uint8_t mask);

    /** The group that holds the watcher, or null. */
    LinkGroup* findGroup (const ParameterWatcher& watcher);

    const std::unordered_map<int, LinkGroup>& getGroups() const noexcept { return groups; }

private:
    std::unordered_map<int, LinkGroup> groups;
    std::uint8_t linkMask = 0;
};
