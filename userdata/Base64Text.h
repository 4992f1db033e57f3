#pragma once

// RFC 4648 section 4 Base64 of bytes as text, with padding.

#include "platform/mfc/CString.h"

#include <string>

CString EncodeBase64(const std::string& bytes);
// false for a text that is not padded Base64 (a length not a multiple of 4, another character, padding
// inside).
bool DecodeBase64(const CString& text, std::string& bytes);
