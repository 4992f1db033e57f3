/*
 * Measures text and breaks it into lines for a font of one size, style and face, keeping character
 * widths so that GDI is seldom asked. Get looks a font up in the cache by those three; Create must
 * run before any measuring, since it makes the DC that measuring uses. The face index is shared by
 * all fonts, and once Create is done the measuring DC is used only under m_measureLock.
 */
#include "render/gfx/MFont.h"

#include "render/gfx/MFontCache.h"
#include "render/gfx/MFontFaceList.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <string>

namespace
{

constexpr WCHAR kCjkFirst = 0x4E00;
constexpr WCHAR kCjkLast = 0x9FA5;
constexpr WCHAR kCjkSample = 0x4ED6; // 他

std::atomic<int> faceIndex{0};

struct LetterRange
{
    WCHAR first;
    WCHAR last;
};

// The letters and combining marks of the alphabetic scripts past ASCII (Latin, Greek, Cyrillic, Armenian,
// Hebrew, Arabic, Georgian), without the signs among them (multiplication, division, the Hebrew hyphen):
// their words keep together as ASCII's do, where ideographs may part anywhere.
constexpr LetterRange kAlphabeticLetters[] = {
    {0x00C0, 0x00D6}, {0x00D8, 0x00F6}, {0x00F8, 0x0588}, {0x0591, 0x05BD}, {0x05BF, 0x05F2},
    {0x0610, 0x061A}, {0x0620, 0x06D3}, {0x06D5, 0x06FF}, {0x10A0, 0x10FF}, {0x1E00, 0x1FFF},
};

} // namespace

// The full stop, slash and colon count as word characters, so "12:30" or a path is not parted at
// them.
bool MFont::IsWordCharacter(WCHAR ch)
{
    if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') ||
        ch == u'.' || ch == u'/' || ch == u':')
        return true;
    return std::any_of(std::begin(kAlphabeticLetters), std::end(kAlphabeticLetters),
                       [ch](const LetterRange& range) { return ch >= range.first && ch <= range.last; });
}

MFont* MFont::Get(int size, DWORD style)
{
    // Other bits are dropped first, so that they cannot give the same font a second key.
    style &= kStyleBits;
    return MFontCache::Find(MFontCache::MakeKey(size, faceIndex, style), size, style);
}

void MFont::SetFaceIndex(int index)
{
    // Fonts already created keep their face; the range is checked later, in Create.
    faceIndex = index;
}

int MFont::GetFaceIndex()
{
    return faceIndex;
}

MFont::MFont()
{
    // -1 marks a width not measured yet; 0 cannot, being a possible width.
    for (std::atomic<std::int16_t>& width : m_widths)
        width.store(-1, std::memory_order_relaxed);
}

MFont::~MFont()
{
    // The DC goes before any base class is destroyed, as a GDI font should not be deleted while
    // selected into a DC.
    if (m_measuringDC)
        DeleteDC(m_measuringDC);
}

void MFont::Create(int size, DWORD style)
{
    m_style = style;
    m_size = static_cast<short>(size);
    const MFontFaceList& faces = MFontFaceList::GetInstance();
    // An index past the end is reset for all later fonts too. With an empty list it becomes 0, the
    // check below fails, and the face name stays empty for GDI to choose.
    if (faceIndex > faces.GetCount() - 1)
        faceIndex = 0;
    LOGFONTW logFont = {};
    // A positive height asks GDI for the cell height, a negative one would mean the character
    // height.
    logFont.lfHeight = size;
    logFont.lfWeight = (style & kBold) ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = (style & kItalic) ? 1 : 0;
    logFont.lfUnderline = (style & kUnderline) ? 1 : 0;
    logFont.lfStrikeOut = (style & kStrikeOut) ? 1 : 0;
    logFont.lfCharSet = DEFAULT_CHARSET;
    const int index = faceIndex;
    if (index >= 0 && index < faces.GetCount())
    {
        const std::u16string_view name = faces.GetAt(index).View();
        // At most 31 characters are copied, so the zeroed structure keeps the name's terminator.
        const size_t length = std::min<size_t>(name.size(), LF_FACESIZE - 1);
        std::copy_n(name.begin(), length, logFont.lfFaceName);
    }
    CreateFontIndirect(&logFont);
    m_measuringDC = CreateCompatibleDC(nullptr);
    SelectObject(m_measuringDC, GetHandle());
    SIZE sample = {};
    // One ideograph is measured here and its width serves the whole range from kCjkFirst to
    // kCjkLast.
    const WCHAR cjk = kCjkSample;
    GetTextExtentPoint32W(m_measuringDC, &cjk, 1, &sample);
    m_cjkWidth = static_cast<short>(sample.cx);
}

int MFont::GetCharWidth(WCHAR ch) const
{
    if (ch >= kCjkFirst && ch <= kCjkLast)
        return m_cjkWidth;
    if (ch >= kKeptWidths)
        return MeasureChar(ch);
    // Two threads may both find -1 and measure; they store the same number, so relaxed order is
    // enough.
    int width = m_widths[ch].load(std::memory_order_relaxed);
    if (width < 0)
    {
        width = MeasureChar(ch);
        m_widths[ch].store(static_cast<std::int16_t>(width), std::memory_order_relaxed);
    }
    return width;
}

int MFont::MeasureChar(WCHAR ch) const
{
    SIZE size = {};
    MLockGuard guard(&m_measureLock);
    GetTextExtentExPointW(m_measuringDC, &ch, 1, 0, nullptr, nullptr, &size);
    return size.cx;
}

void MFont::MeasureText(SIZE& out, LPCWSTR text, int count) const
{
    // The height is the font's size whatever the text, even for null; the width is a plain sum of
    // single characters, without kerning.
    out = {0, m_size};
    if (!text)
        return;
    if (count < 0)
        count = static_cast<int>(std::char_traits<char16_t>::length(text));
    for (int i = 0; i < count; ++i)
        out.cx += GetCharWidth(text[i]);
}

void MFont::MeasureString(SIZE& out, const CString& text) const
{
    MeasureText(out, text.GetString(), text.GetLength());
}

int MFont::GetCjkStringWidth(const CString& text) const
{
    return text.GetLength() * m_cjkWidth;
}

// On entry width is the room available, on return the width used. The result counts the characters
// consumed, including a line end, which adds no width.
int MFont::FitText(int& width, LPCWSTR text, int count, bool wordWrap) const
{
    const int limit = width;
    width = 0;
    if (!text)
        return 0;
    if (count < 0)
        count = static_cast<int>(std::char_traits<char16_t>::length(text));
    int fitted = 0;
    int used = 0;
    while (fitted < count)
    {
        const WCHAR ch = text[fitted];
        if (ch == u'\r')
        {
            ++fitted;
            if (fitted < count && text[fitted] == u'\n')
                ++fitted;
            break;
        }
        if (ch == u'\n')
        {
            ++fitted;
            break;
        }
        const int advance = GetCharWidth(ch);
        if (used + advance > limit && fitted > 0)
            break;
        used += advance;
        ++fitted;
        if (used > limit)
            break; // the one character that was asked for, wider than the line
    }
    int answer = fitted;
    // With 10-pixel characters and a limit of 40, "ab cd" first fits 4; the next character is a
    // letter, so the walk back finds the space at 2 and answers 3, width 30. After a line end the
    // walk stops at once on that line end and the answer stands. A word with no break after
    // position 0 is cut at the edge.
    if (wordWrap && fitted < count && IsWordCharacter(text[fitted]))
    {
        for (int i = fitted - 1; i >= 1; --i)
        {
            if (!IsWordCharacter(text[i]))
            {
                answer = i + 1;
                break;
            }
        }
    }
    if (answer == fitted)
    {
        width = used;
        return answer;
    }
    SIZE kept = {};
    MeasureText(kept, text, answer);
    width = kept.cx;
    return answer;
}

void MFont::MeasureWrappedText(RECT& rect, LPCWSTR text, int count) const
{
    {
        MLockGuard guard(&m_measureLock);
        DrawTextW(m_measuringDC, text, count, &rect, DT_CALCRECT | DT_WORDBREAK);
    }
    // The margin widens the result by 4 each way and moves its corner: 0, 0, 100, 20 becomes -2,
    // -2, 102, 22.
    rect.left -= 2;
    rect.top -= 2;
    rect.right += 2;
    rect.bottom += 2;
}
