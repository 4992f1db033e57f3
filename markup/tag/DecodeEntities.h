#pragma once

#include "platform/mfc/CString.h"

#include <string_view>

// Decodes the character or character reference at position: the 13 named references of the decoder's own
// table ("&amp;", "&nbsp;" as U+3000, "&shy;" as "-", "&&" ...), then the other names of HTML 4 and XHTML 1
// ("&rsquo;"), and decimal or hexadecimal references of at most 7 digits, held in 16 bits. Anything else,
// "&" and an unknown name included, is answered as it stands. Answers the position after what was consumed; a
// position outside the text answers a zero character.
int DecodeEntityAt(std::u16string_view text, int position, WCHAR& out);

// The text decoded up to its end or its first zero; carriage returns, line feeds and zero characters are
// dropped, also when a reference gives them.
void DecodeEntities(std::u16string_view text, CString& out);
