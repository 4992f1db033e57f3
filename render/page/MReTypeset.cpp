/*
 * Prepares a line state from the page's view and fonts, then lets the page's regions and
 * backgrounds position themselves against it.
 */
#include "render/page/MReTypeset.h"

#include "render/page/MQZPage.h"
#include "render/page/MRegion.h"

#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"

MReTypeset::MReTypeset(MQZPage* page) : m_page(page)
{
    const RECT view = page->GetViewRect();
    MUIApp& app = MUIApp::GetInstance();
    StartBox(view.left, 0, view.right - view.left, 3, app.GetLineSpacing());
    fontHeight = page->GetBaseFont() ? page->GetBaseFont()->GetHeight() : app.GetPageFontHeight();
    pageRegions = &page->GetRegions();
}

void MReTypeset::Run()
{
    std::vector<MRegion*>& regions = *pageRegions;
    const int savedLeft = boxLeft;
    const int savedWidth = boxWidth;
    const int count = static_cast<int>(regions.size());
    for (int index = 0; index < count; index++)
    {
        currentRegionIndex = index;
        regions[static_cast<size_t>(index)]->Layout(*this);
    }
    // The last line has no following region to end it, so NewLine closes it here, with the index
    // one past the last region. The box is then restored, since a region's layout may have changed
    // it, before the backgrounds use it.
    currentRegionIndex = count;
    NewLine();
    boxLeft = savedLeft;
    boxWidth = savedWidth;
    for (int index = 0; index < m_page->GetBackgroundCount(); index++)
        m_page->GetBackground(index)->Layout(*this);
}
