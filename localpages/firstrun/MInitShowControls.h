#pragma once

#include "render/page/MControl.h"

#include "platform/mfc/CString.h"

#include <memory>
#include <vector>

class IImageObject;
class MBrush;
class MFont;

// The first-run check page's splash: two lines of tips that cycle every three seconds (the tip shown is
// shared by every instance, so a rebuild goes on where the last one was) above the status message.
class MInitShowTextControl : public MControl
{
public:
    static constexpr DWORD kTipColour = 0x7B7C7E;
    static constexpr DWORD kMessageColour = 0x386481;
    static constexpr DWORD kFinishedColour = 0xFF0000;
    static constexpr DWORD kStepMs = 3001;

    MInitShowTextControl(const CString& message, bool finished);
    ~MInitShowTextControl() override;

    void Paint(MDrawContext* surface, const RECT& rect, bool focused) override;
    // As wide as the line, three font heights and 25.
    void GetPreferredSize(SIZE& out) const override;
    // 1 when the tip moved on (unless finished) and the control wants a repaint.
    int AnimateStep() override;
    // The message, and "finished" when it is shown in the finished colour.
    void DumpDetails(CString& out) const override;

private:
    void DrawLine(MDrawContext* surface, const RECT& rect, const CString& text, int width, int y) const;

    bool m_finished;
    MFont* m_font;
    SIZE m_messageExtent{};
    SIZE m_firstExtent{};
    SIZE m_secondExtent{};
    std::unique_ptr<MBrush> m_background;
    CString m_message;
    DWORD m_lastStep;
    std::vector<CString> m_firstLines;
    std::vector<CString> m_secondLines;
};

// Six progress dots: one more passed every half second, all passed once the check has finished.
class MInitShowPictureControl : public MControl
{
public:
    static constexpr int kDots = 6;
    static constexpr int kDotSpacing = 24;
    static constexpr int kHeight = 20;
    static constexpr DWORD kStepMs = 501;

    explicit MInitShowPictureControl(bool finished);
    ~MInitShowPictureControl() override;

    void Paint(MDrawContext* surface, const RECT& rect, bool focused) override;
    void GetPreferredSize(SIZE& out) const override { out = SIZE{-1, kHeight}; }
    int AnimateStep() override;
    // How many dots are passed.
    void DumpDetails(CString& out) const override;
    // The dots drawn passed now.
    int GetPassedDots() const;

private:
    bool m_finished;
    int m_step = -1;
    std::unique_ptr<IImageObject> m_pending;
    std::unique_ptr<IImageObject> m_passed;
    DWORD m_lastStep;
};
