#pragma once

#include "SharedBlock.h"
#include "platform/FileLock.h"
#include "platform/PrivateMappedFile.h"

#include <functional>
#include <optional>

/** The block that every running instance of the current user maps from the file
    "KestruneShared.dat" in the user's own temporary folder: a registry of the running
    instances and the time of the last automatic version check.

    It also owns the lock that guards the block, a lock file beside the block that every
    instance of the user's, in this process or another, takes in turn; the settings file
    and the preset files take the same lock, so none of their file operations overlaps
    another instance's. No wait for the lock lasts more than a second: a step that cannot
    have it is skipped. Once a wait has run out, the process's instances try the lock for
    a few milliseconds only until one of them takes it again, so that a lock that another
    process never lets go costs one wait of a second, not one in every step of every
    instance.

    Without a usable block (no private temporary folder, no lock when the instance starts,
    a failed mapping, a link or someone else's file at the block's path, a file shorter
    than 528 bytes, now or later) the instance simply runs unregistered; the lock still
    works. */
class SharedData
{
public:
    /** Milliseconds since 1 January 1970 UTC. */
    using Clock = std::function<juce::uint64()>;

    /** Under the lock, maps the file (creating it with 528 zero bytes when missing), frees
        the slots of ended or day-old instances and registers this one. */
    SharedData();

    /** The same, with a clock of the caller's in place of the system clock. */
    explicit SharedData (Clock clockToUse);

    /** Unregisters this instance and deletes the file when it was the last one, unless the
        file at the path is no longer the one this instance mapped. */
    ~SharedData();

    /** Whether an automatic version check is due: true when none has been recorded in
        the last six hours (a recorded time in the future counts as long ago), and then
        records now. Always true without a block or when the lock cannot be had. */
    bool shouldRunAutomaticCheck();

    /** Takes back the time that this instance's last shouldRunAutomaticCheck() recorded, for a
        check that ended without a result (its window closed first), so that it does not count
        toward the six hours: the time recorded before it is put back. A time that another
        instance has recorded since stays. Does nothing without a block, without the lock, or
        when this instance has no recorded time to take back. */
    void withdrawAutomaticCheck();

    /** The lock of the block, for the settings file and the preset files. */
    Utils::FileLock& getLock() noexcept                 { return lock; }

    /** 1-based number of this instance's slot, or 0 when it is not registered. */
    juce::uint32 getSlotNumber() const noexcept         { return mySlot; }

    bool hasBlock() const noexcept                      { return block != nullptr; }

    /** "KestruneShared.dat". */
    static juce::String getSharedFileName();

    /** The shared file in the user's temporary folder; empty when there is no such folder. */
    static juce::File getSharedFile();

    /** The lock's name, which is also its file's name: "KestruneSharedDataLock". */
    static juce::String getLockName();

    /** The lock file, beside the shared file in the user's own temporary folder; empty
        when there is no such folder (then the lock can never be taken). */
    static juce::File getLockFile();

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
    SharedBlock* blockIfStillWhole();

    std::unique_ptr<Utils::PrivateMappedFile> mappedFile;
    Utils::FileLock lock;
    SharedBlock* block = nullptr;
    juce::int64 staleAfterMs = defaultStaleAfterMs;
    juce::int64 autoCheckIntervalMs = defaultAutoCheckIntervalMs;
    juce::uint32 mySlot = 0;

    juce::uint64 myRegistrationMs = 0;  ///< the time written into this instance's slot
    /** The time that the last shouldRunAutomaticCheck() recorded, and the one it replaced. */
    struct CheckMark
    {
        juce::uint64 recordedMs, replacedMs;
    };

    std::optional<CheckMark> myCheckMark; ///< none when that call recorded nothing
    juce::File sharedFile;              ///< where the block was mapped from (and is deleted)
    Clock clock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedData)
};
