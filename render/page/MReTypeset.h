#pragma once

#include "render/page/MTypeSetInfo.h"

class MQZPage;

// Lays an existing page out again by replaying its regions through a fresh line state: content regions and
// typeset commands in document order (lines are aligned as they end, since the current region index is set),
// then the backgrounds, which read the positions of the regions they cover. It changes only geometry, never
// the region list. Runs under the page lock (MQZPage::Relayout).
class MReTypeset : public MTypeSetInfo
{
public:
    // The box: the page's view left and width from top 0, gap 3, the user's line spacing; the font height of
    // the page's base font (the UI's page font height without one).
    explicit MReTypeset(MQZPage* page);

    void Run();

private:
    MQZPage* m_page;
};
