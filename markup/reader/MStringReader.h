#pragma once

#include "markup/reader/IReader.h"
#include "platform/win/WinTypes.h"

// The character reader over text already in memory (style text, fetched sheets, the inside of a tag). The
// text is not copied: it must outlive the reader.
class MStringReader : public IReader
{
public:
    // A negative length reads up to the terminating zero.
    MStringReader(const WCHAR* text, int length);

    int ReadChar() override;
    int GetPosition() const { return m_position; }
    // Puts back the last count characters read; never before the start of the text.
    void Unread(int count);

private:
    const WCHAR* m_text;
    int m_position = 0;
    int m_length;
};
