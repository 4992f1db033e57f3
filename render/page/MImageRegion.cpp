/*
 * Places an image in the page's flow and paints the picture, or a placeholder while there is none.
 * Layout asks FindSize for the size, may shrink it to the line, lets Place choose the spot and
 * move the cursor, then extends the line. Paint and PaintAnimation draw from the same stored image
 * pointer, which this class does not delete, and both take a width below 1 or a height of 0 as no
 * size.
 */
#include "render/page/MImageRegion.h"

#include "render/page/MControl.h"
#include "render/page/MTypeSetInfo.h"

#include "base/text/TextEscapes.h"
#include "render/gfx/IImageObject.h"
#include "render/gfx/MBrush.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MUIApp.h"
#include "render/skin/MSkin.h"

MImageRegion::MImageRegion(const CString& key, int width, int height, const CString& alt, bool centred)
    : m_alt(alt), m_key(key), m_centred(centred)
{
    SetSize(width, height);
}

int MImageRegion::OnResourceArrived(const CString& url, IImageObject* object)
{
    // A match replaces an image already held; the size stays as it is until the next Layout.
    if (url != m_key)
        return 0;
    m_image = object;
    return 1;
}

void MImageRegion::FindSize(const MTypeSetInfo& info)
{
    // -1 stands for a size not known, so an image reporting a negative side sets no size.
    SIZE own = {-1, -1};
    if (m_image)
        m_image->GetSize(own);
    const bool ownKnown = own.cx >= 0 && own.cy >= 0;
    if (GetWidth() < 1 || GetHeight() == 0)
    {
        if (m_image)
        {
            if (ownKnown)
                SetSize(own.cx, own.cy);
        }
        else if (!m_alt.IsEmpty())
        {
            MFont* font = MUIApp::GetInstance().GetPageFont();
            if (font)
            {
                // The text is wrapped to half the line: a line width of 240 gives a measuring
                // rectangle 120 wide.
                RECT rect = {0, 0, info.GetLineWidth() / 2, 0};
                font->MeasureWrappedText(rect, m_alt, -1);
                SetSize(rect.right - rect.left, rect.bottom - rect.top);
            }
        }
    }
    // With an alternative text the image's own size wins, which also replaces the size measured
    // from that text before the image came. Without one, a requested size stays.
    if (m_image && !m_alt.IsEmpty() && ownKnown && (own.cx != GetWidth() || own.cy != GetHeight()))
        SetSize(own.cx, own.cy);
}

void MImageRegion::Place(MTypeSetInfo& info)
{
    if (GetWidth() < 1 || GetHeight() == 0)
    {
        // A region without a size takes no room, so the cursor does not move.
        SetPosition(info.cursorX, info.cursorY);
        return;
    }
    if (m_centred)
    {
        if (!info.IsAtLineStart())
            info.NewLine();
        const int space = info.GetSpaceLeft();
        // Cursor 10, space 200 and width 80 give 10 + 60 = 70. An image wider than the space
        // starts at the cursor, not left of it.
        SetPosition(GetWidth() <= space ? info.cursorX + (space - GetWidth()) / 2 : info.cursorX,
                    info.cursorY);
        info.cursorX = info.GetRightLimit();
        return;
    }
    if (GetWidth() > info.GetSpaceLeft())
        info.NewLine();
    SetPosition(info.cursorX, info.cursorY);
    info.cursorX += GetWidth() + info.objectGap;
}

void MImageRegion::Layout(MTypeSetInfo& info)
{
    if (LayOutHidden(info))
        return;
    FindSize(info);
    const int lineWidth = info.GetLineWidth();
    // Keeps the proportions: 400 by 300 on a line of 200 becomes 200 by 150. The height is worked
    // out before SetSize changes the width.
    if (info.fitImages && GetWidth() > lineWidth && info.cursorY > 20)
        SetSize(lineWidth, GetHeight() * lineWidth / GetWidth());
    Place(info);
    info.ExtendLine(*this);
}

void MImageRegion::DumpDetails(CString& out) const
{
    out.AppendFormat(u" \"%s\"", EscapeLineEnds(m_key));
    if (!m_alt.IsEmpty())
        out.AppendFormat(u" alt \"%s\"", EscapeLineEnds(m_alt));
    if (m_imageId)
        out.AppendFormat(u" id %d", m_imageId);
    if (m_centred)
        out += u" centred";
    if (m_image)
        out += u" loaded";
    if (GetControl())
        GetControl()->DumpDetails(out);
}

void MImageRegion::Paint(MDrawContext* surface, MRegionPaintInfo& info)
{
    if (GetWidth() < 1 || GetHeight() == 0)
    {
        SetDisabled(true);
        return;
    }
    // Set at each paint, so a region that gained a size is enabled again.
    SetDisabled(false);
    const RECT rect = GetRect();
    if (!info.controlOnly)
    {
        if (m_image)
        {
            surface->DrawImage(m_image, rect.left, rect.top, GetWidth(), GetHeight());
        }
        else
        {
            MSkin* skin = MSkin::GetCurrent();
            if (m_placeholderColour > 0)
            {
                MBrush fill;
                fill.SetColor(static_cast<DWORD>(m_placeholderColour));
                surface->FillRect(rect, &fill);
            }
            surface->SelectFont(MUIApp::GetInstance().GetPageFont());
            surface->SetTextColor(skin->GetPageTextColor());
            surface->DrawWrappedText(m_alt, RECT{rect.left + 2, rect.top + 2, rect.right, rect.bottom});
            surface->SelectPen(skin->GetPlaceholderPen());
            surface->DrawFrame(rect, 0);
        }
    }
    if (info.focused && GetControl())
        GetControl()->DrawFocusFrame(rect, surface);
}

int MImageRegion::AnimateStep(int a, int b)
{
    if (!m_image)
        return 0;
    m_image->Animate();
    return m_image->IsAnimated();
}

int MImageRegion::PaintAnimation(MDrawContext* surface, MRegionPaintInfo& info)
{
    if (!m_image || GetWidth() < 1 || GetHeight() == 0)
        return 0;
    const int frame = m_image->GetFrameIndex();
    // Paint does not update m_lastFrame, so a frame it has drawn can be drawn once more here.
    if (frame < 0 || frame == m_lastFrame)
        return 0;
    m_lastFrame = frame;
    surface->DrawImage(m_image, GetX(), GetY(), GetWidth(), GetHeight());
    return 1;
}
