/*
 * Decides which list the main menu shows and builds the browser's own one when the page supplies
 * none. ChooseMainMenu asks the view first, then takes the page's menu, and last calls
 * BuildMainMenu; the holder records the choice and owns the list unless it is the page's.
 * BuildMainMenu has two outcomes: a short editing menu while a text field is being edited, or the
 * full menu made of fixed rows and items that depend on the page, the settings and the platform.
 * Paths with dots place the later items in submenus that the fixed rows have already introduced.
 */
#include "ui/menu/MainMenu.h"
#include "contracts/ShellCommands.h"

#include "contracts/IUINotify.h"
#include "contracts/MMenuItemList.h"
#include "contracts/WindowCommands.h"
#include "ui/menu/MenuTexts.h"

#include "base/thread/MUIBridge.h"
#include "contracts/BridgeCommand.h"
#include "render/gfx/MUIApp.h"
#include "render/page/MControl.h"
#include "render/page/MImageRegion.h"
#include "render/page/MQZPage.h"
#include "render/skin/MSkin.h"

#include "base/url/UrlUtil.h"
#include "base/store/UserSettings.h"
#include "device/DeviceInfo.h"

namespace
{

// The order of the rows is the order on screen. A path that ends in "." has an empty last part and
// serves to place its submenu, as with "Сервис.Копировать.", which AddCopyItems fills later. Rows
// with the number -1 carry a command text instead, because ExecuteMenuItem posts the text when the
// number is below 1. The row of nulls closes the table.
const MMenuRow kMainRows[] = {
    {u"Введите адрес", nullptr, 0x61f},
    {u"Поиск", nullptr, 0x614},
    {u"Избранное", nullptr, 0x628},
    {u"Действие.", nullptr, -1},
    {u"Действие.Добавить закладку", nullptr, 0x616},
    {u"Действие.Менеджер загрузок", nullptr, 0xb05},
    {u"Действие.Файл-менеджер ", u"ext:page:fileman", -1},
    {u"Действие.История", u"ext:page:historyman", -1},
    {u"Действие.Повернуть экран", nullptr, 0x62a},
    {u"Действие.Отправить URL страници", nullptr, 0x62c},
    {u"Сервис.", nullptr, -1},
    {u"Сервис.Копировать.", nullptr, -1},
    {u"Сервис.Буфер обмена", nullptr, 0x604},
    {u"Сервис.Найти", nullptr, 0x620},
    {u"Сервис.Свойства страницы", nullptr, 0x617},
    {u"Сервис.Сетевой Диск", nullptr, 0x61e},
    {u"Настройки.Справка", u"ext:page:help", -1},
    {u"Настройки.", nullptr, 0},
    {u"Настройки.Основные", u"ext:page:sysset", -1},
    {u"Настройки.Вид.", nullptr, -1},
    {u"Настройки.Тема.", nullptr, -1},
    {u"Настройки.Очистить.Историю посещений", nullptr, 0x618},
    {u"Настройки.Очистить.Историю поиска", nullptr, 0x619},
    {u"Настройки.Очистить.Историю авторизаций", nullptr, 0x61a},
    {u"Настройки.Очистить.Cookie", u"ext:sercmd:delck", -1},
    {u"Настройки.Очистить.Очистить все", nullptr, 0x61b},
    {u"Настройки.Обновления", nullptr, 0x621},
    {u"Настройки.Проверка Сети", u"ext:page:init", -1},
    {u"Выход", u"ext:quit", -1},
    {nullptr, nullptr, 0},
};

const MMenuRow kCopyRows[] = {
    {u"Сервис.Копировать.Выбранную ссылку", nullptr, 0x60b},
    {u"Сервис.Копировать.Текущий экран", nullptr, 0x60c},
    {u"Сервис.Копировать.Всю страницу", nullptr, 0x60d},
    {u"Сервис.Копировать.URL страницы", nullptr, 0x60e},
    {nullptr, nullptr, 0},
};

constexpr int kCopyImageUrl = 0x60f;
constexpr int kWindowTitles = 0x623;
constexpr int kMenuBar = 0x624;
constexpr int kTopPanel = 0x625;
constexpr int kAutoRefreshOn = 0x61d;
constexpr int kAutoRefreshOff = 0xa25;
constexpr int kSavePage = 0x62b;

int CheckedIf(bool checked)
{
    return checked ? MMenuItemList::kChecked : 0;
}

bool IsSmartphone(int platformKind)
{
    return platformKind == 3 || platformKind == 4;
}

MQZPage* CurrentPage()
{
    // Null when there is no current sink; the callers accept a null page.
    IUINotify* sink = MUIApp::GetInstance().GetCurrentNotify();
    return sink ? sink->GetPage() : nullptr;
}

bool IsEditingTextField(MQZPage* page)
{
    // Focus alone is not enough: the control must be a text input and in its editing state.
    MControl* control = page ? page->GetFocusControl() : nullptr;
    return control && control->GetKind() == MControl::kTextInput && control->IsEditing();
}

void AddEditingItems(MMenuItemList& list)
{
    list.AddCommandItem(u"Вставить", BaseCommand::kPasteFromList, 0);
    list.AddCommandItem(u"Копировать", MenuCommand::kCopyField, 0);
    list.AddCommandItem(u"Ввод текста", MenuCommand::kTextInput, 0);
    // The marked phrases come last, as they begin with their own separator.
    AddMarkedClipEntries(list);
}

void AddCopyItems(MMenuItemList& list, MQZPage* page)
{
    // At most one of these two items is added, ahead of the fixed copy rows. A valid selection
    // rules out the image item even when an image has the focus.
    if (page && page->GetSelection().IsValid())
        list.AddCommandItem(u"Сервис.Копировать.Выделенный текст", BaseCommand::kCopySelection, 0);
    else if (MImageRegion* image = page ? page->GetFocusImageRegion() : nullptr;
             image && IsInternalCommandLink(image->GetKey()))
        list.AddCommandItem(u"Сервис.Копировать.URL изображения", kCopyImageUrl, 0);
    list.AddFromTable(kCopyRows);
}

void AddToggleItems(MMenuItemList& list, const UserSettings& settings, int platformKind)
{
    // Smartphones get two switches under one submenu, other devices a single one under another;
    // the top panel's switch is added for both.
    if (IsSmartphone(platformKind))
    {
        list.AddCommandItem(u"Настройки.Инструменты.Заголовки", kWindowTitles,
                            CheckedIf(settings.barDisplay));
        list.AddCommandItem(u"Настройки.Инструменты.Меню", kMenuBar, CheckedIf(settings.layoutFlag));
    }
    else
        list.AddCommandItem(u"Настройки.Показывать.Заголовки окон", kWindowTitles,
                            CheckedIf(settings.barDisplay));
    list.AddCommandItem(u"Настройки.Показывать.Верхняя панель", kTopPanel, CheckedIf(settings.topPanel));
}

// NOTE: the request keeps no display kind yet: every page counts as one of the normal kind.
void AddPageItems(MMenuItemList& list, MQZPage* page)
{
    if (!page)
        return;
    const MPageRequest& request = page->GetRequest();
    if (!request.IsInternal())
    {
        // An interval of 0 or less means that refreshing is off, the same test
        // DisplayEngine::TickAutoRefresh makes, so the item offers to turn it on.
        if (request.autoRefreshInterval <= 0)
            list.AddCommandItem(u"Сервис.Автообновление ВКЛ", kAutoRefreshOn, 0);
        else
            list.AddCommandItem(u"Сервис.Автообновление ОТКЛ", kAutoRefreshOff, 0);
    }
    // The save item needs the page's source data and does not depend on whether the request is
    // internal.
    if (page->GetSourceData())
        list.AddCommandItem(u"Сервис.Сохранить страницу", kSavePage, 0);
}

void AddThemeItems(MMenuItemList& list, const UserSettings& settings)
{
    for (int index = 0; index < MSkin::kSkinCount; ++index)
    {
        // A separator sets the last skin apart: with five skins it would come just before index 4.
        if (index == MSkin::kSkinCount - 1)
            list.AddCommandItem(u"Настройки.Тема.-", 0, 0);
        // The command number carries the skin's index as an offset from kThemeCommand, so the
        // order of the skins must match the numbers the command's receiver expects.
        list.AddCommandItem(CString(u"Настройки.Тема.") + MSkin::GetName(index),
                            static_cast<int>(MSkin::kThemeCommand) + index,
                            CheckedIf(settings.skinIndex == index));
    }
}

} // namespace

MMainMenuHolder& MMainMenuHolder::GetInstance()
{
    static MMainMenuHolder holder;
    return holder;
}

void ChooseMainMenu(MMainMenuHolder& holder)
{
    // Cleared before the owned list is destroyed, since it may point at that list.
    holder.shown = nullptr;
    holder.owned.reset();
    MUIBridge& bridge = MUIBridge::GetInstance();
    PageMenuRequest request;
    // The answer counts only when it is 1 and a menu came with it; otherwise the request is
    // dropped and the choice goes on.
    if (bridge.GetView() && SendToView<MenuCommand::kPageMainMenu>(&request) == 1 && request.menu)
    {
        holder.owned = std::move(request.menu);
        holder.shown = holder.owned.get();
        return;
    }
    MQZPage* page = CurrentPage();
    // This list stays the page's, so `shown` is valid only as long as the page keeps it. During
    // text editing the page's menu is passed over, and BuildMainMenu then returns the editing
    // items.
    if (page && page->GetMenu() && !IsEditingTextField(page))
    {
        holder.shown = page->GetMenu();
        return;
    }
    holder.owned = BuildMainMenu();
    holder.shown = holder.owned.get();
}

std::unique_ptr<MMenuItemList> BuildMainMenu()
{
    return BuildMainMenu(GetPlatformKind());
}

std::unique_ptr<MMenuItemList> BuildMainMenu(int platformKind)
{
    auto list = std::make_unique<MMenuItemList>();
    MQZPage* page = CurrentPage();
    // While editing, these items are the whole menu; none of the rows below are added.
    if (IsEditingTextField(page))
    {
        AddEditingItems(*list);
        return list;
    }
    const UserSettings& settings = *UserSettings::GetInstance();
    // The fixed rows go in first because they introduce the "Настройки" and "Сервис" submenus.
    // MWinMenu hooks a deeper popup only into a parent that already exists, so "Настройки.Тема.X"
    // ahead of them would end up in a popup nothing opens.
    list->AddFromTable(kMainRows);
    // A view mode other than 0 or 1 leaves both view items unchecked.
    list->AddCommandItem(u"Настройки.Вид.Как на ПК", WebCommand::kDesktopView,
                         CheckedIf(settings.viewMode == 1));
    list->AddCommandItem(u"Настройки.Вид.Мобильный вид", WebCommand::kMobileView,
                         CheckedIf(settings.viewMode == 0));
    AddCopyItems(*list, page);
    AddToggleItems(*list, settings, platformKind);
    AddPageItems(*list, page);
    AddThemeItems(*list, settings);
    list->AddUrlItem(IsSmartphone(platformKind) ? u"打开.推荐好友" : u"Сервис.Рассказать друзьям",
                     u"ext:friend", 0);
    return list;
}
