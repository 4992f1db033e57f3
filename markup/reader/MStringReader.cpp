/*
 * Hands out characters of a caller's text by moving one index, which Unread moves back.
 */
#include "markup/reader/MStringReader.h"

#include <algorithm>

namespace
{

int TerminatedLength(const WCHAR* text)
{
    int length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

} // namespace

MStringReader::MStringReader(const WCHAR* text, int length)
    : m_text(text), m_length(!text        ? 0
                             : length < 0 ? TerminatedLength(text)
                                          : length)
{
}

int MStringReader::ReadChar()
{
    if (m_position >= m_length)
        return -1;
    return m_text[m_position++];
}

void MStringReader::Unread(int count)
{
    // The clamp keeps the index valid: at position 2, putting back 5 gives 0, not -3.
    if (count > 0)
        m_position = std::max(0, m_position - count);
}
