#pragma once

#include "ui/bar/MBarBtn.h"

class MWindowView;

// A text field in a bar (the search and input bars). It never edits in place: a tap opens the native edit
// box over it (EditBoxCommand::kOpen, run by the edit listener), whose text comes back through the holder
// bar's commands. Its label is the field's text. UI thread only.
class MEditBarBtn : public MWinBarBtn
{
public:
    // owner: the bar that holds the field (not owned); editStyle: the edit box's style flags (0: one line).
    // The normal UI font.
    MEditBarBtn(MWindowView* owner, int editStyle);
    // An open edit box is closed first.
    ~MEditBarBtn() override;

    // While editing the box follows the new rectangle.
    void SetRect(const RECT& rect) override;
    // (field width, font height + 10); the width is -1 until a bar sets it.
    void GetSize(SIZE* size) override;
    // While the open box is this field's, it shows the text too.
    void SetText(LPCWSTR text) override;
    void UpdateFont() override;
    // The field inset by 2, in the editing or idle look; the label only while not editing (the box covers
    // it then).
    void Paint(MDrawContext* surface, bool active) override;
    // Opens the edit box; answers 1.
    int Activate() override;
    // The field's state after the button's.
    void DumpState(CString& out) override;
    LPCWSTR GetClassName() const override { return u"MEditBarBtn"; }

    // True opens the box over the field; false posts its closing. The owner repaints.
    void SetEditing(bool editing);
    bool IsEditing() const { return m_editing; }
    // Sends the label as a submitted text (EditBoxCommand::kSubmitted) to the view.
    void Submit();
    // The edit commands for this field (typing, Enter, its menu, the box's answers, start and stop); -1 for
    // anything else and for another field's.
    LRESULT OnCommand(UINT command, UINT_PTR argument);

    // The button's rectangle on the screen, inset by 5 at the left and top and by 3 at the right and bottom.
    RECT GetEditRect() const;
    void SetFieldWidth(int width) { m_fieldWidth = width; }
    // A bar of its own height gives the field a font to match.
    void SetFieldFont(MFont* font) { SetFont(font); }

private:
    // The box request for this field with the text; with the rectangle given or all 0.
    void SendOpen(LPCWSTR text, const RECT* rect, int height, int width);

    int m_editStyle;
    MWindowView* m_owner;
    int m_fieldWidth = -1;
    bool m_editing = false;
};
