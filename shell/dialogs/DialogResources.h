#pragma once

#include "platform/win/WinTypes.h"

// The shell dialogs' templates and soft-key menu bars (code-described resources), by id.
namespace DialogResource
{
// The choice list: template, its list, and the "Ok"/"Конец" bar the file chooser shares.
constexpr UINT kSelectListDialog = 118;
constexpr int kSelectList = 335;
constexpr UINT kOkEndMenuBar = 111;
// The text input: template, its edit, and its two bars (with and without a variant text).
constexpr UINT kInputBoxDialog = 183;
constexpr int kInputBoxEdit = 318;
constexpr UINT kInputBoxVariantMenuBar = 397;
constexpr UINT kInputBoxMenuBar = 437;
} // namespace DialogResource

// Commands of the dialogs' menus.
namespace DialogCommand
{
constexpr UINT kCopy = 296;
constexpr UINT kPasteFromList = 297;
constexpr UINT kCut = 298;
// The context menu over a dialog's edit (EditContextMenu.h).
constexpr UINT kEditCopy = 1025;
constexpr UINT kEditPaste = 1026;
constexpr UINT kEditCut = 1027;
} // namespace DialogCommand

// Registers them all; cheap to repeat, so each dialog calls it before it runs.
void RegisterDialogResources();
