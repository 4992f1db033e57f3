// A loading thread builds a page of forms (text areas that take their text after their control is shown,
// selects, checks, buttons, file fields) and collapsible blocks while the UI thread paints it, taps it and
// opens and closes its blocks: nothing the painter reads changes under it (run under ThreadSanitizer with the
// label `threads`).

#include "tests/render/typeset/BuiltWhileReadFixture.h"
#include "tests/render/typeset/PageShots.h"

#include "render/page/MHtmlControl.h"

namespace tovix::test
{
namespace
{

constexpr int kForms = 60;

void BuildForms(MTypeSet& t)
{
    for (int form = 0; form < kForms; form++)
    {
        if (form == kForms / 2)
            BuiltWhileReadFixture::AwaitAReadPass();
        t.BeginForm(u"http://127.0.0.1:8080/send", true, u"", u"");
        t.AddText(u"Name ");
        t.AddEditControl(u"name", u"value", u"", 1, -1, form % 2 == 1, 12);
        t.BeginTextArea(u"note", u"", u"", 2, -1, false);
        for (int line = 0; line < 20; line++)
            t.AddText(u"a line\r\n");
        t.EndTextArea();
        t.BeginSelect(u"day", form % 3 == 0, u"", false);
        for (const char16_t* day : {u"Пн", u"Вт", u"Ср"})
            t.AddSelectOption(day, u"", u"", false);
        t.EndSelect(u"2");
        t.AddCheckControl(u"agree", u"yes", u"", form % 2 == 0, MHtmlControl::kCheckBox);
        t.AddButton(u"go", u"", u"", MHtmlControl::kSubmit);
        t.AddFileField(u"upload", u"", u"", 307200);
        t.EndForm();
        t.BeginDiv(form % 2 == 0 ? u"" : u"Details", 0, form % 5 == 0 ? u"shown" : u"");
        t.AddText(u"the block's content");
        t.AddLineBreak();
        t.AddText(u"and a second line");
        t.EndDiv(u"");
    }
    t.RelayoutPage();
}

class FormBuiltWhileRead : public BuiltWhileReadFixture
{
};

TEST_F(FormBuiltWhileRead, PaintedTappedAndItsBlocksToggledWhileItGrows)
{
    const ReadPass pass = [&](int done)
    {
        PaintAndScroll(*surface, *page, CString(), done, 83);
        page->FindControlRegionAt(POINT{60, page->GetScrollY() + 40});
        if (done % 4 == 0)
            page->ToggleDivBlock(u"shown");
        return true;
    };
    const int passes = TypesetWhileRead(*page, BuildForms, pass);
    EXPECT_GT(passes, 1);
    page->ShowDivBlock(u"shown", false);

    PagePtr reference = Typeset(240, BuildForms);
    EXPECT_EQ(Dump(*page), Dump(*reference));
}

} // namespace
} // namespace tovix::test
