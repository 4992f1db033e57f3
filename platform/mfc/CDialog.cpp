/*
 * Runs modal dialogs from templates kept in one process-wide, mutex-guarded map. DoModal copies
 * the template, disables the owner, creates the popup and its controls, and then pumps messages
 * until EndDialog sets m_ended; only after that is the window destroyed and the owner enabled
 * again. Keys are looked at before the focus window gets them, and Return and Escape can be turned
 * into WM_COMMAND, so that they take the same route through OnCommand to OnOK or OnCancel as a
 * button with those ids. A template must be registered before DoModal looks for it.
 */
#include "platform/mfc/CDialog.h"

#include "platform/mfc/detail/ControlPaint.h"
#include "platform/window/MenuBar.h"
#include "platform/window/ModalLoop.h"
#include "platform/window/Paint.h"
#include "platform/window/SystemMetrics.h"

#include <map>
#include <mutex>
#include <optional>

namespace
{

struct TemplateStore
{
    std::mutex lock;
    std::map<UINT, DialogTemplate> templates;
};

TemplateStore& Templates()
{
    static TemplateStore* store = new TemplateStore(); // dialogs may run up to the process's end
    return *store;
}

// Answers a copy, so the lock is held only for the lookup and a template replaced later does not
// change a dialog already running.
std::optional<DialogTemplate> FindTemplate(UINT id)
{
    TemplateStore& store = Templates();
    std::lock_guard<std::mutex> guard(store.lock);
    const auto found = store.templates.find(id);
    if (found == store.templates.end())
        return std::nullopt;
    return found->second;
}

// The controls' classes are copies of the library's class, registered once.
void RegisterControlClasses()
{
    // The static's initializer runs once even when several threads open their first dialog
    // together. Each copy keeps the library class's window procedure and differs only in name, so
    // a template control is made as a library window.
    static const bool registered = []
    {
        WNDCLASSW library = {};
        if (!GetClassInfoW(nullptr, CWnd::GetLibraryClass(), &library))
            return false;
        for (const char16_t* name : {WC_STATICW, WC_BUTTONW, WC_EDITW, WC_LISTVIEWW})
        {
            WNDCLASSW copy = library;
            copy.lpszClassName = name;
            RegisterClassW(&copy);
        }
        return true;
    }();
    (void)registered;
}

RECT DialogRect(const DialogTemplate& dialogTemplate)
{
    // A rectangle without positive width and height counts as empty. On a 240 by 320 screen with a
    // 26-pixel menu bar it becomes 0, 0, 240, 294.
    if (dialogTemplate.rect.right > dialogTemplate.rect.left &&
        dialogTemplate.rect.bottom > dialogTemplate.rect.top)
        return dialogTemplate.rect;
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) - GetMenuBarHeight()};
}

HWND TopLevelOf(HWND window)
{
    // The style is tested before each step because GetParent of a popup answers its owner; the
    // walk has to stop at the first window that is not a child.
    while (window && (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD))
        window = GetParent(window);
    return window;
}

bool IsInside(HWND dialog, HWND window)
{
    return window == dialog || IsChild(dialog, window);
}

} // namespace

void RegisterDialogTemplate(const DialogTemplate& dialogTemplate)
{
    TemplateStore& store = Templates();
    std::lock_guard<std::mutex> guard(store.lock);
    store.templates[dialogTemplate.id] = dialogTemplate;
}

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_parent(parent) {}

INT_PTR CDialog::DoModal()
{
    const std::optional<DialogTemplate> dialogTemplate = FindTemplate(m_templateId);
    const HWND owner = TopLevelOf(m_parent ? m_parent->GetSafeHwnd() : GetForegroundWindow());
    if (!dialogTemplate || m_hWnd)
        return -1;
    RegisterControlClasses();
    const HWND focus = GetFocus();
    // EnableWindow answers whether the window was disabled before. An owner already disabled, say
    // by an outer dialog, stays so afterwards; with no owner, TRUE skips the enabling as well.
    const BOOL ownerWasDisabled = owner ? EnableWindow(owner, FALSE) : TRUE;
    m_ended = false;
    m_result = IDCANCEL;
    if (CreateDialogWindow(*dialogTemplate, owner))
    {
        if (OnInitDialog())
            FocusFirstControl(*dialogTemplate);
        // OnInitDialog may have called EndDialog; the dialog is then never shown and no loop
        // starts.
        if (!m_ended)
        {
            ShowWindow(SW_SHOW);
            UpdateWindow();
            RunModalLoop();
        }
        DestroyWindow();
    }
    else
        m_result = -1;
    if (!ownerWasDisabled)
        EnableWindow(owner, TRUE);
    if (focus && IsWindow(focus))
        ::SetFocus(focus);
    return m_result;
}

bool CDialog::CreateDialogWindow(const DialogTemplate& dialogTemplate, HWND owner)
{
    if (!CreateEx(0, dialogTemplate.title.c_str(), WS_POPUP, DialogRect(dialogTemplate), owner, 0))
        return false;
    for (const DialogControl& control : dialogTemplate.controls)
    {
        const RECT& rect = control.rect;
        if (!CreateWindowExW(0, control.className.c_str(), control.text.c_str(), WS_CHILD | control.style,
                             rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, m_hWnd,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), nullptr, nullptr))
            return false;
    }
    return true;
}

void CDialog::FocusFirstControl(const DialogTemplate& dialogTemplate)
{
    HWND first = nullptr;
    for (const DialogControl& control : dialogTemplate.controls)
    {
        const HWND window = GetDlgItem(control.id);
        if (!window || !(GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) || !IsWindowEnabled(window))
            continue;
        if (GetWindowLongPtrW(window, GWL_STYLE) & WS_TABSTOP)
        {
            ::SetFocus(window);
            return;
        }
        // Remembered only as the fallback: a shown, enabled control without WS_TABSTOP gets the
        // focus when no tab stop qualifies, and the dialog itself gets it when there is no such
        // control either.
        if (!first)
            first = window;
    }
    ::SetFocus(first ? first : m_hWnd);
}

void CDialog::RunModalLoop()
{
    // A loop ended by WM_QUIT cancels the dialog.
    if (!tovix::window::RunModalLoop(
            [this] { return m_ended; }, [this](MSG& message)
            { return IsInside(m_hWnd, message.hwnd) && WalkPreTranslateTree(nullptr, &message); }))
        m_result = IDCANCEL;
}

// Only records the result and raises the flag. The window lives until DoModal destroys it, so the
// handler that called this can still use its controls.
void CDialog::EndDialog(int result)
{
    m_result = result;
    m_ended = true;
    if (m_hWnd)
        PostMessage(WM_NULL); // wakes the loop when another thread's message ended it
}

HWND CDialog::GetDlgItem(int id) const
{
    return ::GetDlgItem(m_hWnd, id);
}

bool CDialog::FocusWantsAllKeys() const
{
    const HWND focus = GetFocus();
    return focus && focus != m_hWnd && (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS);
}

BOOL CDialog::PreTranslateMessage(MSG* message)
{
    if (message->message != WM_KEYDOWN || !IsInside(m_hWnd, message->hwnd))
        return FALSE;
    switch (message->wParam)
    {
    case VK_F1:
    case VK_F2:
        if (const HWND bar = SHFindMenuBar(m_hWnd))
        {
            SendMessageW(bar, WM_KEYDOWN, message->wParam, 0);
            return TRUE;
        }
        return FALSE;
    case VK_RETURN:
        // A multi-line CEdit answers DLGC_WANTALLKEYS, so Return reaches it as a line break
        // instead of closing the dialog.
        if (FocusWantsAllKeys())
            return FALSE;
        SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
        return TRUE;
    case VK_ESCAPE:
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CDialog::OnInitDialog()
{
    return TRUE;
}

void CDialog::OnOK()
{
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM)
{
    switch (LOWORD(wParam))
    {
    case IDOK:
        OnOK();
        return TRUE;
    case IDCANCEL:
        OnCancel();
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CDialog::OnNotify(WPARAM, LPARAM, LRESULT*)
{
    return FALSE;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_COMMAND:
        return OnCommand(wParam, lParam) ? 0 : CWnd::WindowProc(message, wParam, lParam);
    case WM_NOTIFY:
    {
        LRESULT result = 0;
        return OnNotify(wParam, lParam, &result) ? result : CWnd::WindowProc(message, wParam, lParam);
    }
    case WM_CLOSE:
        // The default handling of WM_CLOSE destroys the window; cancelling lets the loop end first
        // and leaves that to DoModal.
        OnCancel();
        return 0;
    case WM_ERASEBKGND:
    {
        RECT client = {};
        GetClientRect(&client);
        tovix::mfc::Fill(reinterpret_cast<HDC>(wParam), client, GetSysColor(COLOR_WINDOW));
        return 1;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
