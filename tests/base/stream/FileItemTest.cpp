/*
 * Checks that a full path joins folder and name with a backslash, and that a folder's path also
 * ends in one.
 */
#include "base/stream/FileItem.h"

#include <gtest/gtest.h>

TEST(FileItem, FullPathEndsWithBackslashForFoldersOnly)
{
    FileItem file{u"a.txt", u"\\My Documents", true, 3, 0x20};
    EXPECT_EQ(FileItem::GetFullPath(file), CString(u"\\My Documents\\a.txt"));
    FileItem folder{u"Новости", u"\\My Documents", false, 0, 0x10};
    EXPECT_EQ(FileItem::GetFullPath(folder), CString(u"\\My Documents\\Новости\\"));
}
