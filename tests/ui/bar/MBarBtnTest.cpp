// Bar buttons: their preferred sizes and fonts by style, what they post when activated, their dump lines, and
// their pictures compared with buttons of other styles that must look the same.
#include "ui/bar/MBarBtn.h"

#include "render/gfx/MFont.h"
#include "tests/ui/bar/BarKit.h"

#include <gtest/gtest.h>

namespace tovix::test
{
namespace
{

constexpr int kMenuIcon = 11;

class BarButton : public BarFixture
{
protected:
    // A button of the style with the slot's image (-1: none) and the label.
    static Held<MBarBtn> Make(int slot, LPCWSTR label, int style, int command = -1, LPCWSTR name = nullptr)
    {
        Held<MBarBtn> button(new MBarBtn);
        button->SetStyle(style);
        button->Init(label, name, command, slot < 0 ? nullptr : SlotImage(slot));
        return button;
    }

    // The button painted alone at (4, 4) on a white surface.
    static std::vector<std::uint32_t> Picture(MBarBtn& button)
    {
        return PaintAlone(button, SIZE{120, 60}, RECT{4, 4, 116, 56}, false);
    }
};

TEST_F(BarButton, PreferredSizeFollowsTheEffectiveStyle)
{
    const SIZE icon = []
    {
        SIZE size = {};
        SlotImage(kMenuIcon)->GetSize(size);
        return size;
    }();
    ASSERT_GT(icon.cx, 0);
    SIZE bold = {};
    MUIApp::GetInstance().GetBoldFont()->MeasureString(bold, u"Меню");
    SIZE small = {};
    MFont::Get(MBarBtn::kSmallLabelSize, 0)->MeasureString(small, u"Меню");
    ASSERT_GT(bold.cx, 0);
    struct Row
    {
        int slot;
        LPCWSTR label;
        int style;
        SIZE expected; // before the padding of 4 on each side
    };
    const Row rows[] = {
        {-1, u"Меню", MBarBtn::kStyleFlat, bold},
        {-1, u"Меню", MBarBtn::kStyleImageAboveLabel, bold}, // no image: the bold font
        {kMenuIcon,
         u"Меню",
         MBarBtn::kStyleImageAboveLabel,
         {std::max(icon.cx, small.cx), icon.cy + small.cy}},
        {kMenuIcon, u"Меню", MBarBtn::kStyleLabelOnly, bold},
        {kMenuIcon, u"Меню", MBarBtn::kStyleFramed, icon},
        {kMenuIcon, u"Меню", 9, icon},
        // an image without a label is image-only whatever the style
        {kMenuIcon, u"", MBarBtn::kStyleImageAboveLabel, icon},
        {kMenuIcon, u"", MBarBtn::kStyleLabelOnly, icon},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Utf8(CString(row.label)) + " slot " + std::to_string(row.slot) + " style " +
                     std::to_string(row.style));
        Held<MBarBtn> button = Make(row.slot, row.label, row.style);
        SIZE size = {};
        button->GetSize(&size);
        EXPECT_EQ(size.cx, row.expected.cx + 8);
        EXPECT_EQ(size.cy, row.expected.cy + 8);
    }
}

TEST_F(BarButton, NothingToShowIsTwelveSquareWithoutPadding)
{
    for (int style : {0, 2, 3, 5})
    {
        Held<MBarBtn> button = Make(-1, u"", style);
        button->SetPadding(10, 7);
        SIZE size = {};
        button->GetSize(&size);
        EXPECT_EQ(size.cx, MBarBtn::kEmptySize) << style;
        EXPECT_EQ(size.cy, MBarBtn::kEmptySize) << style;
    }
}

TEST_F(BarButton, FontFollowsTheStyleRule)
{
    MFont* bold = MUIApp::GetInstance().GetBoldFont();
    MFont* small = MFont::Get(MBarBtn::kSmallLabelSize, 0);
    ASSERT_NE(bold, small);
    EXPECT_EQ(Make(kMenuIcon, u"x", MBarBtn::kStyleImageAboveLabel)->GetFont(), small);
    EXPECT_EQ(Make(-1, u"x", MBarBtn::kStyleImageAboveLabel)->GetFont(), bold);
    EXPECT_EQ(Make(kMenuIcon, u"x", MBarBtn::kStyleSunken)->GetFont(), bold);
    // a style without a rule keeps the font it had
    Held<MBarBtn> kept = Make(kMenuIcon, u"x", MBarBtn::kStyleImageAboveLabel);
    kept->SetStyle(8);
    EXPECT_EQ(kept->GetFont(), small);
    // the numbered button keeps its 12-pixel font in every style
    Held<MWinBarBtn> numbered(new MWinBarBtn);
    numbered->SetStyle(MBarBtn::kStyleFlat);
    numbered->Init(u"窗口", nullptr, 0xA1A, SlotImage(15));
    EXPECT_EQ(numbered->GetFont(), small);
}

TEST_F(BarButton, InitKeepsWhatIsNotGiven)
{
    Held<MBarBtn> button = Make(kMenuIcon, u"Меню", MBarBtn::kStyleFlat, 0xA21, u"ext:go:x");
    IImageObject* image = button->GetImage();
    button->Init(nullptr, nullptr, -1, nullptr);
    EXPECT_EQ(button->GetText(), u"Меню");
    EXPECT_EQ(button->GetName(), u"ext:go:x");
    EXPECT_EQ(button->GetCommand(), 0xA21);
    EXPECT_EQ(button->GetImage(), image);
    button->SetText(nullptr);
    EXPECT_EQ(button->GetText(), u"Меню");
}

TEST_F(BarButton, ActivationPostsTheCommandOrElseTheName)
{
    struct Row
    {
        int command;
        LPCWSTR name;
        int answer;
        std::vector<std::string> posted;
    };
    const Row rows[] = {
        {0x202, nullptr, 1, {"cmd 514 0"}},
        {0x202, u"ext:go:http://127.0.0.1/", 1, {"cmd 514 0"}}, // the command wins over the name
        {-1, u"ext:go:http://127.0.0.1/", 1, {"url ext:go:http://127.0.0.1/"}},
        {-1, u"", 0, {}},
        {-1, nullptr, 0, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.command) + " " + (row.name ? Utf8(CString(row.name)) : "null"));
        Held<MBarBtn> button = Make(-1, u"b", MBarBtn::kStyleFlat, row.command, row.name);
        EXPECT_EQ(button->Activate(), row.answer);
        // posted, not sent: nothing has run before the messages are served
        EXPECT_TRUE(posted.empty());
        EXPECT_EQ(TakePosted(), row.posted);
    }
}

TEST_F(BarButton, PenUpActivatesOnlyWhilePressed)
{
    Held<MBarBtn> button = Make(-1, u"b", MBarBtn::kStyleFlat, 0x207);
    EXPECT_EQ(button->OnPenUp({1, 1}), 0);
    EXPECT_EQ(button->OnPenDown({1, 1}), 1);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(button->OnPenMove({2, 2}), 0);
    button->OnCancel();
    EXPECT_EQ(button->OnPenUp({1, 1}), 0);
    EXPECT_TRUE(TakePosted().empty());
    button->OnPenDown({1, 1});
    EXPECT_EQ(button->OnPenUp({1, 1}), 1);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"cmd 519 0"});
}

TEST_F(BarButton, DumpLines)
{
    Held<MBarBtn> command = Make(kMenuIcon, u"Меню", MBarBtn::kStyleFlat, 0xA21);
    command->SetIconSlot(kMenuIcon);
    command->SetRect(RECT{2, 1, 40, 27});
    command->SetSelected(true);
    command->SetPressed(true);
    Held<MBarBtn> link = Make(-1, u"Новости", MBarBtn::kStyleFramed, -1, u"http://127.0.0.1:8080/n");
    link->SetEnabled(false);
    Held<MWinBarBtn> windows(new MWinBarBtn);
    windows->Init(u"", nullptr, 0xA1A, SlotImage(15));
    windows->SetNumber(2);
    CString out;
    command->Dump(out, 1);
    link->Dump(out, 1);
    windows->Dump(out, 1);
    EXPECT_EQ(Utf8(out), "  MBarBtn [2,1 38x26] \"Меню\" cmd 0xa21 icon 11 style 2 selected pressed\n"
                         "  MBarBtn [0,0 0x0] \"Новости\" -> \"http://127.0.0.1:8080/n\" style 0 disabled\n"
                         "  MWinBarBtn [0,0 0x0] cmd 0xa1a image style 2 number 2\n");
}

TEST_F(BarButton, PaintsLikeTheStyleItsContentFollows)
{
    struct Row
    {
        const char* what;
        Held<MBarBtn> button;
        Held<MBarBtn> same;
        bool pressed;
    };
    Row rows[] = {
        // an image without a label shows only the image, whatever the style
        {"image, style 3", Make(kMenuIcon, u"", 3), Make(kMenuIcon, u"", 5), false},
        {"image, style 0", Make(kMenuIcon, u"", 0), Make(kMenuIcon, u"", 5), false},
        {"image and label, style 2", Make(kMenuIcon, u"Меню", 2), Make(kMenuIcon, u"", 5), false},
        // style 4 shows the label only, as a button without an image
        {"image and label, style 4", Make(kMenuIcon, u"Меню", 4), Make(-1, u"Меню", 4), false},
        // pressed: styles 1, 4 and those above 5 are one sunken cell, 2, 3 and 5 one flat highlight
        {"sunken 6", Make(-1, u"Меню", 6), Make(-1, u"Меню", 1), true},
        {"sunken 4", Make(-1, u"Меню", 4), Make(-1, u"Меню", 1), true},
        {"flat 3", Make(-1, u"Меню", 3), Make(-1, u"Меню", 2), true},
    };
    const std::vector<std::uint32_t> blank = Picture(*Make(-1, u"", 2));
    for (Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        row.button->SetPressed(row.pressed);
        row.same->SetPressed(row.pressed);
        const std::vector<std::uint32_t> picture = Picture(*row.button);
        EXPECT_FALSE(picture == blank);
        EXPECT_TRUE(picture == Picture(*row.same));
    }
    // and a pressed button does not look like a released one
    Held<MBarBtn> pressed = Make(-1, u"Меню", 1);
    const std::vector<std::uint32_t> released = Picture(*pressed);
    pressed->SetPressed(true);
    EXPECT_FALSE(Picture(*pressed) == released);
}

} // namespace
} // namespace tovix::test
