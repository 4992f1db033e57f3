/*
 * Finds menu items, runs them by posting to MUIApp, and reads their dotted texts as paths.
 */
#include "ui/interfaces/MMenuItemList.h"

#include "render/gfx/MUIApp.h"

// One matching criterion is enough, and the first such item wins. Pass -1 or null for those that
// should not count.
int MMenuItemList::FindIndex(int command, const WCHAR* commandText, const WCHAR* text, int id) const
{
    for (int index = 0; index < GetCount(); ++index)
    {
        const MMenuItem& item = *m_items[static_cast<size_t>(index)];
        if ((command != -1 && item.command == command) || (commandText && item.commandText == commandText) ||
            (id != -1 && item.id == id) || (text && item.text == text))
            return index;
    }
    return -1;
}

// Answers -1 for an unknown id, 0 if nothing was posted and 1 if it was.
int MMenuItemList::ExecuteById(int id, IUINotify* sink) const
{
    const int index = FindIndex(-1, nullptr, nullptr, id);
    return index < 0 ? -1 : Execute(*GetItem(index), sink);
}

int MMenuItemList::Execute(const MMenuItem& item, IUINotify*)
{
    MUIApp& app = MUIApp::GetInstance();
    // NOTE: a post the UI application object refuses (every record in use) ran nothing, so it is not
    // answered as done.
    if (item.command >= 1)
        return app.PostCommand(static_cast<UINT>(item.command), 0) > 0 ? 1 : 0;
    if (!item.commandText.IsEmpty())
        return app.PostUrl(item.commandText) > 0 ? 1 : 0;
    return 0;
}

CString MMenuItemList::GetLeafText(const MMenuItem& item)
{
    const int dot = item.text.ReverseFind(u'.');
    return dot < 0 ? item.text : item.text.Mid(dot + 1);
}

// "A.B.C" has the parent "A.B" and the leaf "C". A text whose only dot comes first has no parent.
CString MMenuItemList::GetParentPath(const MMenuItem& item)
{
    const int dot = item.text.ReverseFind(u'.');
    return dot > 0 ? item.text.Left(dot) : CString();
}
