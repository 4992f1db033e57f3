// Calls not built yet: each fails visibly, as the contract headers promise for calls still to come.

#include "platform/gdi/Gdi.h"
#include "platform/gdi/detail/FontSet.h"
#include "platform/gdi/detail/PixelSurface.h"

namespace
{

// Sets the last error and hands back the failure value in one expression, so that each caller is a
// single return. The default T{} gives a null handle, FALSE, false or 0; a call whose failure
// value is something else has to pass it in.
template <class T> T Unbuilt(T failure = T{})
{
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return failure;
}

} // namespace

HDC CreateCompatibleDC(HDC)
{
    return Unbuilt<HDC>();
}
BOOL DeleteDC(HDC)
{
    return Unbuilt<BOOL>();
}
// NULL means that nothing was selected, so the caller gets no previous object to put back later.
HGDIOBJ SelectObject(HDC, HGDIOBJ)
{
    return Unbuilt<HGDIOBJ>();
}
// 0 is free to mean failure, as saved states are numbered from 1.
int SaveDC(HDC)
{
    return Unbuilt<int>();
}
BOOL RestoreDC(HDC, int)
{
    return Unbuilt<BOOL>();
}
BOOL SetViewportOrgEx(HDC, int, int, POINT*)
{
    return Unbuilt<BOOL>();
}
// The POINT is not written: the caller's variable keeps what it held before the call.
BOOL GetViewportOrgEx(HDC, POINT*)
{
    return Unbuilt<BOOL>();
}
BOOL SetBrushOrgEx(HDC, int, int, POINT*)
{
    return Unbuilt<BOOL>();
}
// TRANSPARENT and OPAQUE are 1 and 2, so the default 0 cannot be taken for a background mode.
int SetBkMode(HDC, int)
{
    return Unbuilt<int>();
}
int GetBkMode(HDC)
{
    return Unbuilt<int>();
}
COLORREF SetBkColor(HDC, COLORREF)
{
    // The default would be 0, which is the colour black. CLR_INVALID is no colour, so a caller can
    // tell the failure from a real answer.
    return Unbuilt<COLORREF>(CLR_INVALID);
}
COLORREF GetBkColor(HDC)
{
    return Unbuilt<COLORREF>(CLR_INVALID);
}
COLORREF SetTextColor(HDC, COLORREF)
{
    return Unbuilt<COLORREF>(CLR_INVALID);
}
COLORREF GetTextColor(HDC)
{
    return Unbuilt<COLORREF>(CLR_INVALID);
}

HBITMAP CreateCompatibleBitmap(HDC, int, int)
{
    return Unbuilt<HBITMAP>();
}
HBITMAP CreateBitmap(int, int, UINT, UINT, const void*)
{
    return Unbuilt<HBITMAP>();
}
// The pointer for the pixel bits is not written either, so a caller must look at the handle before
// using it.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO*, UINT, void**, HANDLE, DWORD)
{
    return Unbuilt<HBITMAP>();
}
HPEN CreatePen(int, int, COLORREF)
{
    return Unbuilt<HPEN>();
}
HBRUSH CreateSolidBrush(COLORREF)
{
    return Unbuilt<HBRUSH>();
}
HBRUSH CreatePatternBrush(HBITMAP)
{
    return Unbuilt<HBRUSH>();
}
HGDIOBJ GetStockObject(int)
{
    return Unbuilt<HGDIOBJ>();
}
BOOL DeleteObject(HGDIOBJ)
{
    return Unbuilt<BOOL>();
}
int GetObjectW(HGDIOBJ, int, LPVOID)
{
    return Unbuilt<int>();
}

HRGN CreateRectRgn(int, int, int, int)
{
    return Unbuilt<HRGN>();
}
HRGN CreateRectRgnIndirect(const RECT*)
{
    return Unbuilt<HRGN>();
}
int CombineRgn(HRGN, HRGN, HRGN, int)
{
    // The region and clip calls answer the kind of region that results, so failure is passed by
    // its name in that set, ERROR.
    return Unbuilt<int>(ERROR);
}
int GetRgnBox(HRGN, RECT*)
{
    return Unbuilt<int>(ERROR);
}
int SelectClipRgn(HDC, HRGN)
{
    return Unbuilt<int>(ERROR);
}
int IntersectClipRect(HDC, int, int, int, int)
{
    return Unbuilt<int>(ERROR);
}
int ExcludeClipRect(HDC, int, int, int, int)
{
    return Unbuilt<int>(ERROR);
}
int GetClipBox(HDC, RECT*)
{
    return Unbuilt<int>(ERROR);
}

BOOL MoveToEx(HDC, int, int, POINT*)
{
    return Unbuilt<BOOL>();
}
BOOL LineTo(HDC, int, int)
{
    return Unbuilt<BOOL>();
}
BOOL Polyline(HDC, const POINT*, int)
{
    return Unbuilt<BOOL>();
}
BOOL Rectangle(HDC, int, int, int, int)
{
    return Unbuilt<BOOL>();
}
int FillRect(HDC, const RECT*, HBRUSH)
{
    return Unbuilt<int>();
}
BOOL Ellipse(HDC, int, int, int, int)
{
    return Unbuilt<BOOL>();
}
BOOL RoundRect(HDC, int, int, int, int, int, int)
{
    return Unbuilt<BOOL>();
}
COLORREF SetPixel(HDC, int, int, COLORREF)
{
    return Unbuilt<COLORREF>(CLR_INVALID);
}
// CLR_INVALID here too, since 0 would read as a black pixel.
COLORREF GetPixel(HDC, int, int)
{
    return Unbuilt<COLORREF>(CLR_INVALID);
}

BOOL PatBlt(HDC, int, int, int, int, DWORD)
{
    return Unbuilt<BOOL>();
}
BOOL BitBlt(HDC, int, int, int, int, HDC, int, int, DWORD)
{
    return Unbuilt<BOOL>();
}
BOOL StretchBlt(HDC, int, int, int, int, HDC, int, int, int, int, DWORD)
{
    return Unbuilt<BOOL>();
}
int StretchDIBits(HDC, int, int, int, int, int, int, int, int, const void*, const BITMAPINFO*, UINT, DWORD)
{
    return Unbuilt<int>();
}
BOOL TransparentImage(HDC, int, int, int, int, HANDLE, int, int, int, int, COLORREF)
{
    return Unbuilt<BOOL>();
}
BOOL AlphaBlend(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION)
{
    return Unbuilt<BOOL>();
}
BOOL GradientFill(HDC, const TRIVERTEX*, ULONG, const void*, ULONG, ULONG)
{
    return Unbuilt<BOOL>();
}

HFONT CreateFontIndirectW(const LOGFONTW*)
{
    return Unbuilt<HFONT>();
}
// `size` stays as the caller left it; only the FALSE tells that nothing was measured.
BOOL GetTextExtentPoint32W(HDC, LPCWSTR, int, SIZE*)
{
    return Unbuilt<BOOL>();
}
BOOL GetTextExtentExPointW(HDC, LPCWSTR, int, int, LPINT, LPINT, SIZE*)
{
    return Unbuilt<BOOL>();
}
BOOL GetTextMetricsW(HDC, TEXTMETRICW*)
{
    return Unbuilt<BOOL>();
}
// The callback is not called. The 0 is also what a callback that stops the listing would give, so
// the last error is what tells the two apart.
int EnumFontFamiliesW(HDC, LPCWSTR, FONTENUMPROCW, LPARAM)
{
    return Unbuilt<int>();
}
BOOL ExtTextOutW(HDC, int, int, UINT, const RECT*, LPCWSTR, UINT, const int*)
{
    return Unbuilt<BOOL>();
}
BOOL TextOutW(HDC, int, int, LPCWSTR, int)
{
    return Unbuilt<BOOL>();
}
// With DT_CALCRECT too, `rect` keeps its right and bottom, so a layout must test for the 0 first.
int DrawTextW(HDC, LPCWSTR, int, RECT*, UINT)
{
    return Unbuilt<int>();
}

namespace tovix::gdi
{

HDC CreateDCOverPixels(std::uint32_t*, int, int, int)
{
    return Unbuilt<HDC>();
}
bool RetargetDCOverPixels(HDC, std::uint32_t*, int, int, int)
{
    return Unbuilt<bool>();
}
// Sets the error itself, because Unbuilt needs a type with a value to return and cannot be made
// for void.
void ReleaseDCOverPixels(HDC)
{
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
}
// The vector and both sizes are left untouched on this false.
bool ReadPixels(HDC, std::vector<std::uint32_t>&, int&, int&)
{
    return Unbuilt<bool>();
}
bool ReadBitmapPixels(HBITMAP, std::vector<std::uint32_t>&, int&, int&)
{
    return Unbuilt<bool>();
}
// No call in this file makes an object, so 0 is a true count and the last error is left alone.
std::size_t LiveObjectCount()
{
    return 0;
}
void ReloadFonts() {}

} // namespace tovix::gdi
