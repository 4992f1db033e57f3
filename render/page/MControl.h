#pragma once

#include "render/gfx/MResource.h"

#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

#include <memory>

class IUINotify;
class MDrawContext;
class MHtmlControl;
class MHtmlForm;
class MQZPage;

// Sends a command text the program itself made for a control ("ext:script:clientaction:" and a field handle,
// "ext:script:wml:" and a form's handle name, "ext:div:" and a block id) to the UI bridge.
LRESULT SendControlCommand(const CString& text);

// Everything on a page the user can activate. A control is a page resource, shown by one or more regions that
// point to it; it usually owns a form field and may belong to a form. Controls act only through command texts
// and commands sent through the UI bridge.
class MControl : public MResource
{
public:
    // Control kinds.
    static constexpr int kLink = 0;
    static constexpr int kTextInput = 1;
    static constexpr int kSelect = 2;
    static constexpr int kCheck = 3;
    static constexpr int kButton = 4;
    static constexpr int kFileField = 5;
    static constexpr int kDivButton = 8;

    MControl();
    // Deletes the field.
    ~MControl() override;

    int GetType() const override { return 5; }
    MHtmlControl* GetField() const override { return m_field.get(); }
    // The field's id string; empty without a field.
    CString GetName() const override;
    // The field's numeric id; -1 without a field.
    int GetId() const override;
    // Non-zero for a link that only shows an image.
    virtual int IsImageLink() const { return 0; }
    // The user activated the control.
    virtual void Activate(IUINotify* notify) {}
    // Base: Activate.
    virtual void OnTap(POINT point, IUINotify* notify) { Activate(notify); }
    virtual void ClosePopup() {}
    virtual void Paint(MDrawContext* surface, const RECT& rect, bool focused) {}
    virtual int GetKind() const { return -1; }
    // Non-zero while an editor or popup of the control is open.
    virtual int IsEditing() const { return 0; }
    // Reopens the editor or popup (when a page's saved focus is restored).
    virtual void Reopen(int flag) {}
    // The field's value; empty without a field.
    virtual CString GetValueText() const;
    // The old field is deleted.
    virtual void SetField(std::unique_ptr<MHtmlControl> field);
    // Width 0: the whole box width on a line of its own; -1: the line width.
    virtual void GetPreferredSize(SIZE& out) const { out = SIZE{-1, -1}; }
    // A command text the control runs, or null.
    virtual const WCHAR* GetCommand() const { return nullptr; }
    // Non-zero: the control animates, and its regions ask PaintAnimation at every animation tick.
    virtual int AnimateStep() { return 0; }
    // Paints the next picture of the animation when one is due; answers whether it painted.
    virtual int PaintAnimation(MDrawContext* surface, const RECT& rect, bool focused) { return 0; }
    // -1: not handled.
    virtual int OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) { return -1; }

    // The control's part of its regions' dump lines: its kind and its field's type and name.
    virtual void DumpDetails(CString& out) const;

    // The skin's first focus pen around the rectangle, then its second one around the rectangle grown by a
    // pixel on each side; Around does the same one pixel further out.
    static void DrawFocusFrame(const RECT& rect, MDrawContext* surface);
    static void DrawFocusFrameAround(const RECT& rect, MDrawContext* surface);
    // The current browser window's page (the one the native editors and lists open over), or null.
    static MQZPage* GetCurrentWindowPage();
    // Runs a command text or address the program's own controls carry: through the window sink when there is
    // one, else through the UI bridge. Answers what was answered.
    static LRESULT RunCommandText(const CString& text, IUINotify* notify);

    MHtmlForm* GetForm() const { return m_form; }
    void SetForm(MHtmlForm* form) { m_form = form; }
    BYTE GetFlag() const { return m_flag; }
    void SetFlag(BYTE flag) { m_flag = flag; }

    // The page the control is a resource of (set by MQZPage::AddResource); null for the program's own
    // controls outside pages.
    MQZPage* GetPage() const { return m_page; }
    void SetPage(MQZPage* page);

    // Runs an address or command text that the page supplied (a link's address, an option's or a button's
    // action): judged by where the page came from (PageCommandRule.h). Answers what the UI bridge
    // answered, or 0 when the text was refused (a status text then says so).
    LRESULT OpenControlUrl(const CString& text, IUINotify* notify = nullptr);

protected:
    // What the control paints changed (its value, state or editing): the page's revision moves on, so that
    // the pictures kept of the page (the tiled view's tiles) are painted again.
    void NoteChange();

private:
    std::unique_ptr<MHtmlControl> m_field;
    MHtmlForm* m_form = nullptr;
    BYTE m_flag = 0;
    MQZPage* m_page = nullptr;
};
