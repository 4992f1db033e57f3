#pragma once

#include "localpages/kit/MExtButtonControl.h"

#include <memory>

class IImageObject;

// The header of a section of the download manager page: its icon, "Загрузка(n)" or "Загружено(n)" and an
// arrow that points up while the section is open. Its link "ext:script:newpage:<section>" opens or closes
// the section.
class MDownManagerControl : public MExtButtonControl
{
public:
    static constexpr int kUnfinishedSection = 0;
    static constexpr int kFinishedSection = 1;

    MDownManagerControl(int section, bool expanded, int finished, int unfinished);
    ~MDownManagerControl() override;

    // Its link to the view.
    void Activate(IUINotify* notify) override;
    void Paint(MDrawContext* surface, const RECT& rect, bool focused) override;
    int GetKind() const override { return -1; }
    void GetPreferredSize(SIZE& out) const override;
    const WCHAR* GetCommand() const override { return m_link; }
    void DumpDetails(CString& out) const override;

    // The header's label, with its section's count.
    CString GetLabel() const;

    // The link of a section's header.
    static CString LinkOf(int section);

private:
    void DrawArrow(MDrawContext* surface, const RECT& rect) const;

    bool m_expanded;
    int m_section;
    int m_finished;
    int m_unfinished;
    MFont* m_boldFont;
    std::unique_ptr<IImageObject> m_finishedIcon;
    std::unique_ptr<IImageObject> m_unfinishedIcon;
};
