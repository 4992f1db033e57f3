#include "render/typeset/MTypeSet.h"

#include "render/typeset/MHTMLTD.h"
#include "render/typeset/MHTMLTable.h"

#include "render/page/MQZPage.h"

#include <algorithm>

namespace
{

// NOTE: a page's width is kept within +-32767 before it is doubled, so that no sum of widths overflows.
constexpr int kMaxWidthValue = 32767;

// The width as the layout takes it: within the bounds, pixels doubled on a large screen (percentages are
// not).
MWidthSpec ScaledWidth(const MWidthSpec& width)
{
    MWidthSpec scaled = width;
    scaled.value = std::clamp(width.value, -kMaxWidthValue, kMaxWidthValue);
    if (scaled.kind == MWidthSpec::kPixels && MTypeSet::IsLargeScreen())
        scaled.value *= 2;
    return scaled;
}

} // namespace

void MTypeSet::BeginTable(const MWidthSpec& width, [[maybe_unused]] int colour, int frameColour)
{
    // Lines are not aligned inside tables.
    PushLineAlign(0);
    m_page->SetHasTables(true);
    auto region = std::make_unique<MHTMLTable>(ScaledWidth(width), frameColour);
    MHTMLTable* table = region.get();
    AddRegion(std::move(region));
    m_tableStack.push_back(table);
    m_tableBackgrounds.push_back(m_backgroundColour);
}

void MTypeSet::BeginTableRow() {}

void MTypeSet::BeginCell(int rowSpan, int colSpan, const MWidthSpec& width, int fillColour, int frameColour)
{
    if (m_tableStack.empty())
        return;
    MHTMLTable* table = m_tableStack.back();
    auto cell = std::make_unique<MHTMLTD>(rowSpan, colSpan, ScaledWidth(width), fillColour,
                                          frameColour == -1 ? table->GetFrameColor() : frameColour);
    // A relayout on another thread reads the table's cells.
    MLockGuard guard(m_page->GetLock());
    table->AddCell(cell.get());
    AddRegion(std::move(cell));
    // The cell's text lies on its fill.
    m_backgroundColour = fillColour >= 0 ? fillColour : m_tableBackgrounds.back();
}

void MTypeSet::EndCell()
{
    if (m_tableStack.empty() || !m_tableStack.back()->GetLastCell())
        return;
    AddRegion(std::make_unique<MHTMLTDEnd>(m_tableStack.back()->GetLastCell()));
    m_backgroundColour = m_tableBackgrounds.back();
}

void MTypeSet::EndTableRow()
{
    if (!m_tableStack.empty())
        m_tableStack.back()->NextRow();
}

void MTypeSet::EndTable()
{
    if (m_tableStack.empty())
        return;
    MHTMLTable* table = m_tableStack.back();
    table->EndRows();
    m_tableStack.pop_back();
    m_backgroundColour = m_tableBackgrounds.back();
    m_tableBackgrounds.pop_back();
    AddRegion(std::make_unique<MHTMLTableEnd>(table));
    PopLineAlign();
}
