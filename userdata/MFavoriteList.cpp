/*
 * Holds the favourites as one flat list and converts it between a binary store record, an older
 * text record and a text file with one line per item. A folder is an item without an address, and
 * other items belong to it by carrying its title, so titles are the only link between them.
 * LoadFavorites prefers the binary record and converts the older one when there is none. The
 * list's own methods do not write to the store; a caller has to follow a change with
 * SaveFavorites.
 */
#include "userdata/MFavoriteList.h"

#include "base/stream/FileUtil.h"
#include "base/stream/MBytesReader.h"
#include "base/stream/MBytesWriter.h"
#include "base/store/MDataBase.h"

#include <algorithm>
#include <cassert>
#include <string>

namespace
{

constexpr const WCHAR* kFavoritesKey = u"FAVX";
constexpr const WCHAR* kLegacyKey = u"FAV";

// Up to four fields of a record separated by "|"; missing ones stay empty.
struct Fields
{
    CString part[4];
};

// "a||b" gives "a", "", "b" and an empty fourth part. Text after a fourth bar is dropped.
Fields SplitFields(const CString& record)
{
    Fields fields;
    int start = 0;
    for (int index = 0; index < 4 && start <= record.GetLength(); index++)
    {
        int bar = record.Find(u'|', start);
        if (bar < 0)
            bar = record.GetLength();
        fields.part[index] = record.Mid(start, bar - start);
        start = bar + 1;
    }
    return fields;
}

// The pieces of the text between the separators; the piece after the last separator only when not empty.
std::vector<CString> SplitRecords(const CString& text, WCHAR separator)
{
    std::vector<CString> records;
    int start = 0;
    for (int end = text.Find(separator); end >= 0; end = text.Find(separator, start))
    {
        records.push_back(text.Mid(start, end - start));
        start = end + 1;
    }
    if (start < text.GetLength())
        records.push_back(text.Mid(start));
    return records;
}

// The order must match Write field by field. The chain stops at the first field that fails and
// leaves the later ones untouched.
bool ReadItem(zentlib::MBytesReader& reader, MFavoriteItem& item)
{
    return reader.ReadString(item.url) && reader.ReadString(item.folder) && reader.ReadString(item.title) &&
           reader.ReadByte(item.direct) && reader.ReadInt(item.id);
}

bool IsFolder(const MFavoriteItem& item)
{
    return item.url.IsEmpty();
}

} // namespace

int MFavoriteList::Read(zentlib::MBytesReader& reader)
{
    DeleteAll();
    int count = 0;
    // An unreadable count is taken as 0 and a negative one skips the loop, so both give an empty
    // list; the answer is still 1.
    if (!reader.ReadInt(count))
        count = 0;
    for (int i = 0; i < count; i++)
    {
        auto item = std::make_unique<MFavoriteItem>();
        // A record that ends early keeps the complete items before that point, and the half-read
        // one is dropped.
        if (!ReadItem(reader, *item))
            break;
        m_items.push_back(std::move(item));
    }
    return 1;
}

int MFavoriteList::Write(zentlib::MBytesWriter& writer) const
{
    writer.WriteInt(GetCount());
    for (const auto& item : m_items)
    {
        writer.WriteString(item->url);
        writer.WriteString(item->folder);
        writer.WriteString(item->title);
        writer.WriteByte(item->direct);
        writer.WriteInt(item->id);
    }
    return 1;
}

void MFavoriteList::ParseLegacyText(const CString& text)
{
    DeleteAll();
    for (const CString& record : SplitRecords(text, u'`'))
    {
        const Fields fields = SplitFields(record);
        MFavoriteItem item;
        item.title = fields.part[0];
        item.folder = fields.part[1];
        item.url = fields.part[2];
        // Only the exact text "true" gives 1; a missing fourth field gives 0.
        item.direct = fields.part[3] == u"true" ? 1 : 0;
        // Appends without comparing, so equal records of the older text are all kept, unlike in
        // ImportText.
        AppendCopy(item);
    }
}

bool MFavoriteList::ExportText(const CString& path) const
{
    std::string bytes;
    for (const auto& item : m_items)
    {
        // ImportText reads the first three parts back. direct and id are not exported, and the
        // fourth part is left empty.
        const CString line = item->title + u"|" + item->folder + u"|" + item->url + u"||\n";
        for (WCHAR unit : line.Str())
        {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
    }
    return ReplaceFileData(path, bytes.data(), static_cast<int>(bytes.size()));
}

int MFavoriteList::ImportText(const CString& path)
{
    int length = 0;
    const std::unique_ptr<unsigned char[]> bytes = ReadFileData(path, length);
    if (!bytes)
        return 0;
    // Two bytes make one unit, low byte first as ExportText writes them; an odd last byte is
    // ignored, so 7 bytes give 3 units.
    std::u16string units(static_cast<size_t>(length / 2), u'\0');
    for (size_t i = 0; i < units.size(); i++)
        units[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    const CString text(std::move(units));
    // A text without any bar is not a favourites list; the answer is 0 and the current list stays
    // as it was.
    if (text.Find(u'|') < 0)
        return 0;
    for (CString line : SplitRecords(text, u'\n'))
    {
        // NOTE: a line's own CR goes too, so that a blank line of a CR LF file is skipped as a blank line.
        line.TrimRight(u'\r');
        const Fields fields = SplitFields(line);
        if (fields.part[0].IsEmpty())
            continue;
        MFavoriteItem item;
        item.title = fields.part[0];
        item.folder = fields.part[1];
        item.url = fields.part[2];
        item.url.Remove(u'\r');
        // Imported items join the current list, which is not cleared, and one equal to a stored
        // item is skipped. The answer is 1 even if nothing was added.
        AddCopy(item);
    }
    return 1;
}

void MFavoriteList::FormatAll(CString& out) const
{
    out.Empty();
    CString one;
    for (const auto& item : m_items)
    {
        item->FormatUpload(one);
        out += one;
    }
}

void MFavoriteList::DeleteAll()
{
    m_items.clear();
}

void MFavoriteList::RemoveAt(int index)
{
    // The assert vanishes in builds with NDEBUG, so the caller must ensure the range. Erasing
    // destroys the item, and a pointer got from GetAt for it dangles.
    assert(index >= 0 && index < GetCount());
    m_items.erase(m_items.begin() + index);
}

// On 1 the list has taken the item and the caller's pointer is null; on 0 the caller still owns
// it.
int MFavoriteList::AddUnique(std::unique_ptr<MFavoriteItem>& item)
{
    const bool present = std::any_of(m_items.begin(), m_items.end(),
                                     [&](const auto& stored) { return stored->Equals(*item); });
    if (present)
        return 0;
    m_items.push_back(std::move(item));
    return 1;
}

int MFavoriteList::AddCopy(const MFavoriteItem& item)
{
    auto copy = std::make_unique<MFavoriteItem>(item);
    return AddUnique(copy);
}

void MFavoriteList::AppendCopy(const MFavoriteItem& item)
{
    m_items.push_back(std::make_unique<MFavoriteItem>(item));
}

int MFavoriteList::FindInFolder(const MFavoriteItem& item) const
{
    for (int i = 0; i < GetCount(); i++)
    {
        const MFavoriteItem& stored = *m_items[static_cast<size_t>(i)];
        // The address itself is not compared, only whether there is one, so a folder and an entry
        // of the same title do not match each other.
        if (stored.folder == item.folder && stored.title == item.title && IsFolder(stored) == IsFolder(item))
            return i;
    }
    return -1;
}

int MFavoriteList::MaxId() const
{
    // Starting from 0 makes an empty list answer 0, and so does one with only negative ids.
    int highest = 0;
    for (const auto& item : m_items)
        highest = std::max(highest, item->id);
    return highest;
}

void MFavoriteList::RenameFolder(const CString& newTitle, const MFavoriteItem& folder)
{
    const CString oldTitle = folder.title; // the folder item may be one of the list's own
    // Only the entries' link is changed; the folder item's own title is left to the caller.
    for (const auto& item : m_items)
        if (!IsFolder(*item) && item->folder == oldTitle)
            item->folder = newTitle;
}

void MFavoriteList::SortByName()
{
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const auto& a, const auto& b)
                     {
                         // Folders come first, then titles in descending order of their UTF-16
                         // units, so case matters: "b" stands before "a", and "a" before "B".
                         if (IsFolder(*a) != IsFolder(*b))
                             return IsFolder(*a);
                         return a->title.Str() > b->title.Str();
                     });
}

void MFavoriteList::SortByNameReverse()
{
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const auto& a, const auto& b)
                     {
                         // Folders come last here and titles ascend. Items with equal titles keep
                         // their present order in both sorts, so this is not an exact reversal of
                         // the other.
                         if (IsFolder(*a) != IsFolder(*b))
                             return IsFolder(*b);
                         return a->title.Str() < b->title.Str();
                     });
}

void MFavoriteList::SortByLastOpened()
{
    // The largest id comes first, with folders and entries mixed; equal ids keep their order.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const auto& a, const auto& b) { return a->id > b->id; });
}

// The list keeps ownership. The pointer survives sorting, which moves only the unique_ptrs, and
// ends with the item's removal or DeleteAll.
MFavoriteItem* MFavoriteList::GetAt(int index) const
{
    assert(index >= 0 && index < GetCount());
    return m_items[static_cast<size_t>(index)].get();
}

int LoadFavorites(MFavoriteList& list)
{
    list.DeleteAll();
    IDB* store = MDataBase::GetInstance();
    std::vector<unsigned char> bytes;
    // A binary record that exists wins even when it holds no items, so a list the user has emptied
    // is not refilled from the older text.
    if (store->ReadWhole(kFavoritesKey, bytes))
    {
        zentlib::MBytesReader reader(bytes.data(), static_cast<int>(bytes.size()));
        return list.Read(reader);
    }
    CString legacy;
    if (!store->ReadString(kLegacyKey, legacy))
        return 0;
    list.ParseLegacyText(legacy);
    // The older text is emptied only after the new record was stored; if that fails, the next load
    // can convert it again. The list is filled either way, hence the 1.
    if (SaveFavorites(list))
        store->WriteString(kLegacyKey, CString());
    return 1;
}

bool SaveFavorites(const MFavoriteList& list)
{
    zentlib::MBytesWriter writer;
    list.Write(writer);
    return MDataBase::GetInstance()->WriteBuffer(kFavoritesKey, writer);
}
