#pragma once

// Golden dumps of typeset pages: cases of typesetter call sequences, each built at 240 and 480 pixels and
// compared with golden/<name>-<width>.txt.

#include "tests/render/typeset/TypesetFixture.h"

#include "tests/support/Golden.h"

#include <span>
#include <string>

namespace tovix::test
{

// A page of a golden test: the name its golden files start with, and its steps.
struct GoldenCase
{
    const char* name;
    TypesetSteps steps;
};

class GoldenPageFixture : public TypesetFixture
{
protected:
    // Every case at both widths: the page built and laid out again as a load ends, and the name of its
    // golden file ("<name>-<width>").
    template <class Check> static void ForEachGoldenPage(std::span<const GoldenCase> cases, Check check)
    {
        for (const GoldenCase& row : cases)
            for (int width : {240, 480})
            {
                const std::string name = std::string(row.name) + "-" + std::to_string(width);
                SCOPED_TRACE(name);
                PagePtr page = Build(width, row.steps);
                check(*page, name);
            }
    }

    // The page's dump is its golden text, and a second relayout at the same width changes nothing.
    static void ExpectGoldenAndSettled(MQZPage& page, const std::string& name)
    {
        const std::string once = Dump(page);
        EXPECT_TRUE(MatchesGoldenText(once, name + ".txt"));
        page.Relayout();
        EXPECT_EQ(Dump(page), once);
    }
};

} // namespace tovix::test
