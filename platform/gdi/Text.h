#pragma once

// Fonts and text. The phone's fonts are font files on the host, read through FreeType; which ones is set in
// the device profile:
//
//   [fonts]
//   files=     host paths of the font files, comma-separated; when set, these are the phone's only fonts.
//              Empty (the default): every scalable font fontconfig knows. Tests pin their numbers by naming
//              fixed files here (DejaVu Sans from fonts-dejavu-core).
//   default=   the face used for the system font and for any face name the phone does not have
//              (default "DejaVu Sans"; the first face when that is missing too).
//   fallback=  the faces asked, in order, for a character that the chosen face has no glyph for (default
//              "DejaVu Sans, WenQuanYi Micro Hei": Latin and Cyrillic, then Chinese). A character none has
//              is drawn as the chosen face's missing-glyph box.
//
// The profile is read when the first font is made (tovix::gdi::ReloadFonts in detail/FontSet.h reads it
// again). A face is known by its family name ("DejaVu Sans"), compared without case.
//
// What every font does:
// - Its cell height (ascent + descent) is the height asked for: lfHeight > 0 is the cell height, lfHeight < 0
//   the character (em) height, 0 the system font's height; at most 1024 pixels.
// - A weight of 600 or more is bold, from the face's bold file or else made bold (1 pixel wider strokes and
//   advances); italic comes from its italic file or else is slanted. Underline and strike-out are lines of
//   the text colour across each run.
// - Advances are whole pixels, one per character, with no kerning, so what GetTextExtent* measure is exactly
//   where ExtTextOutW and DrawTextW place each glyph. A character of another face (fallback) is measured and
//   drawn in that face at the same cell height, on the font's baseline.
// - Control characters (below U+0020) have no width and draw nothing.
// - Glyphs are anti-aliased and blended in the text colour by their coverage.
// - Fonts may be measured from any thread while another draws with them (each face has its own lock).

#include "platform/gdi/GdiTypes.h"
#include "platform/kernel/LastError.h"

// A font for the record (only lfHeight, lfWeight, lfItalic, lfUnderline, lfStrikeOut and lfFaceName
// matter). NULL with ERROR_INVALID_PARAMETER for a NULL record.
HFONT CreateFontIndirectW(const LOGFONTW* logFont);

// The width of `count` UTF-16 units in the DC's font (the sum of their advances) and its cell height.
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size);
// As GetTextExtentPoint32W; `extents` (when not NULL) gets the width of the first i + 1 units for each i, and
// `fit` (when not NULL) how many units from the start fit in maxExtent.
BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT extents,
                           SIZE* size);
// The DC's font: tmHeight the cell height = tmAscent + tmDescent, tmInternalLeading the cell height less the
// em height, tmAveCharWidth the advance of "x", tmMaxCharWidth the widest advance of the face.
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);

// Calls `callback` once per face (family) of the phone, sorted by name (the order is the same at every
// call), or, with a `family` name, once per style of that face; with the face's LOGFONTW at the system
// font's height and its TEXTMETRICW. Stops when the callback answers 0 and answers the callback's last
// answer (1 when it was never called).
int EnumFontFamiliesW(HDC dc, LPCWSTR family, FONTENUMPROCW callback, LPARAM data);

// Draws `count` units with the top-left corner of their cell at (x, y), in the text colour; with ETO_OPAQUE
// `rect`, and in OPAQUE mode each cell, is first filled with the background colour; with ETO_CLIPPED nothing
// falls outside `rect`. `advances` (when not NULL) replaces each unit's advance.
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const int* advances);
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);

// Lays `count` units (-1: up to the terminating NUL) out in `rect` and draws them; answers the height of the
// text (with DT_VCENTER or DT_BOTTOM: from rect's top to the text's bottom), 0 on failure.
// - Lines break at CR, LF and CR LF, except with DT_SINGLELINE (one line; CR and LF draw nothing).
// - DT_WORDBREAK also breaks before a word that would pass the right edge (after the blanks, which are not
//   drawn at a line's end) and between two Chinese characters; a word wider than the rectangle stays whole.
// - Each line is placed at the left (DT_LEFT), centred (DT_CENTER; (free width) / 2 rounded down) or at the
//   right (DT_RIGHT). DT_VCENTER and DT_BOTTOM place a DT_SINGLELINE line in the height; otherwise lines
//   start at the top, one cell height apart.
// - DT_END_ELLIPSIS and DT_WORD_ELLIPSIS cut a line that is too wide so that it ends with "..." within the
//   width.
// - Without DT_NOPREFIX, "&x" draws x underlined and "&&" draws "&".
// - The text is clipped to `rect` (and the DC's clip) unless DT_NOCLIP is given.
// - DT_CALCRECT draws nothing: rect's right becomes left + the widest line's width (less or more than before;
//   a word wider than the width widens it) and its bottom top + the lines' height.
// Other flags are ignored.
int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format);
