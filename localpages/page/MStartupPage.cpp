/*
 * Draws either a greeting or a network error and answers the links, menu and button on it. The
 * outcome given at construction decides twice: BuildPage picks the body by it, and DoCommand
 * offers the link menu on the greeting alone. The menu's texts come back to DoUrl, which opens the
 * fixed help page without looking up the focused link, as the greeting has no other link. The
 * button row is the same for both bodies.
 */
#include "localpages/page/MStartupPage.h"

#include "base/url/ExtUrlParts.h"
#include "base/store/UserSettings.h"
#include "contracts/IUINotify.h"
#include "contracts/MMenuItemList.h"
#include "contracts/MPageRequest.h"
#include "contracts/ShellCommands.h"
#include "contracts/WindowCommands.h"
#include "net/services/MRunEnv.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "render/page/MQZPage.h"
#include "render/skin/MSkinImageTable.h"
#include "render/typeset/MTypeSet.h"
#include "render/zone/MBtnBar.h"

namespace
{

constexpr int kBackground = 0x14161A;
constexpr int kOrange = 0xFFB400;
constexpr int kLinkColour = 0x256BD4;
constexpr int kErrorRed = 0xEE0000;
constexpr int kGrey = 0x625D5D;
constexpr DWORD kBold = 0x10000000;
constexpr int kCentred = 0x10000008;
constexpr int kErrorImageSlot = 39;
constexpr int kSuccessImageSlot = 40;
// DoUrl spells this text once more inside its "ext:bo:" literal, so the two have to change
// together.
constexpr const WCHAR* kHelpPage = u"ext:page:help";

constexpr MBtnRow kRows[] = {{u"", nullptr, -1, -1, 4}, {u"Домой", u"ext:script:ok", -1, -1, 0}, {}};

// "Сохранить как" is offered though no verb of the page takes it.
constexpr MMenuRow kLinkMenu[] = {
    {u"Открыть в новом окне", u"ext:script:newopen", -1},
    {u"Открыть в фоне", u"ext:script:bkopen", -1},
    {u"Сохранить как", u"ext:script:saveas", -1},
    {},
};

// Colour and font are popped in the reverse order of their pushes, and both tests of bold must
// agree, or the font stack is left unbalanced for the text that follows.
void AddColouredText(MTypeSet* typesetter, const CString& text, int colour, bool bold)
{
    if (bold)
        typesetter->PushFontStyle(kBold, 0);
    typesetter->PushColor(colour);
    typesetter->AddText(text);
    typesetter->PopColor(false);
    if (bold)
        typesetter->PopFont();
}

// An indented line "LABEL Звонок" whose link calls the number.
void AddCallLine(MTypeSet* typesetter, const WCHAR* label, const WCHAR* number)
{
    typesetter->AddHorizontalSpace(30);
    AddColouredText(typesetter, label, kGrey, false);
    // The number is appended to the prefix, so "10086" gives the link "ext:tel/10086".
    typesetter->AddLinkText(u"Звонок", CString(u"ext:tel/") + number, true, kLinkColour);
}

// The two carriers' lines are left out of the builds of those carriers' own phones.
bool ShowsMobileAndUnicom()
{
    CString bid;
    MRunEnv::GetInstance().GetCopy(u"bid", bid);
    // Both comparisons are exact, so any other bid, an empty one included, shows the lines.
    return bid != u"5513" && bid != u"5508";
}

} // namespace

int MStartupPage::DoCommand(UINT command, UINT_PTR argument, IUINotify*)
{
    // Converted before the command is compared. The argument has this meaning for kEditContextMenu
    // alone, so request must not be used until the test below has passed.
    PageMenuRequest* request = ArgumentOf<WindowCommand::kEditContextMenu>(argument);
    MQZPage* page = GetPage();
    // Besides the right command this asks for a focused control, so a menu request with nothing
    // focused answers -1, as does one on the error page.
    if (command != WindowCommand::kEditContextMenu || !request || !page || !page->GetFocusControl() ||
        m_outcome != u"ok")
        return -1;
    auto menu = std::make_unique<MMenuItemList>();
    menu->AddFromTable(kLinkMenu);
    // The item is ticked while penDragScrolls is 0, which is the state in which dragging the pen
    // selects and does not scroll.
    const bool selecting = UserSettings::GetInstance()->penDragScrolls == 0;
    menu->AddCommandItem(u"Режим выделения", static_cast<int>(WindowCommand::kToggleSelectionMode),
                         selecting ? MMenuItemList::kChecked : 0);
    menu->AddCommandItem(u"Быстрый поиск", static_cast<int>(WebCommand::kSearchFromPage), 0);
    // The menu is moved into the answer and is empty here afterwards, so items have to be added
    // before this call.
    return AnswerMenu(*request, std::move(menu), -1);
}

int MStartupPage::DoUrl(LPCWSTR text, IUINotify* notify)
{
    const ExtUrlParts parts{CString(text ? text : u"")};
    // The actions go to the page's own window; the notify argument is used just for the background
    // open, with this window as its stand-by when it is null. Without a window the text still
    // answers 1.
    IUINotify* window = GetNotify();
    if (!window)
        return 1;
    if (parts.command == u"ok")
        window->GoHome();
    else if (parts.command == u"newopen")
    {
        window->ExecuteUrl(kHelpPage);
        window->SendCommand(WindowCommand::kNewWindow, 0);
        window->SendCommand(WindowCommand::kNextWindowWrapping, 0);
    }
    else if (parts.command == u"bkopen")
    {
        (notify ? notify : window)->ExecuteUrl(u"ext:bo:ext:page:help");
        window->SendCommand(WindowCommand::kNextWindowWrapping, 0);
    }
    return 1;
}

void MStartupPage::BuildPage(MTypeSet* typesetter)
{
    MPageRequest& request = GetPage()->GetRequest();
    request.flags[MPageRequest::kFlagInternalRequest] = 1;
    GetPage()->SetNoTiling(true);
    typesetter->SetBackgroundColor(kBackground);
    request.url = u"ext:page:setup";
    MFont* font = MUIApp::GetInstance().GetNormalFont();
    // A missing normal font gives size 0 and is not dereferenced. The pushed size applies to the
    // body built below.
    typesetter->PushFontSize(font ? font->GetHeight() : 0);
    typesetter->AddVerticalSpace(30);
    // The comparison is exact, so an empty or unknown outcome gets the error body.
    if (m_outcome == u"ok")
        BuildGreeting(typesetter);
    else
        BuildNetworkError(typesetter);
    typesetter->AddButtonRows(kRows, true);
}

void MStartupPage::BuildGreeting(MTypeSet* typesetter)
{
    const bool hiRes = MUIApp::GetInstance().IsHiRes();
    typesetter->AddHorizontalSpace(hiRes ? 60 : 35);
    typesetter->AddLocalImage(MSkinImageTable::GetInstance().GetEntry(kSuccessImageSlot));
    typesetter->AddHorizontalSpace(6);
    typesetter->AddVerticalSpace(-16);
    AddColouredText(typesetter, u"успешно,", kOrange, true);
    typesetter->AddLineBreak();
    // This line has no image in front of its text, so it is indented further than the first: 120
    // against 60 on high resolution, 71 against 35 otherwise. Adjust each pair together.
    typesetter->AddHorizontalSpace(hiRes ? 120 : 71);
    AddColouredText(typesetter, u"Добро пожаловать в TOVIX!", kOrange, true);
    typesetter->AddLineBreak();
    typesetter->AddVerticalSpace(30);
    typesetter->PushAlign(kCentred);
    AddColouredText(typesetter, u"Нажмите ссылку ниже", kLinkColour, false);
    AddColouredText(typesetter, u"Быстрая навигация", kLinkColour, false);
    typesetter->PopAlign();
    typesetter->AddLineBreak();
    typesetter->AddVerticalSpace(15);
    // The alignment was popped before the line break and the gap, so it is pushed again for the
    // link.
    typesetter->PushAlign(kCentred);
    typesetter->AddLinkText(u"TOVIX Помощь", kHelpPage, true, kLinkColour);
    typesetter->PopAlign();
}

void MStartupPage::BuildNetworkError(MTypeSet* typesetter)
{
    typesetter->AddHorizontalSpace(30);
    typesetter->AddLocalImage(MSkinImageTable::GetInstance().GetEntry(kErrorImageSlot));
    typesetter->AddHorizontalSpace(8);
    typesetter->AddVerticalSpace(-6);
    AddColouredText(typesetter, u"Ошибка Сети", kErrorRed, true);
    typesetter->AddLineBreak();
    typesetter->AddVerticalSpace(30);
    typesetter->AddHorizontalSpace(30);
    AddColouredText(typesetter, u"Свяжитель со своим оператором", kGrey, false);
    typesetter->AddLineBreak();
    typesetter->AddHorizontalSpace(30);
    AddColouredText(typesetter, u"数据业务套餐相关业务.", kGrey, false);
    typesetter->AddLineBreak();
    typesetter->AddVerticalSpace(15);
    // The condition covers the two call lines and the break between them; the line for the third
    // carrier is shown for every bid.
    if (ShowsMobileAndUnicom())
    {
        AddCallLine(typesetter, u"Mobile Card:", u"10086");
        typesetter->AddLineBreak();
        AddCallLine(typesetter, u"Unicom card:", u"10010");
    }
    // Ends the Unicom line when it was shown. When both lines are left out it still runs and adds
    // a break before the remaining call line.
    typesetter->AddLineBreak();
    AddCallLine(typesetter, u"Telecom cards:", u"10000");
}
