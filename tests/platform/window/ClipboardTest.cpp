/*
 * Checks the clipboard through both the Windows calls and the ReadClipboardText and
 * WriteClipboardText helpers. The Windows calls need an OpenClipboard first and a CloseClipboard
 * after, and the clipboard is shared by all threads, so one that holds it open keeps the others
 * out. The tests cover replacing and emptying text, who owns a memory block, and whole texts under
 * parallel use.
 */
#include "platform/window/Clipboard.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{

using tovix::window::ReadClipboardText;
using tovix::window::WriteClipboardText;

// Makes a movable block with room for the closing zero. The caller owns it until SetClipboardData
// accepts it.
HGLOBAL TextBlock(const std::u16string& text)
{
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    std::memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(char16_t));
    GlobalUnlock(block);
    return block;
}

TEST(Clipboard, KeepsTheLastTextUntilEmptied)
{
    ASSERT_TRUE(WriteClipboardText(nullptr, u"первый"));
    ASSERT_TRUE(WriteClipboardText(nullptr, u"second 第二"));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    std::u16string text;
    ASSERT_TRUE(ReadClipboardText(text));
    EXPECT_EQ(text, u"second 第二");

    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    ASSERT_TRUE(CloseClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_FALSE(ReadClipboardText(text));
}

TEST(Clipboard, ReadsTextUpToItsBlocksEndWithoutANul)
{
    // Exactly 6 bytes and no zero, so the reader has to stop at the block's size.
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 3 * sizeof(char16_t));
    std::memcpy(GlobalLock(block), u"abc", 3 * sizeof(char16_t));
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // Once accepted, the block belongs to the clipboard, so the test does not free it.
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, block), block);
    CloseClipboard();
    std::u16string text;
    ASSERT_TRUE(ReadClipboardText(text));
    EXPECT_EQ(text, u"abc");
}

TEST(Clipboard, RefusesEveryChangeAndReadUnopened)
{
    const HGLOBAL block = TextBlock(u"x");
    SetLastError(0);
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, block), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    EXPECT_FALSE(CloseClipboard());
    EXPECT_EQ(GlobalFree(block), nullptr) << "a refused block stays the caller's";
}

TEST(Clipboard, IsOpenForOneThreadAtATime)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(OpenClipboard(nullptr)) << "again on the same thread";
    BOOL opened = TRUE;
    DWORD error = 0;
    // The last error is kept per thread, so it must be fetched inside the lambda. The join makes
    // both variables ready to read.
    std::thread(
        [&]
        {
            opened = OpenClipboard(nullptr);
            error = GetLastError();
        })
        .join();
    EXPECT_FALSE(opened);
    EXPECT_EQ(error, ERROR_ACCESS_DENIED);
    // One close ends both opens of this thread; otherwise the next thread could not get in.
    ASSERT_TRUE(CloseClipboard());
    std::thread(
        [&]
        {
            opened = OpenClipboard(nullptr);
            CloseClipboard();
        })
        .join();
    EXPECT_TRUE(opened);
}

TEST(Clipboard, ThreadsWritingAndReadingAtOnceSeeWholeTexts)
{
    // The texts differ in letter and length, so a mixture or a cut text equals neither.
    const std::vector<std::u16string> texts = {std::u16string(500, u'a'), std::u16string(700, u'б')};
    ASSERT_TRUE(WriteClipboardText(nullptr, texts[0]));
    std::atomic<int> torn{0};
    std::vector<std::thread> threads;
    // Threads 0 and 2 write text 0 and text 1 (index / 2), while threads 1 and 3 read.
    for (int index = 0; index < 4; ++index)
        threads.emplace_back(
            [&, index]
            {
                for (int round = 0; round < 200; ++round)
                {
                    if (index % 2 == 0)
                    {
                        // A write can fail while another thread has the clipboard open, so it is
                        // tried again until it succeeds.
                        EXPECT_TRUE(tovix::test::WaitUntil(
                            [&]
                            { return WriteClipboardText(nullptr, texts[static_cast<size_t>(index / 2)]); }));
                        continue;
                    }
                    std::u16string text;
                    // A read that fails for the same reason is not counted; only a text that was
                    // read and matches neither is torn.
                    if (ReadClipboardText(text) && text != texts[0] && text != texts[1])
                        ++torn;
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(torn.load(), 0);
}

} // namespace
