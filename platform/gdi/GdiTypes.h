/*
 * Gives the drawing calls their common vocabulary and contains no executable code. Each handle
 * type points to its own incomplete struct, so an HPEN cannot be passed as an HBRUSH, yet all
 * convert to HGDIOBJ without a cast; the way back needs one. Field order and widths matter:
 * GetObjectW copies BITMAP and LOGFONTW out byte by byte, and callers fill the other records
 * themselves.
 */
#pragma once

// The drawing layer's handles, records and constants. Each constant has the phone's own number (SRCCOPY is
// 0x00CC0020), as the program passes them on unchanged. Colours are COLORREF 0x00BBGGRR; the pixels behind
// every device context are 32-bit words 0x00RRGGBB, rows top-down.

#include "platform/win/WinTypes.h"

using HGDIOBJ = void*;
using HDC = struct HDC__*;
using HBITMAP = struct HBITMAP__*;
using HPEN = struct HPEN__*;
using HBRUSH = struct HBRUSH__*;
using HFONT = struct HFONT__*;
using HRGN = struct HRGN__*;
using USHORT = std::uint16_t;
using COLOR16 = USHORT;
using LPINT = int*;

// Its top byte is set, which no 0x00BBGGRR colour has, so it differs even from white, 0x00FFFFFF.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Stock objects (GetStockObject).
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
// GetStockObject uses this as its upper limit, so a stock object with a higher number needs that
// test changed too.
constexpr int DEFAULT_GUI_FONT = 17;

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Raster operations of PatBlt, BitBlt and StretchBlt.
constexpr DWORD SRCCOPY = 0x00CC0020;
// Bits 16 to 23 are the truth table of the operation, with pattern 0xF0, source 0xCC and
// destination 0xAA. SRCPAINT is source OR destination: 0xCC | 0xAA = 0xEE.
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
// Reads the source despite its name: pattern OR inverted source OR destination is 0xF0 | 0x33 |
// 0xAA = 0xFB. PatBlt therefore refuses it.
constexpr DWORD PATPAINT = 0x00FB0A09;
// Pattern XOR destination, 0xF0 ^ 0xAA = 0x5A, so painting the same brush twice brings the old
// pixels back.
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Bitmaps.
struct BITMAP
{
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

struct BITMAPINFOHEADER
{
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; // negative: rows top-down
    WORD biPlanes;
    // CreateDIBSection takes only 32; StretchDIBits also takes 8, with a colour table.
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

// Blue comes first in memory, so a little-endian read gives 0x00RRGGBB like the pixels, not the
// 0x00BBGGRR of a COLORREF.
struct RGBQUAD
{
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

// sizeof covers a single colour. A full table of 256 needs 40 + 256 x 4 = 1064 bytes.
struct BITMAPINFO
{
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1]; // as many as the header says (biClrUsed, or 256 for 8 bits per pixel when 0)
};

constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;

// Regions.
constexpr int ERROR = 0;
// An empty region is a valid result and differs from ERROR, which is 0 and which SelectObject
// passes on as NULL.
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// Gradients and blending.
struct TRIVERTEX
{
    LONG x;
    LONG y;
    COLOR16 Red; // 8-bit channel value times 256
    COLOR16 Green;
    COLOR16 Blue;
    COLOR16 Alpha;
};

// Holds indices into the vertex array, not coordinates, so several rectangles can share a vertex.
struct GRADIENT_RECT
{
    ULONG UpperLeft; // vertex indices
    ULONG LowerRight;
};

constexpr ULONG GRADIENT_FILL_RECT_H = 0x00;
constexpr ULONG GRADIENT_FILL_RECT_V = 0x01;
constexpr ULONG GRADIENT_FILL_TRIANGLE = 0x02;

struct BLENDFUNCTION
{
    BYTE BlendOp;
    BYTE BlendFlags;
    // 0 keeps the destination, 255 replaces it. At 128, source 200 over destination 100 gives (200
    // x 128 + 100 x 127) / 255 = 150.
    BYTE SourceConstantAlpha;
    BYTE AlphaFormat;
};

constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;

// Fonts.
constexpr int LF_FACESIZE = 32;

struct LOGFONTW
{
    LONG lfHeight; // > 0: cell height (ascent + descent); < 0: character (em) height; 0: the system font's
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    // The terminating zero counts, so a name has at most 31 units.
    WCHAR lfFaceName[LF_FACESIZE];
};

struct TEXTMETRICW
{
    // The sum of tmAscent and tmDescent.
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE GB2312_CHARSET = 134;
constexpr BYTE RUSSIAN_CHARSET = 204;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_SWISS = 0x20;
// Same value as VARIABLE_PITCH: this one is read in tmPitchAndFamily, the other in
// lfPitchAndFamily.
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;
constexpr DWORD TRUETYPE_FONTTYPE = 0x004;

using FONTENUMPROCW = int (*)(const LOGFONTW* logFont, const TEXTMETRICW* metrics, DWORD fontType,
                              LPARAM data);

// Text output.
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

// DT_TOP and DT_LEFT are 0 and cannot be tested with &; they apply when no other alignment flag is
// set.
constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
// DrawTextW heeds this and DT_BOTTOM only together with DT_SINGLELINE.
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
