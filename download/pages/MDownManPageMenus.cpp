/*
 * Holds the menus of the download page as constant tables and picks among them by show mode,
 * focused task and task state. DoCommand takes two menu commands: the main menu depends on whether
 * a task row has the focus, the context menu exists only for such a row. The chosen items are
 * copied into a fresh list and handed to the request. Each item carries an ext:script command
 * whose verb DoUrl knows, so choosing one comes back to the page as text.
 */
#include "download/pages/MDownManPageEx.h"

#include "contracts/MMenuItemList.h"
#include "contracts/WindowCommands.h"
#include "download/IDownTaskInfo.h"
#include "download/MDownTaskMT.h"
#include "render/page/MQZPage.h"

#include <memory>

namespace
{

constexpr MMenuRow kPause = {u"Пауза", u"ext:script:stop", -1};
constexpr MMenuRow kResume = {u"Продолжить", u"ext:script:start", -1};
constexpr MMenuRow kRestart = {u"Загрузить снова", u"ext:script:redown", -1};
constexpr MMenuRow kDelete = {u"Удалить", u"ext:script:deldown", -1};
constexpr MMenuRow kNewDownload = {u"Новая загрузка", u"ext:script:newdown", -1};
constexpr MMenuRow kDetail = {u"Детали", u"ext:script:detail", -1};
constexpr MMenuRow kSettings = {u"Настройки", u"ext:script:downset", -1};
constexpr MMenuRow kExit = {u"Выход", u"ext:script:back", -1};
constexpr MMenuRow kOpen = {u"Открыть", u"ext:script:open", -1};
constexpr MMenuRow kDeleteAll = {u"Удалить все", u"ext:script:delok", -1};
constexpr MMenuRow kOpenFile = {u"Открыть файл", u"ext:script:openfile", -1};
constexpr MMenuRow kOpenFolder = {u"Открыть папку", u"ext:script:openfold", -1};
constexpr MMenuRow kRename = {u"Переименовать", u"ext:script:rename", -1};
// Tables are passed without a length, so this row of null texts has to close every one of them.
constexpr MMenuRow kEnd = {nullptr, nullptr, -1};

constexpr MMenuRow kBothClosedMenu[] = {kOpen, kNewDownload, kSettings, kExit, kEnd};
constexpr MMenuRow kUnfinishedMenu[] = {kNewDownload, kSettings, kExit, kEnd};
constexpr MMenuRow kFinishedMenu[] = {kDeleteAll, kSettings, kExit, kEnd};

constexpr MMenuRow kDownloadingItems[] = {kPause, kDelete, kNewDownload, kEnd};
constexpr MMenuRow kFailedItems[] = {kResume, kRestart, kDelete, kNewDownload, kEnd};
constexpr MMenuRow kPausedItems[] = {kResume, kDelete, kNewDownload, kRestart, kEnd};
constexpr MMenuRow kWaitingItems[] = {kDelete, kNewDownload, kEnd};
// Appended after the items of the task's state, so entries common to all states stand here once;
// the state tables must not repeat them.
constexpr MMenuRow kTaskTrailer[] = {kDetail, kSettings, kExit, kEnd};
constexpr MMenuRow kFinishedTaskMenu[] = {kOpenFile,  kOpenFolder, kDelete, kRestart, kDetail,
                                          kDeleteAll, kSettings,   kExit,   kEnd};

constexpr MMenuRow kFinishedContext[] = {kOpenFile, kOpenFolder, kRename, kDelete, kEnd};

// An unknown or finished state gives null, which TaskMenu turns into a menu without items.
const MMenuRow* StateItems(int state)
{
    switch (state)
    {
    case MDownTaskMT::kDownloading:
        return kDownloadingItems;
    case MDownTaskMT::kFailed:
        return kFailedItems;
    case MDownTaskMT::kPaused:
        return kPausedItems;
    case MDownTaskMT::kWaiting:
        return kWaitingItems;
    default:
        return nullptr;
    }
}

constexpr MMenuRow kDownloadingContext[] = {kPause, kDelete, kEnd};
constexpr MMenuRow kFailedContext[] = {kResume, kRestart, kDelete, kEnd};
constexpr MMenuRow kPausedContext[] = {kResume, kDelete, kEnd};
constexpr MMenuRow kOtherContext[] = {kDelete, kEnd};

// The context menu's items in the unfinished section, before the search.
const MMenuRow* UnfinishedContextItems(int state)
{
    switch (state)
    {
    case MDownTaskMT::kDownloading:
        return kDownloadingContext;
    case MDownTaskMT::kFailed:
        return kFailedContext;
    case MDownTaskMT::kPaused:
        return kPausedContext;
    default:
        return kOtherContext;
    }
}

} // namespace

int MDownManPageEx::DoCommand(UINT command, UINT_PTR argument, IUINotify*)
{
    PageMenuRequest* request =
        ArgumentOf<MenuCommand::kPageMainMenu, WindowCommand::kEditContextMenu>(argument);
    // The request is read only once the command is known to be one of the two, because the
    // argument's meaning depends on the command.
    if (!request || (command != MenuCommand::kPageMainMenu && command != WindowCommand::kEditContextMenu))
        return -1;
    const FocusedTask focused = GetFocusedTask();
    if (command == MenuCommand::kPageMainMenu)
        return AnswerMenu(*request, focused.task ? TaskMenu(*focused.task) : PageMenu(), -1);
    // A context menu needs a focused region; without one the answer is 0, not the -1 of a command
    // the page does not take. The main menu has no such condition and falls back to PageMenu.
    if (!GetPage() || !GetPage()->GetFocusRegion())
        return 0;
    return AnswerMenu(*request, focused.task ? ContextMenu(*focused.task) : nullptr, -1);
}

std::unique_ptr<MMenuItemList> MDownManPageEx::PageMenu()
{
    auto menu = std::make_unique<MMenuItemList>();
    if (IsShowMode(kBothClosed))
        menu->AddFromTable(kBothClosedMenu);
    else if (IsShowMode(kUnfinishedOpen))
        menu->AddFromTable(kUnfinishedMenu);
    else
        menu->AddFromTable(kFinishedMenu);
    return menu;
}

// The show mode decides before the task's state does: with the finished section open the table is
// fixed, since only finished tasks have rows there. With both sections closed there is no menu. In
// the unfinished section a paused task gets its four items and then the three of the trailer,
// seven in all.
std::unique_ptr<MMenuItemList> MDownManPageEx::TaskMenu(IDownTaskInfo& task)
{
    if (IsShowMode(kFinishedOpen))
    {
        auto menu = std::make_unique<MMenuItemList>();
        menu->AddFromTable(kFinishedTaskMenu);
        return menu;
    }
    if (!IsShowMode(kUnfinishedOpen))
        return nullptr;
    auto menu = std::make_unique<MMenuItemList>();
    if (const MMenuRow* items = StateItems(task.GetState()))
    {
        menu->AddFromTable(items);
        menu->AddFromTable(kTaskTrailer);
    }
    return menu;
}

std::unique_ptr<MMenuItemList> MDownManPageEx::ContextMenu(IDownTaskInfo& task)
{
    const bool finished = IsShowMode(kFinishedOpen);
    if (!finished && !IsShowMode(kUnfinishedOpen))
        return nullptr;
    auto menu = std::make_unique<MMenuItemList>();
    if (finished)
    {
        menu->AddFromTable(kFinishedContext);
    }
    else
    {
        menu->AddFromTable(UnfinishedContextItems(task.GetState()));
    }
    // The search entry is built at run time because its command contains text taken from the task,
    // so no constant table can hold it. It comes last in both sections.
    menu->AddUrlItemFromStrings(u"Поиск файлов", SearchText(task, false), 0);
    return menu;
}
