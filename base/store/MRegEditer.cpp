/*
 * Wraps one registry key handle, m_key, and passes each operation to the platform's registry calls
 * through it. Open sets the handle and Close clears it. While it is null, the value, enumeration,
 * batch and snapshot methods report failure without touching the registry. Strings go through
 * GetString, which GetStringCopy builds on, and both enumerations share EnumName. OpenSubKey gives
 * out a separate editor with a handle of its own.
 */
#include "base/store/MRegEditer.h"

#include <cstring>
#include <new>

MRegEditer::MRegEditer() : m_key(nullptr) {}

MRegEditer::~MRegEditer()
{
    Close();
}

// On failure the editor stays closed, because the old key is already gone and m_key is set only
// after success. The root must not be this editor's own key, since Close would end it before it is
// used.
bool MRegEditer::Open(const WCHAR* path, HKEY root)
{
    Close();
    HKEY key = nullptr;
    LONG result = RegCreateKeyExW(root, path ? path : u"Software\\TOVIX", 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (result != ERROR_SUCCESS)
        return false;
    m_key = key;
    return true;
}

void MRegEditer::Close()
{
    if (m_key)
        RegCloseKey(m_key);
    // Cleared so that a second Close, or the destructor after Close, does not close the same
    // handle twice.
    m_key = nullptr;
}

LONG MRegEditer::SetBinary(const WCHAR* name, const BYTE* bytes, int length)
{
    if (!m_key)
        return ERROR_INVALID_HANDLE;
    // Checked before the cast, because -1 as a DWORD would be 4294967295 bytes.
    if (length < 0)
        return ERROR_INVALID_PARAMETER;
    return RegSetValueExW(m_key, name, 0, REG_BINARY, bytes, static_cast<DWORD>(length));
}

int MRegEditer::GetBinary(const WCHAR* name, BYTE* buffer, int bufferSize)
{
    if (!m_key || !buffer || bufferSize < 0)
        return -1;
    // Goes in as the room in the buffer and comes back as the number of bytes stored there.
    auto size = static_cast<DWORD>(bufferSize);
    if (RegQueryValueExW(m_key, name, nullptr, nullptr, buffer, &size) != ERROR_SUCCESS)
        return -1;
    return static_cast<int>(size);
}

int MRegEditer::GetBinarySize(const WCHAR* name)
{
    DWORD type = 0;
    DWORD size = 0;
    // With no data buffer the registry reports only the type and the size.
    if (!m_key || RegQueryValueExW(m_key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_BINARY)
        return -1;
    return static_cast<int>(size);
}

bool MRegEditer::SetString(const WCHAR* name, const WCHAR* text)
{
    if (!m_key)
        return false;
    std::u16string_view view = text ? std::u16string_view(text) : std::u16string_view();
    // The terminator is part of the stored bytes.
    return RegSetValueExW(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text ? text : u""),
                          static_cast<DWORD>((view.size() + 1) * sizeof(WCHAR))) == ERROR_SUCCESS;
}

// Asks for type and size first, so that the limit is checked before memory is allocated, then
// reads the text itself. On false, out keeps its old content.
bool MRegEditer::GetString(const WCHAR* name, CString& out)
{
    DWORD type = 0;
    DWORD size = 0;
    if (!m_key || RegQueryValueExW(m_key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ || size > kMaxStringBytes)
        return false;
    std::u16string text;
    // Running out of memory becomes an ordinary false and does not reach the caller as an
    // exception.
    try
    {
        // An odd byte count still fits: the last unit is then half filled.
        text.resize((size + 1) / 2);
    }
    catch (...)
    {
        return false;
    }
    if (size > 0 && RegQueryValueExW(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()),
                                     &size) != ERROR_SUCCESS)
        return false;
    // The second query may have returned fewer bytes than the first announced, so the length is
    // taken again. 7 bytes give (7 + 1) / 2 = 4 units.
    text.resize((size + 1) / 2);
    // The terminator need not be there: text stored without one is taken whole.
    size_t end = text.find(u'\0');
    if (end != std::u16string::npos)
        text.resize(end);
    out = CString(std::move(text));
    return true;
}

WCHAR* MRegEditer::GetStringCopy(const WCHAR* name)
{
    CString text;
    if (!GetString(name, text))
        return nullptr;
    // Null can therefore also mean that memory ran out. The extra unit holds the terminator, which
    // is copied along with the text.
    auto* copy = new (std::nothrow) WCHAR[static_cast<size_t>(text.GetLength()) + 1];
    if (copy)
        std::memcpy(copy, text.GetString(), (static_cast<size_t>(text.GetLength()) + 1) * sizeof(WCHAR));
    return copy;
}

LONG MRegEditer::DeleteValue(const WCHAR* name)
{
    return m_key ? RegDeleteValueW(m_key, name) : static_cast<LONG>(ERROR_INVALID_HANDLE);
}

MRegEditer* MRegEditer::OpenSubKey(const WCHAR* name)
{
    // A null name must stop here, because Open would replace it with the default path and open
    // that under this key.
    if (!m_key || !name)
        return nullptr;
    auto* editer = new (std::nothrow) MRegEditer;
    if (editer && !editer->Open(name, m_key))
    {
        delete editer;
        return nullptr;
    }
    return editer;
}

bool MRegEditer::EnumKeyName(int index, CString& out)
{
    return EnumName(index, out,
                    [](HKEY key, DWORD at, WCHAR* name, DWORD* length)
                    { return RegEnumKeyExW(key, at, name, length, nullptr, nullptr, nullptr, nullptr); });
}

bool MRegEditer::EnumValueName(int index, CString& out)
{
    return EnumName(index, out,
                    [](HKEY key, DWORD at, WCHAR* name, DWORD* length)
                    { return RegEnumValueW(key, at, name, length, nullptr, nullptr, nullptr, nullptr); });
}

bool MRegEditer::EnumName(int index, CString& out, EnumNameCall enumerate)
{
    WCHAR name[kMaxNameLength + 1];
    // The capacity counts the terminator, 513 units in all, but the length that comes back does
    // not, so it can be used as the text length below.
    DWORD length = kMaxNameLength + 1;
    if (!m_key || index < 0 || enumerate(m_key, static_cast<DWORD>(index), name, &length) != ERROR_SUCCESS)
        return false;
    out = CString(name, static_cast<int>(length));
    return true;
}

bool MRegEditer::BeginBatch()
{
    return m_key && RegBeginBatch(m_key) == ERROR_SUCCESS;
}

bool MRegEditer::EndBatch(bool commit)
{
    return m_key && RegEndBatch(m_key, commit ? TRUE : FALSE) == ERROR_SUCCESS;
}

bool MRegEditer::BeginSnapshot()
{
    return m_key && RegBeginSnapshot(m_key) == ERROR_SUCCESS;
}

void MRegEditer::EndSnapshot()
{
    if (m_key)
        RegEndSnapshot(m_key);
}
