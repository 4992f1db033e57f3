/*
 * Builds a message box as a page and turns the tapped button back into its index. BuildPage writes
 * the index into each button's link, and DoUrl reads it out again, keeps it in m_result and asks
 * for the dialog to close. SetParams has to come before the build, because title, message and
 * labels are read there.
 */
#include "localpages/dialog/MMsgBoxDlgPage.h"

#include "localpages/kit/MDlgButton.h"
#include "localpages/kit/MDlgTitleBar.h"

#include "base/url/ExtUrlParts.h"
#include "contracts/IUINotify.h"
#include "contracts/MsgBoxParams.h"
#include "render/gfx/MUIApp.h"
#include "render/skin/MSkin.h"
#include "render/typeset/MTypeSet.h"

namespace
{

constexpr int kCentred = 0x10000008;

int ButtonGap()
{
    const MUIApp& app = MUIApp::GetInstance();
    if (app.GetScreenMode() == 2)
        return 0;
    return app.IsHiRes() ? 6 : 3;
}

// A decimal index; -1 for anything else, so that a stray text never reads as a button.
int ReadIndex(const CString& text)
{
    if (text.IsEmpty())
        return -1;
    int value = 0;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        const WCHAR c = text[i];
        // The limit is tested before another digit is added, so value is at most 100000 when
        // multiplied and cannot overflow: "1000000" still reads as a million, but one more digit
        // gives -1.
        if (c < u'0' || c > u'9' || value > 100000)
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

int MMsgBoxDlgPage::DoUrl(LPCWSTR text, IUINotify* notify)
{
    const ExtUrlParts parts{CString(text)};
    if (parts.command == u"close")
    {
        // Stored before the close is requested, so the answer is in place when the dialog ends.
        m_result = ReadIndex(parts.argument);
        if (notify)
            notify->ExecuteUrl(u"ext:dlg:close");
    }
    return 1;
}

void MMsgBoxDlgPage::BuildPage(MTypeSet* typesetter)
{
    // A rebuilt page starts unanswered, whatever was chosen before.
    m_result = -1;
    const MSkinDialog& skin = MSkin::GetCurrent()->dialog;
    const int gap = ButtonGap();
    const MsgBoxParams empty;
    const MsgBoxParams& params = m_params ? *m_params : empty;
    if (params.title)
        typesetter->AddPageZone(zentlib::MakeRef<MDlgTitleBar>(CString(params.title), true));
    typesetter->SetBackgroundColor(static_cast<int>(skin.backgroundColor));
    if (params.message)
    {
        typesetter->PushAlign(kCentred);
        typesetter->PushColor(static_cast<int>(skin.text));
        typesetter->AddText(CString(params.message));
        typesetter->PopColor(false);
        typesetter->AddLineBreak();
        typesetter->PopAlign();
    }
    typesetter->AddVerticalSpace(gap);
    // Without a usable button list the box still gets one button, with index 0, so that it can be
    // answered.
    if (params.count < 1 || !params.buttons)
    {
        AddButton(typesetter, u"ОК", 0, gap);
        return;
    }
    for (int i = 0; i < params.count; ++i)
        AddButton(typesetter, CString(params.buttons[i].label ? params.buttons[i].label : u""), i, gap);
}

void MMsgBoxDlgPage::AddButton(MTypeSet* typesetter, const CString& label, int index, int gap)
{
    CString link;
    link.Format(u"ext:script:close:%d", index);
    auto button = std::make_unique<MDlgButton>();
    button->Init(label, link, nullptr, nullptr, nullptr);
    typesetter->AddControl(std::move(button));
    typesetter->AddVerticalSpace(gap);
}
