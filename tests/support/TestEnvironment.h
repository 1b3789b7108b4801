#pragma once

#include <juce_core/juce_core.h>

/** The scratch folder that stands in for the user's home, XDG folders and temporary
    folder while the tests run, so that no test touches the real user's files. */
class TestEnvironment
{
public:
    /** Makes a fresh scratch folder and points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME,
        XDG_CACHE_HOME, XDG_STATE_HOME, XDG_RUNTIME_DIR and TMPDIR into it. */
    static void setUp();

    /** Deletes the scratch folder again. */
    static void tearDown();

    /** The scratch folder (its "home" holds HOME, "tmp" TMPDIR, "run" XDG_RUNTIME_DIR). */
    static juce::File getScratchFolder();

    /** Deletes a file or folder with everything in it, but only when it lies inside the
        scratch folder: a folder that the code under test reports from elsewhere (a real
        documents folder, say) is refused and left alone. True when it was inside and is gone. */
    static bool deleteInsideScratch (const juce::File& fileOrFolder);

    /** A child entry is a function that the test executable runs instead of the tests
        when started as `<exe> --child <name> [args...]`; tests use it to run code in
        another process. The child inherits the parent's scratch folder. */
    using ChildEntry = int (*) (const juce::StringArray& arguments);

    struct ChildEntryRegistration
    {
        ChildEntryRegistration (const char* name, ChildEntry entry);
    };

    /** Runs a registered child entry; returns -1 when no entry has that name. */
    static int runChildEntry (const juce::String& name, const juce::StringArray& arguments);

    /** The command line that starts this executable as the named child entry. */
    static juce::StringArray childCommandLine (const juce::String& name, const juce::StringArray& arguments = {});
};
