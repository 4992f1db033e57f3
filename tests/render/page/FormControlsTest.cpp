// The form controls at work: text inputs and their edit box, selects with their drop-down list and their
// choice list, buttons, check boxes and radios, file fields and the show/hide buttons of blocks; what each
// asks the shell's listeners and sends as command texts.

#include "tests/render/page/PageFixture.h"

#include "render/page/CCSelect.h"
#include "render/page/MButtonControl.h"
#include "render/page/MCheckControl.h"
#include "render/page/MControlRegion.h"
#include "render/page/MDivControl.h"
#include "render/page/MDivRegion.h"
#include "render/page/MEditControl.h"
#include "render/page/MFileEditControl.h"
#include "render/page/MHtmlControl.h"
#include "render/page/MHtmlForm.h"
#include "render/page/MHtmlSelect.h"
#include "render/page/MSelectControl.h"

#include "platform/mfc/CWnd.h"
#include "platform/screen/Screen.h"
#include "platform/win/WinMessages.h"
#include "render/gfx/MDrawContext.h"
#include "render/zone/IDisplayZone.h"
#include "tests/support/RecordingShellDialogs.h"
#include "tests/support/RecordingUINotify.h"

#include <memory>

namespace tovix::test
{
namespace
{

// The current window's sink: its commands go to the shell's listeners too.
class DialogNotify : public RecordingUINotify
{
public:
    // The sink keeps only a reference, so the dialogs must outlive it; the fixture declares them
    // just before it for that reason.
    explicit DialogNotify(RecordingShellDialogs& dialogs) : m_dialogs(dialogs) {}
    // Each command is recorded first and then answered by the dialogs. The recorder's own result
    // is dropped, so a control sees the answer a listener of the shell would give.
    LRESULT SendCommand(UINT command, UINT_PTR argument) override
    {
        RecordingUINotify::SendCommand(command, argument);
        return m_dialogs.OnCommand(command, argument);
    }

private:
    RecordingShellDialogs& m_dialogs;
};

// Shared ground for the control tests: one page of 240 by 320, one line state that places controls
// below each other, and one set of dialogs that answers commands from either route. Tests read
// three logs: dialogs for requests, urls for opened addresses and client actions, and notify for
// calls on the sink.
class FormControlsTest : public PageFixture
{
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        // Commands that arrive through the fixture's hook are answered by the same dialogs as
        // those sent through the sink, so a test finds both in one list and in the order they were
        // made.
        onCommand = [this](MCommandRecord& record, LPARAM)
        { return dialogs.OnCommand(record.command, record.argument); };
        page = NewPage(240, 320);
        // The sink gets a bare pointer, so the page has to exist before this line and SetUp makes
        // it just above.
        notify.SetPage(page.get());
        MUIApp::GetInstance().SetCurrentNotifySource(&notify);
        // The line state is built from the laid-out page and kept for the whole test, because Show
        // moves it on by one line per control.
        info = LineState(*page);
    }

    void TearDown() override
    {
        // The application object is a singleton that lives on after the test, while the sink dies
        // with the fixture; without this the next test would start with a dangling pointer.
        MUIApp::GetInstance().SetCurrentNotifySource(nullptr);
        // A test may already have deleted the page itself, in which case this does nothing.
        page.reset();
        PageFixture::TearDown();
    }

    // The control, given to the page, shown by a region laid out at the next place on its own line; the
    // region is focused when asked.
    template <class Control> Control* Show(std::unique_ptr<Control> owned, bool focus = true)
    {
        // The bare pointer is taken before the move, since the unique pointer is empty afterwards.
        // The page owns the control from then on, and the returned pointer is good only while the
        // page lives.
        Control* control = owned.get();
        page->AddResource(std::move(owned));
        auto region = std::make_unique<MControlRegion>();
        region->SetControl(control);
        info.NewLine();
        Append(*page, info, std::move(region));
        // The region just appended is the last one, so the newest control takes the focus from the
        // one shown before it. Tests that need an unfocused control rely on this.
        if (focus)
            page->FocusRegion(0, page->GetRegionCount() - 1);
        return control;
    }

    static std::unique_ptr<MHtmlControl> Field(const char16_t* name, const char16_t* value, int type,
                                               bool checked = false)
    {
        // The type is not a constructor argument, so it is set before the field is handed to a
        // control.
        auto field = std::make_unique<MHtmlControl>(name, value, u"", checked);
        field->SetType(type);
        return field;
    }

    MEditControl* Input(const char16_t* value, bool password = false, int rows = 1)
    {
        // The password choice is made twice, here for the control and below for the type of its
        // field; the two have to agree. The width is fixed at 20 characters.
        auto input = std::make_unique<MEditControl>(-1, MFont::Get(kPageFontSize, 0), password, 20);
        input->SetField(Field(u"q", value, password ? MHtmlControl::kPassword : MHtmlControl::kText));
        input->SetRows(rows);
        return Show(std::move(input));
    }

    MSelectControl* Select(bool multiple)
    {
        auto select = std::make_unique<MHtmlSelect>(u"day", u"", multiple);
        select->AddOption(u"Пн", u"mon", u"", false);
        // Only this option starts selected, and only in a multiple select. The first option has no
        // address while the other two do, which lets a test tell from urls which one was chosen.
        select->AddOption(u"Вт", u"tue", u"http://127.0.0.1:8080/tue", multiple);
        select->AddOption(u"Ср", u"wed", u"http://127.0.0.1:8080/wed", false);
        auto control = std::make_unique<MSelectControl>(MFont::Get(kPageFontSize, 0));
        control->SetField(std::move(select));
        return Show(std::move(control));
    }

    // Paints the page's regions as the view engine does, the focused control's marked focused.
    void PaintPage()
    {
        MDrawContext surface(RECT{0, 0, 240, 320});
        MRegionPaintInfo paint;
        paint.clipRight = 240;
        paint.clipBottom = 320;
        // The paint record is where a control learns that it holds the focus; edit boxes are moved
        // and drop-down lists are made during such a paint.
        paint.focusedControl = page->GetFocusControl();
        // The lock is held until the method ends, so the region list stays the same during the
        // whole walk.
        MLockGuard guard(page->GetLock());
        for (MRegion* region : page->GetRegions())
            region->PaintIfVisible(&surface, paint);
    }

    // Runs the thread's messages as the program's loop does, offering each to the windows' objects first.
    static void PumpThroughObjects()
    {
        MSG message;
        // PeekMessageW returns zero on an empty queue, so the loop ends instead of waiting. A
        // message that an object has consumed is not dispatched a second time.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            if (!CWnd::WalkPreTranslateTree(nullptr, &message))
                DispatchMessageW(&message);
    }

    // Builds the command text expected from a control's client action: a fixed prefix followed by
    // the handle of its field. The control must have a field, as the pointer is used unchecked.
    std::string Handle(const MControl& control)
    {
        CString handle;
        control.GetField()->GetHandleString(handle);
        return "ext:script:clientaction:" + Utf8(handle);
    }

    // Members are built in the order of declaration, so the dialogs exist before the sink binds to
    // them, and they are destroyed after it.
    RecordingShellDialogs dialogs;
    DialogNotify notify{dialogs};
    PagePtr page;
    MTypeSetInfo info;
};

using Lines = std::vector<std::string>;

// With the 14-pixel font a width is 14 per character and a height is 14 per row plus 6: 10
// characters give 140, 3 rows give 48. A single line of 11 characters answers -1 instead of 154.
// Eight rows would be 118 high, yet a view of 100 brings them down to 80, while five rows keep
// their 76 even in a view of 60.
TEST_F(FormControlsTest, AnInputsSizeComesFromItsCharactersAndRows)
{
    struct Row
    {
        int size;
        int rows;
        int viewHeight; // 0: not on a page
        int width;
        int height;
    };
    // The last two rows: a page's huge numbers stay within the largest extent instead of overflowing.
    const Row rows[] = {
        {10, 1, 320, 140, 20},
        {11, 1, 320, -1, 20},
        {-1, 1, 320, -1, 20},
        {5, 3, 320, 70, 48},
        {-1, 3, 320, -14, 48},
        {20, 8, 100, 280, 80},
        {20, 5, 60, 280, 76},
        {20, 8, 0, 280, 118},
        {5, 0x40000000, 0, 70, 1 << 24},
        {0x40000000, 3, 320, 1 << 24, 48},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.size) + " x " + std::to_string(row.rows) + " in " +
                     std::to_string(row.viewHeight));
        // The view height limits tall inputs, so the page is laid out again for each row before
        // the input is measured.
        page->Layout(RECT{0, 0, 240, row.viewHeight}, 1);
        auto owned = std::make_unique<MEditControl>(-1, MFont::Get(kPageFontSize, 0), false, row.size);
        // The pointer stays valid on both paths: the page takes the input, or the local owner
        // keeps it until the end of this round.
        MEditControl* input = owned.get();
        if (row.viewHeight)
            page->AddResource(std::move(owned));
        input->SetRows(row.rows);
        SIZE size = {};
        input->GetPreferredSize(size);
        // In the rows with 0x40000000 the plain product with 14 is about 15 thousand million, far
        // beyond 32 bits, so the expected value is the limit 1 << 24.
        EXPECT_EQ(size.cx, row.width);
        EXPECT_EQ(size.cy, row.height);
    }
}

// Follows one box through its whole life: opened by activation, moved by painting, refilled by new
// text, closed by a second activation, and at last closed because its input is deleted.
TEST_F(FormControlsTest, TheEditBoxOpensOverTheFocusedInputAndClosesWithIt)
{
    MEditControl* input = Input(u"start", true, 1);
    const RECT place = page->GetFocusRegion()->GetBounds();
    input->Activate(&notify);
    EXPECT_TRUE(input->IsEditing());
    // The box lies inside the input's frame, 2 pixels in from the left and top and 3 smaller each
    // way. Bounds of 10,20 to 100,40 would give a box at 12,22 of 87x17.
    const std::string at = " at " + std::to_string(place.left + 2) + "," + std::to_string(place.top + 2) +
                           " " + std::to_string(place.right - place.left - 3) + "x" +
                           std::to_string(place.bottom - place.top - 3) + " font 14";
    EXPECT_EQ(dialogs.Take(), (Lines{"0x170D \"start\" style 2 multi-line 0" + at}));

    PaintPage();
    // A paint sends the place with a null text, unlike the opening request, which carries the
    // value.
    EXPECT_EQ(dialogs.Take(), (Lines{"0x170D null style 2 multi-line 0" + at}))
        << "the box follows the input";
    input->SetTextAndEdit(u"new");
    // New text goes the other way round: the request carries the text and an empty rectangle.
    EXPECT_EQ(dialogs.Take(), (Lines{"0x170D \"new\" style 2 multi-line 0 at 0,0 0x0 font 14"}));
    EXPECT_EQ(Utf8(input->GetValueText()), "new");

    // Activation works as a switch, so the second one ends editing and sends the closing command
    // alone.
    input->Activate(&notify);
    EXPECT_FALSE(input->IsEditing());
    EXPECT_EQ(dialogs.Take(), (Lines{"0x1711"}));
    // When the input is idle, the same call changes only the field's value; neither it nor the
    // paint after it asks for a box.
    input->SetTextAndEdit(u"idle");
    PaintPage();
    EXPECT_TRUE(dialogs.Take().empty());
    EXPECT_EQ(Utf8(input->GetValueText()), "idle");

    input->Reopen(1);
    // The page owns the input, so the input pointer dangles from here on and only the recorded
    // commands may be examined.
    page.reset();
    EXPECT_EQ(dialogs.Take(), (Lines{"0x170D \"idle\" style 2 multi-line 0" + at, "0x1711"}))
        << "an input deleted with its page closes its box";
}

TEST_F(FormControlsTest, AnInputThatIsNotFocusedAsksForNoBoxAndStaysIdle)
{
    MEditControl* input = Input(u"value");
    // Showing a second control moves the focus, which leaves the input on the page but unfocused.
    Show(std::make_unique<MCheckControl>(MFont::Get(kPageFontSize, 0)));
    input->Activate(&notify);
    EXPECT_FALSE(input->IsEditing());
    EXPECT_EQ(input->OnCommand(IDisplayZone::kKeyDown, 'A', &notify), -1) << "keys are not swallowed";
    PaintPage();
    EXPECT_TRUE(dialogs.Take().empty());
}

// The answers are a small protocol: -1 leaves the command to others, 0 swallows it, and 1 means
// the typed text was taken. Only the right soft key ends editing here; the left one passes through
// with the box still open.
TEST_F(FormControlsTest, KeysAndTypedTextWhileEditing)
{
    MEditControl* input = Input(u"v");
    // This input is never shown. Its address serves as the sender of a notice that the tested
    // input has to ignore.
    MEditControl other(-1, MFont::Get(kPageFontSize, 0), false, 5);
    struct Row
    {
        const char* name;
        bool editing;
        UINT command;
        UINT_PTR argument;
        int answer;
        bool editingAfter;
    };
    // The rows hold these notices by address, so they must stay in scope until the loop is done.
    const MEditTextNotice typed{u"typed", input};
    const MEditTextNotice elsewhere{u"other", &other};
    const MEditTextNotice empty{nullptr, input};
    const Row rows[] = {
        {"idle key", false, IDisplayZone::kKeyDown, 'A', -1, false},
        {"left soft key", true, IDisplayZone::kKeyUp, VK_F1, -1, true},
        {"another key", true, IDisplayZone::kKeyDown, 'A', 0, true},
        {"right soft key", true, IDisplayZone::kKeyUp, VK_F2, 0, false},
        {"typed text", true, EditBoxCommand::kTextChanged, ArgumentFor<EditBoxCommand::kTextChanged>(&typed),
         1, true},
        {"another input's text", true, EditBoxCommand::kTextChanged,
         ArgumentFor<EditBoxCommand::kTextChanged>(&elsewhere), -1, true},
        {"no text", true, EditBoxCommand::kTextChanged, ArgumentFor<EditBoxCommand::kTextChanged>(&empty), -1,
         true},
        {"text while idle", false, EditBoxCommand::kTextChanged,
         ArgumentFor<EditBoxCommand::kTextChanged>(&typed), -1, false},
        {"another command", true, 0x600, 0, -1, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // An earlier row may have left its typed text or an ended edit behind, so value and
        // editing state are both set afresh for each row.
        input->GetField()->SetValue(u"v");
        input->Reopen(row.editing);
        EXPECT_EQ(input->OnCommand(row.command, row.argument, &notify), row.answer);
        EXPECT_EQ(input->IsEditing() != 0, row.editingAfter);
        // The answer 1 and a changed value belong together; with any other answer the old text has
        // to survive.
        EXPECT_EQ(Utf8(input->GetValueText()), row.answer == 1 ? "typed" : "v");
    }
}

// Each row activates the input twice, to open and then to close. The plain client action is sent
// on opening, the change action on closing and only if the value differs by then. A read-only
// input does neither, although its row also sets the client action.
TEST_F(FormControlsTest, AnInputsClientActionsAndItsReadOnlyFlag)
{
    struct Row
    {
        const char* name;
        DWORD flags;
        bool changed;
        int sentOnOpen;
        int sentOnClose;
        bool opens;
    };
    const Row rows[] = {
        {"none", 0, true, 0, 0, true},
        {"on activation", MHtmlControl::kClientAction, false, 1, 0, true},
        {"on change, changed", MEditControl::kChangeAction, true, 0, 1, true},
        {"on change, unchanged", MEditControl::kChangeAction, false, 0, 0, true},
        {"read-only", MEditControl::kReadOnly | MHtmlControl::kClientAction, true, 0, 0, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Flags are added and not taken away, so each row needs a new input; being the newest, it
        // also holds the focus that opening requires.
        MEditControl* input = Input(u"v");
        input->GetField()->AddFlags(row.flags);
        urls.clear();
        input->Activate(&notify);
        EXPECT_EQ(input->IsEditing() != 0, row.opens);
        EXPECT_EQ(urls.size(), static_cast<size_t>(row.sentOnOpen));
        // Stands for typing: the value changes between opening and closing, from v to w.
        if (row.changed)
            input->GetField()->SetValue(u"w");
        urls.clear();
        input->Activate(&notify);
        EXPECT_EQ(urls, row.sentOnClose ? Lines{Handle(*input)} : Lines{});
        // Once the action has been sent, no activation mark may remain on the field.
        EXPECT_FALSE(input->GetField()->HasActivation());
        // Ends any editing still under way, so that nothing of this row stays open when the next
        // input is shown.
        input->ClosePopup();
    }
}

TEST_F(FormControlsTest, AMultipleSelectAsksForItsChoicesAndTakesThemBack)
{
    MSelectControl* control = Select(true);
    // The prepared answer has one number per option. Only the second option was selected before,
    // so all three states change.
    dialogs.choice = {1, 0, 1};
    control->Activate(&notify);
    // The request is headed by the current value and lists each option with its state as it was
    // before the choice.
    EXPECT_EQ(dialogs.Take(), (Lines{"0x1709 \"Вт\" multiple 3 [Пн 0] [Вт 1] [Ср 0]"}));
    // With the first and third options selected, the value text is that of the first.
    EXPECT_EQ(Utf8(control->GetValueText()), "Пн");
    EXPECT_TRUE(control->GetSelect()->IsOptionSelected(2));
    // The answer comes back within the activation itself, so no editing state is left, unlike with
    // a single select.
    EXPECT_FALSE(control->IsEditing());
}

TEST_F(FormControlsTest, ASingleSelectDropsItsListAtTheNextPaintAndTakesATappedChoice)
{
    MSelectControl* control = Select(false);
    // Activation only marks the select as editing; the list window needs the paint that follows.
    control->Activate(&notify);
    EXPECT_TRUE(control->IsEditing());
    EXPECT_EQ(control->GetPopup(), nullptr) << "made at the next paint";
    PaintPage();
    CCSelect* popup = control->GetPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->GetDroppedState());
    EXPECT_EQ(popup->GetCount(), 3);
    EXPECT_EQ(popup->GetCurSel(), 0);
    RECT place = {};
    popup->GetWindowRect(&place);
    const RECT region = page->GetFocusRegion()->GetBounds();
    EXPECT_EQ(place.left, region.left);
    EXPECT_EQ(place.top, region.top);
    // The window covers the closed select and 130 pixels more for the dropped list.
    EXPECT_EQ(place.bottom - place.top, region.bottom - region.top + 130);

    const int row = 14;
    // The tap lands in the middle of the third option: 14 + 4 for the closed box, 1 more, two rows
    // of 14 and half a row make 54 pixels below the region's top.
    ASSERT_TRUE(tovix::screen::Tap(region.left + 10, region.top + row + 4 + 1 + 2 * row + row / 2));
    // The tap takes effect as the queued messages are run. The choice also destroys the list
    // window, so the popup pointer must not be used after this.
    PumpThroughObjects();
    EXPECT_EQ(control->GetSelect()->GetSelectedIndex(), 2);
    EXPECT_EQ(urls, (Lines{"http://127.0.0.1:8080/wed"}));
    EXPECT_EQ(notify.Calls(), (Lines{"Redraw 0 -1 1"}));
    EXPECT_EQ(control->GetPopup(), nullptr);
    EXPECT_FALSE(control->IsEditing());
}

TEST_F(FormControlsTest, TheRightSoftKeyClosesASelectsListWithoutAChoice)
{
    MSelectControl* control = Select(false);
    // The client action is set so that the empty urls below mean something: closing without a
    // choice must not send it.
    control->GetField()->AddFlags(MHtmlControl::kClientAction);
    control->Activate(&notify);
    PaintPage();
    ASSERT_NE(control->GetPopup(), nullptr);
    ASSERT_TRUE(tovix::screen::KeyUp(VK_F2));
    PumpThroughObjects();
    EXPECT_EQ(control->GetPopup(), nullptr);
    EXPECT_FALSE(control->IsEditing());
    EXPECT_EQ(control->GetSelect()->GetSelectedIndex(), 0);
    EXPECT_TRUE(urls.empty());

    control->Reopen(1);
    PaintPage();
    EXPECT_NE(control->GetPopup(), nullptr) << "a restored focus drops the list again";
    // Closing takes effect at once, whereas reopening had to wait for a paint.
    control->Reopen(0);
    EXPECT_EQ(control->GetPopup(), nullptr);
    EXPECT_FALSE(control->IsEditing());

    // There is no paint after this activation, so the select is editing without a list window and
    // the keys are given to it directly.
    control->Activate(&notify);
    EXPECT_EQ(control->OnCommand(IDisplayZone::kKeyDown, 'A', &notify), 0) << "swallowed while editing";
    EXPECT_EQ(control->OnCommand(IDisplayZone::kKeyUp, VK_F2, &notify), 0);
    EXPECT_FALSE(control->IsEditing());
    // The same key that was swallowed above is passed on once editing has ended.
    EXPECT_EQ(control->OnCommand(IDisplayZone::kKeyDown, 'A', &notify), -1);
}

TEST_F(FormControlsTest, ASelectIsAsWideAsItsWidestOption)
{
    MSelectControl* control = Select(false);
    SIZE size = {};
    control->GetPreferredSize(size);
    SIZE widest = {};
    // Only the first option is measured, so the test relies on no other option being wide enough
    // in this font to raise the result.
    MFont::Get(kPageFontSize, 0)->MeasureString(widest, u"Пн");
    // The text gets 24 pixels of surroundings, and 40 is the least width: a text of 16 or less
    // gives 40, one of 30 gives 54.
    EXPECT_EQ(size.cx, std::max<int>(14 + widest.cx + 10, 40));
    EXPECT_EQ(size.cy, 18);
    // A select without options must still be measurable, at the least width, and must answer an
    // empty value text.
    MSelectControl empty(MFont::Get(kPageFontSize, 0));
    empty.SetField(std::make_unique<MHtmlSelect>(u"none", u"", false));
    empty.GetPreferredSize(size);
    EXPECT_EQ(size.cx, 40);
    EXPECT_EQ(Utf8(empty.GetValueText()), "");
}

// What a button does depends on its field, its form and its command. A reset button without a form
// acts like a plain one and sends its client action; a button with no field opens its command, or
// resets its form when the command is empty.
TEST_F(FormControlsTest, ButtonsSubmitResetOrRunTheirCommand)
{
    page->GetRequest().url = u"ext:page:home"; // a page of the program's own runs its buttons' commands
    auto* form = Give(*page, std::make_unique<MHtmlForm>(u"/send", true, u"", u"", false, false));
    auto* input = Show(std::make_unique<MEditControl>(-1, MFont::Get(kPageFontSize, 0), false, 5), false);
    input->SetField(Field(u"q", u"start", MHtmlControl::kText));
    MHtmlControl* text = input->GetField();
    // The form is given the field's pointer while the input keeps the field, so a reset reaches
    // the text through the form.
    form->AddField(text);
    struct Row
    {
        const char* name;
        int type; // -1: no field
        const char16_t* command;
        bool inForm;
        bool sendsClientAction;
        const char* opened;
        bool resets;
    };
    const Row rows[] = {
        {"submit", MHtmlControl::kSubmit, u"", true, true, nullptr, false},
        {"image submit", MHtmlControl::kImageSubmit, u"", true, true, nullptr, false},
        {"plain", MHtmlControl::kButton, u"", false, true, nullptr, false},
        {"reset", MHtmlControl::kReset, u"", true, false, nullptr, true},
        {"reset outside a form", MHtmlControl::kReset, u"", false, true, nullptr, false},
        {"command", -1, u"ext:page:home", true, false, "ext:page:home", false},
        {"no command", -1, u"", true, false, nullptr, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto made = std::make_unique<MButtonControl>(u"Go", MFont::Get(kPageFontSize, 0));
        if (row.type >= 0)
            made->SetField(Field(u"b", u"Go", row.type));
        made->SetCommandText(row.command);
        if (row.inForm)
            made->SetForm(form);
        MButtonControl* button = Show(std::move(made));
        // The value is moved away from its initial one in every row, which makes a reset visible
        // as a return to the initial text.
        text->SetValue(u"typed");
        urls.clear();
        button->Activate(&notify);
        Lines sent;
        // The expected text is built from the button's field, so a row without a field must not
        // ask for a client action.
        if (row.sendsClientAction)
            sent.push_back(Handle(*button));
        if (row.opened)
            sent.push_back(row.opened);
        EXPECT_EQ(urls, sent);
        EXPECT_EQ(Utf8(text->GetValue()), row.resets ? "start" : "typed");
        if (button->GetField())
        {
            // Neither the checked state nor the activation mark may outlast the activation.
            EXPECT_FALSE(button->GetField()->IsChecked());
            EXPECT_FALSE(button->GetField()->HasActivation());
        }
    }
}

TEST_F(FormControlsTest, ChecksToggleAndRadiosCheckTheirGroup)
{
    auto* form = Give(*page, std::make_unique<MHtmlForm>(u"/send", false, u"", u"", false, false));
    const auto font = MFont::Get(kPageFontSize, 0);
    auto add = [&](std::unique_ptr<MHtmlControl> field, bool inForm)
    {
        auto* control = Show(std::make_unique<MCheckControl>(font));
        control->SetField(std::move(field));
        if (inForm)
        {
            // The link is needed in both directions: the control finds its group through the form,
            // and the form knows the fields that belong to it.
            control->SetForm(form);
            form->AddField(control->GetField());
        }
        return control;
    };
    MCheckControl* box = add(Field(u"b", u"on", MHtmlControl::kCheckBox), true);
    MCheckControl* first = add(Field(u"r", u"1", MHtmlControl::kRadio, true), true);
    MCheckControl* second = add(Field(u"r", u"2", MHtmlControl::kRadio), true);
    // It shares its name with the two radios above but has no form, so it belongs to no group.
    MCheckControl* loose = add(Field(u"r", u"3", MHtmlControl::kRadio), false);
    MCheckControl* disabled = add(Field(u"d", u"on", MHtmlControl::kCheckBox), true);
    // The client action is added as well, so the empty urls further down show that a disabled
    // control sends nothing either.
    disabled->GetField()->AddFlags(MHtmlControl::kDisabled | MHtmlControl::kClientAction);

    box->Activate(&notify);
    EXPECT_TRUE(box->GetField()->IsChecked());
    box->Activate(&notify);
    EXPECT_FALSE(box->GetField()->IsChecked());
    // Both radios are named r and sit in one form, so checking the second has to uncheck the
    // first.
    second->Activate(&notify);
    EXPECT_FALSE(first->GetField()->IsChecked());
    EXPECT_TRUE(second->GetField()->IsChecked());
    loose->Activate(&notify);
    EXPECT_FALSE(loose->GetField()->IsChecked()) << "a radio without a form keeps its state";
    EXPECT_TRUE(second->GetField()->IsChecked());
    disabled->Activate(&notify);
    EXPECT_FALSE(disabled->GetField()->IsChecked());
    EXPECT_TRUE(urls.empty());

    // The flag comes only now, so the earlier toggles were silent and this one must send exactly
    // one action.
    box->GetField()->AddFlags(MHtmlControl::kClientAction);
    box->Activate(&notify);
    EXPECT_EQ(urls, (Lines{Handle(*box)}));
    SIZE size = {};
    box->GetPreferredSize(size);
    EXPECT_EQ(size.cx, 14);
    EXPECT_EQ(size.cy, 14);
}

TEST_F(FormControlsTest, AFileFieldsPathComesOnlyFromTheChooser)
{
    auto* file = Show(std::make_unique<MFileEditControl>(MFont::Get(kPageFontSize, 0), 307200));
    // The field arrives with a path chosen by the page's markup, which the control must drop
    // without marking the field as changed.
    file->SetField(Field(u"upload", u"\\Windows\\secret.txt", MHtmlControl::kFile));
    EXPECT_EQ(Utf8(file->GetValueText()), "") << "the page's value is never the path";
    EXPECT_FALSE(file->GetField()->IsChanged());

    // No path has been prepared yet, so the request goes out with an empty path and the value
    // stays empty.
    file->Activate(&notify);
    EXPECT_EQ(dialogs.Take(), (Lines{"0x170B \"\" option 307200"}));
    EXPECT_EQ(notify.Calls().size(), 1u);
    dialogs.chosenPath = u"\\My Documents\\photo.jpg";
    // Activation also works without a sink: this call makes the first of the two requests checked
    // below, the one whose path is still empty.
    file->Activate(nullptr);
    EXPECT_EQ(Utf8(file->GetValueText()), "\\My Documents\\photo.jpg");
    file->Activate(&notify);
    EXPECT_EQ(dialogs.Take(),
              (Lines{"0x170B \"\" option 307200", "0x170B \"\\My Documents\\photo.jpg\" option 307200"}))
        << "the chooser starts from the path";
    SIZE size = {};
    file->GetPreferredSize(size);
    EXPECT_EQ(size.cx, -1);
    EXPECT_EQ(size.cy, 18);
}

TEST_F(FormControlsTest, ABlocksButtonAsksToShowOrHideIt)
{
    // The region is declared before the controls that point to it, so it outlives them. It starts
    // collapsed, which is why the first request is to show it.
    MDivRegion start(true, true);
    start.SetId(u"news");
    MDivControl button(&start, nullptr);
    button.Activate(&notify);
    // The state is set by hand, so that the next activation asks for the opposite.
    start.SetCollapsed(false);
    button.Activate(&notify);
    // A control bound to no region must stay silent when activated; the list below holds just the
    // two requests of the bound one.
    MDivControl unbound(nullptr, nullptr);
    unbound.Activate(&notify);
    EXPECT_EQ(urls, (Lines{"ext:div:news:show", "ext:div:news:hide"}));
    SIZE size = {};
    MDivControlEx bar(&start, nullptr, u"Title", MFont::Get(20, 0));
    bar.GetPreferredSize(size);
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 34);
    button.GetPreferredSize(size);
    EXPECT_EQ(size.cx, -1);
    // The plain button takes its height from the application's normal font, while the title bar
    // above depends on the font it was given.
    EXPECT_EQ(size.cy, MUIApp::GetInstance().GetNormalFontHeight() + 4);
}

} // namespace
} // namespace tovix::test
