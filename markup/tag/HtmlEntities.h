#pragma once

#include "platform/mfc/CString.h"

#include <string_view>

// The longest name of FindHtmlEntity ("thetasym").
constexpr int kLongestHtmlEntityName = 8;

// The character of a named character reference of HTML 4 and XHTML 1, by its name between "&" and ";"
// ("rsquo" gives U+2019), matched case-sensitively; false for any other name.
bool FindHtmlEntity(std::u16string_view name, WCHAR& out);
