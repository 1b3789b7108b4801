#include "UserFolders.h"

#if JUCE_WINDOWS

// The framework asks Windows for exactly these folders: the shell's documents folder
// (not created when missing) and the user's own temporary folder.
juce::File Utils::getUserDocumentsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

juce::File Utils::getUserTemporaryFolder()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory);
}

#else

#include <sys/stat.h>
#include <unistd.h>

namespace
{
    /** True when the path names a real folder (lstat: a link does not count) that
        belongs to the current user and grants no rights to the group or to others. */
    bool isPrivateFolder (const juce::String& path)
    {
        struct stat info {};

        if (::lstat (path.toRawUTF8(), &info) != 0)
            return false;

        return S_ISDIR (info.st_mode)
            && info.st_uid == ::geteuid()
            && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
    }

    juce::File getPrivateRuntimeFolder()
    {
        const auto* runtimeFolder = std::getenv ("XDG_RUNTIME_DIR");

        if (runtimeFolder == nullptr)
            return {};

        const auto path = juce::String (juce::CharPointer_UTF8 (runtimeFolder));

        if (! juce::File::isAbsolutePath (path) || ! isPrivateFolder (path))
            return {};

        return juce::File (path);
    }

    /** "runtime-<uid>" under $TMPDIR or "/tmp", made 0700 when it had to be created.
        An existing entry of that name is used only when it passes the same check, so a
        folder or link planted there by another user is refused. */
    juce::File getOwnFolderInSystemTemp()
    {
        const auto systemTemp = juce::File::getSpecialLocation (juce::File::tempDirectory);

        if (systemTemp.getFullPathName().isEmpty())
            return {};

        const auto folder = systemTemp.getChildFile ("runtime-" + juce::String ((juce::uint32) ::geteuid()));
        const auto* path = folder.getFullPathName().toRawUTF8();

        // The umask may only take rights away; chmod makes a new folder exactly 0700.
        if (::mkdir (path, S_IRWXU) == 0)
            ::chmod (path, S_IRWXU);

        return isPrivateFolder (folder.getFullPathName()) ? folder : juce::File();
    }
}

juce::File Utils::getUserDocumentsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

juce::File Utils::getUserTemporaryFolder()
{
    const auto runtimeFolder = getPrivateRuntimeFolder();

    if (runtimeFolder != juce::File())
        return runtimeFolder;

    return getOwnFolderInSystemTemp();
}

#endif
