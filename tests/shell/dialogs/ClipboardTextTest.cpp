/*
 * Checks putting text on the system clipboard and reading it back, including empty text, an empty
 * clipboard and one held open elsewhere. The reads start from a stale string where a result left
 * untouched would otherwise go unnoticed.
 */
#include "shell/dialogs/ClipboardText.h"

#include "platform/window/Clipboard.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tovix::test
{
namespace
{

TEST(ClipboardText, PutsTextEvenEmptyAndReadsNoneAsEmpty)
{
    for (const char16_t* text : {u"Привет, 世界", u""})
    {
        ASSERT_TRUE(SetClipboardText(text, nullptr));
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
        CString read(u"stale");
        EXPECT_TRUE(GetClipboardText(read, nullptr));
        EXPECT_EQ(read, text);
    }
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    CString read(u"stale");
    EXPECT_TRUE(GetClipboardText(read, nullptr));
    EXPECT_EQ(read, u"");
}

TEST(ClipboardTextThreads, ASetThatCannotOpenTheClipboardSaysSo)
{
    ASSERT_TRUE(SetClipboardText(u"before", nullptr));
    std::atomic<bool> opened{false};
    std::atomic<bool> release{false};
    std::thread holder(
        [&]
        {
            // The thread that opens the clipboard must also close it, so the holder stays alive
            // until release is set.
            opened = OpenClipboard(nullptr) != FALSE;
            EXPECT_TRUE(tovix::test::WaitUntil([&] { return release.load(); }));
            CloseClipboard();
        });
    // Not an ASSERT: returning here with the thread unjoined would end the whole program through
    // std::terminate.
    EXPECT_TRUE(tovix::test::WaitUntil([&] { return opened.load(); }));
    EXPECT_FALSE(SetClipboardText(u"after", nullptr));
    release = true;
    holder.join();
    CString read;
    EXPECT_TRUE(GetClipboardText(read, nullptr));
    EXPECT_EQ(read, u"before");
}

} // namespace
} // namespace tovix::test
