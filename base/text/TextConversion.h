#pragma once

// UTF-8 and GBK texts to and from the program's UTF-16 strings, through the phone's code-page conversion.

#include "platform/mfc/CString.h"

#include <memory>
#include <string>
#include <string_view>

// UTF-8 and UTF-16 through the phone's code-page conversion; ill-formed input becomes U+FFFD. The arrays are
// zero-terminated; null for a null input or when memory runs out.
std::unique_ptr<WCHAR[]> Utf8ToWide(const char* utf8);
CString Utf8ToString(std::string_view utf8);
std::unique_ptr<char[]> WideToUtf8(const WCHAR* text);
// Also reports the length without the terminator (0 on failure).
std::unique_ptr<char[]> WideToUtf8WithLength(const WCHAR* text, int& length);
std::string ToUtf8String(const CString& text);
// GBK (code page 936) bytes to UTF-16; undecodable pairs become U+FFFD.
CString GbkToString(std::string_view gbk);
