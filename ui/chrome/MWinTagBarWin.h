#pragma once

#include "render/gfx/IImageObject.h"
#include "render/zone/MWindowView.h"

#include <memory>
#include <vector>

class MFont;
struct MSkinTabLook;

// The strip docked at the top of every window that shows the open windows: one tab per window with its title
// (numbers from seven windows on), or the current page's title alone, or thin coloured strips on a
// Smartphone. A tap switches windows, a second tap on the same tab within 10 to 500 ms closes it, and the
// right end toggles the top panel. The windows come from GetWindowRoster. UI thread only.
class MWinTagBarWin : public MWindowView
{
public:
    // Window count from which tabs show their numbers instead of titles.
    static constexpr int kNumberedTabs = 7;
    static constexpr UINT kDoubleTapMin = 10;
    static constexpr UINT kDoubleTapMax = 500;

    // One tab as it is drawn: its rectangle in bar coordinates, its label and look.
    struct Tab
    {
        RECT rect;
        CString label;
        bool current;
        bool loading;
    };

    // The layout flags by the platform kind (1 and 2 Pocket PC: touch; 3 and 4 Smartphone: compact, title
    // strip). Docked at the top, with the images of the kind.
    explicit MWinTagBarWin(int platformKind);
    ~MWinTagBarWin() override;

    // 4 pixels high as a title strip, else the font height + 10, measured from the available top.
    void Layout(const RECT& available, bool force) override;
    // The active flag, while visible with two windows or more.
    bool IsActive() override;
    // By the visible flag, the window-titles and top-panel settings, the platform and the window count.
    bool IsVisible() override;
    // Takes the current page's title, secure and dialog-page state.
    void BeforePaint(MDrawContext* surface, IUINotify* notify) override;
    void DrawContent(MDrawContext* surface) override;
    // Outside 0. Right of the tabs: the top panel toggles; on a tab (not on a dialog page): that window is
    // switched to and the tap remembered. Answers 1.
    int OnPenDown(POINT point, IUINotify* notify) override;
    int OnPenMove(POINT point, IUINotify* notify) override;
    int OnPenUp(POINT point, IUINotify* notify) override;
    // Keys (Left, Right, Up into the bar, Down out of it), the double tap, while active the windows' menu
    // and the context menu swallowed, the skin change (images made again, -1).
    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;
    // The bar's line, then one line a tab.
    void Dump(CString& out, int level) override;
    LPCWSTR GetClassName() const override { return u"MWinTagBarWin"; }

    virtual void DrawTabs(MDrawContext* surface);
    virtual void DrawTitle(MDrawContext* surface);
    virtual void DrawStrips(MDrawContext* surface);

    // The bar less, at its right end, 4/3 of the top-panel image's width (bar coordinates when the bar is
    // at the origin).
    RECT GetTabArea() const;
    // The tabs of the windows open now, in bar coordinates; none with fewer than two windows.
    std::vector<Tab> GetTabs() const;
    bool IsTitleStrip() const;
    bool IsTouch() const { return m_touch; }

private:
    void LoadImages();
    bool ShowsTitleOnly() const;
    // The tab under a screen point by x x n / tab-area width; -1 left of the area.
    int TabAt(POINT point) const;
    LRESULT OnKey(UINT key);
    LRESULT OnDoubleTap(const POINT& point);
    // The open windows' menu under the current tab.
    LRESULT ShowWindowsMenu();
    void DrawBackgroundAndPanelButton(MDrawContext* surface);
    void DrawBottomLines(MDrawContext* surface);
    MSkinTabLook& LookOf(bool current, bool loading, bool activeLook) const;
    CString CutToWidth(const CString& text, int width) const;

    bool m_touch = false;
    bool m_titleStrip = false;
    bool m_secure = false;
    bool m_dialogPage = false;
    CString m_title;
    // What the last paint showed of the windows, to notice a change.
    CString m_shown;
    int m_lastTab = -1;
    DWORD m_lastTapTick = 0;
    MFont* m_font = nullptr;
    std::unique_ptr<IImageObject> m_lockImage;
    std::unique_ptr<IImageObject> m_panelOnImage;
    std::unique_ptr<IImageObject> m_panelOffImage;
};
