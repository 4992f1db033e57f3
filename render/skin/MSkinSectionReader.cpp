/*
 * Turns the words of a skin's colour table into values, brushes and pens. BeginSection comes
 * before an element's Fields, which then calls one method per field; each moves the shared cursor
 * past its own words, so the order of calls decides which word goes where. At the table's end the
 * cursor stops and outputs keep what they had.
 */
#include "render/skin/MSkinSectionReader.h"

bool MSkinSectionReader::BeginSection(DWORD tag)
{
    m_pairsSolid = -1;
    DWORD word = 0;
    return Next(word) && word == tag;
}

void MSkinSectionReader::Value(const char*, DWORD& out)
{
    Next(out);
}

void MSkinSectionReader::Solid(const char*, MBrush& out)
{
    DWORD colour = 0;
    if (Next(colour))
        out.SetColor(colour);
}

void MSkinSectionReader::Translucent(const char*, MBrush& out)
{
    DWORD colour = 0;
    if (Next(colour))
        out.SetColorAlpha(colour, 127);
}

void MSkinSectionReader::Pen(const char*, std::unique_ptr<MPen>& out)
{
    MakePen(out, MPen::kSolid);
}

void MSkinSectionReader::DottedPen(const char*, std::unique_ptr<MPen>& out)
{
    MakePen(out, MPen::kDotted);
}

void MSkinSectionReader::Vertical(const char*, MBrush& out)
{
    DWORD first = 0;
    DWORD second = 0;
    if (NextTwo(first, second))
        out.SetGradient(first, second, true);
}

void MSkinSectionReader::Horizontal(const char*, MBrush& out)
{
    DWORD first = 0;
    DWORD second = 0;
    if (NextTwo(first, second))
        out.SetGradient(first, second, false);
}

void MSkinSectionReader::Pair(const char*, MBrush& out)
{
    DWORD first = 0;
    DWORD second = 0;
    if (!NextTwo(first, second))
        return;
    // With pairs (5, 5) and then (1, 2), the first sets m_pairsSolid to 1, so the second becomes
    // solid 1.
    if (m_pairsSolid < 0)
        m_pairsSolid = first == second;
    if (m_pairsSolid)
        out.SetColor(first);
    else
        out.SetGradient(first, second, true);
}

void MSkinSectionReader::Reserved()
{
    DWORD ignored = 0;
    Next(ignored);
}

bool MSkinSectionReader::Next(DWORD& word)
{
    if (m_cursor >= m_table.size())
        return false;
    word = m_table[m_cursor++];
    return true;
}

bool MSkinSectionReader::NextTwo(DWORD& first, DWORD& second)
{
    // Worked out before the reads move the cursor: with 10 words and the cursor at 9, one word is
    // read and the result is false.
    const bool whole = m_cursor + 1 < m_table.size();
    Next(first);
    Next(second);
    return whole;
}

void MSkinSectionReader::MakePen(std::unique_ptr<MPen>& out, int style)
{
    DWORD colour = 0;
    // The reset frees a pen made earlier.
    if (Next(colour))
        out.reset(MPen::Create(colour, 1, style));
}
