#pragma once

#include "ParameterWatcher.h"

#include <cstdint>
#include <list>

/** The two modules' watchers of the same parameter (module 1's first).

    While a link mask is set, a change seen by one member is written onto the other
    members' parameters: mirrored (1 - v on the normalised scale, which negates a
    symmetric range) when the mask shares a bit with the group's flags, else copied
    when "link" or "revLink" is in the mask, else left alone.
*/
class LinkGroup
{
public:
    /** Mask bits of the link switches. */
    static constexpr std::uint8_t linkBit = 1;
    static constexpr std::uint8_t revLinkBit = 4;
    static constexpr std::uint8_t panLinkBit = 8;

    /** Appends a watcher (not owned) and sets the bits under which the group mirrors. */
    void add (ParameterWatcher* watcher, std::uint8_t mirrorFlags);

    bool contains (const ParameterWatcher* watcher) const;

    /** Writes the source's present normalised value, copied or mirrored as the mask
        says, onto every other member's parameter, notifying the host, and has each
        member whose value the write changed skip its next change callback (so nothing
        is synced back). */
    void sync (ParameterWatcher& source, std::uint8_t mask);

    std::uint8_t getFlags() const noexcept { return flags; }
    const std::list<ParameterWatcher*>& getMembers() const noexcept { return members; }

private:
    std::list<ParameterWatcher*> members;
    std::uint8_t flags = 0;
};
