#pragma once

#include "render/page/MControl.h"

class IImageObject;
class MFont;

// The file search row of the download pages: a list row with its icon and title, then a search box with the
// hint "Поиск файлов". Activating it runs its command, which opens the file search.
class MDownSearchButtonControl : public MControl
{
public:
    // The list row kind.
    static constexpr int kKind = -9;

    // An empty row; the page directive that makes it gives it its content (Init). The small UI font writes
    // the hint.
    MDownSearchButtonControl();

    // The row's title, command text, font and icon (neither owned; the icon is a resource of the page) and
    // button height.
    void Init(const CString& title, const CString& command, MFont* font, IImageObject* icon,
              int buttonHeight);

    int GetKind() const override { return kKind; }
    // Width 0 (a line of its own), height: the button height and 8.
    void GetPreferredSize(SIZE& out) const override { out = SIZE{0, m_buttonHeight + 8}; }
    void Paint(MDrawContext* surface, const RECT& rect, bool focused) override;
    // Runs the command text.
    void Activate(IUINotify* notify) override;
    const WCHAR* GetCommand() const override { return m_command; }
    CString GetValueText() const override { return m_title; }
    void DumpDetails(CString& out) const override;

private:
    // The row as a list row paints itself when not focused: the icon 4 pixels in and vertically centred,
    // then the title.
    void PaintRow(MDrawContext* surface, RECT rect);

    CString m_title;
    CString m_command;
    MFont* m_font = nullptr;
    IImageObject* m_icon = nullptr;
    int m_buttonHeight = 0;
    MFont* m_smallFont;
};
