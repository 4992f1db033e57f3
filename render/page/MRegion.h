#pragma once

#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

class IImageObject;
class MControl;
class MDrawContext;
class MTypeSetInfo;

// What one paint pass tells the regions it paints: the clip in page coordinates, whether the region belongs
// to the focused control, whether only that control's regions are painted, the selected part of the
// region's text, and the text to highlight.
struct MRegionPaintInfo
{
    int clipTop = 0;
    int clipLeft = 0;
    int clipBottom = 0;
    int clipRight = 0;
    BYTE focused = 0;
    BYTE controlOnly = 0;
    MControl* focusedControl = nullptr;
    // -1: none selected; end -1: to the end of the text.
    int selectionStart = -1;
    int selectionEnd = -1;
    // Null: nothing to highlight.
    const CString* searchText = nullptr;
};

// One rectangle of page content in page coordinates. The page keeps its regions in document order; each lays
// itself out against the typesetter's line state when it is added and on every relayout, paints itself, and
// carries the control it belongs to, so that a link or field made of several regions acts as one control.
// NOTE: position and size are 32-bit, so very long or tall pages keep their geometry.
class MRegion
{
public:
    // The largest size a page's record gives a region; larger ones are taken as this.
    static constexpr int kMaxExtent = 1 << 20;

    // Region kinds.
    static constexpr int kText = 0;
    static constexpr int kImage = 1;
    static constexpr int kRule = 2;
    static constexpr int kControl = 3;
    static constexpr int kTypesetCommand = 4;
    static constexpr int kBackground = 5;
    static constexpr int kCSSBackground = 6;
    static constexpr int kAnchor = 7;
    static constexpr int kDivMarker = 8;
    static constexpr int kServerCell = 9;
    static constexpr int kTable = 10;
    static constexpr int kTableCell = 11;

    MRegion() = default;
    virtual ~MRegion() = default;
    MRegion(const MRegion&) = delete;
    MRegion& operator=(const MRegion&) = delete;

    // An image or other sub-resource arrived under url; answers whether the region took it.
    virtual int OnResourceArrived(const CString& url, IImageObject* object) { return 0; }
    virtual int GetRight() const { return m_x + m_width; }
    virtual CString GetText() const { return CString(); }
    virtual int GetColor() const { return 0; }
    virtual int GetKind() const { return -1; }
    // x <= px <= right edge and y <= py <= bottom.
    virtual bool HitTest(POINT point) const;
    // Base: a zero-size mark at the cursor, hidden when the line state is.
    virtual void Layout(MTypeSetInfo& info);
    virtual void Paint(MDrawContext* surface, MRegionPaintInfo& info) {}
    // Repaints only what an animation step changed; answers whether it drew.
    virtual int PaintAnimation(MDrawContext* surface, MRegionPaintInfo& info) { return 0; }
    // Advances an animation; non-zero when a repaint is due.
    virtual int AnimateStep(int a, int b) { return 0; }

    // The dump: the class name and what follows the geometry on the region's line (text, link, key, ...),
    // and +1 when the lines after this one are nested one level deeper, -1 when this line closes a level.
    virtual const char16_t* GetClassName() const { return u"MRegion"; }
    virtual void DumpDetails(CString& out) const {}
    virtual int GetDumpNesting() const { return 0; }

    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetBottom() const { return m_y + m_height; }
    // {x, y, right edge, bottom}.
    RECT GetBounds() const;
    // {x, y, x + width, y + height}.
    RECT GetRect() const;
    void SetBounds(int x, int y, int width, int height);
    void SetPosition(int x, int y);
    void SetSize(int width, int height);
    void MoveBy(int dx, int dy);

    MControl* GetControl() const { return m_control; }
    void SetControl(MControl* control) { m_control = control; }
    // The control, unless the region is disabled or hidden.
    MControl* GetActiveControl() const { return m_disabled || m_hidden ? nullptr : m_control; }
    bool IsHidden() const { return m_hidden != 0; }
    bool IsDisabled() const { return m_disabled != 0; }
    void SetDisabled(bool disabled) { m_disabled = disabled ? 1 : 0; }
    // Whether the region overlaps the rectangle (left, top, right, bottom); touching edges count.
    bool IntersectsRect(const RECT& rect) const;

    // Nothing for a hidden region, for another control's region in a control-only pass, or outside the clip;
    // otherwise sets info.focused and paints. Answers 1 when it painted.
    int PaintIfVisible(MDrawContext* surface, MRegionPaintInfo& info);
    int PaintAnimationIfVisible(MDrawContext* surface, MRegionPaintInfo& info);

    // The region's dump line without its indentation: "<class> [x,y wxh]<details>".
    CString Dump() const;

protected:
    // The hidden check every layout starts with: with the line state hidden and either its hidden-line flag
    // set or the cursor at the line start, lays the region out as a hidden mark and answers true; otherwise
    // the region is visible and the answer is false.
    bool LayOutHidden(MTypeSetInfo& info);
    // The base layout: the cursor position, size 0, the line state's hidden flag.
    void LayOutAsMark(MTypeSetInfo& info);
    void SetHidden(bool hidden) { m_hidden = hidden ? 1 : 0; }
    // Whether the region lies in the clip at all.
    bool IsInClip(const MRegionPaintInfo& info) const;

private:
    // Whether PaintIfVisible may paint, setting info.focused.
    bool PreparePaint(MRegionPaintInfo& info);

    MControl* m_control = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_y = 0;
    int m_x = 0;
    BYTE m_disabled = 0;
    BYTE m_hidden = 0;
};
