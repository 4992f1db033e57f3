#pragma once

// The class library's dialog. The phone builds a dialog from a dialog resource; here a dialog is described in
// code: a template record (its title and its controls by id, window class, text, style and rectangle)
// registered by id before use, so that CDialog(templateId, parent) finds it. DoModal makes the dialog window
// over the screen (above the soft-key bar, platform/window/MenuBar.h), makes its controls as children,
// calls OnInitDialog, and runs the thread's messages (and what other threads send it) until EndDialog; the
// parent's top-level window gets no input meanwhile. The controls' objects bind to their windows with
// SubclassDlgItem (CWnd).
//
// Keys, before the focus window sees them (PreTranslateMessage; a derived dialog that takes a key first
// answers TRUE): the soft keys go to the dialog's menu bar, Return is OK unless the focus window takes it
// (WM_GETDLGCODE answering DLGC_WANTALLKEYS), and Escape (the Back key) is Cancel.

#include "platform/mfc/CWnd.h"
#include "platform/window/MessageBox.h"

#include <string>
#include <vector>

// The window classes of the class library's controls; a template control of one of them is a library window
// until its object binds it.
inline constexpr const char16_t* WC_STATICW = u"Static";
inline constexpr const char16_t* WC_BUTTONW = u"Button";
inline constexpr const char16_t* WC_EDITW = u"Edit";
inline constexpr const char16_t* WC_LISTVIEWW = u"SysListView32";

struct DialogControl
{
    int id = 0;
    std::u16string className;
    std::u16string text;
    // Added to WS_CHILD.
    DWORD style = 0;
    // In the dialog's client coordinates.
    RECT rect = {};
};

struct DialogTemplate
{
    UINT id = 0;
    std::u16string title;
    // An empty rectangle: the whole screen above the soft-key bar.
    RECT rect = {};
    std::vector<DialogControl> controls;
};

// Registers (or replaces) the template of that id, for every thread.
void RegisterDialogTemplate(const DialogTemplate& dialogTemplate);

class CDialog : public CWnd
{
public:
    CDialog(UINT templateId, CWnd* parent);

    // Runs the dialog and answers what EndDialog was given; -1 when there is no such template or the window
    // cannot be made; IDCANCEL when WM_QUIT comes (posted again).
    virtual INT_PTR DoModal();
    // Ends the modal loop with the result once the current message is handled; also from a message another
    // thread sent.
    void EndDialog(int result);

    // The control of that id, or NULL.
    HWND GetDlgItem(int id) const;

    BOOL PreTranslateMessage(MSG* message) override;

protected:
    // Once the controls exist. TRUE puts the focus on the first control that is shown, enabled and a tab stop
    // (else the first shown one); FALSE when the dialog set the focus itself.
    virtual BOOL OnInitDialog();
    // IDOK and IDCANCEL (the soft keys' commands, Return, Escape, WM_CLOSE): end with that result.
    virtual void OnOK();
    virtual void OnCancel();
    // WM_COMMAND: TRUE when taken. The base runs OnOK for IDOK and OnCancel for IDCANCEL.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // WM_NOTIFY from a control: TRUE when taken, with its answer in `result`. The base takes nothing.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    UINT m_templateId;
    CWnd* m_parent;

private:
    bool CreateDialogWindow(const DialogTemplate& dialogTemplate, HWND owner);
    void FocusFirstControl(const DialogTemplate& dialogTemplate);
    void RunModalLoop();
    bool FocusWantsAllKeys() const;

    int m_result = IDCANCEL;
    bool m_ended = false;
};
