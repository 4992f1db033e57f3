#pragma once

#include "render/page/MControl.h"

#include "platform/mfc/CString.h"

#include <memory>
#include <vector>

class Ibuf;
class IImageObject;
class MFont;
class MSearchRadioControl;

// The rows of one search-engine choice. Every row keeps the group and leaves it when it goes; the group goes
// with its last row.
using MSearchRadioGroup = std::vector<MSearchRadioControl*>;

// One search engine of a choice: a radio circle, the engine's icon and its name. Activating a row checks it
// alone in its group and tells the hosting page "ext:script:SearchEngineChange:" and the row's value.
class MSearchRadioControl : public MControl
{
public:
    static constexpr DWORD kBorderTop = 0x1;
    static constexpr DWORD kBorderBottom = 0x10;
    static constexpr DWORD kBorderLeft = 0x100;
    static constexpr DWORD kBorderRight = 0x1000;

    // icon: the picture's bytes, or null; the font is not owned.
    MSearchRadioControl(bool checked, const CString& label, const CString& value, const Ibuf* icon,
                        MFont* font, DWORD borders, std::shared_ptr<MSearchRadioGroup> group);
    ~MSearchRadioControl() override;

    void Activate(IUINotify* notify) override;
    void Paint(MDrawContext* surface, const RECT& rect, bool focused) override;
    void GetPreferredSize(SIZE& out) const override { out = SIZE{m_width, m_height}; }

    bool IsChecked() const { return m_checked; }
    const CString& GetValue() const { return m_value; }

private:
    void PaintBorders(MDrawContext* surface, const RECT& rect, bool focused) const;

    std::shared_ptr<MSearchRadioGroup> m_group;
    MFont* m_font;
    DWORD m_borders;
    int m_radioLeft = 6;
    int m_topInset = 4;
    int m_bottomInset = 4;
    int m_gap = 6;
    int m_width = 0;
    int m_height = 0;
    bool m_checked;
    CString m_label;
    CString m_value;
    std::unique_ptr<IImageObject> m_icon;
};
