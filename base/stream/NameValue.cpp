/*
 * Keeps name/value pairs in a vector in insertion order and finds them by a linear scan, so among
 * equal names the first one answers and is the one replaced. The setters all come down to
 * SetValue, which falls back to Add for a new name. Serialize and Deserialize mirror each other
 * through marks in front of the entries, so a change to one needs the same change in the other.
 */
#include "base/stream/NameValue.h"

#include "base/stream/FileUtil.h"
#include "base/stream/MBytesReader.h"
#include "base/stream/MBytesWriter.h"
#include "base/stream/MStrTokenizer.h"
#include "base/text/CharClasses.h"
#include "base/text/TextConversion.h"

#include <memory>
#include <string_view>

namespace
{

// Written before every pair, so the reader learns without a stored count whether another pair or
// the end follows.
constexpr int kEntryMark = 1024;
constexpr int kEndMark = 1025;

} // namespace

bool NameValueList::Serialize(zentlib::MBytesWriter& writer) const
{
    // NOTE: a field the writer refuses (too long, out of memory) answers false rather than a record that
    // would read back shifted.
    for (const NameValue& entry : m_entries)
    {
        if (!writer.WriteInt(kEntryMark) || !writer.WriteString(entry.name) ||
            !writer.WriteString(entry.value))
            return false;
    }
    return writer.WriteInt(kEndMark);
}

bool NameValueList::Deserialize(zentlib::MBytesReader& reader)
{
    int mark;
    if (!reader.ReadInt(mark))
        return false;
    while (mark == kEntryMark)
    {
        CString name;
        CString value;
        if (!reader.ReadString(name) || !reader.ReadString(value))
            return false;
        try
        {
            m_entries.emplace_back(name, value);
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        // The next mark decides: 1024 reads another pair, 1025 ends with true, and any other value
        // ends with false.
        if (!reader.ReadInt(mark))
            return false;
    }
    return mark == kEndMark;
}

// The pointer leads into the vector, so adding an entry may leave it dangling; use or copy the
// value first.
const CString* NameValueList::Find(const CString& name) const
{
    for (const NameValue& entry : m_entries)
    {
        if (entry.name == name)
            return &entry.value;
    }
    return nullptr;
}

const CString& NameValueList::ValueAt(int index) const
{
    return GetAt(index).value;
}

const CString* NameValueList::FindValue(const CString& name) const
{
    return Find(name);
}

const CString& NameValueList::NameAt(int index) const
{
    return GetAt(index).name;
}

bool NameValueList::GetValue(const CString& name, CString& value) const
{
    const CString* found = Find(name);
    if (!found)
        return false;
    value = *found;
    return true;
}

const CString& NameValueList::GetValueOrEmpty(const CString& name) const
{
    // Static, because the method returns a reference that has to outlive the call.
    static const CString empty;
    const CString* found = FindValue(name);
    return found ? *found : empty;
}

bool NameValueList::GetIntValue(const CString& name, int& value) const
{
    const CString* found = Find(name);
    if (!found)
        return false;
    // True says only that the name exists: "12px" gives 12, and "abc" gives 0, both with true.
    value = ParseDecimal(found->GetString());
    return true;
}

void NameValueList::Add(const CString& name, const CString& value)
{
    try
    {
        m_entries.emplace_back(name, value);
    }
    catch (const std::bad_alloc&)
    {
        // the list stays as it was
    }
}

void NameValueList::SetValue(const CString& name, const CString& value)
{
    // Only the first match changes; later entries with the same name keep their values.
    for (NameValue& entry : m_entries)
    {
        if (entry.name == name)
        {
            entry.value = value;
            return;
        }
    }
    Add(name, value);
}

void NameValueList::SetIntValue(const CString& name, int value)
{
    CString text;
    text.Format(u"%d", value);
    SetValue(name, text);
}

// Repeated names in the other list collapse here: a=1 followed by a=2 leaves a single new entry
// a=2 if this list had no a.
void NameValueList::SetValues(const NameValueList& other)
{
    for (int i = 0; i < other.GetCount(); i++)
        SetValue(other.NameAt(i), other.ValueAt(i));
}

// Order counts: the same pairs in another order are not equal.
bool NameValueList::Equals(const NameValueList& other) const
{
    if (GetCount() != other.GetCount())
        return false;
    for (int i = 0; i < GetCount(); i++)
    {
        if (!(NameAt(i) == other.NameAt(i)) || !(ValueAt(i) == other.ValueAt(i)))
            return false;
    }
    return true;
}

bool NameValueList::LoadTextFile(const CString& path, const CString& separator)
{
    if (separator.IsEmpty())
        return false;
    int length = 0;
    const std::unique_ptr<unsigned char[]> bytes = ReadFileData(path, length);
    if (!bytes)
        return FileExists(path) && GetFileSize(path) == 0; // an empty file is an empty list
    // The phone's default code page (CP_ACP) is 936.
    const CString text = GbkToString(
        std::string_view(reinterpret_cast<const char*>(bytes.get()), static_cast<size_t>(length)));
    MStrTokenizer lines(text);
    while (lines.Next(u"\n"))
    {
        const CString line = lines.GetTokenString();
        const int at = line.Find(separator.GetString());
        // With "=" as separator, "a=" has its separator at 1, and 1 + 1 reaches the length 2, so
        // the line is skipped.
        if (at < 0 || at + separator.GetLength() >= line.GetLength())
            continue;
        CString name = line.Left(at);
        CString value = line.Mid(at + separator.GetLength());
        name.Trim();
        // Lines are cut at LF, so the CR of a CRLF pair is still at the end of the value.
        value.Trim(u'\r');
        value.Trim();
        // Appends even when the name is already there: repeated lines stay separate entries, and
        // entries from before the load keep precedence in lookups.
        Add(name, value);
    }
    return true;
}
