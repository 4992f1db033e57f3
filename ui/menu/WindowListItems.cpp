/*
 * Appends the items for opening, switching and closing windows to a menu list. Switch commands
 * carry the window's index, so the titles must be in the window manager's order.
 */
#include "ui/menu/WindowListItems.h"

#include "contracts/MMenuItemList.h"
#include "contracts/WindowCommands.h"
#include "ui/menu/MenuTexts.h"

#include "render/gfx/MUIApp.h"

namespace
{

constexpr int kTitleWidth = 80;

} // namespace

void AddWindowListItems(MMenuItemList& list, bool withNewWindow, const std::vector<CString>& titles,
                        int current)
{
    if (withNewWindow)
        list.AddCommandItem(u"Новое окно", WindowCommand::kNewWindow, 0);
    // With one window or none there is nothing to switch to, and the closing item is left out as
    // well.
    if (titles.size() <= 1)
        return;
    if (withNewWindow)
        list.AddCommandItem(u"-", 0, 0);
    MFont* font = MUIApp::GetInstance().GetPageFont();
    for (size_t index = 0; index < titles.size(); ++index)
    {
        const CString title = titles[index].IsEmpty() ? CString(u"无标题") : titles[index];
        const int state = static_cast<int>(index) == current ? MMenuItemList::kChecked : 0;
        // The cut comes before the stops are widened, so the 80 pixels are measured on the title's
        // own characters.
        list.AddCommandItem(WithoutPathStops(CutToWidth(title, font, kTitleWidth)),
                            static_cast<int>(WindowCommand::kSwitchToWindow + index), state);
    }
    list.AddCommandItem(u"-", 0, 0);
    list.AddCommandItem(u"Закрыть окно", WindowCommand::kCloseCurrentWindow, 0);
}
