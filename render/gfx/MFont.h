#pragma once

#include "base/thread/MLock.h"
#include "platform/mfc/CFont.h"
#include "platform/mfc/CString.h"

#include <array>
#include <atomic>
#include <cstdint>

// A font of the process-wide cache, asked for only by pixel size and style, in the face the user chose. It
// measures text itself: a CJK ideograph (U+4E00 to U+9FA5) counts one width measured once per font; other
// characters are measured one at a time through the font's own DC. Fonts are made once per (size, face,
// style), shared by every thread and never deleted while the program runs.
class MFont : public CFont
{
public:
    static constexpr DWORD kBold = 0x10000000;
    static constexpr DWORD kItalic = 0x20000000;
    static constexpr DWORD kUnderline = 0x40000000;
    static constexpr DWORD kStrikeOut = 0x80000000;
    static constexpr DWORD kStyleBits = 0xF0000000;

    // The cached font of the size, the current face and the style bits (others are dropped), made when it is
    // not there yet. Callable from any thread; never null.
    static MFont* Get(int size, DWORD style);
    // The face (an index into MFontFaceList) that fonts asked for from now on use; fonts given out before
    // keep theirs.
    static void SetFaceIndex(int index);
    static int GetFaceIndex();

    // Builds the font of a new cache entry: the face at the face index (the index falls back to 0 when it is
    // past the list's end; the system's default face when the list is empty), its measuring DC and its CJK
    // width (that of "他").
    void Create(int size, DWORD style);

    int GetHeight() const { return m_size; }
    DWORD GetStyle() const { return m_style; }
    int GetCjkCharWidth() const { return m_cjkWidth; }
    HFONT GetHandle() const { return *this; }

    // The CJK width for U+4E00 to U+9FA5, otherwise the advance GDI measures for the character (kept for
    // Latin, Greek and Cyrillic once measured, so that the typesetter's hot path asks GDI once a character).
    int GetCharWidth(WCHAR ch) const;
    // Width: the sum of the characters' widths (count -1: up to the terminating NUL; below 1: width 0);
    // height: the font's size.
    void MeasureText(SIZE& out, LPCWSTR text, int count) const;
    void MeasureString(SIZE& out, const CString& text) const;
    // The length times the CJK width, for a text known to be all ideographs.
    int GetCjkStringWidth(const CString& text) const;
    // How many characters from the start make the next line within `width`, which becomes the width of those
    // characters. A CR (with the LF after it) or an LF ends the line and is counted. With word wrap, a line
    // that would end inside a run of word characters (IsWordCharacter) ends after the last other character
    // before that run instead, unless the run reaches back to the second character. Never reads past `count`
    // (-1: up to the terminating NUL). NOTE: when at least one character is asked for, at least one is
    // answered, even if it is wider than `width`, so that breaking text into lines always moves on; and the
    // width answered is that of the characters answered.
    int FitText(int& width, LPCWSTR text, int count, bool wordWrap) const;
    // Whether word wrapping keeps the character with its neighbours of the kind (ASCII letters, digits and
    // ". / :", and the letters of the alphabetic scripts, Cyrillic among them); a line may break before or
    // after any other character: a blank, a hyphen, an ideograph.
    static bool IsWordCharacter(WCHAR ch);
    // The rectangle GDI's word-wrapping layout needs for the text (count -1: up to the terminating NUL),
    // grown by 2 pixels on every side. NOTE: the bottom grows by 2 only; the top is not added twice.
    void MeasureWrappedText(RECT& rect, LPCWSTR text, int count) const;

private:
    friend class MFontCache;
    MFont();
    ~MFont() override;

    static constexpr WCHAR kKeptWidths = 0x0530; // up to the end of Cyrillic

    // Measures one character on the measuring DC.
    int MeasureChar(WCHAR ch) const;

    // A DC is used by one thread at a time, and loading threads measure while the UI thread draws.
    mutable zentlib::MLock m_measureLock;
    // -1 until measured; read without the lock.
    mutable std::array<std::atomic<std::int16_t>, kKeptWidths> m_widths;
    DWORD m_style = 0;
    short m_size = -1;
    short m_cjkWidth = -1;
    HDC m_measuringDC = nullptr;
};
