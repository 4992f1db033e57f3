// The typesetter's forms, fields and collapsible blocks: golden dumps at 240 and 480 pixels (a second
// relayout changes nothing), the rules of selects, radios, buttons, text areas and file fields, the
// summaries of collapsed blocks, and the values a form's changed fields give.

#include "tests/render/typeset/GoldenPageFixture.h"

#include "render/page/MButtonControl.h"
#include "render/page/MCheckControl.h"
#include "render/page/MDivControl.h"
#include "render/page/MDivRegion.h"
#include "render/page/MEditControl.h"
#include "render/page/MHtmlControl.h"
#include "render/page/MHtmlForm.h"
#include "render/page/MHtmlSelect.h"
#include "render/page/MImageRegion.h"
#include "render/page/MSelectControl.h"

#include "base/stream/NameValue.h"

namespace tovix::test
{
namespace
{

// Two tests use this page: the golden dumps and AFormGivesTheValuesOfTheFieldsTheUserChanged. The
// second reaches fields by their place among controls of one kind: inputs name, pass, note;
// selects day, colours; checks agree, size "s", size "m". Adding or moving a field changes the
// golden files and can shift those places.
void EveryFieldType(MTypeSet& t)
{
    t.BeginForm(u"http://127.0.0.1:8080/send", true, u"", u"");
    t.AddText(u"Имя: ");
    t.AddEditControl(u"name", u"Иван", u"", 1, 32, false, 10);
    t.AddLineBreak();
    t.AddText(u"Пароль: ");
    t.AddEditControl(u"pass", u"secret", u"", 1, -1, true, -1);
    t.AddLineBreak();
    t.BeginTextArea(u"note", u"", u"", 3, -1, false);
    // Text added while the area is open becomes its value instead of page text, and the pieces are
    // joined as they come: "first line\r\nand more".
    t.AddText(u"first line");
    t.AddText(u"\r\nand more");
    t.EndTextArea();
    t.AddLineBreak();
    t.BeginSelect(u"day", false, u"", false);
    // Options are built in both ways the typesetter offers: here the label is the text added
    // between BeginOption and EndOption, while the next select gets each option from a single
    // call.
    t.BeginOption(u"mon", false, u"");
    t.AddText(u"Понедельник");
    t.EndOption();
    t.BeginOption(u"tue", true, u"");
    t.AddText(u"Вторник");
    t.EndOption();
    t.EndSelect(u"");
    t.BeginSelect(u"colours", true, u"", true);
    t.AddSelectOption(u"red", u"", u"", true);
    t.AddSelectOption(u"green", u"g", u"", false);
    t.AddSelectOption(u"blue", u"", u"", true);
    t.EndSelect(u"");
    t.AddLineBreak();
    t.AddCheckControl(u"agree", u"yes", u"", true, MHtmlControl::kCheckBox);
    t.AddText(u" agree ");
    t.AddCheckControl(u"size", u"s", u"", false, MHtmlControl::kRadio);
    t.AddCheckControl(u"size", u"m", u"", true, MHtmlControl::kRadio);
    t.AddLineBreak();
    t.AddButton(u"go", u"", u"", MHtmlControl::kSubmit);
    t.AddButton(u"clear", u"", u"", MHtmlControl::kReset);
    t.BeginButton(u"b", u"v", 0, u"");
    t.AddText(u"Label from the text");
    t.EndButton();
    t.AddImageButton(u"pic", u"Картинка", u"", false, u"http://127.0.0.1:8080/btn.gif", 40, 20);
    t.AddHiddenField(u"token", u"abc", u"");
    t.AddFileField(u"upload", u"\\Windows\\secret.txt", u"", 307200);
    t.EndForm();
    t.AddCommandButton(u"Домой", u"ext:page:home");
    t.AddHorizontalRule(0x808080, 2);
    t.AddText(u"after the form");
}

void CollapsibleBlocks(MTypeSet& t)
{
    t.AddText(u"before");
    t.BeginDiv(u"", 0, u"");
    t.AddText(u"Hidden text of the block");
    t.AddLineBreak();
    t.AddText(u"second line");
    t.EndDiv(u"");
    t.AddText(u"after the collapsed block");
    t.BeginDiv(u"Заголовок", 1, u"");
    t.AddText(u"inside the titled block");
    t.EndDiv(u"");
    // A block with an id gets no button of its own, so it has to be opened through ShowDivBlock,
    // as done at the end.
    t.BeginDiv(u"", 0, u"news");
    t.AddText(u"a block with an id, opened");
    t.BeginDiv(u"", 0, u"");
    t.AddText(u"a collapsed block inside it");
    t.EndDiv(u"");
    t.EndDiv(u"");
    t.AddText(u"the end");
    // Called once the block is closed. It names only "news", so the block nested inside, which got
    // an id of its own, is not the one being opened.
    t.GetPage()->ShowDivBlock(u"news", true);
}

const GoldenCase kCases[] = {{"forms", EveryFieldType}, {"blocks", CollapsibleBlocks}};

class FormsTest : public GoldenPageFixture
{
protected:
    // The controls of the page of that kind, in document order.
    template <class Control> static std::vector<Control*> Controls(MQZPage& page, int kind)
    {
        // The search may return the same control several times in a row, and such repeats are
        // listed once. Only the last entry is compared, so this relies on the repeats being
        // neighbours. The cast is unchecked: `kind` must be the kind of the class given as
        // Control.
        std::vector<Control*> found;
        int index = -1;
        while (MControl* control = page.NextControlOfKind(index, kind, true))
            if (found.empty() || found.back() != control)
                found.push_back(static_cast<Control*>(control));
        return found;
    }

    static std::vector<std::string> Pairs(const NameValueList& list)
    {
        // Order and repeated names are kept, so a test can expect the same pair twice, as with the
        // two "size" radios.
        std::vector<std::string> pairs;
        for (int i = 0; i < list.GetCount(); i++)
            pairs.push_back(Utf8(list.NameAt(i)) + "=" + Utf8(list.ValueAt(i)));
        return pairs;
    }
};

TEST_F(FormsTest, GoldenDumpsAt240And480AndASecondRelayoutChangesNothing)
{
    ForEachGoldenPage(kCases, ExpectGoldenAndSettled);
}

TEST_F(FormsTest, ASelectionListNamesOptionsFromOne)
{
    struct Row
    {
        const char16_t* list;
        const char* selected;
    };
    // Numbers in the list count from one, while the expected indexes count from zero: "2;3"
    // selects 1 and 2. A number past the end, such as "5", selects nothing. "0" selects the last
    // option, just as SelectOption(-1) does in the next test, and "x" acts like "0", so "x;1"
    // gives 0 and 2.
    const Row rows[] = {{u"2;3", "1,2"}, {u"5", ""}, {u"0", "2"}, {u"", ""}, {u"x;1", "0,2"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Utf8(row.list));
        PagePtr page = Build(240,
                             [&](MTypeSet& t)
                             {
                                 // The select allows several choices, as a list such as "2;3" has
                                 // to leave two options selected.
                                 t.BeginSelect(u"s", true, u"", false);
                                 for (const char16_t* text : {u"a", u"b", u"c"})
                                     t.AddSelectOption(text, u"", u"", false);
                                 t.EndSelect(row.list);
                             });
        const auto selects = Controls<MSelectControl>(*page, MControl::kSelect);
        ASSERT_EQ(selects.size(), 1u);
        std::string selected;
        for (int i = 0; i < 3; i++)
            if (selects[0]->GetSelect()->IsOptionSelected(i))
                selected += (selected.empty() ? "" : ",") + std::to_string(i);
        EXPECT_EQ(selected, row.selected);
    }
}

TEST_F(FormsTest, OptionsGoOnlyToAnOpenSelect)
{
    PagePtr page = Build(240,
                         [](MTypeSet& t)
                         {
                             // A whole option added with no select open is dropped, but one begun
                             // with BeginOption is kept, even past its EndOption. The next select
                             // takes it as its first option, and "label" becomes its text. So the
                             // select ends with "v" and "w", and "lost" is nowhere.
                             t.AddSelectOption(u"lost", u"", u"", false);
                             t.BeginOption(u"v", false, u"");
                             t.EndOption();
                             t.BeginSelect(u"s", false, u"", false);
                             t.AddText(u"label");
                             t.EndOption();
                             t.BeginOption(u"w", false, u"");
                             t.EndOption();
                             t.SelectOption(-1);
                             t.EndSelect(u"");
                             // A second EndSelect and a null select add no control: the page is
                             // expected to hold exactly one select.
                             t.EndSelect(u"");
                             t.AddSelectControl(nullptr);
                         });
    const auto selects = Controls<MSelectControl>(*page, MControl::kSelect);
    ASSERT_EQ(selects.size(), 1u);
    const MHtmlSelect* select = selects[0]->GetSelect();
    ASSERT_EQ(select->GetOptionCount(), 2) << "an option waits for its select";
    EXPECT_EQ(Utf8(select->GetOptionText(0)), "label");
    EXPECT_EQ(Utf8(select->GetOptionValue(0)), "v");
    EXPECT_EQ(Utf8(select->GetOptionValue(1)), "w");
    EXPECT_EQ(select->GetSelectedIndex(), 1) << "-1 selects the last option";
}

TEST_F(FormsTest, FieldsTakeTheirFormOrTheDefaultOne)
{
    PagePtr page =
        Build(240,
              [](MTypeSet& t)
              {
                  // In page order the checks are 0 and 1 for the radios outside the form, 2 for
                  // the check box and 3 for the form's radio. All three radios are named "r", so
                  // only the form they belong to tells the groups apart.
                  t.AddCheckControl(u"r", u"1", u"", true, MHtmlControl::kRadio);
                  t.AddCheckControl(u"r", u"2", u"", false, MHtmlControl::kRadio);
                  t.AddCheckControl(u"c", u"on", u"", false, MHtmlControl::kCheckBox);
                  t.BeginForm(u"/a", false, u"", u"");
                  t.AddCheckControl(u"r", u"3", u"", true, MHtmlControl::kRadio);
                  t.AddButton(u"go", u"", u"", MHtmlControl::kSubmit);
                  t.AddButton(u"no", u"", u"", MHtmlControl::kReset);
                  t.AddImageButton(u"pic", u"alt", u"", false, u"http://127.0.0.1:8080/p.gif", 0, 0);
                  t.AddHiddenField(u"h", u"v", u"");
                  t.EndForm();
              });
    const auto checks = Controls<MCheckControl>(*page, MControl::kCheck);
    ASSERT_EQ(checks.size(), 4u);
    // Checking the second radio must clear the first, which started checked, and leave the form's
    // radio as it was.
    checks[1]->Activate(nullptr);
    EXPECT_FALSE(checks[0]->GetField()->IsChecked()) << "radios outside forms share the default form";
    EXPECT_TRUE(checks[1]->GetField()->IsChecked());
    EXPECT_TRUE(checks[3]->GetField()->IsChecked()) << "the form's radio of the same name is another group";
    EXPECT_EQ(checks[2]->GetForm(), nullptr) << "a check box outside forms joins none";

    // The first two buttons were added with empty text and show the built-in labels for submit and
    // reset. The image button comes third in the same list, and its field is named "pic.y" rather
    // than "pic".
    const auto buttons = Controls<MButtonControl>(*page, MControl::kButton);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(Utf8(buttons[0]->GetLabel()), "Подписка");
    EXPECT_EQ(Utf8(buttons[1]->GetLabel()), "Сброс");
    const MButtonControl* image = buttons[2];
    EXPECT_EQ(Utf8(image->GetField()->GetName()), "pic.y");
    EXPECT_EQ(image->GetField()->GetType(), MHtmlControl::kImageSubmit);
    MHtmlForm* form = image->GetForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->HasField(image->GetField()));
    // The index is both the start and the result of a search, so it goes back to -1 before each
    // new search from the top of the page.
    int index = -1;
    const MRegion* region = page->NextRegionOfKind(index, MRegion::kImage, true);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->GetControl(), image) << "its image is the tap target";
    // The key is the image's address followed by the requested size, here 0 by 0, hence "#0,0".
    EXPECT_EQ(Utf8(static_cast<const MImageRegion*>(region)->GetKey()), "http://127.0.0.1:8080/p.gif#0,0");
    index = -1;
    EXPECT_EQ(page->NextRegionOfKind(index, MRegion::kControl, true)->GetControl(), checks[0]);
    // The hidden field is looked up by its name, not through a control, and must still belong to
    // the form that was open when it was added.
    EXPECT_NE(page->FindFieldByName(u"h", true, nullptr), nullptr);
    EXPECT_TRUE(form->HasField(page->FindFieldByName(u"h", true, nullptr)));
}

TEST_F(FormsTest, TextGoesToTheOpenTextAreaOrButton)
{
    PagePtr page = Build(240,
                         [](MTypeSet& t)
                         {
                             // The first area is left open on purpose. Beginning the second one
                             // ends it, so "one" stays in the first and the later text goes to the
                             // second.
                             t.BeginTextArea(u"first", u"", u"", 0, -1, false);
                             t.AddText(u"one");
                             t.BeginTextArea(u"second", u"", u"", 2, -1, false);
                             t.AddText(u"two");
                             t.AddText(u" and three");
                             t.EndTextArea();
                             // Type 1 makes a reset button. Unlike a text area, a button does not
                             // join its pieces of text: the last one replaces the others, so
                             // "label" wins over "old". The extra EndButton adds nothing.
                             t.BeginButton(u"b", u"v", 1, u"");
                             t.AddText(u"old");
                             t.AddText(u"label");
                             t.EndButton();
                             t.EndButton();
                         });
    const auto inputs = Controls<MEditControl>(*page, MControl::kTextInput);
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(Utf8(inputs[0]->GetValueText()), "one");
    EXPECT_EQ(inputs[0]->GetRows(), 3) << "rows below 1 make three";
    EXPECT_EQ(Utf8(inputs[1]->GetValueText()), "two and three");
    // Text that the page itself puts into the area does not count as a change by the user.
    // Otherwise CollectFieldValues would report untouched fields.
    EXPECT_FALSE(inputs[1]->GetField()->IsChanged());
    const auto buttons = Controls<MButtonControl>(*page, MControl::kButton);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(Utf8(buttons[0]->GetLabel()), "label");
    EXPECT_EQ(buttons[0]->GetField()->GetType(), MHtmlControl::kReset);
    int strings = -1;
    EXPECT_EQ(page->NextRegionOfKind(strings, MRegion::kText, true), nullptr) << "none of the text is a run";
}

TEST_F(FormsTest, AFileFieldNeverTakesItsPathFromThePage)
{
    // The path the page asks for must show up neither as the current value nor as the default one,
    // since a reset could bring a default back.
    PagePtr page = Build(240, [](MTypeSet& t) { t.AddFileField(u"f", u"\\Windows\\secret.txt", u"", -1); });
    int index = -1;
    MControl* file = page->NextControlOfKind(index, MControl::kFileField, true);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Utf8(file->GetValueText()), "");
    EXPECT_EQ(Utf8(file->GetField()->GetDefaultValue()), "");
    EXPECT_EQ(file->GetField()->GetType(), MHtmlControl::kFile);
}

TEST_F(FormsTest, ACollapsedBlocksSummaryAndLineCount)
{
    struct Row
    {
        const char* name;
        TypesetSteps content;
        const char* summary;
        int lines;
    };
    // Each run is followed by a space, and the summary is cut to eight characters plus "...":
    // "abcde fghij " becomes "abcde fg...". "a b c d " is exactly eight long, so it has no dots
    // even though a fifth run is left out. Images add no text but do count towards the lines, and
    // an empty block still counts as one line. Thirty letters need three lines at this width.
    const Row rows[] = {
        {"two runs", [](MTypeSet& t) { t.AddText(u"abcde"), t.AddText(u"fghij"); }, "abcde fg...", 1},
        {"one short run", [](MTypeSet& t) { t.AddText(u"ab"); }, "ab ", 1},
        {"four runs at most",
         [](MTypeSet& t)
         {
             for (const char16_t* s : {u"a", u"b", u"c", u"d", u"e"})
                 t.AddText(s);
         },
         "a b c d ", 1},
        {"a run longer than the line", [](MTypeSet& t) { t.AddText(CString(u'x', 30)); }, "xxxxxxxx...", 3},
        {"breaks and line ends",
         [](MTypeSet& t) { t.AddText(u"a"), t.AddLineBreak(), t.AddText(u"b"), t.AddLineEnd(); }, "a b ", 3},
        {"images",
         [](MTypeSet& t)
         {
             t.AddImage(u"http://127.0.0.1:8080/i.gif", 8, 8, false, u"", false);
             t.AddImage(u"http://127.0.0.1:8080/c.gif", 8, 8, true, u"", false);
         },
         "", 2},
        {"nothing", [](MTypeSet&) {}, "", 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        PagePtr page = Build(240,
                             [&](MTypeSet& t)
                             {
                                 t.BeginDiv(u"", 0, u"");
                                 row.content(t);
                                 t.EndDiv(u"");
                             });
        const auto buttons = Controls<MDivControl>(*page, MControl::kDivButton);
        ASSERT_EQ(buttons.size(), 1u);
        EXPECT_EQ(Utf8(buttons[0]->GetSummary()), row.summary);
        EXPECT_EQ(buttons[0]->GetLineCount(), row.lines);
        ASSERT_NE(buttons[0]->GetEnd(), nullptr);
        // The block was given an empty id, so it gets one of its own, and both of its markers must
        // carry it for the button to find the right end.
        EXPECT_EQ(buttons[0]->GetEnd()->GetId(), buttons[0]->GetStart()->GetId());
    }
}

TEST_F(FormsTest, ABlocksLineCountEndsWhenItsLineHasNoWidth)
{
    PagePtr page = Build(240,
                         [](MTypeSet& t)
                         {
                             MCSSMarginPaddingStyle squeeze;
                             // The paddings add up to 300 pixels on a page 240 wide, so no room is
                             // left for text. Counting lines by filling the width could go on
                             // without end here; the count is expected to stop at one.
                             squeeze.paddingLeft = squeeze.paddingRight = 150;
                             t.BeginCSSMarginPadding(squeeze);
                             t.BeginDiv(u"", 0, u"");
                             t.AddText(u"a text in a box left without room");
                             t.EndDiv(u"");
                             t.EndCSSMarginPadding();
                         });
    const auto buttons = Controls<MDivControl>(*page, MControl::kDivButton);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->GetLineCount(), 1);
}

TEST_F(FormsTest, BlocksWithAnIdHaveNoButtonAndLeaveTheirOuterBlocksOwn)
{
    PagePtr page = Build(240,
                         [](MTypeSet& t)
                         {
                             // The markers come in the order outer start, inner start, inner end,
                             // outer end. The first EndDiv must close the inner block and the
                             // second the outer one; the third has no block to close and adds no
                             // marker, so four ids are found.
                             t.BeginDiv(u"", 0, u"");
                             t.AddText(u"outer");
                             t.BeginDiv(u"Title", 0, u"inner");
                             t.AddText(u"inner");
                             t.EndDiv(u"");
                             t.AddText(u"outer again");
                             t.EndDiv(u"");
                             t.EndDiv(u"");
                         });
    const auto buttons = Controls<MDivControl>(*page, MControl::kDivButton);
    ASSERT_EQ(buttons.size(), 1u) << "a block with an id has no button, even with a title";
    const MDivRegion* end = buttons[0]->GetEnd();
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->GetId(), buttons[0]->GetStart()->GetId()) << "the outer block's own end";
    // The inner block's text is part of the outer summary: "outer inner " is cut after eight
    // characters to "outer in...".
    EXPECT_EQ(Utf8(buttons[0]->GetSummary()), "outer in...");
    int index = -1;
    std::vector<std::string> ids;
    while (const MRegion* marker = page->NextRegionOfKind(index, MRegion::kDivMarker, true))
        ids.push_back(Utf8(static_cast<const MDivRegion*>(marker)->GetId()));
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids[1], "inner");
    EXPECT_EQ(ids[2], "inner");
    // The outer block was given no id, so its two markers share one made for it, which must differ
    // from "inner".
    EXPECT_EQ(ids[0], ids[3]);
    EXPECT_NE(ids[0], "inner");
}

TEST_F(FormsTest, AFormGivesTheValuesOfTheFieldsTheUserChanged)
{
    PagePtr page = Build(240, EveryFieldType);
    // Fields still as the page filled them give no pairs, including the checked boxes and the
    // selected options.
    NameValueList untouched;
    page->CollectFieldValues(untouched);
    EXPECT_EQ(Pairs(untouched), (std::vector<std::string>{})) << "as the page gave them";

    const auto inputs = Controls<MEditControl>(*page, MControl::kTextInput);
    ASSERT_EQ(inputs.size(), 3u);
    // Inputs 0 and 2 are the name and the text area. The password between them is not touched, so
    // it must be missing from the collected pairs.
    inputs[0]->SetTextAndEdit(u"Пётр");
    inputs[2]->SetTextAndEdit(u"a new note");
    const auto selects = Controls<MSelectControl>(*page, MControl::kSelect);
    ASSERT_EQ(selects.size(), 2u);
    selects[0]->GetSelect()->SelectOption(0);
    // One byte for each option, in order: red and green on, blue off. The page began with red and
    // blue selected, and the result is reported as the indexes "0,1,".
    const BYTE colours[] = {1, 1, 0};
    selects[1]->GetSelect()->SetSelection(colours, 3);
    const auto checks = Controls<MCheckControl>(*page, MControl::kCheck);
    ASSERT_EQ(checks.size(), 3u);
    checks[0]->Activate(nullptr);
    // Activating radio "s" also clears "m", which was checked before. Both fields have changed, so
    // "size" appears twice in the pairs.
    checks[1]->Activate(nullptr);
    NameValueList changed;
    page->CollectFieldValues(changed);
    EXPECT_EQ(Pairs(changed),
              (std::vector<std::string>{"name=Пётр", "note=a new note", "day=0,", "colours=0,1,",
                                        "agree=check", "size=check", "size=check"}));
    // Collecting also clears the marks of change, so a second call gives nothing until a field
    // changes again. A caller has to keep the first result.
    NameValueList again;
    page->CollectFieldValues(again);
    EXPECT_EQ(Pairs(again), (std::vector<std::string>{}));
}

} // namespace
} // namespace tovix::test
