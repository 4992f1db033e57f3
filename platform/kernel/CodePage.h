#pragma once

// Conversions between UTF-16 and the phone's 8-bit code pages: CP_UTF8 and 936 (GBK), which is also CP_ACP.
// Lengths of -1 mean a zero-terminated input, and the terminator is then converted and counted too. An output
// length of 0 asks for the size needed; a buffer too small answers 0 with ERROR_INSUFFICIENT_BUFFER. Another
// code page, a null input, an input length of 0 or below -1, or a negative output length answers 0 with
// ERROR_INVALID_PARAMETER.

#include "platform/win/WinTypes.h"

constexpr DWORD MB_PRECOMPOSED = 0x00000001;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;

// The phone's ANSI code page: 936.
UINT GetACP();

// True for the lead bytes of a two-byte GBK character, 0x81 to 0xFE.
BOOL IsDBCSLeadByte(BYTE testChar);

// Bytes to UTF-16. Undecodable input becomes U+FFFD: for UTF-8 one per maximal ill-formed subpart (the
// Unicode standard's practice, 3.9), for GBK one per undecodable pair or lone byte; when the pair's second
// byte is ASCII only the first is replaced and the ASCII byte is read again as itself, so undecodable GBK
// never swallows ASCII text. With MB_ERR_INVALID_CHARS such input answers 0 with ERROR_NO_UNICODE_TRANSLATION
// instead. GBK byte 0x80 is the euro sign, as on the phone.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByteStr, int multiByteLength, LPWSTR wideStr,
                        int wideLength);

// UTF-16 to bytes. For UTF-8 an unpaired surrogate becomes EF BF BD (U+FFFD), or with WC_ERR_INVALID_CHARS
// the call answers 0 with ERROR_NO_UNICODE_TRANSLATION; defaultChar and usedDefaultChar must be null for
// UTF-8. For GBK a character it cannot hold becomes defaultChar's first byte ('?' when null) and sets
// *usedDefaultChar.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideStr, int wideLength, LPSTR multiByteStr,
                        int multiByteLength, LPCSTR defaultChar, BOOL* usedDefaultChar);
