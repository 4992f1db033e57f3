/*
 * Creates fonts, measures and enumerates them, and draws text with the font selected into a DC.
 * Measuring and drawing both take their widths from UnitAdvances, unless the caller of ExtTextOutW
 * passes its own, so measured extents match default drawing. The simpler calls forward to the
 * fuller ones: GetTextExtentPoint32W to GetTextExtentExPointW, and TextOutW to ExtTextOutW.
 * MetricsOf serves both the selected font and the enumerated ones.
 */
#include "platform/gdi/Text.h"

#include "platform/gdi/detail/Canvas.h"
#include "platform/gdi/detail/FontCatalog.h"
#include "platform/gdi/detail/FontObject.h"
#include "platform/gdi/detail/TextRun.h"

#include <numeric>

using tovix::gdi::Canvas;
using tovix::gdi::DeviceContextObject;
using tovix::gdi::FontObject;
using tovix::gdi::Lookup;
using tovix::gdi::RealizedFont;

namespace
{

// Null text or a count of zero or less gives an empty view, so callers need no special case for
// empty strings.
std::u16string_view Units(LPCWSTR text, int count)
{
    return text && count > 0 ? std::u16string_view(text, static_cast<std::size_t>(count))
                             : std::u16string_view();
}

// Combines measurements of the realized font with attributes echoed from the LOGFONTW, so weight,
// italic and the like report what was requested.
TEXTMETRICW MetricsOf(RealizedFont& font, const LOGFONTW& logFont)
{
    TEXTMETRICW metrics{};
    metrics.tmHeight = font.Height();
    metrics.tmAscent = font.Ascent();
    metrics.tmDescent = font.Height() - font.Ascent();
    metrics.tmInternalLeading = font.InternalLeading();
    metrics.tmAveCharWidth = font.Advance(U'x');
    // Keeps the maximum from falling below the reported average.
    metrics.tmMaxCharWidth = std::max(font.MaxAdvance(), static_cast<int>(metrics.tmAveCharWidth));
    metrics.tmWeight = logFont.lfWeight == FW_DONTCARE ? FW_NORMAL : logFont.lfWeight;
    metrics.tmDigitizedAspectX = 96;
    metrics.tmDigitizedAspectY = 96;
    metrics.tmFirstChar = 0x20;
    metrics.tmLastChar = 0xFFFC;
    metrics.tmDefaultChar = u'?';
    metrics.tmBreakChar = u' ';
    metrics.tmItalic = logFont.lfItalic ? 1 : 0;
    metrics.tmUnderlined = logFont.lfUnderline ? 1 : 0;
    metrics.tmStruckOut = logFont.lfStrikeOut ? 1 : 0;
    metrics.tmPitchAndFamily = TMPF_VECTOR | TMPF_TRUETYPE;
    metrics.tmCharSet = logFont.lfCharSet;
    return metrics;
}

// The font selected into a DC, made real; null for an unknown DC.
std::shared_ptr<RealizedFont> SelectedFont(HDC dc)
{
    // The shared pointer returned keeps the realized font alive for the caller even if another
    // font is selected meanwhile.
    auto context = Lookup<DeviceContextObject>(dc);
    return context ? context->State().font->Realized() : nullptr;
}

} // namespace

HFONT CreateFontIndirectW(const LOGFONTW* logFont)
{
    if (!logFont)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    try
    {
        return static_cast<HFONT>(tovix::gdi::RegisterObject(std::make_shared<FontObject>(*logFont, false)));
    }
    catch (const std::bad_alloc&)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size)
{
    // The limit of 0 has no effect, since no fit count is requested.
    return GetTextExtentExPointW(dc, text, count, 0, nullptr, nullptr, size);
}

BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT extents,
                           SIZE* size)
{
    std::shared_ptr<RealizedFont> font = SelectedFont(dc);
    if (!font || count < 0 || (count > 0 && !text))
    {
        // A missing font means the DC was not found, which gets a different error from bad text
        // arguments.
        SetLastError(font ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const std::vector<int> advances = tovix::gdi::UnitAdvances(*font, Units(text, count));
    int width = 0;
    int fitting = 0;
    // Extents are running totals, and the fit counts leading units only. Advances 5, 6, 5 with a
    // limit of 12 give extents 5, 11, 16 and a fit of 2. Comparing the fit with i stops the count
    // at the first unit that does not fit.
    for (std::size_t i = 0; i < advances.size(); ++i)
    {
        width += advances[i];
        if (extents)
            extents[i] = width;
        if (width <= maxExtent && fitting == static_cast<int>(i))
            ++fitting;
    }
    if (fit)
        *fit = fitting;
    if (size)
        *size = SIZE{width, font->Height()};
    return TRUE;
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics)
{
    auto context = Lookup<DeviceContextObject>(dc);
    if (!context || !metrics)
        return FALSE;
    const std::shared_ptr<FontObject> font = context->State().font;
    *metrics = MetricsOf(*font->Realized(), font->LogFont());
    return TRUE;
}

// Calls back once per available style of a named family, or once per family when no name is given.
// The DC is ignored. The answer is the callback's last value, or 1 if it was never called, and a
// zero from the callback ends the enumeration.
int EnumFontFamiliesW(HDC, LPCWSTR family, FONTENUMPROCW callback, LPARAM data)
{
    if (!callback)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Held until the function returns, so the catalog outlives the callbacks even if the current
    // one is replaced.
    const std::shared_ptr<const tovix::gdi::FontCatalog> catalog = tovix::gdi::FontCatalog::Current();
    const tovix::gdi::FontFamily* only = family ? catalog->Find(family) : nullptr;
    if (family && !only)
        return 1;
    int answer = 1;
    auto call = [&](const tovix::gdi::FontFamily& face, int style)
    {
        LOGFONTW logFont{};
        logFont.lfHeight = tovix::gdi::SystemFontHeight();
        // The style index is a bit set: 1 is bold and 2 is italic, so 3 is both.
        logFont.lfWeight = (style & 1) ? FW_BOLD : FW_NORMAL;
        logFont.lfItalic = (style & 2) ? 1 : 0;
        logFont.lfCharSet = DEFAULT_CHARSET;
        // Copying at most LF_FACESIZE - 1 units into the zeroed structure keeps the terminator;
        // longer names are cut.
        std::copy_n(face.name.begin(), std::min<std::size_t>(face.name.size(), LF_FACESIZE - 1),
                    logFont.lfFaceName);
        RealizedFont font(logFont, logFont.lfHeight, catalog);
        const TEXTMETRICW metrics = MetricsOf(font, logFont);
        answer = callback(&logFont, &metrics, TRUETYPE_FONTTYPE, data);
        return answer != 0;
    };
    if (only)
    {
        for (int style = 0; style < 4; ++style)
        {
            if (only->styles[style] && !call(*only, style))
                break;
        }
        return answer;
    }
    for (const tovix::gdi::FontFamily& face : catalog->Families())
    {
        // Picks the lowest style the family has. Index 3 is taken without a check when the first
        // three are absent.
        int style = 0;
        while (style < 3 && !face.styles[style])
            ++style;
        if (!call(face, style))
            break;
    }
    return answer;
}

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const int* advances)
{
    auto context = Lookup<DeviceContextObject>(dc);
    // The upper limit keeps the later cast of the count to int from turning negative.
    if (!context || (count > 0 && !text) || count > 0x7FFFFFFF)
        return FALSE;
    const auto& state = context->State();
    const std::shared_ptr<RealizedFont> font = state.font->Realized();
    const std::uint32_t background = tovix::gdi::PixelOf(state.backgroundColour);
    // Filled before the text so that the glyphs land on top. It needs only the DC's own clip,
    // whereas ETO_CLIPPED further confines the text to the rectangle.
    if ((options & ETO_OPAQUE) && rect)
        Canvas(*context).FillRect(context->ToDevice(*rect), background);
    const Canvas canvas =
        (options & ETO_CLIPPED) && rect ? Canvas(*context, context->ToDevice(*rect)) : Canvas(*context);
    const std::u16string_view units = Units(text, static_cast<int>(count));
    // Caller-supplied advances must hold one entry per UTF-16 unit, as that many are read.
    const std::vector<int> widths = advances ? std::vector<int>(advances, advances + units.size())
                                             : tovix::gdi::UnitAdvances(*font, units);
    // The background mode governs the colour behind the run itself and is independent of the
    // ETO_OPAQUE rectangle. A null background pointer tells DrawRun there is none.
    const bool opaque = state.backgroundMode == OPAQUE;
    const POINT corner = context->ToDevice(x, y);
    tovix::gdi::DrawRun(
        canvas, *font, corner.x, corner.y, units, widths,
        tovix::gdi::RunColours{tovix::gdi::PixelOf(state.textColour), opaque ? &background : nullptr});
    return TRUE;
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count)
{
    // Must precede the cast to UINT, which would turn -1 into 0xFFFFFFFF.
    if (count < 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ExtTextOutW(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}
