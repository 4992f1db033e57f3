// Every form control painted, not focused and focused, on the headless screen against golden pictures, and a
// single select's drop-down list open over its page.

#include "tests/render/typeset/PageShots.h"
#include "tests/render/typeset/TypesetFixture.h"

#include "render/page/MCheckControl.h"
#include "render/page/MControlRegion.h"
#include "render/page/MDivRegion.h"
#include "render/page/MEditControl.h"
#include "render/page/MFileEditControl.h"
#include "render/page/MHtmlControl.h"
#include "render/page/MSelectControl.h"

#include "tests/support/RecordingUINotify.h"

namespace tovix::test
{
namespace
{

// The fields of each kind and state, a line each, with the text that names them.
void EveryField(MTypeSet& t)
{
    // The break goes in before the name, so each call opens a new row and the text of the previous
    // row needs no trailing break. The first row is added without it and starts at the top of the
    // page.
    const auto line = [&t](const char16_t* name)
    {
        t.AddLineBreak();
        t.AddText(name);
    };
    t.AddText(u"text ");
    t.AddEditControl(u"t", u"Привет, world\r\nsecond", u"", 1, -1, false, 10);
    t.AddEditControl(u"e", u"", u"", 1, -1, false, 5);
    line(u"password ");
    t.AddEditControl(u"p", u"abc", u"", 1, -1, true, 5);
    t.AddText(u" read-only ");
    t.AddEditControl(u"r", u"fixed", u"", 1, -1, false, 4);
    // GetCurrentField gives the field added last, so the flag must be set before another field is
    // added. The kDisabled flag below relies on the same order.
    t.GetCurrentField()->AddFlags(MEditControl::kReadOnly);
    line(u"rows ");
    t.AddEditControl(u"m", u"a longer text that wraps over the rows of the input", u"", 2, -1, false, 12);
    line(u"select ");
    t.BeginSelect(u"s", false, u"", false);
    t.AddSelectOption(u"Вторник", u"", u"", false);
    t.EndSelect(u"");
    t.BeginSelect(u"ms", true, u"", false);
    t.AddSelectOption(u"one", u"", u"", false);
    t.EndSelect(u"");
    line(u"buttons ");
    t.AddButton(u"go", u"", u"", MHtmlControl::kSubmit);
    t.AddCommandButton(u"Домой", u"ext:page:home");
    line(u"checks ");
    t.AddCheckControl(u"c1", u"", u"", false, MHtmlControl::kCheckBox);
    t.AddCheckControl(u"c2", u"", u"", true, MHtmlControl::kCheckBox);
    t.AddCheckControl(u"c3", u"", u"", true, MHtmlControl::kCheckBox);
    t.GetCurrentField()->AddFlags(MHtmlControl::kDisabled);
    t.AddText(u" radios ");
    t.AddCheckControl(u"r", u"1", u"", false, MHtmlControl::kRadio);
    t.AddCheckControl(u"r", u"2", u"", true, MHtmlControl::kRadio);
    t.AddLineBreak();
    t.AddFileField(u"f", u"", u"", 307200);
    // A path given by the page would be dropped (see AFileFieldNeverTakesItsPathFromThePage in
    // FormsTest.cpp), so the control itself gets the chosen path. The field below keeps none,
    // which puts both states in one picture.
    static_cast<MFileEditControl*>(t.GetCurrentField()->GetOwner())
        ->SetChosenPath(u"\\My Documents\\photo.jpg");
    t.AddFileField(u"g", u"", u"", 307200);
}

// The show/hide buttons: untitled and titled, collapsed and open.
void EveryBlockButton(MTypeSet& t)
{
    // The order of the four blocks matters: ControlsPage opens the second and the fourth, so this
    // one and the empty titled one stay collapsed. A block inserted between them would swap the
    // states of those after it.
    t.BeginDiv(u"", 0, u"");
    t.AddText(u"collapsed content");
    t.AddLineBreak();
    t.AddText(u"of three lines");
    t.AddLineBreak();
    t.AddText(u"in all");
    t.EndDiv(u"");
    t.BeginDiv(u"", 0, u"");
    t.AddText(u"open");
    t.EndDiv(u"");
    t.BeginDiv(u"Заголовок", 1, u"");
    t.EndDiv(u"");
    t.BeginDiv(u"Открыт", 1, u"");
    t.AddText(u"open titled");
    t.EndDiv(u"");
}

class ControlPaint : public TypesetFixture
{
protected:
    void TearDown() override
    {
        // The application outlives the fixture, so it must let go of the pointer to `notify`
        // before that member is destroyed. Done here, it also happens when an ASSERT ends a test
        // early.
        MUIApp::GetInstance().SetCurrentNotifySource(nullptr);
        TypesetFixture::TearDown();
    }

    // The page with nothing focused; the second and the fourth of its blocks opened.
    static PagePtr ControlsPage(const TypesetSteps& steps)
    {
        PagePtr page = Build(240, steps);
        int index = -1;
        std::vector<CString> starts;
        // A block has a start and an end marker with the same id, so only the starts are kept. The
        // blocks were given empty ids, so the ones they got have to be read from the page.
        while (MRegion* marker = page->NextRegionOfKind(index, MRegion::kDivMarker, true))
            if (static_cast<MDivRegion*>(marker)->IsStart())
                starts.push_back(static_cast<MDivRegion*>(marker)->GetId());
        // Counting from zero, four blocks give i = 1 and 3. A page without blocks leaves `starts`
        // empty and the loop does not run.
        for (size_t i = 1; i < starts.size(); i += 2)
            page->ShowDivBlock(starts[i], true);
        page->SetFocusIndex(-1);
        return page;
    }

    // The page painted with every control focused.
    static ::testing::AssertionResult FocusedLooksAsBefore(MQZPage& page, const std::string& name)
    {
        // The page is painted as usual, then each visible control region is painted again over it
        // with the focused state. This shows all of them focused in one picture without moving the
        // page's own focus.
        MDrawContext* surface = MUIApp::GetInstance().GetScreenSurface();
        PaintPage(*surface, page, CString());
        MRegionPaintInfo info;
        info.clipRight = 240;
        info.clipBottom = 320;
        info.focused = 1;
        {
            // The lock is held while the region list is walked and released before the screen is
            // compared.
            MLockGuard guard(page.GetLock());
            for (MRegion* region : page.GetRegions())
                if (region->GetKind() == MRegion::kControl && !region->IsHidden())
                    region->Paint(surface, info);
        }
        return ScreenLooksAsBefore(name);
    }

    RecordingUINotify notify;
};

TEST_F(ControlPaint, EveryFieldFocusedAndNot)
{
    PagePtr page = ControlsPage(EveryField);
    EXPECT_TRUE(PageLooksAsBefore(*page, "paint-fields"));
    EXPECT_TRUE(FocusedLooksAsBefore(*page, "paint-fields-focused"));
}

TEST_F(ControlPaint, EveryBlockButtonFocusedAndNot)
{
    PagePtr page = ControlsPage(EveryBlockButton);
    EXPECT_TRUE(PageLooksAsBefore(*page, "paint-blocks"));
    EXPECT_TRUE(FocusedLooksAsBefore(*page, "paint-blocks-focused"));
}

TEST_F(ControlPaint, ASingleSelectsListOpensOverThePage)
{
    PagePtr page =
        Build(240,
              [](MTypeSet& t)
              {
                  t.AddText(u"Day: ");
                  t.BeginSelect(u"day", false, u"", false);
                  for (const char16_t* day : {u"Понедельник", u"Вторник", u"Среда", u"Четверг", u"Пятница",
                                              u"Суббота", u"Воскресенье", u"next week"})
                      t.AddSelectOption(day, u"", u"", false);
                  // The choice is made while the select is still open, before EndSelect.
                  t.SelectOption(2);
                  t.EndSelect(u"");
                  t.AddLineBreak();
                  t.AddText(u"Text under the list");
              });
    notify.SetPage(page.get());
    MUIApp::GetInstance().SetCurrentNotifySource(&notify);
    // The search starts before the first region and leaves the position of the match in `index`,
    // which FocusRegion then needs.
    int index = -1;
    auto* select = static_cast<MSelectControl*>(page->NextControlOfKind(index, MControl::kSelect, true));
    ASSERT_NE(select, nullptr);
    // The select takes the focus before it is activated, because CloseFocusPopup below works on
    // the focused control.
    page->FocusRegion(0, index);
    select->Activate(&notify);
    EXPECT_TRUE(PageLooksAsBefore(*page, "paint-select-dropped"));
    ASSERT_NE(select->GetPopup(), nullptr);
    page->CloseFocusPopup();
    EXPECT_EQ(select->GetPopup(), nullptr);
}

} // namespace
} // namespace tovix::test
