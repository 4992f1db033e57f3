/*
 * Checks that INotify joins a text and a detail into one status line, and that one thread can set
 * them while another reads. The first test walks a table of pairs; the second runs a writer thread
 * against a reading loop on the test's own thread.
 */
#include "contracts/INotify.h"

#include "tests/support/NarrowText.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

TEST(INotify, StatusIsTheTextWithTheDetailInParentheses)
{
    struct Row
    {
        const char16_t* text;
        const char16_t* detail;
        const char* status;
    };
    const Row rows[] = {
        {u"Load", u"x", "Load(x)"},
        {u"Load", u"", "Load"},
        {u"Load", nullptr, "Load"},
        {nullptr, u"dns", "(dns)"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.status);
        INotify notify;
        // The later SetDetail must replace this even when given null or an empty text.
        notify.SetDetail(u"stale");
        notify.SetText(row.text);
        notify.SetDetail(row.detail);
        notify.SetProgress(40);
        CString status;
        int progress = 0;
        EXPECT_EQ(notify.GetStatus(status, &progress), 1);
        EXPECT_EQ(tovix::test::Narrow(status), row.status);
        EXPECT_EQ(progress, 40);
    }
}

TEST(INotify, ThreadsWriteTheStatusWhileTheUiThreadReadsIt)
{
    INotify notify;
    std::thread loader(
        [&]
        {
            for (int i = 0; i < 2000; ++i)
            {
                notify.SetText(i % 2 ? u"Loading a page with a long status text" : u"Load");
                notify.SetDetail(i % 3 ? u"wait" : nullptr);
            }
        });
    for (int i = 0; i < 2000; ++i)
    {
        CString status;
        notify.GetStatus(status, nullptr);
        const std::string text = tovix::test::Narrow(status);
        // The text is set before the first detail, so a status is empty or starts with Load. An
        // ASSERT here could return before the join, and destroying a joinable std::thread ends the
        // program.
        EXPECT_TRUE(text.empty() || text.rfind("Load", 0) == 0) << text;
    }
    loader.join();
}

} // namespace
