/*
 * Places two end items, then gives a third the space between, inset equally on both sides so that
 * it stays centred in the bar.
 */
#include "render/zone/MLRMLayouter.h"

#include "render/gfx/MUIApp.h"

#include <algorithm>

namespace
{

constexpr int kNarrowScreenMode = 2;

} // namespace

void MLRMLayouter::Layout(const RECT& rect)
{
    const int margin = MUIApp::GetInstance().GetScreenMode() == kNarrowScreenMode ? 2 : 5;
    const int count = GetCount();
    const int height = rect.bottom - rect.top;
    int widest = 0;
    for (int i = 0; i < std::min(count, 2); ++i)
    {
        ILayoutAble* item = GetItem(i);
        SIZE size;
        item->GetSize(&size);
        const int left = i == 0 ? rect.left + margin : rect.right - margin - size.cx;
        const int top = rect.top + (height - size.cy) / 2;
        item->SetRect({left, top, left + size.cx, top + size.cy});
        // With a bar from 0 to 300, margin 5 and widths 60 and 40, item 2 spans 65 to 235.
        widest = std::max<int>(widest, size.cx);
    }
    if (count > 2)
        GetItem(2)->SetRect(
            {rect.left + widest + margin, rect.top, rect.right - widest - margin, rect.bottom});
}
