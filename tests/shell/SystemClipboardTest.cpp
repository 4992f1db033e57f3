// The system clipboard the shell registers is the phone's own: what the browser copies other programs read,
// and the other way round.

#include "shell/MSystemClipboard.h"

#include "platform/window/Clipboard.h"
#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

#include <thread>

namespace tovix::test
{
namespace
{

TEST(SystemClipboard, SharesItsTextWithThePhonesClipboard)
{
    MSystemClipboard clipboard;
    ASSERT_TRUE(clipboard.SetClipboardText(u"скопировано"));
    std::u16string phone;
    ASSERT_TRUE(tovix::window::ReadClipboardText(phone));
    EXPECT_EQ(phone, u"скопировано");

    // The text is put there without the tested object, so a copy kept inside it could not satisfy
    // the read that follows.
    ASSERT_TRUE(tovix::window::WriteClipboardText(nullptr, u"from elsewhere"));
    CString text;
    ASSERT_TRUE(clipboard.GetClipboardText(text));
    EXPECT_EQ(Utf8(text), "from elsewhere");

    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    // The variable is filled beforehand, so the check shows that a failed read also clears the
    // caller's text.
    text = u"stale";
    EXPECT_FALSE(clipboard.GetClipboardText(text));
    EXPECT_TRUE(text.IsEmpty());
}

TEST(SystemClipboard, IsBusyWhileAnotherThreadHasItOpen)
{
    MSystemClipboard clipboard;
    ASSERT_TRUE(clipboard.SetClipboardText(u"kept"));
    ASSERT_TRUE(OpenClipboard(nullptr));
    // It starts as true, so only the refused call can make the check below pass.
    bool set = true;
    // The thread is joined before CloseClipboard, which keeps the clipboard open on this thread
    // for the whole of the other's attempt.
    std::thread([&] { set = clipboard.SetClipboardText(u"lost"); }).join();
    CloseClipboard();
    EXPECT_FALSE(set);
    CString text;
    ASSERT_TRUE(clipboard.GetClipboardText(text));
    EXPECT_EQ(Utf8(text), "kept");
}

} // namespace
} // namespace tovix::test
