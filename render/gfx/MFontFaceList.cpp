/*
 * Builds the list of usable font faces once, on first request, and never destroys it. The
 * constructor collects the family names from GDI, keeps those that pass a width test on a sample
 * character, and hands the survivors to Arrange, which fixes the order that face indexes refer to.
 */
#include "render/gfx/MFontFaceList.h"

#include "platform/gdi/Gdi.h"

#include <algorithm>

namespace
{

constexpr int kTestHeight = 16;
constexpr LONG kTestWeight = 100;
const WCHAR kAcceptSample = 0x6211; // 我
const char16_t* const kPreferredFace = u"宋体";
const char16_t* const kRejectedFace = u"Arial";

// Whether the face draws Chinese wide enough: "我" at height 16 at least half its height plus 4 wide.
bool ShowsChinese(const CString& face)
{
    LOGFONTW logFont = {};
    logFont.lfHeight = kTestHeight;
    logFont.lfWeight = kTestWeight;
    logFont.lfCharSet = DEFAULT_CHARSET;
    const std::u16string_view name = face.View();
    // At most 31 characters are copied into the zeroed structure, so the name stays
    // NUL-terminated.
    std::copy_n(name.begin(), std::min<size_t>(name.size(), LF_FACESIZE - 1), logFont.lfFaceName);
    HFONT font = CreateFontIndirectW(&logFont);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE size = {};
    GetTextExtentPoint32W(dc, &kAcceptSample, 1, &size);
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(font);
    // A measured height of 16 asks for a width of 12 or more; a failed measurement leaves 0 x 0,
    // and 0 >= 4 rejects the face.
    return size.cx >= size.cy / 2 + 4;
}

int CollectFace(const LOGFONTW* logFont, const TEXTMETRICW*, DWORD, LPARAM data)
{
    reinterpret_cast<std::vector<CString>*>(data)->push_back(CString(logFont->lfFaceName));
    // A nonzero result keeps the enumeration going.
    return 1;
}

CString SystemFaceName()
{
    LOGFONTW logFont = {};
    if (!GetObjectW(GetStockObject(SYSTEM_FONT), sizeof logFont, &logFont))
        return CString();
    return CString(logFont.lfFaceName);
}

} // namespace

MFontFaceList& MFontFaceList::GetInstance()
{
    static MFontFaceList* const list = new MFontFaceList;
    return *list;
}

MFontFaceList::MFontFaceList()
{
    std::vector<CString> families;
    HDC dc = CreateCompatibleDC(nullptr);
    EnumFontFamiliesW(dc, nullptr, CollectFace, reinterpret_cast<LPARAM>(&families));
    DeleteDC(dc);
    for (const CString& face : families)
    {
        if (face != kRejectedFace && ShowsChinese(face))
            m_faces.push_back(face);
    }
    Arrange(m_faces, SystemFaceName());
}

void MFontFaceList::Arrange(std::vector<CString>& faces, const CString& systemFace)
{
    std::sort(faces.begin(), faces.end(),
              [](const CString& a, const CString& b) { return a.View() < b.View(); });
    if (faces.empty())
        return;
    auto preferred = std::find(faces.begin(), faces.end(), CString(kPreferredFace));
    // The search can skip the first entry: a system face already in front needs no move.
    if (preferred == faces.end() && !systemFace.IsEmpty())
        preferred = std::find(faces.begin() + 1, faces.end(), systemFace);
    // A swap, not a rotation: A, B, C, D with C preferred becomes C, B, A, D.
    if (preferred != faces.end())
        std::iter_swap(faces.begin(), preferred);
}
