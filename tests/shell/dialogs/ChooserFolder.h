/*
 * Builds a known folder for file chooser tests and turns the chooser's rows into strings that are
 * easy to compare. SetUp needs the base store first, then creates the folders, writes the files
 * and sets attributes last. TearDown removes the tree before the base store goes.
 */
#pragma once

#include "base/stream/FileUtil.h"
#include "platform/fs/FileSystem.h"
#include "shell/dialogs/MFileChooserModel.h"
#include "tests/shell/dialogs/DialogStore.h"
#include "tests/support/TempDir.h"

#include <string>
#include <vector>

namespace tovix::test
{

// The file chooser's tests: a folder "\chooser\" on the test program's phone with two folders, three plain
// files and the entries the chooser never shows.
class ChooserFolder : public DialogStore
{
protected:
    void SetUp() override
    {
        DialogStore::SetUp();
        // Clears what an interrupted run may have left, so the listing holds just the entries made
        // below.
        DeleteDirectoryTree(u"\\chooser\\");
        // Folders and files are created out of alphabetical order, so creation order cannot pass
        // for a sorted listing.
        for (const WCHAR* folder : {u"\\chooser\\b-dir", u"\\chooser\\a-dir", u"\\chooser\\.git"})
            ASSERT_TRUE(CreateDirectoryPath(folder));
        Put("z.txt", 10);
        Put("m.bin", 2048);
        // One byte above the limit, the smallest size that counts as exceeding it.
        Put("big.bin", MFileChooserModel::kLargeUploadBytes + 1);
        Put(".profile", 1);
        Put("secret.txt", 1);
        Put("sys.dat", 1);
        ASSERT_TRUE(SetFileAttributesW(u"\\chooser\\secret.txt", FILE_ATTRIBUTE_HIDDEN));
        ASSERT_TRUE(SetFileAttributesW(u"\\chooser\\sys.dat", FILE_ATTRIBUTE_SYSTEM));
    }
    void TearDown() override
    {
        DeleteDirectoryTree(u"\\chooser\\");
        DialogStore::TearDown();
    }

    static void Put(const std::string& name, DWORD size)
    {
        ASSERT_TRUE(WriteFileBytes(ProgramDevice().File("root/chooser/" + name), std::string(size, 'x')));
    }

    static std::vector<std::string> Rows(const MFileChooserModel& chooser)
    {
        std::vector<std::string> rows;
        for (const MFileChooserModel::Row& row : chooser.GetRows())
            rows.push_back(Utf8(row.name) + "|" + Utf8(row.path) + "|" + Utf8(row.sizeText) + "|" +
                           std::to_string(row.image));
        return rows;
    }

    // The index of the row of that name, or -1.
    static int RowNamed(const MFileChooserModel& chooser, const CString& name)
    {
        const auto& rows = chooser.GetRows();
        for (size_t index = 0; index < rows.size(); ++index)
            if (rows[index].name == name)
                return static_cast<int>(index);
        return -1;
    }
};

} // namespace tovix::test
