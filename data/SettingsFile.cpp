#include "SettingsFile.h"

#include "FileReplacement.h"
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

        exists = file.getFullPathName().isNotEmpty() && file.exists();
        readOk = exists && file.loadFileAsData (content);
    }

    if (! exists)
    {
        loadedOk = true;
        return loadedOk;
    }

    // The JSON reader fails only when the file could not be read.
    const auto text = readOk ? juce::MemoryInputStream (content, false).readEntireStreamAsString() : juce::String();
    loadedOk = readOk && (loadAsBinary (content) || loadAsXml (text) || loadAsJson (text));
    return loadedOk;
}

bool SettingsFile::loadAsBinary (const juce::MemoryBlock& content)
{
    juce::MemoryInputStream fileStream (content, false);

    const auto readPairs = [this] (juce::InputStream& in)
    {
        const juce::ScopedLock sl (getLock());
        const auto count = in.readInt();

        for (int i = 0; i < count && ! in.isExhausted(); ++i)
        {
            const auto key = in.readString();
            const auto value = in.readString();

            // Stored directly: reading is no change that needs writing.
            if (key.isNotEmpty())
                getAllProperties().set (key, value);
        }
    };

    const auto magic = fileStream.readInt();

    if (magic == binaryMagic)
    {
        readPairs (fileStream);
        return true;
    }

    if (magic == compressedBinaryMagic)
    {
        juce::GZIPDecompressorInputStream unzipped (&fileStream, false);
        readPairs (unzipped);
        return true;
    }

    return false;
}

bool SettingsFile::loadAsXml (const juce::String& text)
{
    const auto document = juce::parseXMLIfTagMatches (text, "PROPERTIES");

    if (document == nullptr)
        return false;

    const juce::ScopedLock sl (getLock());

    for (auto* element : document->getChildWithTagNameIterator ("VALUE"))
    {
        const auto name = element->getStringAttribute ("name");

        if (name.isEmpty())
            continue;

        const auto* nested = element->getFirstChildElement();
        getAllProperties().set (name, nested != nullptr
                                          ? nested->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                          : element->getStringAttribute ("val"));
    }

    return true;
}

bool SettingsFile::loadAsJson (const juce::String& text)
{
    const auto parsed = juce::JSON::parse (text);

    // Through setValue, so that what JSON stores counts as a change and is written back
    // in this writer's layout. Text that is no JSON object stores nothing.
    if (auto* object = parsed.getDynamicObject())
        for (const auto& member : object->getProperties())
            if (! member.name.isNull() && member.name.toString().isNotEmpty())
                setValue (member.name.toString(), member.value);

    return true;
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
        if (auto nested = juce::parseXML (values[i]))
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
