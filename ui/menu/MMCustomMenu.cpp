/*
 * Keeps a record beside each item that AppendItem puts into the native menu, because the menu
 * calls back for size and painting with little more than an id. MeasureItem and DrawItem look the
 * record up by that id with FindItem; an id without a record leaves the request unanswered.
 * PaintItem then draws the background, the text and the mark with the current skin's colours. The
 * items should all be appended before the menu first shows, since the question whether marks need
 * room is settled once, at the first measuring.
 */
#include "ui/menu/MMCustomMenu.h"

#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "render/skin/MSkin.h"

#include "platform/gdi/Regions.h"

#include <algorithm>

namespace
{

constexpr int kRightArrow = 2;

int Width(const RECT& rect)
{
    return rect.right - rect.left;
}

int Height(const RECT& rect)
{
    return rect.bottom - rect.top;
}

// The square at the right end of the item that holds its mark, a fifth of its side left free all round.
RECT MarkSquare(const RECT& item)
{
    // For an item 30 pixels high the inset is 6, so the mark gets an 18 by 18 square that ends 6
    // pixels from the right edge.
    const int side = Height(item);
    const int inset = side / 5;
    return RECT{item.right - side + inset, item.top + inset, item.right - inset, item.bottom - inset};
}

// The skin's menu element: the background split in two, then a separator's line or the text and its mark.
void PaintItem(const MMCustomMenuItem& item, HDC dc, const RECT& rect, bool selected)
{
    MSkinMenu& colours = MSkin::GetCurrent()->menu;
    MDrawContext surface;
    surface.Attach(dc, rect);
    // An item without text keeps the normal background even while it is selected.
    if (selected && !item.text.IsEmpty())
        surface.FillSplit(rect, &colours.selectedTop, &colours.selectedBottom, 50, true);
    else
        surface.FillSplit(rect, &colours.normalTop, &colours.normalBottom, 50, true);
    if (item.isSeparator)
    {
        surface.SelectPen(colours.separatorPen.get());
        const int middle = rect.top + Height(rect) / 2;
        surface.DrawLine(rect.left + Width(rect) / 10, middle, rect.right - Width(rect) / 10, middle);
        return;
    }
    surface.SetTextColor(selected ? colours.selectedText : colours.text);
    surface.SelectFont(MUIApp::GetInstance().GetNormalFont());
    const RECT text = {rect.left + Height(rect) / 2, rect.top, rect.right, rect.bottom};
    surface.DrawText(item.text, text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    surface.SelectPen(selected ? colours.selectedMarkPen.get() : colours.markPen.get());
    // The arrow takes precedence: an item that opens a submenu shows no check mark even when it is
    // recorded as checked.
    if (item.isSubmenu)
        surface.DrawArrow(MarkSquare(rect), kRightArrow);
    else if (item.isChecked)
        surface.DrawCheckMark(MarkSquare(rect));
}

} // namespace

BOOL MMCustomMenu::AppendItem(UINT flags, UINT_PTR id, const CString& text)
{
    if (!AppendMenu(flags | MF_OWNERDRAW, id, nullptr))
        return FALSE;
    auto item = std::make_unique<MMCustomMenuItem>();
    item->isSubmenu = (flags & MF_POPUP) ? 1 : 0;
    item->isSeparator = (flags & MF_SEPARATOR) ? 1 : 0;
    item->isChecked = (flags & MF_CHECKED) ? 1 : 0;
    // MeasureItem and DrawItem cast itemID to int in the same way, so a submenu's handle compares
    // equal on both sides.
    item->id = static_cast<int>(id);
    item->text = text;
    m_items.push_back(std::move(item));
    return TRUE;
}

const MMCustomMenuItem* MMCustomMenu::FindItem(int id) const
{
    // The first match wins. Separators appended with id 0 share it, so the first one's record
    // answers for them all.
    for (const auto& item : m_items)
        if (item->id == id)
            return item.get();
    return nullptr;
}

bool MMCustomMenu::HasCheckedItem()
{
    // Computed at the first call and then kept; an item appended later does not change the answer.
    if (m_hasCheckedItem < 0)
        m_hasCheckedItem =
            std::any_of(m_items.begin(), m_items.end(), [](const auto& item) { return item->isChecked; });
    return m_hasCheckedItem != 0;
}

bool MMCustomMenu::HasSubmenuItem()
{
    if (m_hasSubmenuItem < 0)
        m_hasSubmenuItem =
            std::any_of(m_items.begin(), m_items.end(), [](const auto& item) { return item->isSubmenu; });
    return m_hasSubmenuItem != 0;
}

void MMCustomMenu::MeasureItem(LPMEASUREITEMSTRUCT measure)
{
    const MMCustomMenuItem* item = FindItem(static_cast<int>(measure->itemID));
    MFont* font = MUIApp::GetInstance().GetNormalFont();
    if (!item || !font)
        return;
    SIZE text = {};
    font->MeasureString(text, item->text);
    // A text 40 wide and 20 high gives 40 + 20 * 1.8 = 76 when the menu has marks and 60 when it
    // has none; the height is 30 either way.
    const double markRoom = HasCheckedItem() || HasSubmenuItem() ? 1.8 : 1.0;
    measure->itemWidth = static_cast<UINT>(text.cx + text.cy * markRoom);
    measure->itemHeight = static_cast<UINT>(text.cy * 1.5);
    // Separators are recognised here by their id 0, not by the record's flag, so another item with
    // id 0 would be halved too.
    if (measure->itemID == 0)
        measure->itemHeight /= 2;
}

void MMCustomMenu::DrawItem(LPDRAWITEMSTRUCT draw)
{
    if (draw->CtlType != ODT_MENU)
        return;
    const MMCustomMenuItem* item = FindItem(static_cast<int>(draw->itemID));
    if (!item)
        return;
    // Drops any clip still set on the device context, such as the exclusion made below for a
    // submenu item, which could otherwise cut into this item.
    SelectClipRgn(draw->hDC, nullptr);
    PaintItem(*item, draw->hDC, draw->rcItem, (draw->itemState & ODS_SELECTED) != 0);
    // Nothing more is drawn over the submenu arrow's quarter of the item.
    if (item->isSubmenu)
        ExcludeClipRect(draw->hDC, draw->rcItem.right * 3 / 4, draw->rcItem.top, draw->rcItem.right,
                        draw->rcItem.bottom);
}
