#pragma once

#include "platform/mfc/CString.h"

#include <vector>

namespace zentlib
{
class MBytesWriter;
class MBytesReader;
} // namespace zentlib

// One pair of strings of a NameValueList.
class NameValue
{
public:
    NameValue() = default;
    NameValue(const CString& name_, const CString& value_) : name(name_), value(value_) {}
    virtual ~NameValue() = default;
    NameValue(const NameValue&) = default;
    NameValue(NameValue&&) = default;
    NameValue& operator=(const NameValue&) = default;
    NameValue& operator=(NameValue&&) = default;

    CString name;
    CString value;
};

// An ordered list of name/value pairs: names need not be unique and are compared exactly (case-sensitive).
// Lookups of an absent name never add entries. Indexes passed to GetAt, NameAt and ValueAt are below
// GetCount.
class NameValueList
{
public:
    NameValueList() = default;
    NameValueList(const NameValueList&) = default;
    NameValueList(NameValueList&&) = default;
    NameValueList& operator=(const NameValueList&) = default;
    NameValueList& operator=(NameValueList&&) = default;

    // Every entry as the fields 1024, name, value; then the field 1025. False when the writer refused a
    // field.
    virtual bool Serialize(zentlib::MBytesWriter& writer) const;
    // Appends the entries read (the list is not cleared); true only when the list ended with its end marker.
    // Entries read before a short or unexpected field stay.
    virtual bool Deserialize(zentlib::MBytesReader& reader);
    virtual ~NameValueList() = default;
    // The value of the first entry with exactly this name, or null.
    virtual const CString* Find(const CString& name) const;
    virtual const CString& ValueAt(int index) const;
    // The lookup behind GetValueOrEmpty; the same as Find unless a derived list says otherwise.
    virtual const CString* FindValue(const CString& name) const;
    virtual const CString& NameAt(int index) const;

    // Find with the name made by CString::Format.
    template <class... Args> const CString* FindFormatted(const WCHAR* format, const Args&... args) const
    {
        CString name;
        name.Format(format, args...);
        return Find(name);
    }

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    const NameValue& GetAt(int index) const { return m_entries[static_cast<size_t>(index)]; }
    // True and the value of the first match; false (value unchanged) when absent.
    bool GetValue(const CString& name, CString& value) const;
    // The value found through FindValue, or an empty string shared by all lists.
    const CString& GetValueOrEmpty(const CString& name) const;
    // True and the value read as a decimal number (a leading sign, reading stops at the first non-digit, no
    // digits give 0); false when absent.
    bool GetIntValue(const CString& name, int& value) const;

    // Appends without looking for the name.
    void Add(const CString& name, const CString& value);
    // Changes the first entry with the name, or appends one.
    void SetValue(const CString& name, const CString& value);
    void SetIntValue(const CString& name, int value);
    // SetValue for every entry of the other list, in its order.
    void SetValues(const NameValueList& other);
    // Same count and, index by index, equal names and values.
    bool Equals(const NameValueList& other) const;

    // Reads "name<separator>value" lines of an 8-bit text file in the phone's code page (CP_ACP); lines
    // without the separator or without anything after it are skipped; names and values are trimmed. False
    // when the file cannot be read.
    bool LoadTextFile(const CString& path, const CString& separator);

protected:
    friend void SubstituteWmlVariables(NameValueList& list, const NameValueList& variables);

    std::vector<NameValue> m_entries;
};
