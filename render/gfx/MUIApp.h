#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/mfc/CString.h"

#include <atomic>
#include <memory>

class ICurrentNotifySource;
class IUINotify;
class IViewHandler;
class MDrawContext;
class MFont;

// The drawing surface: the view window, its device contexts and the two off-screen surfaces every frame is
// composed on, the screen mode, the UI fonts, the horizontal page slide, and what the drawing reads of the
// settings and the current browser window. It belongs to the UI thread (loading threads read the view's
// size too); other threads reach the UI thread through MUIBridge.
class MUIApp
{
public:
    // Made on first use, when the screen's size, resolution and the platform are known; never destroyed.
    static MUIApp& GetInstance();
    ~MUIApp();
    MUIApp(const MUIApp&) = delete;
    MUIApp& operator=(const MUIApp&) = delete;

    // Window and devices.

    // The view window: the surfaces are shown on it, and it becomes the bridge's target, with the handler the
    // bridge calls on the view's thread (MUIBridge::SetView), and the window whose timers drive the timer
    // table (null: none).
    void SetView(HWND view, IViewHandler* handler = nullptr);
    HWND GetView() const;
    static int GetScreenWidth();
    static int GetScreenHeight();
    // Stores the view's size and ends any slide or drag offset (a running slide timer ends at its next tick).
    void SetViewSize(int width, int height);
    int GetViewWidth() const { return m_viewWidth.load(); }
    int GetViewHeight() const { return m_viewHeight.load(); }
    // Made or fetched once, then kept.
    HDC GetMemoryDC();
    HDC GetWindowDC();
    // The surface the frame is painted on, and the one holding the picture that slides in; made again
    // whenever the view's size changed.
    MDrawContext* GetScreenSurface();
    MDrawContext* GetSecondSurface();
    // Shows the screen surface on the view (the rectangle, or all); during a slide, composed with the second
    // surface over the slide area. The drag offset becomes 0.
    void FlushScreen(const RECT* rect);
    // Plays the screen surface onto the view: the push transition of the effect when it is 0 or more, else
    // the wipe of the negated effect.
    void PlayPageTransition(const RECT* rect, int effect, int duration);

    // Screen, layout and fonts.

    // 0 QVGA class, 1 VGA class, 2 narrow (below 180 pixels wide), 3 for 320 x 480 and 480 x 320. A low
    // resolution (below 100 dpi) makes a wide screen mode 0; 100 dpi or more makes it high-resolution, except
    // on a Smartphone, which keeps the mode of its size and is never high-resolution.
    static int DecideScreenMode(int width, int height, int dpi, bool smartphone, bool& hiRes);
    int GetScreenMode() const { return m_screenMode; }
    bool IsHiRes() const { return m_hiRes; }
    // Keeps the flag and sets the scroll strip's width: 0 on a Smartphone, else 27 high-resolution, else 15.
    // Answers the platform kind.
    int SetScrollStripWidth(bool hidden);
    int GetScrollStripWidth() const { return m_scrollStripWidth; }
    bool AreScrollBarsHidden() const { return m_scrollBarsHidden; }
    // The width pages lay out to: the view's less the scroll strip, or all of it with scroll bars hidden.
    int GetLayoutWidth() const;
    MFont* GetNormalFont() const { return m_normalFont; }
    MFont* GetSmallFont() const { return m_smallFont; }
    MFont* GetBoldFont() const { return m_boldFont; }
    MFont* GetMenuFont() const { return m_menuFont; }
    int GetNormalFontHeight() const;
    void SetPageFont(MFont* font);
    MFont* GetPageFont() const { return m_pageFont; }
    int GetPageFontHeight() const { return m_pageFontHeight; }
    // The page font's height less 3: the top of the page text size levels.
    int GetTextSizeLimit() const { return m_pageFontHeight - 3; }
    // The UI fonts of the screen mode, the menu font from the height GDI reports for "М".
    void SetupFonts();
    void ResetFonts() { SetupFonts(); }

    // Copies of the settings, written whenever the settings are applied.
    void SetDragMultiplier(int value) { m_dragMultiplier = value; }
    int GetDragMultiplier() const { return m_dragMultiplier; }
    void SetLineSpacing(int value) { m_lineSpacing = value; }
    int GetLineSpacing() const { return m_lineSpacing; }
    // 1: a pen drag scrolls the page; 0: it selects text.
    void SetDragMode(BYTE value) { m_dragMode = value; }
    BYTE GetDragMode() const { return m_dragMode; }
    void SetSmoothScrolling(BYTE value) { m_smoothScrolling = value; }
    BYTE GetSmoothScrolling() const { return m_smoothScrolling; }
    // The last text searched for in a page.
    CString& GetFindText() { return m_findText; }

    // Slide animation.

    // Offset > 0 shows the screen surface shifted left, < 0 shifted right, the second surface in the freed
    // strip; a non-zero offset arms the slide timer (10 ms). The direction follows whether the offset grows.
    void StartSlide(int offset);
    // One tick: moves the offsets a tenth of the view's width on (away from 0, or back towards it), posts
    // WindowCommand::kSlideEndLeft / kSlideEndRight at every tick while held at the area's edge, ends the
    // timer when both offsets are back at 0, and shows the frame. Answers 0 when there was nothing to slide
    // (the timer ends).
    int StepSlideAnimation();
    // Null: the whole view.
    void SetSlideArea(const RECT* rect);
    void SetDragOffsetY(int dy) { m_dragOffset = dy; }
    bool IsSliding() const { return m_slideOffset != 0 || m_dragOffset != 0; }
    int GetSlideOffset() const { return m_slideOffset; }
    int GetDragOffsetY() const { return m_dragOffset; }
    BYTE GetSlideState() const { return m_slideState; }
    // Only while sliding.
    void SetSlideState(BYTE value);

    // The sink of the current browser window, or null when there is none (the window manager registers
    // itself as the source).
    void SetCurrentNotifySource(ICurrentNotifySource* source) { m_notifySource = source; }
    IUINotify* GetCurrentNotify() const;

private:
    MUIApp();
    MDrawContext* SurfaceOfViewSize(std::unique_ptr<MDrawContext>& surface);
    // One step of an offset towards or away from 0, held at the area's edge (posting `endCommand` there).
    int StepOffset(int offset, int step, int edge, UINT endCommand);

    BYTE m_slideState = 0;
    HDC m_memoryDC = nullptr;
    HDC m_windowDC = nullptr;
    std::unique_ptr<MDrawContext> m_screenSurface;
    std::unique_ptr<MDrawContext> m_secondSurface;
    CString m_findText;
    // Read by loading threads too (the image memory budget).
    std::atomic<int> m_viewHeight{0};
    std::atomic<int> m_viewWidth{0};
    int m_slideOffset = 0;
    int m_dragOffset = 0;
    int m_slideDirection = 0;
    RECT m_slideArea = {};
    bool m_hiRes = false;
    int m_screenMode = 0;
    int m_pageFontHeight = 0;
    MFont* m_pageFont = nullptr;
    MFont* m_normalFont = nullptr;
    MFont* m_smallFont = nullptr;
    MFont* m_boldFont = nullptr;
    MFont* m_menuFont = nullptr;
    int m_dragMultiplier = 1;
    int m_lineSpacing = 0;
    BYTE m_dragMode = 0;
    BYTE m_smoothScrolling = 0;
    bool m_scrollBarsHidden = false;
    int m_scrollStripWidth = 0;
    ICurrentNotifySource* m_notifySource = nullptr;
};
