#pragma once

#include "localpages/kit/MListItemButtonControl.h"

class IImageObject;
class MFont;

// The file search row of the download pages: a list row with its icon and title, then a search box with the
// hint "Поиск файлов". Activating it runs its command, which opens the file search.
class MDownSearchButtonControl : public MListItemButtonControl
{
public:
    // An empty row; the page directive that makes it gives it its content (Init). The small UI font writes
    // the hint. Unlike the list rows, a pen-down on it moves the page's focus to it.
    MDownSearchButtonControl();

    // The row's title, command text, font and icon (neither owned; the icon is a resource of the page) and
    // button height.
    void Init(const CString& title, const CString& command, MFont* font, IImageObject* icon,
              int buttonHeight);

    // Width 0 (a line of its own), height: the button height and 8.
    void GetPreferredSize(SIZE& out) const override { out = SIZE{0, m_height + 8}; }
    void Paint(MDrawContext* surface, const RECT& rect, bool focused) override;
    const WCHAR* GetCommand() const override { return m_link; }
    void DumpDetails(CString& out) const override;

private:
    MFont* m_smallFont;
};
