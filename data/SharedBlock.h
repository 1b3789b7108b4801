#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

/** One running instance's record in the shared block: 16 bytes, little-endian. */
struct InstanceSlot
{
    juce::uint64 lastSeenMs;  ///< time of registration, ms since 1 January 1970 UTC
    juce::uint32 processId;   ///< the registered instance's process id; 0 marks a free slot
    juce::uint32 padding;     ///< never read; 0 in a new file
};

/** The whole shared file, "KestruneShared.dat": 528 bytes, little-endian, no header.
    Slot k (1 to 32) starts at byte 16 x k. Every access happens under the shared lock. */
struct SharedBlock
{
    static constexpr int numSlots = 32;

    juce::uint32 liveInstanceCount;     ///< number of occupied slots
    juce::uint32 masterSlot;            ///< 0 or a 1-based slot number
    juce::uint64 lastAutoUpdateCheckMs; ///< time of the last automatic version check (ms since 1970), or 0
    InstanceSlot slots[numSlots];
};

static_assert (sizeof (InstanceSlot) == 16, "the slot layout is a file format");
static_assert (sizeof (SharedBlock) == 528, "the block layout is a file format");
static_assert (offsetof (SharedBlock, slots) == 16, "slot k must start at byte 16 x k");
