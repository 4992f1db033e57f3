/*
 * Measures, paints and activates one cell of a button bar. The stored style picks the font and the
 * background, while size and content follow the effective style, which turns an image without a
 * label into image only. A bar measures the button, gives it a rectangle and then paints it, so
 * the rectangle must be set before Paint. Pen down sets the pressed flag and pen up activates only
 * while that flag holds; clearing it afterwards is left to the bar. The enabled flag is also only
 * stored here, and the bar tests it before passing a press on.
 */
#include "ui/bar/MBarBtn.h"

#include "base/thread/MUIBridge.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "render/skin/MSkin.h"
#include "render/zone/ZoneDump.h"

#include "platform/gdi/Rects.h"

#include <algorithm>

namespace
{

constexpr int kCentreBoth = 0x40;
constexpr int kCentreHorizontally = 0x20;

// A missing image counts as 0 x 0, so callers can measure without testing for null.
SIZE ImageSize(IImageObject* image)
{
    SIZE size = {0, 0};
    if (image)
        image->GetSize(size);
    return size;
}

void AppendNumber(CString& out, LPCWSTR format, int value)
{
    CString text;
    text.Format(format, value);
    out += text;
}

} // namespace

MBarBtn::MBarBtn()
{
    // UpdateFont is virtual, but during construction this class's version runs, so a derived
    // button must set its own font in its own constructor.
    const int mode = MUIApp::GetInstance().GetScreenMode();
    m_style = mode == 1 || mode == 3 ? kStyleImageAboveLabel : kStyleFlat;
    UpdateFont();
}

MBarBtn::~MBarBtn() = default;

void MBarBtn::Init(LPCWSTR label, LPCWSTR name, int command, std::unique_ptr<IImageObject> image)
{
    if (label)
        m_label = label;
    if (name)
        m_name = name;
    if (command != -1)
        m_command = command;
    if (image)
        m_image = std::move(image);
    // The font comes last because style 3 chooses it by whether an image is present, which the
    // lines above may have changed.
    UpdateFont();
}

void MBarBtn::SetPadding(int horizontal, int vertical)
{
    m_horizontalPadding = horizontal;
    m_verticalPadding = vertical;
}

void MBarBtn::SetStyle(int style)
{
    // Only the font follows the style here. The new style can change the preferred size, so the
    // bar has to measure and lay out again.
    m_style = style;
    UpdateFont();
}

void MBarBtn::SetRect(const RECT& rect)
{
    m_rect = rect;
}

// m_style itself stays as set: a framed button with an image and no label keeps its framed
// background but lays out its content as image only.
int MBarBtn::GetEffectiveStyle() const
{
    return m_image && m_label.IsEmpty() ? kStyleImageOnly : m_style;
}

SIZE MBarBtn::MeasureLabel() const
{
    SIZE size = {0, 0};
    if (m_font)
        m_font->MeasureString(size, m_label);
    return size;
}

// With padding 4, a 24 x 24 image and a 40 x 12 label, style 3 gives 40 x 36 and, padded, 48 x 44.
// Style 2 with the same parts ignores the label and gives 32 x 32.
void MBarBtn::GetSize(SIZE* size)
{
    if (!m_image && m_label.IsEmpty())
    {
        *size = {kEmptySize, kEmptySize};
        return;
    }
    const SIZE label = MeasureLabel();
    const SIZE image = ImageSize(m_image.get());
    const int style = GetEffectiveStyle();
    // The label is not empty here: without an image the early return has caught that case, and
    // with one the effective style would be image only.
    if (!m_image || style == kStyleLabelOnly)
        *size = label;
    else if (style == kStyleImageAboveLabel)
        *size = {std::max(image.cx, label.cx), label.cy + image.cy};
    else
        *size = image;
    size->cx += 2 * m_horizontalPadding;
    size->cy += 2 * m_verticalPadding;
}

void MBarBtn::SetText(LPCWSTR text)
{
    if (text)
        m_label = text;
}

void MBarBtn::SetPressed(bool pressed)
{
    m_pressed = pressed;
}

// Goes by the stored style, so it must run again whenever the style or the presence of the image
// changes; the label plays no part.
void MBarBtn::UpdateFont()
{
    MUIApp& app = MUIApp::GetInstance();
    switch (m_style)
    {
    case kStyleImageAboveLabel:
        m_font = m_image ? MFont::Get(kSmallLabelSize, 0) : app.GetBoldFont();
        break;
    case kStyleFramed:
    case kStyleSunken:
    case kStyleFlat:
    case kStyleLabelOnly:
    case kStyleImageOnly:
        m_font = app.GetBoldFont();
        break;
    default:
        break;
    }
}

// An idle button paints no background, so the bar must have drawn its own underneath first.
void MBarBtn::Paint(MDrawContext* surface, bool active)
{
    if (m_selected || m_pressed)
        PaintBackground(surface, active);
    PaintContent(surface);
}

void MBarBtn::PaintBackground(MDrawContext* surface, bool active) const
{
    MSkin* skin = MSkin::GetCurrent();
    MSkinCommandBar& bar = skin->commandBar;
    const RECT& r = m_rect;
    switch (m_style)
    {
    case kStyleFramed:
    {
        MSkinSideBarLook& look = active ? skin->sideBar.active : skin->sideBar.inactive;
        surface->FillSplit(r, &look.top, &look.bottom, 50, true);
        // The inner frame lies one pixel inside the cell, leaving the edge itself to the outer
        // frame with the cut corners.
        RECT inner = r;
        InflateRect(&inner, -1, -1);
        surface->SelectPen(look.innerPen.get());
        surface->DrawFrame(inner, 0);
        surface->SelectPen(look.outerPen.get());
        surface->DrawFrameCutCorners(r, 1);
        break;
    }
    case kStyleFlat:
    case kStyleImageAboveLabel:
    case kStyleImageOnly:
        surface->FillRect(r, &bar.highlight);
        surface->SelectPen(bar.lightPen.get());
        surface->DrawLine(r.left, r.top, r.left, r.bottom);
        // The right side of a RECT is exclusive, so the last column inside the cell is right - 1.
        surface->DrawLine(r.right - 1, r.top, r.right - 1, r.bottom);
        break;
    default: // a sunken cell: styles 1, 4 and every value above 5
    {
        RECT cell = r;
        InflateRect(&cell, -2, -2);
        surface->FillRect(cell, &bar.highlight);
        surface->SelectPen(bar.lightPen.get());
        surface->DrawLine(cell.left, cell.top, cell.right, cell.top);
        surface->DrawLine(cell.left, cell.top, cell.left, cell.bottom);
        // The dark lines are drawn after the light ones and so take the two corners they share,
        // top right and bottom left.
        surface->SelectPen(bar.darkPen.get());
        surface->DrawLine(cell.right - 1, cell.top, cell.right - 1, cell.bottom);
        surface->DrawLine(cell.left, cell.bottom - 1, cell.right, cell.bottom - 1);
        break;
    }
    }
    // The pens belong to the skin; deselecting leaves none of them in use on the surface after
    // this button.
    surface->SelectPen(nullptr);
}

void MBarBtn::DrawLabel(MDrawContext* surface, const RECT& rect) const
{
    if (m_label.IsEmpty())
        return;
    surface->SelectFont(m_font);
    surface->SetTextColor(MSkin::GetCurrent()->commandBar.text);
    surface->DrawText(m_label.GetString(), rect, DT_CENTER | DT_VCENTER);
}

void MBarBtn::PaintContent(MDrawContext* surface)
{
    const int style = GetEffectiveStyle();
    if (!m_image || style == kStyleLabelOnly)
    {
        DrawLabel(surface, m_rect);
        return;
    }
    if (style != kStyleImageAboveLabel)
    {
        surface->DrawImageAligned(m_image.get(), m_rect, kCentreBoth);
        return;
    }
    SIZE preferred;
    GetSize(&preferred);
    const SIZE image = ImageSize(m_image.get());
    // The preferred height holds the padding twice, so half the spare height plus one padding
    // centres image and label together. In a cell from 0 to 60 with preferred height 44 and
    // padding 4, top is 4 + 8 = 12; a 24-pixel image ends at 36 and the label gets 36 to 60.
    const int top = m_rect.top + m_verticalPadding + (m_rect.bottom - m_rect.top - preferred.cy) / 2;
    surface->DrawImageAligned(m_image.get(), RECT{m_rect.left, top, m_rect.right, top + image.cy},
                              kCentreHorizontally);
    DrawLabel(surface, RECT{m_rect.left, top + image.cy, m_rect.right, m_rect.bottom});
}

// A command wins over the name when both are set. The enabled flag is not tested, so callers must
// do that.
int MBarBtn::Activate()
{
    MUIBridge& bridge = MUIBridge::GetInstance();
    if (m_command != -1)
    {
        bridge.PostCommand(static_cast<UINT>(m_command), 0);
        return 1;
    }
    if (m_name.IsEmpty())
        return 0;
    bridge.PostUrl(m_name.GetString());
    return 1;
}

int MBarBtn::OnPenDown(POINT)
{
    SetPressed(true);
    return 1;
}

int MBarBtn::OnPenUp(POINT)
{
    // The pressed flag stays set, so the caller has to clear it after this call.
    return IsPressed() ? Activate() : 0;
}

int MBarBtn::OnPenMove(POINT)
{
    return 0;
}

void MBarBtn::OnCancel()
{
    SetPressed(false);
}

// Class name and state come from virtual calls, so derived buttons extend the line through
// DumpState and need no Dump of their own.
void MBarBtn::Dump(CString& out, int level)
{
    BeginDumpLine(out, level, GetClassName(), m_rect);
    DumpState(out);
    out += u'\n';
}

void MBarBtn::DumpState(CString& out)
{
    AppendDumpText(out, m_label);
    // Follows Activate's precedence, so the dump shows what a tap would start; command 26 appears
    // as 0x1a.
    if (m_command != -1)
        AppendNumber(out, u" cmd 0x%x", m_command);
    else if (!m_name.IsEmpty())
    {
        out += u" ->";
        AppendDumpText(out, m_name);
    }
    if (m_iconSlot != -1)
        AppendNumber(out, u" icon %d", m_iconSlot);
    else if (m_image)
        out += u" image";
    AppendNumber(out, u" style %d", m_style);
    AppendDumpFlag(out, m_selected, u"selected");
    AppendDumpFlag(out, IsPressed(), u"pressed");
    AppendDumpFlag(out, !m_enabled, u"disabled");
}

MWinBarBtn::MWinBarBtn()
{
    // Replaces the font the base constructor chose by style.
    SetFont(MFont::Get(kSmallLabelSize, 0));
}

// Init and SetStyle both end in this call; doing nothing here keeps the small font through them.
void MWinBarBtn::UpdateFont() {}

void MWinBarBtn::Paint(MDrawContext* surface, bool active)
{
    // The base paints first, because the number goes over the picture, centred in the whole cell.
    MBarBtn::Paint(surface, active);
    CString number;
    number.Format(u"%d", m_number);
    surface->SelectFont(GetFont());
    surface->SetTextColor(kNumberColor);
    surface->DrawText(number.GetString(), GetRect(), DT_CENTER | DT_VCENTER);
}

void MWinBarBtn::DumpState(CString& out)
{
    MBarBtn::DumpState(out);
    AppendNumber(out, u" number %d", m_number);
}
