/*
 * Holds the button rows as constant data: label, command and image slot for each button.
 * MChromeSet copies most tables into its button sets, while MCmdBarWin reads the soft-key choices
 * directly by index.
 */
#include "ui/chrome/CmdBarRows.h"

#include "contracts/ShellCommands.h"
#include "contracts/WindowCommands.h"

namespace CmdBarRows
{

const WCHAR kBackLabel[] = u"Назад";
const WCHAR kStopLabel[] = u"Стоп";

// The empty last row has the null label that ends the table.
const MBtnRow kDefault[] = {
    {u"Меню", nullptr, WindowCommand::kMainMenu, 11, 0},
    {u"主页", nullptr, WindowCommand::kStartPage, 12, 0},
    {kBackLabel, nullptr, WindowCommand::kBack, kBackIcon, 0},
    {u"Отправить", nullptr, WindowCommand::kForward, 14, 0},
    {u"Обновить", nullptr, WindowCommand::kReload, 18, 0},
    {u"窗口", nullptr, WindowCommand::kShowWindowList, 15, 0},
    {},
};
// This row and the next are single rows without an end row, so they go through AddRow, not
// AddRows. They differ only in the image slot.
const MBtnRow kOverviewButton = {u"Как на ПК", nullptr, WindowCommand::kSwitchDisplayMode, 17, 0};
const MBtnRow kReducedViewButton = {u"Как на ПК", nullptr, WindowCommand::kSwitchDisplayMode, 16, 0};

const MBtnRow kSmartphoneEdit[] = {
    {u"Меню", nullptr, WindowCommand::kMainMenu, -1, 0},
    {u"ОК", nullptr, ShellCommand::kRightSoftKey, -1, 0},
    {},
};

const MBtnRow kFind[] = {
    {u"Следующее", nullptr, WindowCommand::kFindNext, -1, 0},
    {kStopLabel, nullptr, WindowCommand::kHighlightText, -1, 0},
    {},
};

// The settings store a row index, so moving a row changes what a stored choice does: 4 means the
// window list here. A new row also needs kSoftKeyChoiceCount raised.
const MBtnRow kSoftKeyChoices[] = {
    {u"Меню", nullptr, WindowCommand::kMainMenu, -1, 0},
    {u"Переключить меню", nullptr, WindowCommand::kContextMenu, -1, 0},
    {kBackLabel, nullptr, WindowCommand::kBack, -1, 0},
    {u"Отправить", nullptr, WindowCommand::kForward, -1, 0},
    {u"Переключить окно", nullptr, WindowCommand::kShowWindowList, -1, 0},
    {u"Показать верхнюю панель", nullptr, WindowCommand::kToggleTopPanel, -1, 0},
    {u"Режим выделения", nullptr, WindowCommand::kToggleSelectionMode, -1, 0},
    {},
};

} // namespace CmdBarRows
