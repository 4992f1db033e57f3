/*
 * Builds the whole-value, text and buffer operations on the virtual GetSize, Read and Write of the
 * concrete store. Both typed reads go through ReadWhole, so a store that overrides it to read in
 * one step makes ReadString and ReadBuffer consistent too. Both typed writes end in a single
 * Write.
 */
#include "base/store/IDB.h"

#include <vector>

bool IDB::ReadWhole(const WCHAR* name, std::vector<unsigned char>& bytes)
{
    int size = GetSize(name);
    if (size < 0 || size > IDB::kMaxValueSize)
        return false;
    try
    {
        bytes.assign(static_cast<size_t>(size), 0);
    }
    catch (...)
    {
        return false;
    }
    // Size 0 skips Read, as an empty vector may have a null data pointer. After a failed Read the
    // vector still has size bytes, so only the result tells success.
    return size == 0 || Read(name, bytes.data(), size) == size;
}

bool IDB::ReadString(const WCHAR* name, CString& out)
{
    std::vector<unsigned char> bytes;
    if (!ReadWhole(name, bytes))
        return false;
    try
    {
        std::u16string text(bytes.size() / 2, u'\0');
        // Low byte first: 2D 4E gives 0x4E2D. An odd last byte is dropped, so 5 bytes give 2
        // units.
        for (size_t i = 0; i < text.size(); i++)
            text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        out = CString(std::move(text));
        return true;
    }
    catch (...)
    {
        return false;
    }
}

bool IDB::WriteString(const WCHAR* name, const CString& text)
{
    try
    {
        std::vector<unsigned char> bytes(static_cast<size_t>(text.GetLength()) * 2);
        for (int i = 0; i < text.GetLength(); i++)
        {
            bytes[2 * static_cast<size_t>(i)] = static_cast<unsigned char>(text[i] & 0xFF);
            bytes[2 * static_cast<size_t>(i) + 1] = static_cast<unsigned char>(text[i] >> 8);
        }
        // Write refuses null bytes even for size 0, so an empty text passes this address instead.
        static const unsigned char kNothing = 0;
        return Write(name, bytes.empty() ? &kNothing : bytes.data(), static_cast<int>(bytes.size()));
    }
    catch (...)
    {
        return false;
    }
}

bool IDB::WriteBuffer(const WCHAR* name, const Ibuf& buffer)
{
    static const unsigned char kNothing = 0;
    const unsigned char* bytes = buffer.GetBuffer();
    int size = buffer.GetSize();
    return Write(name, bytes ? bytes : &kNothing, bytes ? size : 0);
}

bool IDB::ReadBuffer(const WCHAR* name, Ibuf& buffer)
{
    std::vector<unsigned char> bytes;
    if (!ReadWhole(name, bytes) || bytes.empty())
        return false;
    // NOTE: a buffer that cannot take the bytes is a failed read, not a success.
    return buffer.SetData(bytes.data(), static_cast<int>(bytes.size()));
}
