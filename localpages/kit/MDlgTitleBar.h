#pragma once

#include "render/zone/IDisplayZone.h"

#include "platform/mfc/CString.h"

#include <memory>

class MBrush;
class MFont;

// The title bar zone of dialog-style pages: two font heights tall at the top of what it is laid out in, the
// title in the bold UI font, centred or at the left, in the skin's dialog-title colours unless it was given
// its own.
class MDlgTitleBar : public IDisplayZone
{
public:
    MDlgTitleBar(const CString& title, bool centred);
    ~MDlgTitleBar() override;

    // Its own solid background and text colour (0xRRGGBB) in place of the skin's.
    void SetColors(DWORD background, DWORD text);

    // Claims the top edge down to its bottom.
    void GetLayoutRect(RECT* request) override;
    // Nothing when the rectangle is the last one and force is clear.
    void Layout(const RECT& available, bool force) override;
    const RECT* GetRect() override { return &m_rect; }
    void Paint(MDrawContext* surface, IUINotify* notify) override;
    LPCWSTR GetClassName() const override { return u"MDlgTitleBar"; }
    void DumpState(CString& out) override;

private:
    MFont* m_font;
    std::unique_ptr<MBrush> m_brush;
    int m_textColour = -1;
    RECT m_rect = {};
    RECT m_available = {};
    CString m_title;
    bool m_centred;
};
