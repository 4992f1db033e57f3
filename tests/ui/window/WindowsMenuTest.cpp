// The windows menu of the window manager's own windows.

#include "ui/window/WindowManagerListItems.h"

#include "contracts/MMenuItemList.h"

#include "render/page/MQZPage.h"
#include "tests/support/Utf8Text.h"
#include "tests/ui/window/BrowserWindowsFixture.h"

namespace tovix::test
{
namespace
{

using WindowsMenu = BrowserWindowsFixture;

// Writes one line per item as text, a star when checked, and the command in hex, so that a whole
// menu compares as one string.
std::string Items(const MMenuItemList& list)
{
    std::string out;
    for (int index = 0; index < list.GetCount(); ++index)
    {
        const MMenuItem& item = *list.GetItem(index);
        out +=
            Utf8(item.text) + (item.state & MMenuItemList::kChecked ? " * " : " ") + Hex(item.command) + "\n";
    }
    return out;
}

TEST_F(WindowsMenu, ListsTheManagersWindowsWithTheCurrentOneChecked)
{
    Build("N0 N1*");
    Window(0).GetPage()->SetTitle(u"Новости");
    MMenuItemList list;
    AddWindowListItems(list, true);
    // Window items carry 0x400 plus their index, hence 0x401 for the checked N1, whose missing
    // title is replaced by a fixed text.
    EXPECT_EQ(Items(list),
              "Новое окно 0x301\n- 0x0\nНовости 0x400\n无标题 * 0x401\n- 0x0\nЗакрыть окно 0x308\n");

    // With a single window the window entries, the separators and the close item all drop out.
    Build("N0*");
    MMenuItemList alone;
    AddWindowListItems(alone, true);
    EXPECT_EQ(Items(alone), "Новое окно 0x301\n");
}

} // namespace
} // namespace tovix::test
