#include "PresetsLibrary.h"

#include "DataFolder.h"
#include "FileReplacement.h"
#include "FactoryPresetRecord.h"
#include "common/SharedIdentifiers.h"
#include "data/JsonWriter.h"
#include "data/StateCodec.h"
#include "BoundedInput.h"
#include "Utf8Decoding.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#if ! JUCE_WINDOWS
 #include <dirent.h>
#endif

namespace
{
    const juce::Identifier stateType { "STATE" };
    const juce::String presetFileExtension { ".preset" };

    /** Holds the shared inter-process lock for one file operation, waiting for it no
        longer than the lock's bounded wait. */
    class FileLockHold
    {
    public:
        explicit FileLockHold (Utils::FileLock* lockToHold)
            : lock (lockToHold), held (lock != nullptr && lock->enter())
        {
        }

        ~FileLockHold()
        {
            if (held)
                lock->exit();
        }

        /** There is a lock and it could not be had. */
        bool wasRefused() const noexcept { return lock != nullptr && ! held; }

    private:
        Utils::FileLock* lock;
        bool held;

        JUCE_DECLARE_NON_COPYABLE (FileLockHold)
    };

    [[maybe_unused]] bool isPresetFileName (const juce::String& fileName)
    {
        return fileName.endsWithIgnoreCase (presetFileExtension);
    }

    /** Longest legal file name of a new preset, in bytes: with a " (n)" and the suffix it
        stays below the 255 bytes that file systems allow. */
    constexpr size_t maximumFileStemBytes = 200;

    juce::String legalFileStem (const juce::String& presetName)
    {
        const auto legal = juce::File::createLegalFileName (presetName);
        const auto* start = legal.toRawUTF8();
        const auto* end = start + std::strlen (start);
        const auto* cut = start;

        // Cut after the last whole character that fits.
        for (const auto* p = start; p < end;)
        {
            Utils::readUtf8Character (p, end);

            if ((size_t) (p - start) > maximumFileStemBytes)
                break;

            cut = p;
        }

        return juce::String::fromUTF8 (start, (int) (cut - start));
    }

    bool isControlCharacter (std::uint32_t c)
    {
        return c < 0x20 || (c >= 0x7f && c <= 0x9f);
    }

    bool hasPresetSuffix (const std::string& fileName)
    {
        const auto suffix = presetFileExtension.toStdString();

        if (fileName.size() < suffix.size())
            return false;

        return std::equal (suffix.begin(), suffix.end(), fileName.end() - (std::ptrdiff_t) suffix.size(),
                           [] (char a, char b) { return std::tolower ((unsigned char) a) == std::tolower ((unsigned char) b); });
    }

    bool isValidUtf8 (const std::string& text)
    {
        return Utils::makeValidUtf8 (text.data(), text.size()) == text;
    }

    /** One file of the presets folder whose name ends in ".preset". */
    struct ListedPresetFile
    {
        juce::File file;          ///< empty when the name is no valid UTF-8
        std::string nativePath;   ///< set only then
        std::string fileName;     ///< the system's own bytes
    };

    std::vector<ListedPresetFile> listPresetFiles (const juce::File& folder)
    {
        std::vector<ListedPresetFile> listed;

       #if JUCE_WINDOWS
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
            if (isPresetFileName (file.getFileName()))
                listed.push_back ({ file, {}, file.getFileName().toStdString() });
       #else
        // Listed through the system itself: the framework's listing reads past the end of
        // its buffer on a name that is no UTF-8, and its texts cannot hold such a name.
        const auto folderPath = folder.getFullPathName().toStdString();

        if (auto* directory = ::opendir (folderPath.c_str()))
        {
            while (const auto* item = ::readdir (directory))
            {
                const std::string fileName (item->d_name);

                if (! hasPresetSuffix (fileName))
                    continue;

                const auto path = folderPath + "/" + fileName;

                if (isValidUtf8 (fileName))
                    listed.push_back ({ juce::File (juce::String::fromUTF8 (path.data(), (int) path.size())), {}, fileName });
                else
                    listed.push_back ({ {}, path, fileName });
            }

            ::closedir (directory);
        }
       #endif

        // Listed by name, as the folder listing on Windows gives them, rather than in
        // whatever order this system's listing happens to give.
        const auto sortKey = [] (const ListedPresetFile& f)
        {
            const auto valid = Utils::makeValidUtf8 (f.fileName.data(), f.fileName.size());
            return juce::String::fromUTF8 (valid.data(), (int) valid.size());
        };

        std::sort (listed.begin(), listed.end(), [&sortKey] (const ListedPresetFile& a, const ListedPresetFile& b)
        {
            return sortKey (a).compareIgnoreCase (sortKey (b)) < 0;
        });

        return listed;
    }

    bool readPresetFile (const ListedPresetFile& listed, juce::MemoryBlock& bytes)
    {
       #if ! JUCE_WINDOWS
        if (! listed.nativePath.empty())
            return Utils::readRegularFile (listed.nativePath, bytes);
       #endif

        return Utils::readRegularFile (listed.file, bytes);
    }

    /** Anything at all at the path: a file, a folder, a FIFO, even a dangling link. */
    bool isTaken (const juce::File& file)
    {
        return file.exists() || file.isSymbolicLink();
    }
}

//==============================================================================
juce::File getPresetsFolder()
{
    const auto dataFolder = getDataFolder();

    if (dataFolder.getFullPathName().isEmpty())
        return {};

    const auto folder = dataFolder.getChildFile ("Presets");

    if (! folder.isDirectory())
        folder.createDirectory();

    return folder;
}

//==============================================================================
PresetsLibrary::PresetsLibrary() = default;

// The listener is left registered: the processor deletes its parameter state first.
PresetsLibrary::~PresetsLibrary() = default;

void PresetsLibrary::init (juce::AudioProcessorValueTreeState& state, Utils::FileLock* lock)
{
    parameterState = &state;
    fileLock = lock;

    defaultPreset.state = state.copyState();
    factoryPresets.push_back (defaultPreset);

    loadFactoryPresets();
    scanUserPresets();

    state.state.addListener (this);
}

void PresetsLibrary::setOnChange (std::function<void()> callback)
{
    onChange = std::move (callback);
}

void PresetsLibrary::callOnChange()
{
    if (onChange)
        onChange();
}

//==============================================================================
std::vector<PresetEntry>::const_iterator PresetsLibrary::findPreset (const std::vector<PresetEntry>& list, juce::uint32 index)
{
    return std::find_if (list.begin(), list.end(), [index] (const PresetEntry& entry) { return entry.index == index; });
}

const PresetEntry& PresetsLibrary::getPreset (juce::uint32 index) const
{
    if (auto found = findPreset (factoryPresets, index); found != factoryPresets.end())
        return *found;

    if (auto found = findPreset (userPresets, index); found != userPresets.end())
        return *found;

    return defaultPreset;
}

const PresetEntry& PresetsLibrary::getCurrentPreset() const
{
    return getPreset (currentIndex);
}

juce::uint32 PresetsLibrary::findIndexByName (const juce::String& name, bool user) const
{
    const auto& list = user ? userPresets : factoryPresets;
    const auto found = std::find_if (list.begin(), list.end(), [&name] (const PresetEntry& entry) { return entry.name == name; });

    return found != list.end() ? found->index : 0;
}

void PresetsLibrary::setModified (bool isNowModified)
{
    if (modified == isNowModified)
        return;

    modified = isNowModified;
    callOnChange();
}

//==============================================================================
void PresetsLibrary::selectPreset (juce::uint32 index, bool apply)
{
    const auto& entry = getPreset (index);
    currentIndex = entry.index;

    if (apply && parameterState != nullptr)
    {
        applyState (entry.state);

        // Cleared after the replacement, whose own property changes set the flag.
        modified = false;
    }

    callOnChange();
}

// A parameter that the tree does not store takes its default value: the parameter state
// appends a child for it, and a child without a value gives the default. Values from a
// preset file or the factory table are checked on the way (non-finite ones dropped,
// others limited to the range).
void PresetsLibrary::applyState (const juce::ValueTree& state)
{
    restoreParameterState (*parameterState, state.isValid() ? state.createCopy() : juce::ValueTree (stateType));
}

void PresetsLibrary::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    if (modified)
        return;

    modified = true;
    callOnChange();
}

//==============================================================================
bool PresetsLibrary::saveCurrentPreset (juce::ValueTree state)
{
    const auto found = std::find_if (userPresets.begin(), userPresets.end(),
                                     [this] (const PresetEntry& entry) { return entry.index == currentIndex; });

    if (found == userPresets.end())
        return false;

    PresetEntry saved { found->index, found->name, state.createCopy(), found->file, found->nativePath };
    fillMissingValues (saved);

    // A preset whose file could not be written keeps what its file holds, and stays modified.
    if (! writePresetFile (saved))
        return false;

    found->state = saved.state;
    found->file = saved.file;
    found->nativePath = saved.nativePath;

    if (modified)
    {
        modified = false;
        callOnChange();
    }

    return true;
}

int PresetsLibrary::savePresetAs (const juce::String& name, juce::ValueTree state)
{
    PresetEntry entry { nextFreeUserIndex(), name, state.createCopy() };
    fillMissingValues (entry);

    if (! writePresetFile (entry))
        return -1;

    userPresets.push_back (entry);   // with the file it was written to
    return (int) entry.index;
}

bool PresetsLibrary::deleteCurrentPreset()
{
    if (currentIndex < firstUserIndex)
        return false;

    const auto found = findPreset (userPresets, currentIndex);

    if (found == userPresets.end() || ! deletePresetFile (*found))
        return false;

    currentIndex = found == userPresets.begin() ? 0 : std::prev (found)->index;
    userPresets.erase (found);
    return true;
}

juce::uint32 PresetsLibrary::nextFreeUserIndex() const
{
    auto largest = firstUserIndex;

    for (const auto& entry : userPresets)
        largest = std::max (largest, entry.index);

    for (auto candidate = firstUserIndex + 1; candidate <= largest; ++candidate)
        if (findPreset (userPresets, candidate) == userPresets.end())
            return candidate;

    return largest + 1;
}

//==============================================================================
void PresetsLibrary::switchToState (juce::uint8 slot)
{
    jassert (slot <= 1);

    if (slot > 1 || slot == currentStateSlot || parameterState == nullptr)
        return;

    stateSlots[currentStateSlot] = { true, parameterState->copyState() };

    // The first switch to an empty slot carries the current sound over to it.
    if (stateSlots[slot].valid)
        restoreParameterState (*parameterState, stateSlots[slot].state.createCopy());

    currentStateSlot = slot;
}

void PresetsLibrary::copyCurrentToOther()
{
    if (parameterState == nullptr)
        return;

    const auto otherSlot = (juce::uint8) ((currentStateSlot - 1) & 1);
    stateSlots[otherSlot] = { true, parameterState->copyState() };
}

//==============================================================================
void PresetsLibrary::loadFactoryPresets()
{
    for (int i = 0; i < numFactoryPresets; ++i)
    {
        const auto& record = factoryPresetRecords[i];
        juce::MemoryInputStream stream (record.data, (size_t) record.size, false);

        factoryPresets.push_back ({ (juce::uint32) i + 1, record.name, juce::ValueTree::readFromStream (stream) });
    }
}

void PresetsLibrary::scanUserPresets()
{
    const auto folder = getPresetsFolder();

    if (folder.getFullPathName().isEmpty())
        return;

    struct PresetFileContent
    {
        ListedPresetFile listed;
        juce::MemoryBlock bytes;
    };

    std::vector<PresetFileContent> contents;

    {
        // Only the listing and the reading are done under the lock, the parsing after it.
        // Without the lock the scan goes ahead: a file is always replaced whole.
        const FileLockHold hold (fileLock);

        for (auto& listed : listPresetFiles (folder))
        {
            // Only regular files of at most a few MB: a FIFO would block the scan, a link
            // to a device would be read for ever. What is refused is skipped and left.
            juce::MemoryBlock bytes;

            if (readPresetFile (listed, bytes))
                contents.push_back ({ std::move (listed), std::move (bytes) });
        }
    }

    auto nextIndex = firstUserIndex + 1 + (juce::uint32) userPresets.size();

    for (const auto& [listed, bytes] : contents)
    {
        PresetEntry entry { nextIndex, getPresetNameOfFile (listed.fileName), {}, listed.file, listed.nativePath };

        // Text nested too deep for the framework's parser, or with too many members,
        // counts as no JSON.
        if (parsePresetJson (Utils::parseJsonWithinLimits (bytes.getData(), bytes.getSize()), entry))
        {
            fillMissingValues (entry);
            userPresets.push_back (std::move (entry));
            ++nextIndex;
        }
    }
}

juce::String PresetsLibrary::getPresetNameOfFile (const std::string& fileName)
{
    const auto* start = fileName.data();
    auto* end = start + fileName.size();

    if (hasPresetSuffix (fileName))
        end -= presetFileExtension.length();

    std::string name;

    for (const auto* p = start; p < end;)
    {
        const auto c = Utils::readUtf8Character (p, end);

        if (! isControlCharacter (c))
            Utils::appendUtf8Character (name, c);
    }

    return juce::String::fromUTF8 (name.data(), (int) name.size());
}

bool PresetsLibrary::parsePresetJson (juce::var json, PresetEntry& entry)
{
    entry.state = juce::ValueTree (stateType);

    auto* object = json.getDynamicObject();

    if (object == nullptr)
        return entry.state.isValid();

    if (object->hasProperty (SharedIdentifiers::presetName))
    {
        entry.name = object->getProperty (SharedIdentifiers::presetName).toString();
        object->removeProperty (SharedIdentifiers::presetName);
    }

    jsonToState (entry.state, object);
    return entry.state.isValid();
}

juce::var PresetsLibrary::presetToJson (const PresetEntry& entry)
{
    juce::DynamicObject::Ptr object = new juce::DynamicObject();
    object->setProperty (SharedIdentifiers::presetName, entry.name);
    stateToJson (*object, entry.state);
    return juce::var (object.get());
}

juce::File PresetsLibrary::getPresetFile (const juce::String& presetName)
{
    const auto folder = getPresetsFolder();

    if (folder.getFullPathName().isEmpty())
        return {};

    // The legal file name has no path separators left, so the file stays in the folder.
    // It is joined to the folder's path rather than passed to getChildFile, which would
    // take a name beginning with "~" for a home folder and leave the presets folder.
    return juce::File (folder.getFullPathName() + juce::File::getSeparatorString()
                       + legalFileStem (presetName) + presetFileExtension);
}

juce::File PresetsLibrary::findFreePresetFile (const juce::String& presetName) const
{
    const auto first = getPresetFile (presetName);

    if (first.getFullPathName().isEmpty())
        return {};

    const auto belongsToAPreset = [this] (const juce::File& file)
    {
        return std::any_of (userPresets.begin(), userPresets.end(), [&file] (const PresetEntry& entry) { return entry.file == file; });
    };

    const auto stem = first.getFullPathName().dropLastCharacters (presetFileExtension.length());

    for (int number = 1; number < 10000; ++number)
    {
        const auto candidate = number == 1 ? first
                                           : juce::File (stem + " (" + juce::String (number) + ")" + presetFileExtension);

        if (! isTaken (candidate) && ! belongsToAPreset (candidate))
            return candidate;
    }

    return {};
}

bool PresetsLibrary::writePresetFile (PresetEntry& entry)
{
    juce::MemoryOutputStream text;
    Utils::JsonWriter::write (text, presetToJson (entry));

    // Made before the lock is taken, so that the lock covers the file access alone. A
    // write that could not have the lock fails, and the caller keeps its values for a
    // later try, rather than write while another instance may be at the same file.
    const FileLockHold hold (fileLock);

    if (hold.wasRefused())
        return false;

   #if ! JUCE_WINDOWS
    // A file whose name is no valid text cannot be replaced through the framework: the
    // preset moves to a new file with a valid name, and the old file goes, unless it is
    // one that may not be written.
    if (! entry.nativePath.empty() && ! Utils::isWritableRegularFile (entry.nativePath))
        return false;
   #endif

    // A new preset's file name is chosen under the lock, so that no other instance
    // takes the same one in between.
    const auto file = entry.file.getFullPathName().isNotEmpty() ? entry.file : findFreePresetFile (entry.name);

    if (file.getFullPathName().isEmpty()
         || ! Utils::replaceFileContents (file, text.getData(), text.getDataSize()))
        return false;

    entry.file = file;

   #if ! JUCE_WINDOWS
    if (! entry.nativePath.empty())
    {
        Utils::deleteRegularFile (entry.nativePath);
        entry.nativePath.clear();
    }
   #endif

    return true;
}

bool PresetsLibrary::deletePresetFile (const PresetEntry& entry)
{
    const FileLockHold hold (fileLock);
    const auto& file = entry.file;

   #if ! JUCE_WINDOWS
    if (! entry.nativePath.empty())
        return Utils::deleteRegularFile (entry.nativePath);
   #endif

    if (file.getFullPathName().isEmpty() || ! isTaken (file))
        return true;

    // A folder, a FIFO or a device is no preset file, and a read-only file was
    // protected by its owner: none of them is deleted.
    if (file.isDirectory() || Utils::isSpecialFile (file) || Utils::isReadOnlyFile (file))
        return false;

    // The framework reports success for a path it cannot find, so the result is what
    // is left at the path afterwards.
    file.deleteFile();
    return ! isTaken (file);
}

void PresetsLibrary::fillMissingValues (PresetEntry& entry)
{
    if (parameterState == nullptr)
        return;

    for (auto child : entry.state)
    {
        if (! child.hasType (SharedIdentifiers::PARAM)
            || ! child.hasProperty (SharedIdentifiers::id)
            || ! child.hasProperty (SharedIdentifiers::value))
            continue;

        if (! child.getProperty (SharedIdentifiers::value).isVoid())
            continue;

        if (auto* parameter = parameterState->getParameter (child.getProperty (SharedIdentifiers::id).toString()))
            child.setProperty (SharedIdentifiers::value,
                               (double) parameter->convertFrom0to1 (parameter->getDefaultValue()),
                               nullptr);
    }
}
