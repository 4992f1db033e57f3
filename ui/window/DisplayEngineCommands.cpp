/*
 * Runs the commands, keys and ext: addresses that reach one browser window. A command walks a
 * chain (window list, history, page, zones, then the window itself) in which -1 means "not taken"
 * and the first other answer ends the walk. Keys and addresses have their own order of takers and
 * often turn into commands, sent straight to OnCommand or through the sink. The public entry
 * points hold a reference to the page, on which the plain page pointers in the helpers rely. Some
 * steps also set the last painted serial and history index, from which the next paint chooses its
 * transition.
 */
#include "ui/window/DisplayEngine.h"

#include "contracts/IShortKeys.h"
#include "contracts/MMenuItemList.h"
#include "contracts/WindowCommands.h"
#include "ui/menu/MenuItemExecute.h"
#include "ui/window/IChromeSet.h"

#include "base/url/ExtUrlParts.h"
#include "base/thread/RefPtr.h"
#include "base/thread/ServiceSlot.h"
#include "base/text/TextSearch.h"
#include "device/DeviceInfo.h"
#include "contracts/IScriptAction.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MUIApp.h"
#include "render/page/MControl.h"
#include "render/page/MHtmlControl.h"
#include "render/page/MQZPage.h"
#include "render/skin/MSkin.h"
#include "render/view/IViewEngine.h"
#include "contracts/ShellCommands.h"
#include "platform/win/WinMessages.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{

// Arming values of command 0x901.
constexpr UINT_PTR kIntoSubView = 1;
constexpr UINT_PTR kBackFromSubView = 2;
constexpr UINT_PTR kTransitionsOff = 3;
// The paint takes this for the index shown last; as it exceeds any index up to 99998, the change
// looks like a step back.
constexpr int kFarHistoryIndex = 99999;
constexpr LRESULT kPreviewUnchanged = 2;
constexpr UINT_PTR kMaxOverviewArgument = 100;
constexpr UINT kKeyFive = '5';
// The smallest size level is this less the zoom's denominator.
constexpr int kSizeLevelFloor = 5;

// The neighbour the history preview painted last, by serial, over every window.
std::uint64_t g_lastPreviewed = std::numeric_limits<std::uint64_t>::max();

// The gap between the ranges is 0x107 and 0x108, which OnOwnCommand answers with 1 and no action.
// The bounds are hexadecimal, so the second range includes 0x10A to 0x10F.
bool IsEngineCommand(UINT command)
{
    return (command >= 0x101 && command <= 0x106) || (command >= 0x109 && command <= 0x110);
}

// No page gives 0, the same value that m_lastPainted uses for "none yet".
std::uint64_t SerialOf(MQZPage* page)
{
    return page ? page->GetSerial() : 0;
}

// A view coordinate on the page shown reduced by (d - n) / d.
int ToPage(int value, int reduction, int denominator)
{
    // Multiplying before dividing keeps the precision: at a reduction of 1 with denominator 10, 90
    // in the view is 10 * 90 / 9 = 100 on the page. A negative reduction enlarges, so at -5 the
    // same 90 is 60. A reduction equal to the denominator would divide by zero.
    return reduction == 0 ? value : denominator * value / (denominator - reduction);
}

} // namespace

LRESULT DisplayEngine::OnCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    // OfferToPage goes on using its plain page pointer after a control or script has run, so this
    // reference must last until the chain is through.
    const zentlib::RefPtr<MQZPage> held = HoldPage();
    if (IChromeSet* chrome = ServiceSlot<IChromeSet>::Get())
    {
        if (const LRESULT answer = chrome->OnWindowListCommand(command, argument, notify); answer != -1)
            return answer;
    }
    if (const LRESULT answer = m_history.OnCommand(command, argument, notify); answer != -1)
        return answer;
    if (const LRESULT answer = OfferToPage(command, argument, notify); answer != -1)
        return answer;
    if (const LRESULT answer = MZoneView::OnCommand(command, argument, notify); answer != -1)
        return answer;
    return OnOwnCommand(command, argument, notify);
}

LRESULT DisplayEngine::OfferToPage(UINT command, UINT_PTR argument, IUINotify* notify)
{
    MQZPage* page = GetPage();
    if (!page)
        return -1;
    if (MControl* focused = page->GetFocusControl())
    {
        if (const LRESULT answer = focused->OnCommand(command, argument, notify); answer != -1)
            return answer;
    }
    if (IScriptAction* action = page->GetScriptAction())
    {
        // The sink is set before the command runs, so that the action works with the one of this
        // call and not with one from an earlier call.
        action->SetNotify(notify);
        if (const LRESULT answer = action->OnCommand(command, argument, notify); answer != -1)
            return answer;
    }
    return page->OnCommand(command, argument, notify);
}

LRESULT DisplayEngine::OnOwnCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    if (IsEngineCommand(command))
    {
        // The engine's answer is dropped: these commands count as taken whatever the engine did
        // with them.
        Engine()->OnPageCommand(command, argument);
        return 1;
    }
    switch (command)
    {
    case 0x107:
    case 0x108:
        return 1;
    case WindowCommand::kStartPage:
        GoStartPage();
        Redraw();
        return 1;
    case WindowCommand::kStop:
        m_notify->CancelPending();
        Redraw();
        return 1;
    case WindowCommand::kTopOrEnd:
        Engine()->OnPageCommand(WindowCommand::kTopOrEnd, 0);
        Redraw();
        return 1;
    case ShellCommand::kOpenInCurrentWindow:
        // A window with a zone name passes the address on to be opened in a new window; one
        // without a name runs it through the sink itself.
        if (!IDisplayZone::GetName().IsEmpty())
            notify->Send<ShellCommand::kOpenInNewWindow>(
                ArgumentOf<ShellCommand::kOpenInCurrentWindow>(argument));
        else
            notify->ExecuteUrl(ArgumentOf<ShellCommand::kOpenInCurrentWindow>(argument));
        return 1;
    case WindowCommand::kSelectAll:
        if (MQZPage* page = GetPage())
            page->GetSelection().SelectAll();
        Redraw();
        return 1;
    case WindowCommand::kRedrawWithMode:
        if (argument == kIntoSubView || argument == kBackFromSubView)
        {
            // Serial 0 makes the page count as changed even if it is the one painted last, and
            // keeps an overlay change from choosing the effect. With the direction setting, -1 is
            // below every index and gives a push right, while the far index gives a push left.
            m_lastPainted = 0;
            m_lastHistoryIndex = argument == kIntoSubView ? -1 : kFarHistoryIndex;
        }
        else if (argument == kTransitionsOff)
            m_transitionState = 0;
        Redraw();
        return 1;
    case IDisplayZone::kKeyDown:
        // OnKeyDown reports an untaken key as 0, which has to become -1 here to mean the same to
        // the sender of a command.
        return OnKeyDown(ArgumentOf<IDisplayZone::kKeyDown>(argument), notify) ? 1 : -1;
    case WindowCommand::kSkinChanged:
        BindViewEngine();
        Engine()->ResetTileCache();
        // The work is done, yet the answer stays "not taken", so a caller can't tell from it that
        // the window reacted.
        return -1;
    case ShellCommand::kRightSoftKey:
        // The result is ignored: unlike the plain key command, this one is answered 1 even if the
        // key ran nothing.
        OnKeyDown(VK_F2, notify);
        return 1;
    case WindowCommand::kPageMenuItem:
    {
        MQZPage* page = GetPage();
        MMenuItemList* menu = page ? page->GetMenu() : nullptr;
        return menu ? ExecuteMenuItemById(*menu, ArgumentOf<WindowCommand::kPageMenuItem>(argument), notify)
                    : -1;
    }
    case WindowCommand::kPreparePreview:
        // Argument 0 asks for the next page, any other value for the previous one.
        return PreparePreview(argument == 0);
    case WindowCommand::kSlideEndLeft:
    case WindowCommand::kSlideEndRight:
        SlideEnded(command == WindowCommand::kSlideEndLeft, notify);
        return 1;
    default:
        return OnZoomCommand(command, argument);
    }
}

LRESULT DisplayEngine::PreparePreview(bool forward)
{
    MQZPage* neighbour = m_history.GetNeighbour(forward);
    // The surface is shared, so the last serial is kept across windows, and asking for the same
    // neighbour again costs no paint. The serial starts at the largest value rather than 0,
    // because 0 is a missing neighbour and the first such request must still fill the surface.
    if (SerialOf(neighbour) == g_lastPreviewed)
        return kPreviewUnchanged;
    g_lastPreviewed = SerialOf(neighbour);
    MDrawContext* surface = MUIApp::GetInstance().GetSecondSurface();
    if (!surface)
        return 1;
    if (neighbour)
        GetSharedViewEngine(kNormalEngine)->PaintPage(surface, neighbour);
    else
        surface->FillAll(MSkin::GetCurrent()->GetEmptyPageBrush());
    return 1;
}

void DisplayEngine::SlideEnded(bool left, IUINotify* notify)
{
    if (left)
    {
        // The slide has already brought the neighbour into view. Its serial is recorded before the
        // history moves, so that the ordinary paint that follows finds the page unchanged and
        // plays no second transition; after the move, GetNeighbour would name another page.
        m_lastPainted = SerialOf(m_history.GetNeighbour(false));
        m_lastHistoryIndex = m_history.GetIndex();
        m_history.OnCommand(WindowCommand::kBack, 0, notify);
    }
    else if (MQZPage* next = m_history.GetNeighbour(true))
    {
        m_lastPainted = SerialOf(next);
        m_history.OnCommand(WindowCommand::kForward, 0, notify);
    }
    // The slide is reset last and in both directions, even if there was no next page to go to.
    MUIApp::GetInstance().StartSlide(0);
}

// Commands that change something fall through to the common redraw. The two text commands answer 1
// without a redraw when there is no page or the limit is reached, and an unknown command gives -1,
// which ends the whole chain as not taken.
LRESULT DisplayEngine::OnZoomCommand(UINT command, UINT_PTR argument)
{
    MQZPage* page = GetPage();
    switch (command)
    {
    case WindowCommand::kStepSizeLevel:
        StepSizeLevel(ArgumentOf<WindowCommand::kStepSizeLevel>(argument) > 0);
        break;
    case WindowCommand::kTextSmaller:
        if (!page || page->GetZoom().reduction <= 0)
            return 1;
        page->GetZoom().reduction--;
        break;
    case WindowCommand::kTextLarger:
        if (!page || page->GetZoom().reduction >= MUIApp::GetInstance().GetTextSizeLimit())
            return 1;
        page->GetZoom().reduction++;
        break;
    case WindowCommand::kSwitchDisplayMode:
        if (page && page->IsWideForOverview())
        {
            // A reduced page goes to the overview and an overview page leaves it; a page in
            // neither view, or one not wide enough, is just redrawn.
            if (page->IsReducedView())
                page->EnterOverviewIfWide();
            else if (page->IsOverviewView())
                page->LeaveOverview();
        }
        break;
    case WindowCommand::kSetOverview:
        // The cap doesn't affect the test: 0 enters the overview and every other argument leaves
        // it.
        if (page && std::min(argument, kMaxOverviewArgument) == 0)
            page->EnterOverviewIfWide();
        else if (page)
            page->LeaveOverview();
        break;
    case WindowCommand::kAnchoredStep:
        if (const AnchoredStep* step = ArgumentOf<WindowCommand::kAnchoredStep>(argument))
            AnchoredStepAt(*step);
        break;
    default:
        return -1;
    }
    Redraw();
    return 1;
}

namespace
{

// The size levels a page's zoom allows: from kSizeLevelFloor - d up to its fit reduction. NOTE: never d or
// more, where the page would be shown at a scale of nothing and its coordinates divide by zero.
bool SizeLevelRange(MQZPage& page, int& lowest, int& highest)
{
    const int denominator = page.GetZoom().denominator;
    if (denominator <= 0)
        return false;
    // With a denominator of 10 the lowest level is -5, a scale of 15/10, and the highest is at
    // most 9, a scale of 1/10.
    lowest = kSizeLevelFloor - denominator;
    highest = std::min(page.FitReduction(), denominator - 1);
    return true;
}

} // namespace

void DisplayEngine::StepSizeLevel(bool up)
{
    MQZPage* page = GetPage();
    int lowest = 0;
    int highest = 0;
    if (!page || !SizeLevelRange(*page, lowest, highest))
        return;
    // A reference, so the step and the clamping below write straight into the page's zoom.
    // Stepping up raises the reduction and thus shows the page smaller. A level left beyond a
    // limit that has since shrunk is pulled back at once: from 8 with a highest of 3, a step down
    // gives 3, not 7.
    int& level = page->GetZoom().reduction;
    level += up ? 1 : -1;
    if (level > highest)
        level = highest;
    else if (level < lowest)
        level = lowest;
}

void DisplayEngine::AnchoredStepAt(const AnchoredStep& step)
{
    MQZPage* page = GetPage();
    int lowest = 0;
    int highest = 0;
    if (!page || !SizeLevelRange(*page, lowest, highest))
        return;
    MPageZoom& zoom = page->GetZoom();
    const int level = zoom.reduction + (step.direction ? 1 : -1);
    // A step out of range is refused rather than clamped, so the scroll position stays untouched
    // too.
    if (level > highest || level < lowest)
        return;
    // The old page point must be worked out before the level changes. Going from 0 to 1 with
    // denominator 10, x = 90 lies at 90 before and at 100 after, so the scroll position drops by
    // 10 and the same spot stays under the point, apart from integer rounding.
    const int oldX = ToPage(step.x, zoom.reduction, zoom.denominator);
    const int oldY = ToPage(step.y, zoom.reduction, zoom.denominator);
    zoom.reduction = level;
    page->SetScrollX(page->GetScrollX() - (ToPage(step.x, level, zoom.denominator) - oldX));
    page->SetScrollY(page->GetScrollY() - (ToPage(step.y, level, zoom.denominator) - oldY));
}

int DisplayEngine::OnKeyDown(UINT virtualKey, IUINotify* notify)
{
    const zentlib::RefPtr<MQZPage> held = HoldPage();
    if (virtualKey == VK_F2)
        return OnRightSoftKey(notify) ? 1 : 0;
    CString& findText = MUIApp::GetInstance().GetFindText();
    // Clearing the find text doesn't use up the key; it still goes to the takers below.
    if ((virtualKey == kKeyFive || virtualKey == VK_RETURN) && !IsPocketPC() && !findText.IsEmpty())
        findText.Empty();
    // Key 5 skips the engine and goes directly to the short keys.
    if (virtualKey != kKeyFive && Engine()->OnPageKey(static_cast<int>(virtualKey)) != -1)
        return 1;
    UINT handBack = 0;
    IShortKeys* shortKeys = ServiceSlot<IShortKeys>::Get();
    if (shortKeys && shortKeys->OnKey(virtualKey, IsSpecial(), handBack))
        return 1;
    // The short keys may decline a key but name another for the engine to act on; the original key
    // is still reported as not taken.
    if (handBack)
        Engine()->OnPageKey(static_cast<int>(handBack));
    return 0;
}

LRESULT DisplayEngine::OnRightSoftKey(IUINotify* notify)
{
    // A pending action comes before everything else, so the first press cancels it and does
    // nothing more.
    if (notify->HasPending())
    {
        notify->CancelPending();
        return 1;
    }
    MQZPage* page = GetPage();
    if (page && page->OnCommand(IDisplayZone::kKeyDown, VK_F2, notify) != -1)
        return 1;
    // NOTE: an engine that took the key is not asked again, so that one press never acts twice.
    if (Engine()->OnPageKey(static_cast<int>(VK_F2)) != -1)
        return 1;
    if (const MMenuItem* item = page ? page->GetSoftKeyItem() : nullptr)
        return ExecuteMenuItem(*item, notify);
    // Last resort: an overlay page or any index above 0 goes back; on the first page, with nothing
    // laid over it, the key goes forward.
    const bool back = MPageManager::IsOverlayPage(page) || m_history.GetIndex() > 0;
    notify->SendCommand(back ? WindowCommand::kBack : WindowCommand::kForward, 0);
    return 1;
}

LRESULT DisplayEngine::OnUrl(LPCWSTR text, IUINotify* notify)
{
    const zentlib::RefPtr<MQZPage> held = HoldPage();
    if (!text)
        return -1;
    const CString url(text);
    // Whole addresses are compared exactly and the families by prefix. Back and stop enter this
    // window's own chain, while refresh and forward go out through the sink; whatever matches
    // nothing is left to the page.
    if (url == u"ext:back")
        return OnCommand(WindowCommand::kBack, 0, notify);
    if (StartsWith(url, u"ext:script:"))
    {
        MQZPage* page = GetPage();
        IScriptAction* action = page ? page->GetScriptAction() : nullptr;
        if (!action)
            return -1;
        action->SetNotify(notify);
        return action->Execute(text, notify);
    }
    if (StartsWith(url, u"ext:cmd:"))
        return OnExtCmd(text, notify);
    if (StartsWith(url, u"ext:set:"))
        return OnExtSet(text);
    if (StartsWith(url, u"ext:div:"))
        return OnExtDiv(text);
    if (url == u"ext:stop")
        return OnCommand(WindowCommand::kStop, 0, notify);
    if (url == u"ext:refresh")
        return notify->SendCommand(WindowCommand::kReload, 0);
    if (url == u"ext:forward")
        return notify->SendCommand(WindowCommand::kForward, 0);
    if (url == u"ext:startpage")
    {
        GoStartPage();
        return 1;
    }
    MQZPage* page = GetPage();
    return page ? page->OnUrl(text, notify) : -1;
}

LRESULT DisplayEngine::OnExtCmd(LPCWSTR text, IUINotify* notify)
{
    const ExtUrlParts parts(text);
    if (parts.command == u"redraw")
    {
        Redraw();
        return 1;
    }
    if (parts.command == u"closepage")
    {
        // The chain's answer is ignored, so the address counts as handled even if nothing closed.
        OnCommand(WindowCommand::kClosePage, 0, notify);
        return 1;
    }
    return -1;
}

LRESULT DisplayEngine::OnExtSet(LPCWSTR text)
{
    const ExtUrlParts parts(text, true);
    const bool check = parts.command == u"check";
    if (!check && parts.command != u"value")
        return -1;
    MQZPage* page = GetPage();
    MHtmlControl* field = page ? page->FindFieldById(parts.argument) : nullptr;
    // Exactly "true" ticks the box and any other value clears it. A missing page or field changes
    // nothing, but the address still counts as handled.
    if (field && check)
        field->SetChecked(parts.value == u"true");
    else if (field)
        field->SetValue(parts.value);
    return 1;
}

LRESULT DisplayEngine::OnExtDiv(LPCWSTR text)
{
    const ExtUrlParts parts(text);
    if (MQZPage* page = GetPage())
    {
        // Here the command part names the block. An empty argument toggles it, and an argument
        // other than show or hide leaves it as it is, though the window is still redrawn.
        if (parts.argument.IsEmpty())
            page->ToggleDivBlock(parts.command);
        else if (parts.argument == u"show" || parts.argument == u"hide")
            page->ShowDivBlock(parts.command, parts.argument == u"show");
    }
    Redraw();
    return 1;
}
