#pragma once

// The page widgets that the directives place, for tests: an advertisement strip as a plain control whose
// dump says what it was made with; it registers itself while it exists. Header
// only: the test programs that use them link the page model through the libraries they test.

#include "render/page/IPageWidgets.h"

#include "tests/support/RecordingLocalPages.h"

#include <utility>
#include <vector>

namespace tovix::test
{

// The strip: its advertisements' captions and its interval.
class RecordedAdStrip : public MControl
{
public:
    RecordedAdStrip(std::vector<CDAdEntry> ads, int interval) : m_ads(std::move(ads)), m_interval(interval) {}
    void GetPreferredSize(SIZE& out) const override { out = SIZE{-1, 20}; }
    void DumpDetails(CString& out) const override
    {
        out.AppendFormat(u" ads every %d s:", m_interval);
        for (const CDAdEntry& ad : m_ads)
            out.AppendFormat(u" \"%s\"", ad.thirdText);
    }

private:
    std::vector<CDAdEntry> m_ads;
    int m_interval;
};

class RecordingPageWidgets : public IPageWidgets
{
public:
    RecordingPageWidgets() { ServiceSlot<IPageWidgets>::Set(this); }
    ~RecordingPageWidgets() override { ServiceSlot<IPageWidgets>::Set(nullptr); }
    RecordingPageWidgets(const RecordingPageWidgets&) = delete;
    RecordingPageWidgets& operator=(const RecordingPageWidgets&) = delete;

    std::unique_ptr<MControl> CreateAdStrip(std::vector<CDAdEntry> ads, int interval) override
    {
        return std::make_unique<RecordedAdStrip>(std::move(ads), interval);
    }
};

} // namespace tovix::test
