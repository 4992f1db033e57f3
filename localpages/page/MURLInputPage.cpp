/*
 * Builds the address entry page and answers its commands. A tapped row comes back to DoUrl as a
 * set command, which only fills the bar. The OK button and a submit from the bar both clean the
 * text and go back before opening it, but the first sends through the notify object it is handed
 * and the second posts to the UI bridge.
 */
#include "localpages/page/MURLInputPage.h"

#include "base/thread/MUIBridge.h"
#include "localpages/kit/MListItemButtonControl.h"

#include "base/url/ExtUrlParts.h"
#include "base/thread/RefPtr.h"
#include "contracts/IUINotify.h"
#include "contracts/MEditBoxRequest.h"
#include "contracts/MPageRequest.h"
#include "contracts/WindowCommands.h"
#include "render/page/MQZPage.h"
#include "render/typeset/MTypeSet.h"
#include "render/zone/MBtnBar.h"
#include "ui/bar/MInputBarWin.h"
#include "ui/bar/MWindowZone.h"
#include "ui/edit/MViewScroll.h"
#include "userdata/MQZRuntimeUnit.h"

#include <vector>

namespace
{

constexpr const WCHAR* kGuessPrefix = u"ext:go:guess:";
constexpr int kDockTop = 0;

constexpr MBtnRow kButtons[] = {
    {u"ОК", u"ext:script:ok", -1, 6, 2},
    {u"Назад", nullptr, WindowCommand::kBack, 7, 2},
    {},
};

} // namespace

CString MURLInputPage::CleanAddress(const CString& text)
{
    CString address(text);
    address.Trim();
    address.Replace(u"．", u".");
    return address;
}

void MURLInputPage::BuildPage(MTypeSet* typesetter)
{
    MQZPage* page = typesetter->GetPage();
    page->GetRequest().flags[MPageRequest::kFlagInternalRequest] = 1;
    // The page's own scroll bar below stands in for the window's.
    page->SetNoTiling(true);
    typesetter->SetTitle(u"Введите адрес");
    auto bar = zentlib::MakeRef<MInputBarWin>(u"GO", -1);
    bar->SetDockSide(kDockTop);
    // Kept so that the command handlers can reach the bar after this method's own reference has
    // ended.
    m_bar = bar.Get();
    typesetter->AddPageZone(zentlib::MakeRef<MWindowZone>(bar.Get()));
    typesetter->AddPageZone(zentlib::MakeRef<MViewScroll>(nullptr));
    std::vector<CString> typed;
    MQZRuntimeUnit::LoadTypedUrls(typed);
    // Walked from the back, so the entry loaded last gets the top row.
    for (auto address = typed.rbegin(); address != typed.rend(); ++address)
    {
        auto row = std::make_unique<MListItemButtonControl>();
        // The whole address travels inside the command: a row "a.b" sends "ext:script:set:a.b",
        // and DoUrl finds "a.b" as the argument.
        row->Init(*address, u"ext:script:set:" + *address, nullptr, nullptr, nullptr);
        typesetter->AddControl(std::move(row));
    }
    typesetter->AddButtonRows(kButtons, true);
}

int MURLInputPage::DoUrl(LPCWSTR text, IUINotify* notify)
{
    const ExtUrlParts parts{CString(text)};
    if (parts.command == u"set")
    {
        // Before BuildPage has run there is no bar; the command still counts as handled.
        if (m_bar)
            m_bar->SetText(parts.argument);
        return 1;
    }
    if (parts.command != u"ok" || !notify)
        return -1;
    // NOTE: OK prefixes every text, command texts too, and does not record it as typed.
    const CString address = kGuessPrefix + CleanAddress(m_bar ? m_bar->GetText() : CString());
    // The address was copied out of the bar above, so going back cannot change it.
    notify->SendCommand(WindowCommand::kBack, 0);
    notify->ExecuteUrl(address);
    return 1;
}

int MURLInputPage::DoCommand(UINT command, UINT_PTR argument, IUINotify*)
{
    if (command != EditBoxCommand::kSubmitted)
        return -1;
    const WCHAR* submitted = ArgumentOf<EditBoxCommand::kSubmitted>(argument);
    CString address = CleanAddress(CString(submitted ? submitted : u""));
    // Recorded before the prefix is added, so the list offers the address as it was entered.
    MQZRuntimeUnit::AddTypedUrl(address);
    // "a.b" becomes "ext:go:guess:a.b", while text with "ext:" anywhere in it is opened as it
    // stands.
    if (address.Find(u"ext:") < 0)
        address = kGuessPrefix + address;
    // Posted so that the window goes back before the address opens, both after this command.
    MUIBridge& bridge = MUIBridge::GetInstance();
    bridge.PostCommand(WindowCommand::kBack, 0);
    bridge.PostUrl(address);
    return 1;
}
