#pragma once

// The page widgets that the directives place, for tests: an advertisement strip and a file search row as
// plain controls whose dump says what they were made with; they register themselves while they exist. Header
// only: the test programs that use them link the page model and the content items through the libraries they
// test.

#include "render/page/IPageWidgets.h"

#include "net/services/CDAdList.h"
#include "render/gfx/IImageObject.h"
#include "tests/support/RecordingLocalPages.h"

#include <memory>

namespace tovix::test
{

// The strip: its advertisements' captions and its interval.
class RecordedAdStrip : public MControl
{
public:
    RecordedAdStrip(std::unique_ptr<CDAdList> ads, int interval) : m_ads(std::move(ads)), m_interval(interval)
    {
    }
    void GetPreferredSize(SIZE& out) const override { out = SIZE{-1, 20}; }
    void DumpDetails(CString& out) const override
    {
        out.AppendFormat(u" ads every %d s:", m_interval);
        for (int index = 0; index < m_ads->GetCount(); ++index)
            out.AppendFormat(u" \"%s\"", m_ads->GetAt(index).thirdText);
    }

private:
    std::unique_ptr<CDAdList> m_ads;
    int m_interval;
};

class RecordingPageWidgets : public IPageWidgets
{
public:
    RecordingPageWidgets() { SetInstance(this); }
    ~RecordingPageWidgets() override { SetInstance(nullptr); }
    RecordingPageWidgets(const RecordingPageWidgets&) = delete;
    RecordingPageWidgets& operator=(const RecordingPageWidgets&) = delete;

    std::unique_ptr<MControl> CreateAdStrip(std::unique_ptr<CDAdList> list, int interval) override
    {
        return std::make_unique<RecordedAdStrip>(std::move(list), interval);
    }
    // The row's dump names the icon by its size.
    std::unique_ptr<MControl> CreateDownSearchButton(const CString& command, MFont*, IImageObject* icon,
                                                     int value) override
    {
        SIZE size = {};
        if (icon)
            icon->GetSize(size);
        CString id;
        id.Format(u"icon %dx%d", static_cast<int>(size.cx), static_cast<int>(size.cy));
        return std::make_unique<RecordedButton>(u"file-search", CString(), command, false, value, id);
    }
};

} // namespace tovix::test
