#include "SettingsFile.h"

#include "BoundedInput.h"
#include "FileReplacement.h"
#include "SafeXmlParser.h"
#include "data/JsonWriter.h"

#include <optional>

namespace
{
    // The framework's properties-file magic numbers: the bytes "PROP" and "CPRP".
    constexpr int binaryMagic = (int) juce::ByteOrder::makeInt ('P', 'R', 'O', 'P');
    constexpr int compressedBinaryMagic = (int) juce::ByteOrder::makeInt ('C', 'P', 'R', 'P');

    /** Enters the lock when there is one; `isHeld` is true without a lock too. */
    class OptionalProcessLock
    {
    public:
        explicit OptionalProcessLock (Utils::FileLock* lockToUse)
        {
            if (lockToUse != nullptr)
                hold.emplace (*lockToUse);
        }

        bool isHeld() const { return ! hold.has_value() || hold->isHeld(); }

    private:
        std::optional<Utils::FileLock::ScopedHold> hold;
    };
}

namespace Utils
{
//==============================================================================
juce::File SettingsFile::Options::getDefaultFile() const
{
    auto folder = juce::File::getSpecialLocation (commonToAllUsers ? juce::File::commonApplicationDataDirectory
                                                                   : juce::File::userApplicationDataDirectory);

    if (folder.getFullPathName().isEmpty())
        return {};

    folder = folder.getChildFile (folderName.isNotEmpty() ? folderName : applicationName);

    if (filenameSuffix.startsWithChar ('.'))
        return folder.getChildFile (applicationName).withFileExtension (filenameSuffix);

    return folder.getChildFile (applicationName + "." + filenameSuffix);
}

//==============================================================================
SettingsFile::SettingsFile (const Options& optionsToUse)
    : juce::PropertySet (optionsToUse.ignoreCaseOfKeyNames),
      file (optionsToUse.getDefaultFile()),
      options (optionsToUse)
{
    reload();
}

SettingsFile::~SettingsFile()
{
    stopTimer();

    const juce::ScopedLock sl (getLock());

    if (needsWriting)
        save();
}

//==============================================================================
bool SettingsFile::reload()
{
    auto exists = false;
    auto readOk = false;
    juce::MemoryBlock content;

    {
        // Only the reading itself is done under the lock; the parsing is not.
        const OptionalProcessLock hold (options.processLock);

        if (! hold.isHeld())
            return false;

        // A FIFO, a device or a file of more than a few MB is not read (and not
        // replaced until a setting changes); a FIFO would block here for ever.
        exists = file.getFullPathName().isNotEmpty() && file.exists();
        readOk = exists && readRegularFile (file, content);
    }

    if (! exists)
    {
        loadedOk = true;
        return loadedOk;
    }

    // The JSON reader fails only when the file could not be read.
    loadedOk = readOk && (loadAsBinary (content) || loadAsXml (content) || loadAsJson (content));
    return loadedOk;
}

bool SettingsFile::loadAsBinary (const juce::MemoryBlock& content)
{
    juce::MemoryInputStream fileStream (content, false);
    const auto magic = fileStream.readInt();

    if (magic == binaryMagic)
    {
        storeDirectly (readBinaryPairs (content.begin() + sizeof (magic), content.getSize() - sizeof (magic)));
        return true;
    }

    if (magic == compressedBinaryMagic)
    {
        // Expanded into memory up to the size limit: a small file may expand to
        // gigabytes. One that expands beyond the limit stores nothing.
        juce::GZIPDecompressorInputStream unzipped (&fileStream, false);
        juce::MemoryBlock expanded;
        unzipped.readIntoMemoryBlock (expanded, (ssize_t) InputLimits::maximumBytes + 1);

        if (expanded.getSize() <= InputLimits::maximumBytes)
            storeDirectly (readBinaryPairs (expanded.getData(), expanded.getSize()));

        return true;
    }

    return false;
}

SettingsFile::KeyValuePairs SettingsFile::readBinaryPairs (const void* data, size_t numBytes)
{
    juce::MemoryInputStream in (data, numBytes, false);
    const auto count = in.readInt();
    KeyValuePairs pairs;

    for (int i = 0; i < count && ! in.isExhausted(); ++i)
    {
        auto key = in.readString();
        auto value = in.readString();

        if (key.isNotEmpty())
            pairs.emplace_back (std::move (key), std::move (value));

        if ((int) pairs.size() > InputLimits::maximumItems)
            break;
    }

    return pairs;
}

bool SettingsFile::loadAsXml (const juce::MemoryBlock& content)
{
    // Read with a parser that stays bounded on damaged or hostile text.
    const auto document = SafeXmlParser::parse (content.getData(), content.getSize());

    if (document == nullptr || ! document->hasTagName ("PROPERTIES"))
        return false;

    KeyValuePairs pairs;

    for (auto* element : document->getChildWithTagNameIterator ("VALUE"))
    {
        auto name = element->getStringAttribute ("name");

        if (name.isEmpty())
            continue;

        const auto* nested = element->getFirstChildElement();
        pairs.emplace_back (std::move (name), nested != nullptr
                                                  ? nested->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                                  : element->getStringAttribute ("val"));
    }

    storeDirectly (pairs);
    return true;
}

bool SettingsFile::loadAsJson (const juce::MemoryBlock& content)
{
    // Text nested too deep, with too many members or too large parses as nothing.
    const auto parsed = parseJsonWithinLimits (content.getData(), content.getSize());
    auto* object = parsed.getDynamicObject();

    // Text that is no JSON object stores nothing.
    if (object == nullptr)
        return true;

    KeyValuePairs pairs;

    for (const auto& member : object->getProperties())
        if (! member.name.isNull() && member.name.toString().isNotEmpty())
            pairs.emplace_back (member.name.toString(), member.value.toString());

    // Through setValue, so that what JSON stores counts as a change and is written back
    // in this writer's layout.
    if (areQuickToStore (pairs))
        for (const auto& [key, value] : pairs)
            setValue (key, value);

    return true;
}

bool SettingsFile::areQuickToStore (const KeyValuePairs& pairs)
{
    // The property set finds a key by comparing it with every key stored before it, so
    // storing costs the number of keys times their length, per key.
    size_t keyBytes = 0;

    for (const auto& pair : pairs)
        keyBytes += pair.first.getNumBytesAsUTF8();

    return (int) pairs.size() <= InputLimits::maximumItems && keyBytes <= InputLimits::maximumKeyBytes;
}

void SettingsFile::storeDirectly (const KeyValuePairs& pairs)
{
    if (! areQuickToStore (pairs))
        return;

    // Stored directly: reading is no change that needs writing.
    const juce::ScopedLock sl (getLock());

    for (const auto& [key, value] : pairs)
        getAllProperties().set (key, value);
}

//==============================================================================
void SettingsFile::propertyChanged()
{
    sendChangeMessage();
    needsWriting = true;

    if (options.millisecondsBeforeSaving > 0)
        startTimer (options.millisecondsBeforeSaving);
    else if (options.millisecondsBeforeSaving == 0)
        saveIfNeeded();
}

void SettingsFile::timerCallback()
{
    const juce::ScopedLock sl (getLock());

    if (needsWriting)
        save();
}

bool SettingsFile::needsToBeSaved() const
{
    const juce::ScopedLock sl (getLock());
    return needsWriting;
}

bool SettingsFile::saveIfNeeded()
{
    const juce::ScopedLock sl (getLock());
    return ! needsWriting || save();
}

bool SettingsFile::save()
{
    const juce::ScopedLock sl (getLock());
    stopTimer();

    if (options.doNotSave
         || file.getFullPathName().isEmpty()
         || file.isDirectory()
         || ! file.getParentDirectory().createDirectory().wasOk())
        return false;

    // The plug-in itself writes JSON only; the other layouts are those of the framework's
    // properties files, which the reader accepts too.
    switch (options.storageFormat)
    {
        case storeAsJSON:               return saveAsJson();
        case storeAsXML:                return saveAsXml();
        case storeAsBinary:
        case storeAsCompressedBinary:   return saveAsBinary();
        default:                        return false;
    }
}

bool SettingsFile::saveAsJson()
{
    auto* object = new juce::DynamicObject();
    const juce::var json (object);
    const auto& keys = getAllProperties().getAllKeys();
    const auto& values = getAllProperties().getAllValues();

    for (int i = 0; i < keys.size(); ++i)
        object->setProperty (keys[i], values[i]);

    juce::MemoryOutputStream text;
    JsonWriter::write (text, json);
    return writeFileContents (text);
}

bool SettingsFile::saveAsBinary()
{
    const auto& keys = getAllProperties().getAllKeys();
    const auto& values = getAllProperties().getAllValues();
    juce::MemoryOutputStream content;

    const auto writePairs = [&] (juce::OutputStream& out)
    {
        out.writeInt (keys.size());

        for (int i = 0; i < keys.size(); ++i)
        {
            out.writeString (keys[i]);
            out.writeString (values[i]);
        }
    };

    if (options.storageFormat == storeAsCompressedBinary)
    {
        content.writeInt (compressedBinaryMagic);
        juce::GZIPCompressorOutputStream zipped (content, 9);
        writePairs (zipped);
    }
    else
    {
        content.writeInt (binaryMagic);
        writePairs (content);
    }

    return writeFileContents (content);
}

bool SettingsFile::saveAsXml()
{
    juce::XmlElement document ("PROPERTIES");
    const auto& keys = getAllProperties().getAllKeys();
    const auto& values = getAllProperties().getAllValues();

    for (int i = 0; i < keys.size(); ++i)
    {
        auto* element = document.createNewChildElement ("VALUE");
        element->setAttribute ("name", keys[i]);

        // A value that holds XML is kept as an element, the way it is read back.
        if (auto nested = SafeXmlParser::parse (values[i].toRawUTF8(), values[i].getNumBytesAsUTF8()))
            element->addChildElement (nested.release());
        else
            element->setAttribute ("val", values[i]);
    }

    juce::MemoryOutputStream text;
    document.writeTo (text);
    return writeFileContents (text);
}

bool SettingsFile::writeFileContents (const juce::MemoryOutputStream& content)
{
    const OptionalProcessLock hold (options.processLock);

    if (! hold.isHeld())
        return false;

    // A temporary file in the same folder replaces the old file only once it is whole.
    if (! replaceFileContents (file, content.getData(), content.getDataSize()))
        return false;

    needsWriting = false;
    return true;
}
}
