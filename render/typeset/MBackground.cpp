#include "render/typeset/MBackground.h"

#include "render/page/MTypeSetInfo.h"

#include "base/TextEscapes.h"
#include "render/gfx/MBrush.h"

MBackground::MBackground(int colour)
{
    if (colour >= 1)
    {
        m_brush = std::make_unique<MBrush>();
        m_brush->SetColor(static_cast<DWORD>(colour));
    }
}

MBackground::~MBackground() = default;

int MBackground::GetColor() const
{
    return m_brush ? static_cast<int>(m_brush->GetColor()) : -1;
}

void MBackground::Layout(MTypeSetInfo& info)
{
    const std::vector<MRegion*>* regions = info.pageRegions;
    const int count = regions ? static_cast<int>(regions->size()) : 0;
    if (m_start == m_end || m_start < 0 || m_end > count)
    {
        SetBounds(info.boxLeft, GetY(), info.boxWidth, 0);
        return;
    }
    const MRegion* first = (*regions)[static_cast<size_t>(m_start)];
    const MRegion* last = (*regions)[static_cast<size_t>(m_end - 1)];
    const int height = last->IsHidden() || info.hidden ? 0 : last->GetBottom() - first->GetY();
    SetBounds(info.boxLeft, first->GetY(), info.boxWidth, height);
}

void MBackground::DumpDetails(CString& out) const
{
    out.AppendFormat(u" regions %d..%d", m_start, m_end);
    if (GetColor() >= 0)
        out.AppendFormat(u" #%06X", GetColor());
}

MCSSBackground::MCSSBackground(const MCSSBoxStyle& style) : MBackground(-1), m_style(style) {}

int MCSSBackground::OnResourceArrived(const CString& url, IImageObject* object)
{
    if (m_style.background.imageUrl.IsEmpty() || url != m_style.background.imageUrl)
        return 0;
    m_image = object;
    return 1;
}

void MCSSBackground::DumpDetails(CString& out) const
{
    MBackground::DumpDetails(out);
    const MCSSBKStyle& background = m_style.background;
    if (background.secondColour >= 0)
        out.AppendFormat(u" to #%06X%s", background.secondColour, background.vertical ? u" vertical" : u"");
    if (!background.imageUrl.IsEmpty())
        out.AppendFormat(u" image \"%s\" repeat %d%s", EscapeLineEnds(background.imageUrl), background.repeat,
                         m_image ? u" loaded" : u"");
    const std::pair<const char16_t*, const MCSSBorderStyle*> sides[] = {{u"left", &m_style.left},
                                                                        {u"top", &m_style.top},
                                                                        {u"right", &m_style.right},
                                                                        {u"bottom", &m_style.bottom}};
    for (const auto& [name, side] : sides)
        if (!side->unset)
            out.AppendFormat(u" %s %d #%06X style %d", name, side->width, side->colour, side->style);
}
