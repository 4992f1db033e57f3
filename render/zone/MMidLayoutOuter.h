#pragma once

#include "render/zone/ILayouter.h"

// Bar buttons in a row or a column, from their preferred sizes (GetSize; a negative width or height makes
// an item flexible), each given its rectangle through SetRect:
// - kColumn: top to bottom from the margin, `gap` apart, each as wide as the widest and centred across.
// - kSpread: left to right from the margin, as tall as the tallest and centred; without flexible items the
//   steps between them share the free width ((W - 2 margin - widths) / max(n - 1, 1)), else they are `gap`.
// - kStretch: left to right from the margin, `gap` apart, the full height; without flexible items each gets
//   an equal share of the free width ((W - 2 margin - max(n - 1, 1) gap - widths) / n), cut to `limit`
//   when it is above 0 but never below the item's own width.
// In every mode a flexible width is (W - 2 margin - (n - 1) gap - widths) / flexible items. Any other mode
// counts as kSpread. Nothing is done without items or with an empty rectangle.
class MMidLayoutOuter : public MBaseListLayouter
{
public:
    static constexpr int kColumn = 0;
    static constexpr int kSpread = 5;
    static constexpr int kStretch = 7;

    explicit MMidLayoutOuter(ILayoutAbleList* list) : MBaseListLayouter(list) {}

    void SetMode(int mode) { m_mode = mode; }
    void SetGap(int gap) { m_gap = gap; }
    void SetMargin(int margin) { m_margin = margin; }
    // The largest width an item gets in kStretch; -1 or 0 for none.
    void SetLimit(int limit) { m_limit = limit; }

    void Layout(const RECT& rect);

private:
    int m_mode = kSpread;
    int m_gap = 0;
    int m_margin = 0;
    int m_limit = -1;
};
