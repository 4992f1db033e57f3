#pragma once

// The class library's string: UTF-16 text of any length with value semantics. Copies are cheap to make and
// never share changes. Indexes and lengths are in UTF-16 code units, as on the phone.

#include "platform/win/WinTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

class CString;

namespace tovix::mfc
{

// One argument of CString::Format, captured with its type so that formatting is type-safe.
struct FormatArg
{
    enum class Kind
    {
        None,
        Signed,
        Unsigned,
        Float,
        WideText,
        NarrowText,
        Pointer
    };
    Kind kind = Kind::None;
    int bits = 32; // width of an integer argument: %x of a negative int is its 32-bit pattern
    std::int64_t signedValue = 0;
    std::uint64_t unsignedValue = 0;
    double floatValue = 0;
    std::u16string_view wide;
    std::string_view narrow;
    const void* pointer = nullptr;

    FormatArg() = default;
    template <class T>
    requires std::is_integral_v<T> || std::is_enum_v<T> FormatArg(T value) : bits(sizeof(T) > 4 ? 64 : 32)
    {
        if constexpr (std::is_enum_v<T>)
        {
            kind = Kind::Signed;
            signedValue = static_cast<std::int64_t>(value);
        }
        else if constexpr (std::is_signed_v<T>)
        {
            kind = Kind::Signed;
            signedValue = value;
        }
        else
        {
            kind = Kind::Unsigned;
            unsignedValue = value;
        }
    }
    FormatArg(double value) : kind(Kind::Float), floatValue(value) {}
    FormatArg(float value) : kind(Kind::Float), floatValue(value) {}
    FormatArg(const char16_t* text) : kind(Kind::WideText), wide(text ? std::u16string_view(text) : u"(null)")
    {
    }
    FormatArg(const char* text) : kind(Kind::NarrowText), narrow(text ? std::string_view(text) : "(null)") {}
    FormatArg(const std::u16string& text) : kind(Kind::WideText), wide(text) {}
    FormatArg(const std::string& text) : kind(Kind::NarrowText), narrow(text) {}
    FormatArg(const CString& text);
    FormatArg(const void* value) : kind(Kind::Pointer), pointer(value) {}
    FormatArg(std::nullptr_t) : kind(Kind::Pointer) {}
};

// printf over UTF-16 with the forms the program uses: flags - 0 + space #, width and precision (also *),
// the length prefixes h l ll I64 (accepted, the argument's own type decides), and d i u x X o c s S f e g p
// %.
std::u16string FormatText(std::u16string_view format, const FormatArg* args, int count);

} // namespace tovix::mfc

class CString
{
public:
    CString() = default;
    CString(const WCHAR* text) : m_text(text ? text : u"") {}
    CString(const WCHAR* text, int length)
        : m_text(text ? std::u16string(text, ClampLength(length)) : std::u16string())
    {
    }
    CString(WCHAR ch, int repeat = 1) : m_text(repeat > 0 ? repeat : 0, ch) {}
    CString(std::u16string text) : m_text(std::move(text)) {}
    CString(std::u16string_view text) : m_text(text) {}

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    WCHAR GetAt(int index) const { return m_text[static_cast<size_t>(index)]; }
    void SetAt(int index, WCHAR ch) { m_text[static_cast<size_t>(index)] = ch; }
    template <class Index>
    requires std::is_integral_v<Index> WCHAR operator[](Index index) const
    {
        return m_text[static_cast<size_t>(index)];
    }
    const WCHAR* GetString() const { return m_text.c_str(); }
    operator const WCHAR*() const { return m_text.c_str(); }

    // Our own access to the text, for code that works on std::u16string.
    const std::u16string& Str() const { return m_text; }
    std::u16string& Str() { return m_text; }
    std::u16string_view View() const { return m_text; }

    CString& operator=(const WCHAR* text)
    {
        m_text = text ? text : u"";
        return *this;
    }
    CString& operator=(WCHAR ch)
    {
        m_text.assign(1, ch);
        return *this;
    }
    CString& operator+=(const CString& text)
    {
        m_text += text.m_text;
        return *this;
    }
    CString& operator+=(const WCHAR* text)
    {
        if (text)
            m_text += text;
        return *this;
    }
    CString& operator+=(WCHAR ch)
    {
        m_text += ch;
        return *this;
    }
    void Append(const WCHAR* text, int length)
    {
        if (text && length > 0)
            m_text.append(text, static_cast<size_t>(length));
    }
    void AppendChar(WCHAR ch) { m_text += ch; }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
    friend CString operator+(const CString& a, const WCHAR* b) { return CString(a.m_text + (b ? b : u"")); }
    friend CString operator+(const WCHAR* a, const CString& b) { return CString((a ? a : u"") + b.m_text); }
    friend CString operator+(const CString& a, WCHAR b) { return CString(a.m_text + b); }
    friend CString operator+(WCHAR a, const CString& b) { return CString(a + b.m_text); }

    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, const WCHAR* b) { return a.m_text == (b ? b : u""); }
    friend bool operator<(const CString& a, const CString& b) { return a.m_text < b.m_text; }

    // <0, 0 or >0 as the text sorts before, with or after the other, by code unit.
    int Compare(const WCHAR* other) const;
    // The same with letters folded to upper case (ASCII, Latin-1, Greek and Cyrillic).
    int CompareNoCase(const WCHAR* other) const;

    // Index of the first occurrence at or after start, -1 when absent (also for a start out of range).
    int Find(WCHAR ch, int start = 0) const;
    int Find(const WCHAR* text, int start = 0) const;
    // Index of the last occurrence of the character, -1 when absent.
    int ReverseFind(WCHAR ch) const;
    // Index of the first character that occurs in the set, -1 when none does.
    int FindOneOf(const WCHAR* set) const;

    // Substrings clamp their arguments to the text, as the class library does.
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    // The leading characters that occur in (SpanIncluding) or are absent from (SpanExcluding) the set.
    CString SpanIncluding(const WCHAR* set) const;
    CString SpanExcluding(const WCHAR* set) const;

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    // Without arguments white space goes (space, tab, CR, LF, VT, FF); otherwise the given characters.
    CString& Trim();
    CString& Trim(WCHAR ch);
    CString& Trim(const WCHAR* set);
    CString& TrimLeft();
    CString& TrimLeft(WCHAR ch);
    CString& TrimLeft(const WCHAR* set);
    CString& TrimRight();
    CString& TrimRight(WCHAR ch);
    CString& TrimRight(const WCHAR* set);

    // Replacements answer how many places changed; an empty old text changes nothing.
    int Replace(WCHAR oldChar, WCHAR newChar);
    int Replace(const WCHAR* oldText, const WCHAR* newText);
    int Remove(WCHAR ch);
    // Insert and Delete clamp the index; they answer the new length.
    int Insert(int index, WCHAR ch);
    int Insert(int index, const WCHAR* text);
    int Delete(int index, int count = 1);

    // Writable buffer of at least minLength characters (and the current text); ReleaseBuffer(-1) cuts the
    // text at the first NUL, ReleaseBuffer(n) at n characters.
    WCHAR* GetBuffer(int minLength = 0);
    WCHAR* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);
    void Preallocate(int length) { m_text.reserve(ClampLength(length)); }

    template <class... Args> void Format(const WCHAR* format, const Args&... args)
    {
        const tovix::mfc::FormatArg list[] = {tovix::mfc::FormatArg(args)..., tovix::mfc::FormatArg()};
        m_text = tovix::mfc::FormatText(format ? format : u"", list, static_cast<int>(sizeof...(Args)));
    }
    template <class... Args> void AppendFormat(const WCHAR* format, const Args&... args)
    {
        const tovix::mfc::FormatArg list[] = {tovix::mfc::FormatArg(args)..., tovix::mfc::FormatArg()};
        m_text += tovix::mfc::FormatText(format ? format : u"", list, static_cast<int>(sizeof...(Args)));
    }

private:
    static size_t ClampLength(int length) { return length > 0 ? static_cast<size_t>(length) : 0; }

    std::u16string m_text;
};

inline tovix::mfc::FormatArg::FormatArg(const CString& text) : kind(Kind::WideText), wide(text.View()) {}

// Letter case of one UTF-16 code unit (ASCII, Latin-1, Greek and Cyrillic; others unchanged).
WCHAR CharUpperOne(WCHAR ch);
WCHAR CharLowerOne(WCHAR ch);

template <> struct std::hash<CString>
{
    size_t operator()(const CString& text) const noexcept { return std::hash<std::u16string>()(text.Str()); }
};
