#pragma once

#include <juce_events/juce_events.h>
#include <juce_data_structures/juce_data_structures.h>

#include "platform/FileLock.h"

#include <utility>
#include <vector>

namespace Utils
{
    /** A small persistent store of named text values, kept in one file.

        It reads the file when it is made, writes it as one JSON object (every value a
        JSON string) a while after the last change, and again when it is destroyed if a
        change is still unwritten. It also reads the framework's binary, compressed
        binary and XML properties layouts, and writes them when its storage format says
        so (the plug-in's own settings stay JSON). A write never
        truncates the file in place: a failed one leaves the previous file whole.

        Only a regular file of at most a few MB is read, and its text only within the
        limits of `InputLimits` (nesting, number of keys, expanded size); the XML layout
        is read by `SafeXmlParser`. A file that is refused or damaged gives no values,
        as a missing one does, and stays as it is until a setting changes.

        When given a process lock it holds it while reading or writing the file, and only
        then (the text is parsed and made outside it), so that the instances of every
        process take turns. A lock that cannot be had within its bounded wait makes that
        reading or writing fail: the values stay in memory for a later write. */
    class SettingsFile : public juce::PropertySet,
                         public juce::ChangeBroadcaster,
                         private juce::Timer
    {
    public:
        enum StorageFormat
        {
            storeAsBinary = 0,
            storeAsCompressedBinary = 1,
            storeAsXML = 2,
            storeAsJSON = 3
        };

        struct Options
        {
            juce::String applicationName;      ///< file name stem
            juce::String filenameSuffix;       ///< file name suffix (".cfg")
            juce::String folderName;           ///< folder of the file; a full path stands for itself
            juce::String osxLibrarySubFolder;  ///< not read on these platforms
            bool commonToAllUsers = false;     ///< base folder: every user's application data
            bool ignoreCaseOfKeyNames = false;
            bool doNotSave = false;            ///< when set every save fails
            juce::int32 millisecondsBeforeSaving = 3000; ///< > 0: delay after the last change; 0: at once; < 0: only on request or destruction
            juce::int32 storageFormat = storeAsJSON;     ///< the layout that save writes
            FileLock* processLock = nullptr;   ///< held while the file is read or written

            /** The application-data folder (or `folderName` when it is a full path), then
                `applicationName` with `filenameSuffix`. Empty without a base folder. */
            juce::File getDefaultFile() const;
        };

        explicit SettingsFile (const Options& options);

        /** Writes a change that is still unwritten. */
        ~SettingsFile() override;

        /** Reads the file again; false when the lock could not be had (values and the
            last result stay) or no layout could be read. */
        bool reload();

        /** Writes every value now; false when the file could not be written. */
        bool save();

        /** Writes only when a change is unwritten; true when nothing needed writing. */
        bool saveIfNeeded();

        /** Whether the last reading succeeded (a missing file counts as read). */
        bool isValidFile() const noexcept           { return loadedOk; }

        /** Whether a change has not yet been written. */
        bool needsToBeSaved() const;

        const juce::File& getFile() const noexcept  { return file; }

    protected:
        void propertyChanged() override;

    private:
        void timerCallback() override;

        bool loadAsBinary (const juce::MemoryBlock& content);
        bool loadAsXml (const juce::MemoryBlock& content);
        bool loadAsJson (const juce::MemoryBlock& content);

        using KeyValuePairs = std::vector<std::pair<juce::String, juce::String>>;

        /** The key-value pairs of the binary layouts (after the magic), empty keys left out. */
        static KeyValuePairs readBinaryPairs (const void* data, size_t numBytes);

        /** Whether there are few enough keys, short enough, to store them in a fraction of a
            second; a file with more counts as unreadable. */
        static bool areQuickToStore (const KeyValuePairs& pairs);

        /** Stores the pairs without counting them as a change, when they are quick to store. */
        void storeDirectly (const KeyValuePairs& pairs);
        bool saveAsJson();
        bool saveAsBinary();
        bool saveAsXml();

        /** Gives the file these bytes under the process lock; clears needsWriting on success. */
        bool writeFileContents (const juce::MemoryOutputStream& content);

        juce::File file;
        Options options;
        bool loadedOk = false;
        bool needsWriting = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsFile)
    };
}
