#pragma once

#include "platform/mfc/CString.h"

#include <vector>

// The clipboard list dialog's rows without its windows: the recent copies (rows 0 .. r-1) and then the marked
// phrases, with the edits of both lists, each saved to the store at once. Every row operation answers the
// row to select afterwards, -1 when nothing changed. UI thread.
class MCopyListModel
{
public:
    static constexpr int kMaxMarked = 6;

    // Both lists from the store (through the registered clipboard lists; empty without them).
    void Load();

    int GetRowCount() const { return static_cast<int>(m_recent.size() + m_marked.size()); }
    bool IsRow(int row) const { return row >= 0 && row < GetRowCount(); }
    bool IsMarkedRow(int row) const { return IsRow(row) && row >= static_cast<int>(m_recent.size()); }
    // The row's text; empty outside the rows.
    CString GetRowText(int row) const;

    // The row's text replaced.
    int Edit(int row, const CString& text);
    // When the user agrees: the row's entry removed; the row at the same index, or the new last one.
    int Delete(int row);
    // When the user agrees: every recent copy removed, the marked phrases stay; false when declined.
    bool DeleteAll();
    // False, after telling the user, when no further phrase can be marked.
    bool CheckRoomToMark() const;
    // A phrase that is not empty appended to the marked ones (when there is room); its row.
    int AddMarked(const CString& text);
    // A recent row moved to the end of the marked phrases (refused, and told, when there is no room); its
    // new row.
    int Mark(int row);
    // A marked row moved to the end of the recent copies; the row at the same index.
    int Unmark(int row);

private:
    int RecentCount() const { return static_cast<int>(m_recent.size()); }
    bool HasRoomToMark() const { return static_cast<int>(m_marked.size()) < kMaxMarked; }
    void SaveRecent() const;
    void SaveMarked() const;

    std::vector<CString> m_recent;
    std::vector<CString> m_marked;
};
