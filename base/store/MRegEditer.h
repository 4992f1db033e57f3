#pragma once

// One open registry key: single values (binary and strings), subkeys and enumeration. Not locked: each editor
// is used by its owner only.

#include "platform/mfc/CString.h"
#include "platform/registry/Registry.h"

class MRegEditer
{
public:
    MRegEditer();
    // Closes the key.
    virtual ~MRegEditer();
    MRegEditer(const MRegEditer&) = delete;
    MRegEditer& operator=(const MRegEditer&) = delete;

    // Opens path under root, creating it when missing; a null path stands for "Software\TOVIX". A key that
    // was open before is closed first.
    bool Open(const WCHAR* path, HKEY root);
    void Close();
    bool IsOpen() const { return m_key != nullptr; }

    // The registry's status (ERROR_SUCCESS = 0).
    LONG SetBinary(const WCHAR* name, const BYTE* bytes, int length);
    // Bytes read into the buffer, or -1 when the value is missing or larger than the buffer.
    int GetBinary(const WCHAR* name, BYTE* buffer, int bufferSize);
    // Size of a REG_BINARY value; -1 when absent or of another type.
    int GetBinarySize(const WCHAR* name);

    // A REG_SZ value with its terminator.
    bool SetString(const WCHAR* name, const WCHAR* text);
    // False when absent or not REG_SZ; the text ends at its first terminator.
    bool GetString(const WCHAR* name, CString& out);
    // The same text in a new[] array that the caller delete[]s; null when absent.
    WCHAR* GetStringCopy(const WCHAR* name);
    LONG DeleteValue(const WCHAR* name);

    // A new editor on the subkey (created when missing) that the caller deletes; null on failure.
    MRegEditer* OpenSubKey(const WCHAR* name);
    // Names of up to 512 characters; false past the last.
    bool EnumKeyName(int index, CString& out);
    bool EnumValueName(int index, CString& out);

    // Every change through this editor between the two is stored together or not at all (see RegBeginBatch).
    bool BeginBatch();
    bool EndBatch(bool commit);
    // Every read between the two sees the registry as it stood at the first, whatever other processes store
    // meanwhile (see RegBeginSnapshot).
    bool BeginSnapshot();
    void EndSnapshot();

private:
    // RegEnumKeyExW or RegEnumValueW with only the name asked for.
    using EnumNameCall = LONG (*)(HKEY key, DWORD index, WCHAR* name, DWORD* length);

    bool EnumName(int index, CString& out, EnumNameCall enumerate);

    static constexpr int kMaxNameLength = 512;
    // Longest REG_SZ text read, in bytes.
    static constexpr DWORD kMaxStringBytes = 64 * 1024;

    HKEY m_key;
};
