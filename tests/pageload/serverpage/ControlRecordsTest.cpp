// The control reader's rules that a dump does not show: which form a field joins and when a form is filled
// from the saved logins, the page setup's background, and the controls of action cells and selects.

#include "tests/pageload/serverpage/ServerPageFixture.h"

#include "pageload/serverpage/MQZ6Typeset.h"

#include "render/page/MActionAreaControl.h"
#include "render/page/MControl.h"
#include "render/page/MHtmlSelect.h"
#include "render/page/MMuliSelectControl.h"
#include "render/page/MSelectControl.h"

namespace tovix::test
{
namespace
{

class ControlRecordsTest : public ServerPageFixture
{
protected:
    // A form record (type 35) of the id and action, as its bytes.
    static std::string FormRecord(int id, const std::string& action)
    {
        std::string area = std::string("\x50", 1) + char(0) + char(action.size()) + action;
        area += std::string("\x64", 1) + char(id >> 8) + char(id & 0xFF);
        return std::string(1, char(35)) + char(0) + char(area.size()) + area;
    }

    // A page setup record (type 32) with the background colour i2.
    static std::string SetupRecord(int background)
    {
        std::string area = std::string("\x3C\x0F\x00\x01\x2C", 5); // 240 x 300
        area += std::string("\x3E", 1) + char(background >> 24) + char(background >> 16) +
                char(background >> 8) + char(background);
        return std::string(1, char(32)) + char(0) + char(area.size()) + area;
    }

    static std::string EndRecord() { return std::string("\x70\x00\x00", 3); }

    // Reads the records into the page; answers the reader, which keeps its state for JoinForm.
    std::unique_ptr<MQZ6Typeset> ReadRecords(MQZPage& page, const std::string& records)
    {
        page.GetRequest().url = u"http://127.0.0.1/page"; // the loader's request comes first
        auto reader = std::make_unique<MQZ6Typeset>(&page, nullptr, nullptr);
        std::unique_ptr<MBufReader> source = BytesReader(records);
        EXPECT_TRUE(reader->ReadControls(*source));
        return reader;
    }

    // A field owned by a control of the page, as the records make them.
    static MHtmlControl* NewField(MQZPage& page, int id)
    {
        auto control = std::make_unique<MControl>();
        control->SetField(std::make_unique<MHtmlControl>(u"f", u"", id, MHtmlControl::kText, true));
        MHtmlControl* field = control->GetField();
        page.AddResource(std::move(control));
        return field;
    }
};

TEST_F(ControlRecordsTest, AFormIsFilledOnceWhenAFieldOfAnotherFormArrives)
{
    PagePtr page = NewPage();
    std::unique_ptr<MQZ6Typeset> reader =
        ReadRecords(*page, FormRecord(5, "five") + FormRecord(6, "six") + EndRecord());
    reader->JoinForm(NewField(*page, 1), 5);
    reader->JoinForm(NewField(*page, 2), 5);
    EXPECT_TRUE(formStore.Fills().empty());
    reader->JoinForm(NewField(*page, 3), 6);
    EXPECT_EQ(formStore.Fills(), std::vector<std::string>{"form five on \"http://127.0.0.1/page\""});
    auto* five = static_cast<MHtmlForm*>(page->FindResourceById(5, 2));
    auto* six = static_cast<MHtmlForm*>(page->FindResourceById(6, 2));
    ASSERT_NE(five, nullptr);
    ASSERT_NE(six, nullptr);
    EXPECT_EQ(five->GetFieldCount(), 2);
    EXPECT_EQ(six->GetFieldCount(), 1);
}

TEST_F(ControlRecordsTest, AFieldOfForm0JoinsNoFormAndAnUnknownFormGivesTheDefaultOne)
{
    PagePtr page = NewPage();
    std::unique_ptr<MQZ6Typeset> reader = ReadRecords(*page, FormRecord(5, "five") + EndRecord());
    MHtmlControl* loose = NewField(*page, 1);
    reader->JoinForm(loose, 0);
    MHtmlControl* stray = NewField(*page, 2);
    reader->JoinForm(stray, 9);
    for (int index = 0; index < page->GetResourceCount(); ++index)
    {
        auto* form = dynamic_cast<MHtmlForm*>(page->GetResource(index));
        if (!form)
            continue;
        EXPECT_FALSE(form->HasField(loose));
        EXPECT_EQ(form->HasField(stray), form->GetType() == -1) << Utf8(form->GetAction());
    }
}

TEST_F(ControlRecordsTest, APageSetupWithoutAColourLeavesThePageWithoutABrush)
{
    PagePtr plain = NewPage();
    std::unique_ptr<MQZ6Typeset> none = ReadRecords(*plain, SetupRecord(-1) + EndRecord());
    EXPECT_EQ(plain->GetBrush(), nullptr);
    EXPECT_EQ(none->GetDefaultBackground(), 0xFFFFFF);
    EXPECT_EQ(plain->GetContentWidth(), 240);
    EXPECT_EQ(plain->GetContentHeight(), 300);

    PagePtr coloured = NewPage();
    std::unique_ptr<MQZ6Typeset> set = ReadRecords(*coloured, SetupRecord(0x102030) + EndRecord());
    ASSERT_NE(coloured->GetBrush(), nullptr);
    EXPECT_EQ(set->GetDefaultBackground(), 0x102030);
}

// An action cell with b0 bit 0 carries the tap area of its numeric id; a multiple select is shown by the list
// box of all its options, a single one by the drop-down.
TEST_F(ControlRecordsTest, ActionCellsAndSelectsGetTheirControls)
{
    const auto record = [](int type, const std::string& area)
    { return std::string(1, char(type)) + char(0) + char(area.size()) + area; };
    const auto b0 = [](int value) { return std::string(1, char(20)) + char(value); };
    const auto h0 = [](int value)
    { return std::string(1, char(100)) + char(value >> 8) + char(value & 0xFF); };
    const auto s0 = [](const std::string& text)
    { return std::string(1, char(80)) + char(0) + char(text.size()) + text; };
    // At (0, 10), 100 x 40.
    const std::string place = std::string("\x3C\x00\x00\x00\x0A\x3D\x06\x40\x00\x28", 10);
    PagePtr page = NewPage();
    ReadRecords(*page, record(13, place + b0(1) + s0("area") + h0(7)) + record(13, place + b0(2) + h0(8)) +
                           record(7, place + b0(1) + s0("tags") + h0(9)) +
                           record(7, place + s0("city") + h0(10)) + EndRecord());
    ASSERT_EQ(page->GetRegionCount(), 4);
    auto* area = dynamic_cast<MActionAreaControl*>(page->GetRegion(0)->GetControl());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetId(), 7);
    EXPECT_EQ(area->GetField()->GetType(), 12);
    EXPECT_EQ(area->GetPage(), page.get());
    area->Activate(nullptr);
    EXPECT_EQ(urls, std::vector<std::string>{"ext:script:area:7"});
    EXPECT_EQ(page->GetRegion(1)->GetControl(), nullptr);

    auto* list = dynamic_cast<MMuliSelectControl*>(page->GetRegion(2)->GetControl());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Utf8(list->GetSelect()->GetName()), "tags");
    EXPECT_EQ(page->GetRegion(2)->GetHeight(), 40);
    EXPECT_NE(dynamic_cast<MSelectControl*>(page->GetRegion(3)->GetControl()), nullptr);
}

} // namespace
} // namespace tovix::test
