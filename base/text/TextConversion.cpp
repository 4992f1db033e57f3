/*
 * Converts between UTF-16 and UTF-8 or GBK by calling the platform's converter twice: once without
 * a buffer to learn the size, then to fill a buffer of that size. A second result that differs
 * from the first counts as failure. The functions that return arrays read up to a terminator and
 * answer null on failure. The string functions pass an explicit length and answer an empty string,
 * which looks the same as the result for empty input.
 */
#include "base/text/TextConversion.h"

#include "platform/kernel/CodePage.h"

#include <new>

std::unique_ptr<WCHAR[]> Utf8ToWide(const char* utf8)
{
    if (!utf8)
        return nullptr;
    // Length -1 makes the converter count the terminator too, so "ab" needs 3 units and the array
    // wants no extra one.
    const int needed = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (needed <= 0)
        return nullptr;
    std::unique_ptr<WCHAR[]> wide(new (std::nothrow) WCHAR[static_cast<size_t>(needed)]);
    if (!wide || MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.get(), needed) != needed)
        return nullptr;
    return wide;
}

namespace
{

// The conversion of an 8-bit text to UTF-16 by size query and conversion; empty on failure.
CString MultiByteToString(UINT codePage, std::string_view bytes)
{
    // The converter takes an int length and rejects 0, so both limits are settled before the cast.
    if (bytes.empty() || bytes.size() > INT_MAX)
        return CString();
    const int length = static_cast<int>(bytes.size());
    const int needed = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
    if (needed <= 0)
        return CString();
    // Running out of memory while the string is made ends in the empty result, not in an exception
    // for the caller.
    try
    {
        std::u16string text(static_cast<size_t>(needed), u'\0');
        if (MultiByteToWideChar(codePage, 0, bytes.data(), length, text.data(), needed) != needed)
            return CString();
        return CString(std::move(text));
    }
    catch (const std::bad_alloc&)
    {
        return CString();
    }
}

} // namespace

CString Utf8ToString(std::string_view utf8)
{
    return MultiByteToString(CP_UTF8, utf8);
}

std::unique_ptr<char[]> WideToUtf8(const WCHAR* text)
{
    // The callee sets length before anything else, so it needs no initial value.
    int length;
    return WideToUtf8WithLength(text, length);
}

std::unique_ptr<char[]> WideToUtf8WithLength(const WCHAR* text, int& length)
{
    length = 0;
    if (!text)
        return nullptr;
    const int needed = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return nullptr;
    std::unique_ptr<char[]> bytes(new (std::nothrow) char[static_cast<size_t>(needed)]);
    if (!bytes || WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.get(), needed, nullptr, nullptr) != needed)
        return nullptr;
    // needed includes the terminator: "ab" needs 3 bytes and reports 2.
    length = needed - 1;
    return bytes;
}

std::string ToUtf8String(const CString& text)
{
    if (text.IsEmpty())
        return std::string();
    const int needed =
        WideCharToMultiByte(CP_UTF8, 0, text.GetString(), text.GetLength(), nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return std::string();
    try
    {
        std::string bytes(static_cast<size_t>(needed), '\0');
        if (WideCharToMultiByte(CP_UTF8, 0, text.GetString(), text.GetLength(), bytes.data(), needed, nullptr,
                                nullptr) != needed)
            return std::string();
        return bytes;
    }
    catch (const std::bad_alloc&)
    {
        return std::string();
    }
}

CString GbkToString(std::string_view gbk)
{
    return MultiByteToString(CP_GBK, gbk);
}
