#pragma once

#include "render/page/MControl.h"

#include <memory>

class CCSelect;
class MFont;
class MHtmlSelect;

// The drop-down select (its field an MHtmlSelect). A single select is chosen from in a native drop-down list
// (CCSelect) opened over it: Activate begins the editing, the next paint of the focused control opens the
// list, and a choice or the list closing ends it. A multiple select asks the window for its multiple-choice
// list (command 0x1709).
class MSelectControl : public MControl
{
public:
    // No list, not editing; the font is the typesetter's and not owned.
    explicit MSelectControl(MFont* font);
    // Closes the list.
    ~MSelectControl() override;

    int GetKind() const override { return kSelect; }
    // Width: the font height, the widest option and 10, at least 40; height: the font height and 4.
    void GetPreferredSize(SIZE& out) const override;
    // The select's display text.
    CString GetValueText() const override;
    // A single select: editing ends (the list stays until ClosePopup), or begins, giving an open list the
    // keyboard focus. A multiple select: command 0x1709 with the options and their flags.
    void Activate(IUINotify* notify) override;
    // Editing, focused and without a list: opens the list over the control. Otherwise paints the box, its
    // text and its arrow button, with the focus frame when focused and not editing.
    void Paint(MDrawContext* surface, const RECT& rect, bool focused) override;
    // Only while editing, only keys (0xA04, 0xA05): the right soft key ends the editing; every key is taken
    // (0). Everything else -1.
    int OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;
    // Closes and deletes an open list.
    void ClosePopup() override;
    int IsEditing() const override { return m_editing; }
    // For a page's saved focus: a single select begins editing again (its list drops at the next paint);
    // 0 ends the editing.
    void Reopen(int open) override;
    void DumpDetails(CString& out) const override;
    // A select's part of a dump line: its display text, option count, multiple flag and selected options.
    static void DumpSelect(const MHtmlSelect& select, CString& out);

    // The list reported a choice (already selected in the field): the window is repainted, then the
    // selection is applied (MHtmlSelect::ApplySelection).
    void OnPopupChoice();
    // Editing ends and the list is closed; the list calls it when it goes away.
    void EndEditing();
    int GetOptionCount() const;
    MHtmlSelect* GetSelect() const;
    CCSelect* GetPopup() const { return m_popup.get(); }

private:
    void OpenPopup(const RECT& rect);
    void PaintBox(MDrawContext* surface, const RECT& rect, bool focused);
    void AskForChoices();

    std::unique_ptr<CCSelect> m_popup;
    BYTE m_editing = 0;
    MFont* m_font;
};
