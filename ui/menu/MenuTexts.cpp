/*
 * Prepares foreign texts for menus, where a "." would split an item's path. Clipboard phrases are
 * flattened to one line, freed of dots and shortened by weight, while CutToWidth shortens by
 * measured pixels instead. AddMarkedClipEntries appends the phrases to a list that the caller has
 * already begun.
 */
#include "ui/menu/MenuTexts.h"
#include "contracts/ShellCommands.h"

#include "contracts/IMarkedClipboard.h"
#include "contracts/MMenuItemList.h"
#include "contracts/WindowCommands.h"

#include "render/gfx/MFont.h"

#include <vector>

namespace
{

constexpr WCHAR kFullWidthStop = 0xFF0E;
constexpr int kClipEntryWeight = 12;

} // namespace

CString WithoutPathStops(const CString& text)
{
    CString out = text;
    out.Replace(u'.', kFullWidthStop);
    return out;
}

CString ShortenClipEntry(const CString& text)
{
    CString out = text;
    out.Replace(u'\r', u' ');
    out.Replace(u'\n', u' ');
    out = WithoutPathStops(out);
    int weight = 0;
    for (int index = 0; index < out.GetLength(); ++index)
    {
        // Twelve Latin letters just fit, and so do six Cyrillic ones at 2 each. A "." also counts
        // 2, as it is full-width by now: "a.b" weighs 4.
        weight += out.GetAt(index) < 0x100 ? 1 : 2;
        if (weight > kClipEntryWeight)
            return out.Left(index) + CString(u"\uFF0E\uFF0E\uFF0E");
    }
    return out;
}

void AddMarkedClipEntries(MMenuItemList& list)
{
    IMarkedClipboard* clipboard = ServiceSlot<IMarkedClipboard>::Get();
    if (!clipboard)
        return;
    std::vector<CString> entries;
    clipboard->LoadMarkedList(entries);
    if (entries.empty())
        return;
    // Added only once a phrase is known to exist, so the menu never ends in a bare separator.
    list.AddCommandItem(u"-", 0, 0);
    for (size_t index = 0; index < entries.size(); ++index)
        list.AddCommandItem(ShortenClipEntry(entries[index]),
                            static_cast<int>(BaseCommand::kPasteMarked + index), 0);
}

CString CutToWidth(const CString& text, MFont* font, int width)
{
    // Nothing can be measured without a font, so the text comes back uncut.
    if (!font)
        return text;
    for (int count = 1; count <= text.GetLength(); ++count)
    {
        SIZE size = {};
        font->MeasureText(size, text, count);
        if (size.cx > width)
            return text.Left(count);
    }
    return text;
}
