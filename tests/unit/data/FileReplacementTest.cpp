/*
 * Checks on a real folder that Utils::replaceFileContents writes the exact bytes, keeps the
 * earlier content when a write fails, and returns false without a folder or a path. SetUp gives
 * each test a new scratch folder, which TearDown deletes. Two tests also count the folder's
 * entries, since a leftover temporary file would not show in the target itself.
 */
#include "data/FileReplacement.h"
#include "support/FileSizeLimit.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>


namespace
{
    class FileReplacement : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            folder = TestEnvironment::getScratchFolder().getNonexistentChildFile ("replace", {}, false);
            ASSERT_TRUE (folder.createDirectory().wasOk());
            target = folder.getChildFile ("Kestrune.cfg");
        }

        void TearDown() override { folder.deleteRecursively(); }

        // The first count skips hidden files, so the second adds the names that begin with a dot;
        // a temporary file named that way would otherwise go unnoticed.
        int numEntries() const { return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*")
                                        + folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, ".*"); }

        juce::File folder, target;
    };
}

TEST_F (FileReplacement, WritesExactlyTheTextAndLeavesNothingElse)
{
    ASSERT_TRUE (target.replaceWithText ("old and longer content"));
    // The last letter is written \x65 because a plain e after \x9f would be taken as one more hex
    // digit of that escape.
    const juce::String text = juce::CharPointer_UTF8 ("{\r\n  \"name\": \"Gr\xc3\xbc\xc3\x9f\x65\"\r\n}");

    ASSERT_TRUE (Utils::replaceFileContents (target, text));

    juce::MemoryBlock written;
    target.loadFileAsData (written);
    EXPECT_EQ (written, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8())) << "UTF-8, no BOM, CRLF kept";
    EXPECT_EQ (numEntries(), 1) << "no temporary file is left behind";
}

TEST_F (FileReplacement, AFailedWriteLeavesThePreviousFileWhole)
{
    const juce::String previous ("{\r\n  \"Scale\": \"1.25\"\r\n}");
    ASSERT_TRUE (target.replaceWithText (previous));

    {
        // 5000 characters against a limit of 8 make the write fail. The block ends the limit's
        // life before the checks below.
        const FileSizeLimit limit (8);
        EXPECT_FALSE (Utils::replaceFileContents (target, juce::String::repeatedString ("x", 5000)));
    }

    EXPECT_EQ (target.loadFileAsString(), previous);
    EXPECT_EQ (numEntries(), 1) << "the unfinished temporary file is removed";
}

TEST_F (FileReplacement, FailsWithoutAFolderOrAPath)
{
    EXPECT_FALSE (Utils::replaceFileContents (folder.getChildFile ("missing").getChildFile ("x.cfg"), "x"));
    EXPECT_FALSE (Utils::replaceFileContents (juce::File(), "x"));
}
