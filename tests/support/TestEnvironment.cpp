/*
 * Creates a unique scratch folder, points the home, XDG and temporary-folder variables into it,
 * and keeps the table of functions a child process can run. The parent remembers the folder in a
 * static string; a child run never calls setUp, so it finds the same folder through an inherited
 * variable.
 */
#include "TestEnvironment.h"

#include <cstdlib>
#include <map>
#include <string>
#include <sys/stat.h>

namespace
{
    std::string& scratchPath()
    {
        static std::string path;
        return path;
    }

    // Built on first use, so a registration object at namespace scope in another file can add to
    // it before main, whatever the order of static initialisation.
    std::map<std::string, TestEnvironment::ChildEntry>& childEntries()
    {
        static std::map<std::string, TestEnvironment::ChildEntry> entries;
        return entries;
    }

    // The umask can narrow the mode given to mkdir, so chmod sets exactly 0700 afterwards.
    void makePrivateFolder (const std::string& path)
    {
        ::mkdir (path.c_str(), 0700);
        ::chmod (path.c_str(), 0700);
    }

    void setVariable (const char* name, const std::string& value)
    {
        ::setenv (name, value.c_str(), 1);
    }
}

void TestEnvironment::setUp()
{
    // Read before TMPDIR is overwritten below; unset and empty both fall back to /tmp.
    const char* systemTemp = std::getenv ("TMPDIR");
    std::string pattern = std::string (systemTemp != nullptr && *systemTemp != 0 ? systemTemp : "/tmp")
                            + "/kestrune-tests-XXXXXX";

    // Replaces the X characters in place, so pattern holds the real path afterwards.
    if (::mkdtemp (pattern.data()) == nullptr)
    {
        std::perror ("mkdtemp");
        std::abort();
    }

    scratchPath() = pattern;

    const auto home = pattern + "/home";
    // Parents come before their subfolders, as mkdir makes one level only.
    makePrivateFolder (home);
    makePrivateFolder (home + "/.config");
    makePrivateFolder (home + "/.local");
    makePrivateFolder (home + "/.local/share");
    makePrivateFolder (home + "/.local/state");
    makePrivateFolder (home + "/.cache");
    makePrivateFolder (pattern + "/tmp");
    makePrivateFolder (pattern + "/run");

    setVariable ("HOME", home);
    setVariable ("XDG_CONFIG_HOME", home + "/.config");
    setVariable ("XDG_DATA_HOME", home + "/.local/share");
    setVariable ("XDG_STATE_HOME", home + "/.local/state");
    setVariable ("XDG_CACHE_HOME", home + "/.cache");
    setVariable ("XDG_RUNTIME_DIR", pattern + "/run");
    setVariable ("TMPDIR", pattern + "/tmp");
    setVariable ("KESTRUNE_TEST_SCRATCH", pattern);
}

void TestEnvironment::tearDown()
{
    if (! scratchPath().empty())
        juce::File (scratchPath()).deleteRecursively();
}

juce::File TestEnvironment::getScratchFolder()
{
    if (scratchPath().empty())
        if (const char* inherited = std::getenv ("KESTRUNE_TEST_SCRATCH"))
            return juce::File (inherited);

    return juce::File (scratchPath());
}

bool TestEnvironment::deleteInsideScratch (const juce::File& fileOrFolder)
{
    const auto scratch = getScratchFolder();

    // A folder is not a child of itself, so the scratch folder as a whole is refused too.
    if (scratch.getFullPathName().isEmpty() || ! fileOrFolder.isAChildOf (scratch))
        return false;

    return fileOrFolder.deleteRecursively();
}

TestEnvironment::ChildEntryRegistration::ChildEntryRegistration (const char* name, ChildEntry entry)
{
    childEntries()[name] = entry;
}

int TestEnvironment::runChildEntry (const juce::String& name, const juce::StringArray& arguments)
{
    const auto found = childEntries().find (name.toStdString());
    return found != childEntries().end() ? found->second (arguments) : -1;
}

juce::StringArray TestEnvironment::childCommandLine (const juce::String& name, const juce::StringArray& arguments)
{
    // This order has to match main, which reads the name from argv[2] and the arguments from
    // argv[3] on.
    juce::StringArray command;
    command.add (juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName());
    command.add ("--child");
    command.add (name);
    command.addArray (arguments);
    return command;
}
