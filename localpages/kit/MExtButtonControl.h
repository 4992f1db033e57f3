#pragma once

#include "render/page/MControl.h"

#include "platform/mfc/CString.h"
#include "render/gfx/MBrush.h"

#include <memory>

class IImageObject;
class MFont;

// The button of the program's own pages: a title painted from the current skin that, when activated, runs
// its link (a command text or an address) through the window. The base of the list rows and dialog buttons.
class MExtButtonControl : public MControl
{
public:
    MExtButtonControl() = default;
    ~MExtButtonControl() override;

    // The title and link; the font (null: the normal UI font) and the icon drawn left of the title (a
    // resource of the page, or null) are not the button's, the brush (or null) is. The row is the font's
    // height and a margin high (8 on a high-resolution screen, else 4), or the icon's and the margin when
    // taller.
    virtual void Init(const CString& title, const CString& link, MFont* font, IImageObject* icon,
                      std::unique_ptr<MBrush> brush);
    const CString& GetUrl() const { return m_link; }
    const CString& GetTitle() const { return m_title; }
    // A text of the page's own, kept with the button (the file manager's full path).
    const CString& GetDataText() const { return m_dataText; }
    void SetDataText(const CString& text) { m_dataText = text; }

    // Runs the link through the window's sink, or the UI bridge without one; an empty link too.
    void Activate(IUINotify* notify) override;
    // Two tones of the skin's button brushes, swapped when focused, framed, the title centred.
    void Paint(MDrawContext* surface, const RECT& rect, bool focused) override;
    // A line's width, the row's height.
    void GetPreferredSize(SIZE& out) const override { out = SIZE{-1, m_height}; }
    CString GetValueText() const override { return m_title; }
    void DumpDetails(CString& out) const override;

protected:
    // Stores what Init stores but the height.
    void Keep(const CString& title, const CString& link, MFont* font, IImageObject* icon,
              std::unique_ptr<MBrush> brush);
    // The icon's size, 0 x 0 without one.
    SIZE GetIconSize() const;
    // The icon at its natural size, vertically centred at the rectangle's left; the left moves past it and
    // 4 more pixels.
    void DrawIcon(MDrawContext* surface, RECT& rect) const;

    MFont* m_font = nullptr;
    CString m_title;
    CString m_link;
    int m_height = 0;
    IImageObject* m_icon = nullptr;
    std::unique_ptr<MBrush> m_brush;
    CString m_dataText;
};
