#pragma once

#include "render/gfx/MBrush.h"
#include "render/gfx/MPen.h"

#include "platform/win/WinTypes.h"

#include <cstddef>
#include <memory>
#include <span>

// Reads a skin's colour table: word 0 flag A, word 1 flag B, then one section per element, each its tag
// followed by its fields' words. A cursor starts at word 2; every element reads the word at the cursor and
// moves past it, and only when that word is its own tag reads its fields. So an element whose section is
// missing stays empty, and the cursor, now out of step, meets no later tag either: every later element stays
// empty too. A field past the table's end leaves its field empty.
class MSkinSectionReader
{
public:
    explicit MSkinSectionReader(std::span<const DWORD> table) : m_table(table) {}

    // Reads the word at the cursor; true when it is the tag, and the element's fields follow.
    bool BeginSection(DWORD tag);
    std::size_t GetPosition() const { return m_cursor; }

    // The fields, as an element's Fields hands them over (the names are not read). One word each, except
    // where said: a colour or integer value (C).
    void Value(const char* name, DWORD& out);
    // A solid brush (B).
    void Solid(const char* name, MBrush& out);
    // A solid brush blended at alpha 127 (A).
    void Translucent(const char* name, MBrush& out);
    // A solid pen of width 1 (P); a dotted one of width 1 (D).
    void Pen(const char* name, std::unique_ptr<MPen>& out);
    void DottedPen(const char* name, std::unique_ptr<MPen>& out);
    // Two words: a top-to-bottom gradient (V); a left-to-right one (H).
    void Vertical(const char* name, MBrush& out);
    void Horizontal(const char* name, MBrush& out);
    // Two words (Q): a solid brush of the first colour when the two colours of the section's first pair are
    // equal, a top-to-bottom gradient otherwise.
    void Pair(const char* name, MBrush& out);
    // A word nothing reads (X).
    void Reserved();
    // A nested look's fields.
    template <class Look> void Group(const char* name, Look& look) { look.Fields(*this); }

private:
    bool Next(DWORD& word);
    bool NextTwo(DWORD& first, DWORD& second);
    void MakePen(std::unique_ptr<MPen>& out, int style);

    std::span<const DWORD> m_table;
    std::size_t m_cursor = 2;
    // The current section's first pair decides every pair of the section: -1 until it is read.
    int m_pairsSolid = -1;
};
