#pragma once

#include "localpages/kit/MExtButtonControl.h"

// A row of the program's list pages: the icon and the title, the row filled when focused. A focused title
// too long for its row scrolls a character at a time, at most every 301 ms, until five characters are left,
// then starts again; an unfocused one is cut with an ellipsis. A pen-down on the row does not move the page's
// focus to it.
class MListItemButtonControl : public MExtButtonControl
{
public:
    // The list row kind.
    static constexpr int kKind = -9;
    static constexpr DWORD kScrollInterval = 301;

    // The first scroll step comes kScrollInterval after the row is made.
    MListItemButtonControl();

    int GetKind() const override { return kKind; }
    void Paint(MDrawContext* surface, const RECT& rect, bool focused) override;
    // A line of its own, the row's height and 2 (4 on a high-resolution screen).
    void GetPreferredSize(SIZE& out) const override;
    // The focus of the last paint.
    int AnimateStep() override { return m_focused; }
    // One scroll step when due: answers 1 when the title does not fit (painted again with the next
    // character first), or fits (nothing painted), 0 when the step is not due.
    int PaintAnimation(MDrawContext* surface, const RECT& rect, bool focused) override;

    // The index of the first title character shown.
    int GetScrollOffset() const { return m_scrollOffset; }

private:
    DWORD m_lastStep;
    int m_focused = 0;
    int m_scrollOffset = 0;
};

// The framed row of the start pages (the address row). It never scrolls.
class MHomePageButControl : public MListItemButtonControl
{
public:
    void Paint(MDrawContext* surface, const RECT& rect, bool focused) override;
    // A line of its own, the row's height and 4.
    void GetPreferredSize(SIZE& out) const override { out = SIZE{0, m_height + 4}; }
    int AnimateStep() override { return 0; }
};

// The start pages' search row: the framed row with the icon of the current search engine.
class MBaseSearchControl : public MHomePageButControl
{
public:
    void Paint(MDrawContext* surface, const RECT& rect, bool focused) override;
};
