/*
 * Keeps two lists, recent copies and marked phrases, and presents them as one run of rows with the
 * recent ones first. Each edit resolves the row to one of the lists, changes it in memory and
 * saves the lists it touched through the registered service. Load replaces both lists and must
 * come before the edits, since a save writes the whole list.
 */
#include "shell/dialogs/MCopyListModel.h"

#include "base/thread/ServiceSlot.h"
#include "contracts/CenteredMessageBox.h"
#include "contracts/IClipboardLists.h"

#include <algorithm>

namespace
{

bool Agreed(const WCHAR* question)
{
    return CenteredMessageBox(question, u"Сведения", kMessageBoxOkCancel) == kMessageBoxAnswerOk;
}

} // namespace

void MCopyListModel::Load()
{
    m_recent.clear();
    m_marked.clear();
    if (IClipboardLists* lists = ServiceSlot<IClipboardLists>::Get())
    {
        lists->LoadRecentList(m_recent);
        lists->LoadMarkedList(m_marked);
    }
}

CString MCopyListModel::GetRowText(int row) const
{
    if (!IsRow(row))
        return CString();
    // A marked row's index starts after the recent ones: with 3 recent copies, row 4 is marked
    // entry 1.
    return IsMarkedRow(row) ? m_marked[static_cast<size_t>(row - RecentCount())]
                            : m_recent[static_cast<size_t>(row)];
}

int MCopyListModel::Edit(int row, const CString& text)
{
    if (!IsRow(row))
        return -1;
    if (IsMarkedRow(row))
    {
        m_marked[static_cast<size_t>(row - RecentCount())] = text;
        SaveMarked();
    }
    else
    {
        m_recent[static_cast<size_t>(row)] = text;
        SaveRecent();
    }
    return row;
}

int MCopyListModel::Delete(int row)
{
    if (!IsRow(row) || !Agreed(u"Удалить?"))
        return -1;
    if (IsMarkedRow(row))
    {
        m_marked.erase(m_marked.begin() + (row - RecentCount()));
        SaveMarked();
    }
    else
    {
        m_recent.erase(m_recent.begin() + row);
        SaveRecent();
    }
    // Removing row 4 of 5 selects row 3. Removing the only row gives -1, the same answer as a
    // refusal.
    return std::min(row, GetRowCount() - 1);
}

bool MCopyListModel::DeleteAll()
{
    if (!Agreed(u"Удалить все?"))
        return false;
    m_recent.clear();
    SaveRecent();
    return true;
}

bool MCopyListModel::CheckRoomToMark() const
{
    if (HasRoomToMark())
        return true;
    CenteredMessageBox(u"Слишком длинное название!", nullptr, kMessageBoxOk);
    return false;
}

int MCopyListModel::AddMarked(const CString& text)
{
    // Refuses a full list silently, unlike Mark, which tells the user through CheckRoomToMark.
    if (text.IsEmpty() || !HasRoomToMark())
        return -1;
    m_marked.push_back(text);
    SaveMarked();
    return GetRowCount() - 1;
}

int MCopyListModel::Mark(int row)
{
    // The room check comes last, so its message appears only for a valid recent row.
    if (!IsRow(row) || IsMarkedRow(row) || !CheckRoomToMark())
        return -1;
    m_marked.push_back(m_recent[static_cast<size_t>(row)]);
    m_recent.erase(m_recent.begin() + row);
    SaveRecent();
    SaveMarked();
    // The move leaves the row count unchanged and the phrase is now last: with 3 recent and 2
    // marked, row 0 becomes row 4.
    return GetRowCount() - 1;
}

int MCopyListModel::Unmark(int row)
{
    if (!IsMarkedRow(row))
        return -1;
    // Located before the recent list grows, because RecentCount is part of the index. The text
    // must also be copied before the erase invalidates the iterator.
    const auto entry = m_marked.begin() + (row - RecentCount());
    m_recent.push_back(*entry);
    m_marked.erase(entry);
    SaveRecent();
    SaveMarked();
    return row;
}

void MCopyListModel::SaveRecent() const
{
    // Without the service nothing is stored, and the change lives only in this model.
    if (IClipboardLists* lists = ServiceSlot<IClipboardLists>::Get())
        lists->SaveRecentList(m_recent);
}

void MCopyListModel::SaveMarked() const
{
    if (IClipboardLists* lists = ServiceSlot<IClipboardLists>::Get())
        lists->SaveMarkedList(m_marked);
}
