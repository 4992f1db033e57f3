/*
 * Runs modal dialogs made from a registered template with a list and a button. DoModal does not
 * return until the dialog ends, so the input is prepared beforehand as steps that run while it is
 * modal. PickDialog binds objects to the controls and turns commands into the dialog's answer,
 * while the tests watch the parent being disabled and enabled again. The last test has another
 * thread send to the parent during the modal loop.
 */
#include "platform/mfc/CDialog.h"

#include "platform/mfc/CButton.h"
#include "platform/mfc/CListCtrl.h"
#include "platform/screen/Screen.h"
#include "platform/window/Input.h"
#include "platform/window/MenuBar.h"
#include "platform/window/SystemMetrics.h"
#include "tests/platform/mfc/IdleSteps.h"
#include "tests/platform/mfc/WindowKit.h"

#include <atomic>
#include <thread>

namespace tovix::test
{
namespace
{

constexpr UINT kTemplate = 9001;
constexpr UINT kMenuBar = 9002;
constexpr int kList = 10;
constexpr int kButton = 11;
constexpr UINT kPopupCommand = 300;
// Differs from IDOK and IDCANCEL, so this answer shows that the dialog was ended by the button.
constexpr int kButtonAnswer = 77;

// A list of three rows and a button that ends the dialog with 77; OK keeps the selected row.
class PickDialog : public CDialog
{
public:
    explicit PickDialog(CWnd* parent) : CDialog(kTemplate, parent) {}

    // Neither a row nor the -1 that means no selection, so it shows that OnOK has not run.
    int picked = -2;
    UINT popupCommands = 0;
    bool menuBarMade = false;
    CListCtrl list;
    CButton button;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Binds the member to the control that the template made; the rows below are added through
        // it, so the binding comes first.
        list.SubclassDlgItem(kList, this);
        button.SubclassDlgItem(kButton, this);
        for (const char16_t* text : {u"один", u"два", u"три"})
            list.InsertItem(list.GetItemCount(), text);
        // Gives the dialog a menu bar of its own, whose items come back to it as IDOK, IDCANCEL
        // and the popup command.
        SHMENUBARINFO info = {sizeof(SHMENUBARINFO), m_hWnd, 0, kMenuBar, nullptr, 0, 0, nullptr, 0};
        menuBarMade = SHCreateMenuBar(&info) != FALSE;
        return TRUE;
    }
    void OnOK() override
    {
        // Read before the base ends the dialog, while the list and its selection still exist.
        picked = list.GetNextItem(-1, LVNI_SELECTED);
        CDialog::OnOK();
    }
    // Handles the button and the popup command itself and leaves the rest, OK and cancel among
    // them, to the base.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == kButton)
        {
            // The value given here becomes the result of DoModal.
            EndDialog(kButtonAnswer);
            return TRUE;
        }
        if (LOWORD(wParam) == kPopupCommand)
        {
            ++popupCommands;
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }
};

class Dialog : public WindowKit
{
protected:
    void SetUp() override
    {
        WindowKit::SetUp();
        // The button covers x 10 to 90 and y 210 to 240, below the list; the tap at (50, 225) in a
        // later test is its centre.
        RegisterDialogTemplate(DialogTemplate{
            kTemplate,
            u"Выбор",
            {},
            {{kList, WC_LISTVIEWW, u"", WS_VISIBLE | WS_TABSTOP | LVS_REPORT, RECT{0, 0, 240, 200}},
             {kButton, WC_BUTTONW, u"Готово", WS_VISIBLE, RECT{10, 210, 90, 240}}}});
        RegisterMenuBarResource(MenuBarResource{
            kMenuBar, {u"Меню", 0, {{u"Первый", kPopupCommand}, {u"Отмена", IDCANCEL}}}, {u"Ok", IDOK, {}}});
        parentObject.Attach(parent);
    }
    void TearDown() override
    {
        // Lets go of the borrowed handle before the kit's own teardown, so the object is not left
        // with a window that may be gone.
        parentObject.Release();
        WindowKit::TearDown();
    }

    // The parent as a class-library window, without taking its window over.
    struct Parent : CWnd
    {
        void Attach(HWND window) { m_hWnd = window; }
        void Release() { m_hWnd = nullptr; }
    } parentObject;
};

void Press(UINT key)
{
    tovix::screen::PressKey(key);
}

TEST_F(Dialog, KeysReachTheFocusedListAndReturnIsOk)
{
    PickDialog dialog(&parentObject);
    bool ownerDisabled = false;
    // Two downs end on the second row, which is index 1. The last step also notes whether the
    // owner is disabled, which can be seen only while the dialog is up.
    IdleSteps steps({[] { Press(VK_DOWN); }, [] { Press(VK_DOWN); },
                     [&]
                     {
                         ownerDisabled = !IsWindowEnabled(parent);
                         Press(VK_RETURN);
                     }});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.picked, 1);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(parent));
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
    EXPECT_EQ(dialog.list.GetSafeHwnd(), nullptr) << "the control's object is unbound with its window";
}

TEST_F(Dialog, EndsByEscapeByAButtonAndBySoftKeys)
{
    struct Case
    {
        const char* name;
        std::deque<std::function<void()>> steps;
        INT_PTR answer;
        UINT popupCommands;
    };
    // Half a bar's height above the screen's lower edge, so the tap lands in the middle of the
    // menu bar.
    const int bottom = GetSystemMetrics(SM_CYSCREEN) - GetMenuBarHeight() / 2;
    // In the last case F1 opens the popup and one down with Return picks its first item, which is
    // counted and leaves the dialog open. The second time two downs reach the cancel item, so the
    // answer is IDCANCEL with a count of 1.
    Case cases[] = {
        {"escape", {[] { Press(VK_ESCAPE); }}, IDCANCEL, 0},
        {"button", {[] { tovix::screen::Tap(50, 225); }}, kButtonAnswer, 0},
        {"right soft key", {[] { Press(VK_F2); }}, IDOK, 0},
        {"right half of the bar", {[bottom] { tovix::screen::Tap(200, bottom); }}, IDOK, 0},
        {"popup item, then its cancel",
         {[] { Press(VK_F1); }, [] { Press(VK_DOWN); }, [] { Press(VK_RETURN); }, [] { Press(VK_F1); },
          [] { Press(VK_DOWN); }, [] { Press(VK_DOWN); }, [] { Press(VK_RETURN); }},
         IDCANCEL,
         1},
    };
    for (Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        PickDialog dialog(&parentObject);
        // Moves the steps out of the row, which is why the loop takes its rows by non-const
        // reference.
        IdleSteps steps(std::move(row.steps));
        EXPECT_EQ(dialog.DoModal(), row.answer);
        EXPECT_TRUE(dialog.menuBarMade);
        EXPECT_EQ(dialog.popupCommands, row.popupCommands);
        EXPECT_EQ(SHFindMenuBar(dialog.GetSafeHwnd()), nullptr);
    }
}

TEST_F(Dialog, AnUnknownTemplateAnswersMinusOne)
{
    CDialog dialog(4242, &parentObject);
    // -1 means that no dialog was made; the parent must then stay enabled, as no modal loop has
    // run to restore it.
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_TRUE(IsWindowEnabled(parent));
}

// A parent that counts what another thread sends it.
std::atomic<int> g_served{0};
// Answers WM_USER + 5 with the running count, so the first send gets 1 back, and leaves other
// messages to the default procedure.
LRESULT CountingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER + 5)
        return ++g_served;
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(Dialog, ServesSendsFromOtherThreadsWhileModal)
{
    SetWindowLongPtrW(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProcedure));
    g_served = 0;
    PickDialog dialog(&parentObject);
    std::thread sender;
    std::atomic<LRESULT> answer{0};
    const HWND owner = parent;
    IdleSteps steps({[&]
                     {
                         // Read on the dialog's own thread and passed by value, so the sender does
                         // not touch the dialog object.
                         const HWND shown = dialog.GetSafeHwnd();
                         sender = std::thread(
                             [&answer, owner, shown]
                             {
                                 // A send to another thread's window blocks until that thread
                                 // handles it, and here that thread is inside DoModal. If the
                                 // modal loop did not serve it, the post that ends the dialog
                                 // would not be reached.
                                 answer = SendMessageW(owner, WM_USER + 5, 0, 0);
                                 PostMessageW(shown, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
                             });
                     }});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The sender writes the answer, so it is joined before the value is checked and before the
    // thread object goes out of scope.
    sender.join();
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(g_served, 1);
}

} // namespace
} // namespace tovix::test
