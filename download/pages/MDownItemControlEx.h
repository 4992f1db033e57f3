#pragma once

#include "base/thread/RefPtr.h"
#include "download/IDownTaskInfo.h"
#include "platform/mfc/CString.h"
#include "render/page/MControl.h"

class MDownItemStyle;

// One task's row on the download manager page: the state icon, the file name fitted to the width, a progress
// bar, the sizes, the speed and the remaining time. It repaints itself while its task downloads. Activating
// it asks the page for its context menu. Holds a reference to its task for as long as it lives. UI thread
// only.
class MDownItemControlEx : public MControl
{
public:
    MDownItemControlEx();

    // The task (a reference of the row's own is added) and the style (not owned).
    void Init(IDownTaskInfo* task, MDownItemStyle* style);
    IDownTaskInfo* GetTask() const { return m_task.Get(); }

    // "ext:script:select" to the view.
    void Activate(IUINotify* notify) override;
    // "ext:script:mouseclick:<x>y<y>" with the page point to the view.
    void OnTap(POINT point, IUINotify* notify) override;
    void Paint(MDrawContext* surface, const RECT& rect, bool focused) override;
    // Task rows are of no kind of their own: the page knows them by -1 and no command.
    int GetKind() const override { return -1; }
    void GetPreferredSize(SIZE& out) const override;
    const WCHAR* GetCommand() const override { return nullptr; }
    // Animating while the task downloads.
    int AnimateStep() override;
    // A paint when more than 150 ms passed since the last one; answers whether it painted.
    int PaintAnimation(MDrawContext* surface, const RECT& rect, bool focused) override;
    void DumpDetails(CString& out) const override;

    // The state's name drawn at the right; empty outside 0 to 4.
    static const WCHAR* StateName(int state);

private:
    struct TextPlace
    {
        int left;
        int top;
    };

    // The right-hand text's width again when the state or the rectangle changed; the name fitted again.
    void UpdateLayout(const RECT& rect, int state);
    void FitName(int textLeft);
    void DrawRightTexts(MDrawContext* surface, const RECT& rect, int state, TextPlace text);
    void DrawProgress(MDrawContext* surface, const RECT& rect, bool focused, int state);

    bool m_animatingPaint = false;
    DWORD m_lastAnimationPaint;
    CString m_shownName;
    int m_shownState = kNoState;
    int m_rightTextWidth = 0;
    int m_layoutRight = 0;
    int m_layoutTop = 0;
    int m_nameLimit = 0;
    zentlib::RefPtr<IDownTaskInfo> m_task;
    MDownItemStyle* m_style = nullptr;

    static constexpr int kNoState = 10000;
};
