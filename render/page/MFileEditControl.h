#pragma once

#include "render/page/MControl.h"

class MFont;

// A file field: the path of a file to upload, with a browse button. NOTE: the path never comes from the page:
// the field starts empty whatever value the page gave it, and only the file chooser (command 0x170B) sets
// it, so that a page can upload no file the user did not choose.
class MFileEditControl : public MControl
{
public:
    // The font is the typesetter's and not owned; the chooser value goes to the file chooser (the largest
    // file size offered, -1 for any).
    MFileEditControl(MFont* font, int chooserValue);

    int GetKind() const override { return kFileField; }
    // The line width, the font height and 4.
    void GetPreferredSize(SIZE& out) const override;
    // Takes the field and empties its value and its default.
    void SetField(std::unique_ptr<MHtmlControl> field) override;
    // Asks the window (command 0x170B through its sink) for the file chooser, starting from the path.
    void Activate(IUINotify* notify) override;
    void Paint(MDrawContext* surface, const RECT& rect, bool focused) override;
    void DumpDetails(CString& out) const override;

    // The file chooser's answer: the field's path.
    void SetChosenPath(const CString& path);
    int GetChooserValue() const { return m_chooserValue; }

private:
    MFont* m_font;
    int m_chooserValue;
};
