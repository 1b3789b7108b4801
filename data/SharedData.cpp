#include "SharedData.h"

#include "common/ProductIdentity.h"
#include "platform/ProcessQueries.h"
#include "platform/UserFolders.h"

SharedData::SharedData()
    : SharedData (&SharedData::currentTimeMs)
{
}

SharedData::SharedData (Clock clockToUse)
    : lock (getLockFile()),
      sharedFile (getSharedFile()),
      clock (std::move (clockToUse))
{
    if (sharedFile == juce::File())
        return;

    // Held from the file's creation to this instance's registration: otherwise the last
    // instance of another process could delete the file in between. Without the lock the
    // file is not even mapped: its size could not be trusted, and a mapping past the end
    // of a file faults on first touch.
    const Utils::FileLock::ScopedHold hold (lock);

    if (! hold.isHeld())
        return;

    mappedFile = std::make_unique<Utils::PrivateMappedFile> (sharedFile, sizeof (SharedBlock));

    if (mappedFile->getData() == nullptr)
        return;

    block = static_cast<SharedBlock*> (mappedFile->getData());
    sweepStaleSlots();
    registerInstance();
}

SharedData::~SharedData()
{
    if (block == nullptr)
        return;

    const Utils::FileLock::ScopedHold hold (lock);

    if (! hold.isHeld())
        return;

    unregisterInstance();

    // A file that others deleted and made anew since this instance mapped it is theirs:
    // this instance's count says nothing about it.
    if (auto* whole = blockIfStillWhole(); whole != nullptr && whole->liveInstanceCount == 0)
        mappedFile->deleteIfStillMapped();
}

SharedBlock* SharedData::blockIfStillWhole()
{
    // Once cut short the file stays unusable for this instance, as a short file at start does.
    if (block != nullptr && ! mappedFile->stillCoversMapping())
        block = nullptr;

    return block;
}

//==============================================================================
bool SharedData::shouldRunAutomaticCheck()
{
    // Only the time that this call records can be taken back, never an earlier check's.
    myCheckMark.reset();

    if (block == nullptr)
        return true;

    const Utils::FileLock::ScopedHold hold (lock);

    if (! hold.isHeld() || blockIfStillWhole() == nullptr)
        return true;

    const auto now = clock();

    // Unsigned on purpose: a recorded time in the future gives a huge difference.
    if (now - block->lastAutoUpdateCheckMs > (juce::uint64) autoCheckIntervalMs)
    {
        myCheckMark = CheckMark { now, block->lastAutoUpdateCheckMs };
        block->lastAutoUpdateCheckMs = now;
        return true;
    }

    return false;
}

void SharedData::withdrawAutomaticCheck()
{
    if (! myCheckMark.has_value() || block == nullptr)
        return;

    const Utils::FileLock::ScopedHold hold (lock);

    if (! hold.isHeld() || blockIfStillWhole() == nullptr)
        return;

    // Only while the block still holds this instance's time: a later one is another instance's
    // check, which must go on counting.
    if (block->lastAutoUpdateCheckMs == myCheckMark->recordedMs)
        block->lastAutoUpdateCheckMs = myCheckMark->replacedMs;

    myCheckMark.reset();
}

//==============================================================================
void SharedData::sweepStaleSlots()
{
    const Utils::FileLock::ScopedHold hold (lock);

    if (! hold.isHeld() || blockIfStillWhole() == nullptr)
        return;

    const auto now = clock();
    juce::uint32 count = 0;

    for (juce::uint32 slotNumber = 1; slotNumber <= SharedBlock::numSlots; ++slotNumber)
    {
        auto& slot = block->slots[slotNumber - 1];

        if (slot.processId == 0)
            continue;

        // A slot lapses a day after its registration even while its process runs; the
        // unsigned difference makes a registration "in the future" lapse too.
        if (now - slot.lastSeenMs <= (juce::uint64) staleAfterMs && isProcessAlive (slot.processId))
        {
            ++count;
            continue;
        }

        slot.processId = 0;
        slot.lastSeenMs = 0;

        if (block->masterSlot == slotNumber)
            block->masterSlot = 0;
    }

    block->liveInstanceCount = count;
}

void SharedData::registerInstance()
{
    const Utils::FileLock::ScopedHold hold (lock);

    if (! hold.isHeld() || blockIfStillWhole() == nullptr)
        return;

    for (juce::uint32 slotNumber = 1; slotNumber <= SharedBlock::numSlots; ++slotNumber)
    {
        auto& slot = block->slots[slotNumber - 1];

        if (slot.processId != 0)
            continue;

        myRegistrationMs = clock();
        slot.processId = Utils::getCurrentProcessId();
        slot.lastSeenMs = myRegistrationMs;
        ++block->liveInstanceCount;
        mySlot = slotNumber;
        return;
    }
}

void SharedData::unregisterInstance()
{
    const Utils::FileLock::ScopedHold hold (lock);

    if (! hold.isHeld() || blockIfStillWhole() == nullptr)
        return;

    if (block->masterSlot == mySlot)
        block->masterSlot = 0;

    // A slot that another instance's sweep has freed, and perhaps handed to a newer
    // instance since, is no longer this instance's to free or count down.
    if (mySlot > 0 && holdsOwnRegistration())
    {
        auto& slot = block->slots[mySlot - 1];
        slot.processId = 0;
        slot.lastSeenMs = 0;
        --block->liveInstanceCount;
    }

    mySlot = 0;
}

bool SharedData::holdsOwnRegistration() const noexcept
{
    const auto& slot = block->slots[mySlot - 1];
    return slot.processId == Utils::getCurrentProcessId() && slot.lastSeenMs == myRegistrationMs;
}

//==============================================================================
juce::String SharedData::getSharedFileName()
{
    return juce::String (productName) + "Shared.dat";
}

juce::File SharedData::getSharedFile()
{
    const auto folder = Utils::getUserTemporaryFolder();

    if (folder.getFullPathName().isEmpty())
        return {};

    return folder.getChildFile (getSharedFileName());
}

juce::String SharedData::getLockName()
{
    return juce::String (productName) + "SharedDataLock";
}

juce::File SharedData::getLockFile()
{
    // The user's own folder: in a folder that others may write to, another account could
    // put a file there first that this user cannot open, and so switch the lock off.
    const auto folder = Utils::getUserTemporaryFolder();

    if (folder.getFullPathName().isEmpty())
        return {};

    return folder.getChildFile (getLockName());
}

bool SharedData::isProcessAlive (juce::uint32 processId)
{
    return Utils::isProcessRunning (processId);
}

juce::uint64 SharedData::currentTimeMs()
{
    return (juce::uint64) juce::Time::currentTimeMillis();
}
