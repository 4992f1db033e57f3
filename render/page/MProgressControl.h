#pragma once

#include "render/page/MControl.h"

#include "render/gfx/MBrush.h"
#include "render/gfx/MPen.h"

#include <memory>

class MFont;

// A progress bar that the page owning it fills: a framed gradient box 12 pixels in from each side, the bar
// over the percentage of its width, and the label centred over both.
class MProgressControl : public MControl
{
public:
    static constexpr int kKind = 6;

    // Value 0 and an empty label. The label font (not owned) may be null: the bar then shows no label and is
    // as tall as the UI normal font less 4, else as the label font and 8.
    MProgressControl(const CString& title, MFont* labelFont);

    CString GetName() const override { return m_title; }
    int GetKind() const override { return kKind; }
    // Width -1 (the line width), height as the constructor says.
    void GetPreferredSize(SIZE& out) const override { out = SIZE{-1, m_height}; }
    void Paint(MDrawContext* surface, const RECT& rect, bool focused) override;
    void DumpDetails(CString& out) const override;

    // The percentage shown; outside 0 to 100 it shows as the nearer end. The owner repaints.
    void SetValue(int percent) { m_value = percent; }
    int GetValue() const { return m_value; }
    void SetLabel(const CString& label) { m_label = label; }
    const CString& GetLabel() const { return m_label; }

private:
    int m_value = 0;
    MFont* m_labelFont;
    CString m_title;
    MBrush m_background;
    MBrush m_upperBar;
    MBrush m_lowerBar;
    std::unique_ptr<MPen> m_framePen;
    int m_height;
    CString m_label;
};
