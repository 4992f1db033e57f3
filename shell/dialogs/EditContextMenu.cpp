/*
 * Helps dialogs with an edit: offers the context menu, extracts the selected text and passes text
 * to the clipboard lists.
 */
#include "shell/dialogs/EditContextMenu.h"

#include "contracts/IClipboardLists.h"
#include "platform/gdi/Rects.h"
#include "platform/mfc/CMenu.h"
#include "shell/dialogs/DialogResources.h"

#include "base/thread/ServiceSlot.h"

void TrackEditContextMenu(CWnd* owner, const CEdit& edit, POINT point)
{
    RECT rect;
    edit.GetWindowRect(&rect);
    CMenu menu;
    // Both the point and the window rectangle are in screen coordinates. The hit test comes first,
    // so a miss creates no menu.
    if (!PtInRect(&rect, point) || !menu.CreatePopupMenu())
        return;
    menu.AppendMenu(MF_STRING, DialogCommand::kEditCopy, u"Копировать");
    menu.AppendMenu(MF_STRING, DialogCommand::kEditPaste, u"Вставить");
    menu.AppendMenu(MF_STRING, DialogCommand::kEditCut, u"Вырезать");
    menu.TrackPopupMenu(TPM_LEFTALIGN, point.x, point.y, owner);
}

CString SelectedEditText(const CEdit& edit)
{
    int start = 0;
    int end = 0;
    edit.GetSel(start, end);
    CString text;
    edit.GetWindowText(text);
    // The selection's end is exclusive: 2 to 5 takes three characters, and equal ends mean no
    // selection.
    return start < end ? text.Mid(start, end - start) : CString();
}

void CopyToClipboardLists(const CString& text)
{
    IClipboardLists* clipboard = ServiceSlot<IClipboardLists>::Get();
    if (!text.IsEmpty() && clipboard)
        clipboard->CopyText(text);
}
