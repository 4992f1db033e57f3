#pragma once

#include "platform/mfc/CEdit.h"

// The context menu over a dialog's edit: "Копировать", "Вставить" and "Вырезать" (DialogCommand::kEditCopy,
// kEditPaste, kEditCut), whose commands reach the owner. Nothing when the screen point is off the edit.
void TrackEditContextMenu(CWnd* owner, const CEdit& edit, POINT point);

// The edit's selected text, empty without a selection.
CString SelectedEditText(const CEdit& edit);

// Puts a non-empty text into the clipboard lists, when they are there.
void CopyToClipboardLists(const CString& text);
