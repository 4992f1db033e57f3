#pragma once

#include "platform/gdi/Gdi.h"

class IImageObject;
class MBrush;
class MFont;
class MPen;

// Every picture the program shows is painted through a drawing surface: a device context with a zoom ratio
// (the overview engines paint whole pages reduced), and the last text colour, pen, brush and font selected,
// so that repeated selections cost nothing. Unless said otherwise every coordinate is a page or zone
// coordinate, scaled by the zoom before it reaches GDI; pen widths and round-rectangle corners are not
// scaled. A surface is used by one thread at a time (painting is on the UI thread).
class MDrawContext
{
public:
    // An off-screen surface of the rectangle's size: a memory DC with a bitmap compatible with the view's DC,
    // background mode TRANSPARENT, both rectangles = rect.
    explicit MDrawContext(const RECT& rect);
    // A surface with no DC yet, for Attach.
    MDrawContext();
    // Removes the clip, restores the DC's saved state and, for an off-screen surface, deletes its bitmap and
    // DC.
    ~MDrawContext();
    MDrawContext(const MDrawContext&) = delete;
    MDrawContext& operator=(const MDrawContext&) = delete;

    // Draws on a DC owned by somebody else.
    void Attach(HDC dc, const RECT& rect);

    HDC GetDC() const { return m_dc; }
    const RECT& GetBounds() const { return m_bounds; }

    // Zoom: numerator / denominator; a numerator of 100 is unzoomed and passes coordinates through. The
    // engines that zoom clear the current font as well, so that the next SelectFont picks the scaled size.
    void SetZoom(int numerator, int denominator);
    bool IsZoomed() const { return m_zoomNumerator != 100; }
    int GetZoomNumerator() const { return m_zoomNumerator; }
    int GetZoomDenominator() const { return m_zoomDenominator; }
    void ClearFont() { m_font = nullptr; }
    // v x numerator / denominator, toward zero, through 64 bits (a whole page at a small zoom overflows 32).
    int ScaleValue(int value) const;
    void ScaleRect(RECT& out, const RECT& in) const;
    // The other way: denominator / numerator.
    void UnscaleRect(RECT& out, const RECT& in) const;

    // The colour is 0x00RRGGBB; set on the DC only when it changes.
    void SetTextColor(DWORD colour);
    DWORD GetTextColor() const { return m_textColour; }
    // Null forgets the remembered object (nothing is selected); another object is selected; the same again
    // does nothing.
    void SelectPen(MPen* pen);
    void SelectBrush(MBrush* brush);
    // Null or the current font does nothing. Zoomed, the font of the scaled size is selected instead.
    void SelectFont(MFont* font);
    MPen* GetPen() const { return m_pen; }
    MBrush* GetBrush() const { return m_brush; }
    MFont* GetFont() const { return m_font; }
    // The pixel size of the current font after zooming (0 until a font is selected at a zoom).
    int GetScaledFontSize() const { return m_scaledFontSize; }

    // Clips to the rectangle (device coordinates); null or the full rectangle removes the clip.
    void SetClip(const RECT* rect);
    // The DC's viewport origin (x, y) with the brush origin at (-x, -y).
    void SetViewportOrigin(int x, int y);
    POINT GetViewportOrigin() const { return m_viewportOrigin; }

    // Lines with the current pen; the end point is not drawn.
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void DrawLine(int x1, int y1, int x2, int y2);
    // The outline inside rect with the current pen. A gap of 1 or more leaves that many pixels open at both
    // ends of each edge; below 1 the corners are closed.
    void DrawFrame(const RECT& rect, int gap);
    // The outline with its corners cut by `cut` pixels (an octagon); a cut below 2 is DrawFrame(rect, cut).
    void DrawFrameCutCorners(const RECT& rect, int cut);
    // Selects pen and brush as SelectPen and SelectBrush do, then draws the ellipse inside rect.
    void DrawEllipse(const RECT& rect, MPen* pen, MBrush* brush);
    // A rounded rectangle; a brush without a GDI brush (a gradient) is filled split at 50 % with the second
    // brush inside the outline, which is then drawn hollow.
    void DrawRoundRect(const RECT& rect, int cornerSize, MPen* pen, MBrush* brush, MBrush* secondBrush);

    // Fills by the brush's mode: alpha-blended when it has an alpha, solid, pattern (starting at the
    // rectangle's corner), or gradient. A null brush fills nothing.
    void FillRect(const RECT& rect, MBrush* brush);
    void FillAll(MBrush* brush);
    // Plain GDI FillRect.
    void FillRectHandle(const RECT& rect, HBRUSH brush);
    // The first brush from the top (vertical) or left over percent of the height or width, the second brush
    // over the rest; without a second brush the first fills all.
    void FillSplit(const RECT& rect, MBrush* brush, MBrush* secondBrush, int percent, bool vertical);
    // GDI gradients between the brush's two colours: first at the top (V) or left (H).
    void FillGradientV(const RECT& rect, MBrush* brush);
    void FillGradientH(const RECT& rect, MBrush* brush);
    // The brush's GDI brush blended over the rectangle with a constant alpha; nothing without a GDI brush.
    void FillAlpha(const RECT& rect, MBrush* brush, int alpha);
    // The same rectangle of another DC blended over this one with a constant alpha.
    void AlphaBlendFrom(const RECT& rect, HDC source, int alpha);

    // The whole NUL-terminated text, with DT_NOPREFIX always; DT_VCENTER adds DT_SINGLELINE.
    void DrawText(LPCWSTR text, const RECT& rect, UINT flags);
    // count characters with DT_NOPREFIX; zoomed so far that no font is selected or its scaled size is 4 or
    // less, a greeking strip stands in for the text.
    void DrawTextRun(LPCWSTR text, int count, const RECT& rect, UINT flags);
    // Word-wrapped lines one font height apart from the rectangle's top, as many as fit in its height; line
    // ends are not drawn. Nothing without a current font.
    void DrawWrappedText(LPCWSTR text, const RECT& rect);
    // The two-row strip of the text colour over the (scaled) rectangle.
    void DrawGreeking(LPCWSTR text, int count, const RECT& rect);

    // A check mark of strokes inside rect, with the current pen.
    void DrawCheckMark(const RECT& rect);
    // A filled triangle of lines with the current pen pointing left (1), right (2), up (4) or down (8); other
    // directions draw nothing.
    void DrawArrow(const RECT& rect, int direction);

    // The image's Draw with this surface's DC. Zoomed, the destination size is scaled (a negative size first
    // taken as the image's own), nothing is drawn when both scaled sides are 4 or less, and the whole image
    // is the source.
    void DrawImage(IImageObject* image, int x, int y, int width = -1, int height = -1, int sourceX = 0,
                   int sourceY = 0, int sourceWidth = -1, int sourceHeight = -1);
    // Places the image in rect by the flags, applied in this order: 64 centres both ways, 2 at the right
    // edge, 8 at the bottom edge, 16 adds half the free height, 32 half the free width; then draws it at its
    // size.
    void DrawImageAligned(IImageObject* image, const RECT& rect, int flags);

    // Device copies: coordinates are not zoomed.
    // Copies from another surface; a negative width or height means that surface's full size.
    void Blit(const MDrawContext& source, int x, int y, int width, int height, int sourceX, int sourceY);
    // Copies the rectangle (null: the full rectangle) to the same place of another DC.
    void CopyTo(HDC dc, const RECT* rect) const;
    // The slide picture on dc over `area`: `first` shifted left by offset with the left offset pixels of
    // `second` in the strip freed at the right; a negative offset shifts right, with the rightmost pixels of
    // `second` at the left.
    static void BlitSlide(HDC dc, const MDrawContext& first, const MDrawContext& second, const RECT& area,
                          int offset);

    // This surface holds the new picture and dc shows the old one; the new one comes in over the rectangle
    // (null: the bounds) in steps an eighth of its size apart, sleeping between frames, and is copied whole
    // at the end. Wipes: 1 up from the bottom, 2 down from the top, 3 in from the right, 4 from the left, 5
    // and 6 peeling the old picture down; pushes (effect modulo 4): 0 up, 1 down, 2 left, 3 right. A duration
    // above 8000 ms counts as 100. NOTE: a rectangle too small for a step of at least one pixel, and any
    // other effect, is copied at once.
    void PlayWipeTransition(HDC dc, int effect, int duration, const RECT* rect);
    void PlayPushTransition(HDC dc, int effect, int duration, const RECT* rect);

private:
    void SaveState();
    // A frame's path, cut corners and all.
    static constexpr int kLongestPath = 9;
    void Polyline(const POINT* points, int count);
    void FillGradient(const RECT& rect, MBrush* brush, ULONG mode);
    void FillPattern(const RECT& rect, MBrush* brush);

    DWORD m_textColour = 0;
    MPen* m_pen = nullptr;
    MBrush* m_brush = nullptr;
    MFont* m_font = nullptr;
    RECT m_bounds = {};
    RECT m_full = {};
    int m_zoomNumerator = 100;
    int m_zoomDenominator = 100;
    int m_scaledFontSize = 0;
    HDC m_dc = nullptr;
    HRGN m_clip = nullptr;
    bool m_ownsDC = false;
    HGDIOBJ m_previousBitmap = nullptr;
    HBITMAP m_bitmap = nullptr;
    int m_savedState = 0;
    POINT m_viewportOrigin = {0, 0};
};
