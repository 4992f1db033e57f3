/*
 * Describes the choice list and text input dialogs and their soft-key bars in code and registers
 * them by id. A dialog or bar can be made from its id only after RegisterDialogResources has run.
 */
#include "shell/dialogs/DialogResources.h"

#include "platform/mfc/CDialog.h"
#include "platform/mfc/CEdit.h"
#include "platform/mfc/CListCtrl.h"
#include "platform/window/MenuBar.h"

namespace
{

void RegisterTemplates()
{
    RegisterDialogTemplate(DialogTemplate{
        DialogResource::kSelectListDialog,
        u"Выбор",
        {},
        {{DialogResource::kSelectList, WC_LISTVIEWW, u"",
          WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, RECT{0, 0, 10, 10}}}});
    // ES_WANTRETURN makes Enter start a new line in the edit instead of pressing the default
    // button.
    RegisterDialogTemplate(
        DialogTemplate{DialogResource::kInputBoxDialog,
                       u"Ввод",
                       {},
                       {{DialogResource::kInputBoxEdit, WC_EDITW, u"",
                         WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                         RECT{2, 2, 10, 10}}}});
}

void RegisterMenuBars()
{
    using namespace DialogCommand;
    // A key with a command and an empty list acts directly; a key with command 0 and a list opens
    // a menu. IDOK and IDCANCEL change places between the two input bars: with a variant text
    // saving is in the menu, otherwise cancelling is.
    RegisterMenuBarResource(
        MenuBarResource{DialogResource::kOkEndMenuBar, {u"Ok", IDOK, {}}, {u"Конец", IDCANCEL, {}}});
    RegisterMenuBarResource(MenuBarResource{
        DialogResource::kInputBoxVariantMenuBar,
        {u"Меню", 0, {{u"Сохранить", IDOK}, {u"Копировать", kCopy}, {u"Вставить", kPasteFromList}}},
        {u"Конец", IDCANCEL, {}}});
    RegisterMenuBarResource(MenuBarResource{
        DialogResource::kInputBoxMenuBar,
        {u"Меню",
         0,
         {{u"Копировать", kCopy}, {u"Вставить", kPasteFromList}, {u"Очистить", kCut}, {u"Отмена", IDCANCEL}}},
        {u"Ok", IDOK, {}}});
}

} // namespace

void RegisterDialogResources()
{
    RegisterTemplates();
    RegisterMenuBars();
}
