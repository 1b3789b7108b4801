#pragma once

#include "SharedBlock.h"

#include <functional>

/** The block that every running instance of the current user maps from the file
    "KestruneShared.dat" in the user's own temporary folder: a registry of the running
    instances and the time of the last automatic version check.

    It also owns the named inter-process lock that guards the block; the settings file
    and the preset files take the same lock, so none of their file operations overlaps
    another instance's. Used on the message thread only.

    Without a usable block (no private temporary folder, a failed mapping, a file shorter
    than 528 bytes) the instance simply runs unregistered; the lock still works. */
class SharedData
{
public:
    /** Milliseconds since 1 January 1970 UTC. */
    using Clock = std::function<juce::uint64()>;

    /** Maps the file (creating it with 528 zero bytes when missing), frees the slots of
        ended or day-old instances and registers this one. */
    SharedData();

    /** The same, with a clock of the caller's in place of the system clock. */
    explicit SharedData (Clock clockToUse);

    /** Unregisters this instance and deletes the file when it was the last one. */
    ~SharedData();

    /** Whether an automatic version check is due: true when none has been recorded in
        the last six hours (a recorded time in the future counts as long ago), and then
        records now. Always true without a block or when the lock cannot be had. */
    bool shouldRunAutomaticCheck();

    /** The inter-process lock of the block, for the settings file and the preset files. */
    juce::InterProcessLock& getLock() noexcept          { return lock; }

    /** 1-based number of this instance's slot, or 0 when it is not registered. */
    juce::uint32 getSlotNumber() const noexcept         { return mySlot; }

    bool hasBlock() const noexcept                      { return block != nullptr; }

    /** "KestruneShared.dat". */
    static juce::String getSharedFileName();

    /** The shared file in the user's temporary folder; empty when there is no such folder. */
    static juce::File getSharedFile();

    /** The lock's name: "KestruneSharedDataLock", followed by the user id except on
        Windows, because the framework keeps lock files in a folder every user shares. */
    static juce::String getLockName();

    static bool isProcessAlive (juce::uint32 processId);

    /** The system clock: whole seconds x 1000 plus the milliseconds. */
    static juce::uint64 currentTimeMs();

    static constexpr juce::int64 defaultStaleAfterMs = 86400000;        ///< 24 hours
    static constexpr juce::int64 defaultAutoCheckIntervalMs = 21600000; ///< 6 hours

private:
    void sweepStaleSlots();
    void registerInstance();
    void unregisterInstance();
    bool holdsOwnRegistration() const noexcept;

    std::unique_ptr<juce::MemoryMappedFile> mappedFile;
    juce::InterProcessLock lock;
    SharedBlock* block = nullptr;
    juce::int64 staleAfterMs = defaultStaleAfterMs;
    juce::int64 autoCheckIntervalMs = defaultAutoCheckIntervalMs;
    juce::uint32 mySlot = 0;

    juce::uint64 myRegistrationMs = 0;  ///< the time written into this instance's slot
    juce::File sharedFile;              ///< where the block was mapped from (and is deleted)
    Clock clock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedData)
};
