/*
 * Checks which folder `getUserTemporaryFolder` settles on. A private folder named by
 * XDG_RUNTIME_DIR wins; otherwise it is a folder of the user's own under TMPDIR, created with mode
 * 0700; if something unacceptable already lies there, the result is an empty `File`. The fixture
 * points both variables into a scratch folder, and each test arranges the folders before it makes
 * the call. The case tables hold functions rather than paths, because the root folder is known
 * only once `SetUp` has run.
 */
#include "platform/UserFolders.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    /** Points XDG_RUNTIME_DIR and TMPDIR at folders of one test and puts them back after. */
    class UserTemporaryFolder : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            savedRuntime = std::getenv ("XDG_RUNTIME_DIR");
            savedTemp = std::getenv ("TMPDIR");
            root = TestEnvironment::getScratchFolder().getNonexistentChildFile ("folders", {}, false);
            ASSERT_TRUE (root.createDirectory().wasOk());
            // Stands in for the system's temporary folder, so the fallback folder is made, planted
            // and deleted inside `root`.
            systemTemp = root.getChildFile ("tmp");
            ASSERT_TRUE (systemTemp.createDirectory().wasOk());
            ::setenv ("TMPDIR", systemTemp.getFullPathName().toRawUTF8(), 1);
            ::unsetenv ("XDG_RUNTIME_DIR");
        }

        void TearDown() override
        {
            restore ("XDG_RUNTIME_DIR", savedRuntime);
            restore ("TMPDIR", savedTemp);
            root.deleteRecursively();
        }

        static void restore (const char* name, const std::string& value)
        {
            if (value.empty())
                ::unsetenv (name);
            else
                ::setenv (name, value.c_str(), 1);
        }

        // The umask cuts down the mode given to `mkdir` but not the one given to `chmod`, so the
        // folder ends up with exactly the bits asked for.
        juce::File makeFolder (const juce::String& name, mode_t mode) const
        {
            const auto folder = root.getChildFile (name);
            ::mkdir (folder.getFullPathName().toRawUTF8(), 0700);
            ::chmod (folder.getFullPathName().toRawUTF8(), mode);
            return folder;
        }

        void useRuntimeFolder (const juce::String& path) const
        {
            ::setenv ("XDG_RUNTIME_DIR", path.toRawUTF8(), 1);
        }

        // The name that the code under test must arrive at: the effective user id makes it
        // "runtime-0" for root.
        juce::File ownFallbackFolder() const
        {
            return systemTemp.getChildFile ("runtime-" + juce::String ((juce::uint32) ::geteuid()));
        }

        static mode_t modeOf (const juce::File& file)
        {
            // `lstat` does not follow links, so a link in the folder's place would show its own
            // mode and not its target's.
            struct stat info {};
            ::lstat (file.getFullPathName().toRawUTF8(), &info);
            // Drops the file type and keeps the permission, set-id and sticky bits: 040700 for a
            // folder becomes 0700.
            return info.st_mode & 07777;
        }

        std::string savedRuntime, savedTemp;
        juce::File root, systemTemp;
    };
}

TEST_F (UserTemporaryFolder, UsesAPrivateRuntimeFolder)
{
    const auto runtime = makeFolder ("run", 0700);
    useRuntimeFolder (runtime.getFullPathName());
    EXPECT_EQ (Utils::getUserTemporaryFolder(), runtime);
    // With a usable runtime folder the fallback must not even be created.
    EXPECT_FALSE (ownFallbackFolder().exists());
}

struct UnusableRuntimeCase
{
    const char* name;
    // Prepares the folder or file under `root` and returns the text for XDG_RUNTIME_DIR.
    std::function<juce::String (const juce::File& root)> makeRuntimePath;
};

static void PrintTo (const UnusableRuntimeCase& c, std::ostream* os) { *os << c.name; }

class UnusableRuntimeFolder : public UserTemporaryFolder,
                              public ::testing::WithParamInterface<UnusableRuntimeCase> {};

TEST_P (UnusableRuntimeFolder, FallsBackToAnOwnFolderMadePrivate)
{
    useRuntimeFolder (GetParam().makeRuntimePath (root));

    // A permissive umask must not widen the new folder's rights.
    const auto previousMask = ::umask (0);
    // The umask belongs to the whole process, so it is put back right after this call, before any
    // check.
    const auto folder = Utils::getUserTemporaryFolder();
    ::umask (previousMask);

    EXPECT_EQ (folder, ownFallbackFolder());
    EXPECT_TRUE (folder.isDirectory());
    // Compared exactly: with the umask at 0, any wider mode given at creation would show here.
    EXPECT_EQ (modeOf (folder), (mode_t) 0700);
}

// A free function, since the case functions receive only `root` and have no fixture to call
// `makeFolder` on.
static juce::String folderWithMode (const juce::File& root, mode_t mode)
{
    const auto folder = root.getChildFile ("run");
    ::mkdir (folder.getFullPathName().toRawUTF8(), 0700);
    ::chmod (folder.getFullPathName().toRawUTF8(), mode);
    return folder.getFullPathName();
}

// Each case breaks one requirement. 0750 lets the group read and enter; 0703 lets others write and
// enter, though not list. Both must be turned down although the owner has full rights.
INSTANTIATE_TEST_SUITE_P (Platform, UnusableRuntimeFolder, ::testing::Values (
    UnusableRuntimeCase { "Unset", [] (const juce::File&) { return juce::String(); } },
    UnusableRuntimeCase { "Missing", [] (const juce::File& root) { return root.getChildFile ("none").getFullPathName(); } },
    UnusableRuntimeCase { "Relative", [] (const juce::File&) { return juce::String ("run"); } },
    UnusableRuntimeCase { "GroupReadable", [] (const juce::File& root) { return folderWithMode (root, 0750); } },
    UnusableRuntimeCase { "OthersWritable", [] (const juce::File& root) { return folderWithMode (root, 0703); } },
    UnusableRuntimeCase { "Link", [] (const juce::File& root)
        {
            // The target is private, so being a link is the only thing wrong with the path.
            const auto target = folderWithMode (root, 0700);
            const auto link = root.getChildFile ("link");
            ::symlink (target.toRawUTF8(), link.getFullPathName().toRawUTF8());
            return link.getFullPathName();
        } },
    UnusableRuntimeCase { "PlainFile", [] (const juce::File& root)
        {
            // Mode 0600 shuts out everyone else, which leaves the file's type as the reason to
            // turn it down.
            const auto file = root.getChildFile ("file");
            file.replaceWithText ("x");
            ::chmod (file.getFullPathName().toRawUTF8(), 0600);
            return file.getFullPathName();
        } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (UserTemporaryFolder, ReusesItsOwnPrivateFallbackFolder)
{
    const auto first = Utils::getUserTemporaryFolder();
    // A file left inside shows that the second call takes the folder as it is and does not empty
    // or recreate it.
    first.getChildFile ("kept").replaceWithText ("x");
    EXPECT_EQ (Utils::getUserTemporaryFolder(), first);
    EXPECT_TRUE (first.getChildFile ("kept").existsAsFile());
}

struct PlantedFallbackCase
{
    const char* name;
    // Puts something at the fallback's path before the first call. `root` gives room for a link's
    // target.
    std::function<void (const juce::File& fallback, const juce::File& root)> plant;
};

static void PrintTo (const PlantedFallbackCase& c, std::ostream* os) { *os << c.name; }

class PlantedFallbackFolder : public UserTemporaryFolder,
                              public ::testing::WithParamInterface<PlantedFallbackCase> {};

TEST_P (PlantedFallbackFolder, IsRefused)
{
    GetParam().plant (ownFallbackFolder(), root);
    // `SetUp` left XDG_RUNTIME_DIR unset, so the fallback is the only candidate and its refusal
    // gives an empty `File`.
    EXPECT_EQ (Utils::getUserTemporaryFolder(), juce::File());
}

// A folder open to others is refused, not repaired: 0777 is not tightened to 0700 and then used.
INSTANTIATE_TEST_SUITE_P (Platform, PlantedFallbackFolder, ::testing::Values (
    PlantedFallbackCase { "OpenToOthers", [] (const juce::File& fallback, const juce::File&)
        {
            ::mkdir (fallback.getFullPathName().toRawUTF8(), 0700);
            ::chmod (fallback.getFullPathName().toRawUTF8(), 0777);
        } },
    PlantedFallbackCase { "LinkToAPrivateFolder", [] (const juce::File& fallback, const juce::File& root)
        {
            // Private and owned by the user, so only the link in front of it can cause the
            // refusal.
            const auto target = root.getChildFile ("elsewhere");
            ::mkdir (target.getFullPathName().toRawUTF8(), 0700);
            ::symlink (target.getFullPathName().toRawUTF8(), fallback.getFullPathName().toRawUTF8());
        } },
    PlantedFallbackCase { "PlainFile", [] (const juce::File& fallback, const juce::File&)
        {
            fallback.replaceWithText ("x");
        } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (UserTemporaryFolder, RefusesAFallbackFolderOfAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";

    // Mode 0700 is right, so the foreign owner is the only reason for the refusal.
    const auto fallback = ownFallbackFolder();
    ::mkdir (fallback.getFullPathName().toRawUTF8(), 0700);
    ASSERT_EQ (::chown (fallback.getFullPathName().toRawUTF8(), 54321, 54321), 0);
    EXPECT_EQ (Utils::getUserTemporaryFolder(), juce::File());

    // Now both candidates belong to another user: the runtime folder is turned down, and the
    // fallback planted above is still in the way.
    const auto runtime = makeFolder ("run", 0700);
    ASSERT_EQ (::chown (runtime.getFullPathName().toRawUTF8(), 54321, 54321), 0);
    useRuntimeFolder (runtime.getFullPathName());
    EXPECT_EQ (Utils::getUserTemporaryFolder(), juce::File());
}

TEST (UserDocumentsFolder, IsTheXdgDocumentsFolder)
{
    EXPECT_EQ (Utils::getUserDocumentsFolder(), juce::File ("~/Documents"));
    // The home folder that "~" stands for must lie in the scratch folder during tests, so the real
    // documents folder is not the one in use.
    EXPECT_TRUE (Utils::getUserDocumentsFolder().isAChildOf (TestEnvironment::getScratchFolder()));
}
