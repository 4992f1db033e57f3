#pragma once

// The favourites: one flat list of links and folders (one level: a link names its folder by title), kept
// under "FAVX" and written to and read from export files. Each user of the favourites loads a list of its
// own and writes it back; a list is never shared between threads.

#include "contracts/MFavoriteItem.h"

#include <memory>
#include <vector>

namespace zentlib
{
class MBytesReader;
class MBytesWriter;
} // namespace zentlib

class MFavoriteList
{
public:
    // Replaces the contents by the items of a "FAVX" record: count, then per item URL, folder, title, direct
    // byte and id. The items before a damaged one stay; answers 1.
    int Read(zentlib::MBytesReader& reader);
    // Appends the "FAVX" record of the list; answers 1.
    int Write(zentlib::MBytesWriter& writer) const;
    // Replaces the contents by the legacy text: records ended by "`", fields "title|folder|url|flag" (direct
    // when the flag is exactly "true"); equal items all stay.
    void ParseLegacyText(const CString& text);
    // Writes the export file (UTF-16LE, no byte-order mark): a line "title|folder|url||" per item. The file
    // is replaced whole or not at all; false when it cannot be written.
    bool ExportText(const CString& path) const;
    // Adds the lines of an export file that are not there yet (a carriage return is dropped from the URL, a
    // line without title skipped): 1, or 0 for a file that cannot be read, is empty or holds no "|".
    int ImportText(const CString& path);
    // The upload text of every item, in order.
    void FormatAll(CString& out) const;

    void DeleteAll();
    // index must be below GetCount.
    void RemoveAt(int index);
    // Appends the item unless an equal one is there: 1 and the item taken (item is then null), or 0 and the
    // caller keeps it.
    int AddUnique(std::unique_ptr<MFavoriteItem>& item);
    // AddUnique of a copy.
    int AddCopy(const MFavoriteItem& item);
    // Appends a copy without looking for equal items.
    void AppendCopy(const MFavoriteItem& item);
    // The first item of the same kind (folder or link) with the same folder and title, or -1.
    int FindInFolder(const MFavoriteItem& item) const;
    // The highest id, or 0 when none is above 0.
    int MaxId() const;
    // Every link of the folder item's current title moves to the new title (the caller renames the folder
    // item itself afterwards).
    void RenameFolder(const CString& newTitle, const MFavoriteItem& folder);
    // Folders first, then links; titles in descending code-unit order.
    void SortByName();
    // Links first, then folders; titles in ascending code-unit order.
    void SortByNameReverse();
    // Ids in descending order.
    void SortByLastOpened();

    int GetCount() const { return static_cast<int>(m_items.size()); }
    // index must be below GetCount.
    MFavoriteItem* GetAt(int index) const;

private:
    std::vector<std::unique_ptr<MFavoriteItem>> m_items;
};

// The stored favourites: "FAVX" when there; else the legacy "FAV" converted once (written as "FAVX", and
// "FAV" left an empty string). 1 when one of them was there, 0 with an empty list when neither.
int LoadFavorites(MFavoriteList& list);
// Writes the "FAVX" record of the whole list; false when the store refused it.
bool SaveFavorites(const MFavoriteList& list);
