#pragma once

// Typesetter tests: pages built by a sequence of typesetter calls at a view width, as a loader builds them
// (Init, the calls, then the relayout every load ends with).

#include "render/typeset/MTypeSet.h"

#include "tests/render/page/PageFixture.h"

#include <functional>

namespace tovix::test
{

using TypesetSteps = std::function<void(MTypeSet&)>;

class TypesetFixture : public PageFixture
{
protected:
    // The page built by the steps in a view of the width, before its relayout.
    static PagePtr Typeset(int width, const TypesetSteps& steps)
    {
        PagePtr page = NewPage(width, 4 * width / 3);
        MTypeSet typeset;
        typeset.Init(page.get(), MUIApp::GetInstance().GetPageFont(), width, 2);
        steps(typeset);
        return page;
    }

    // The same, laid out again as at the end of a load.
    static PagePtr Build(int width, const TypesetSteps& steps)
    {
        PagePtr page = Typeset(width, steps);
        page->Relayout();
        return page;
    }
};

} // namespace tovix::test
