#pragma once

#include "contracts/CommandArgument.h"
#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

#include <vector>

class IBrowserWindow;
class MMenuItemList;
class MQZPage;
class NameValueList;
struct AnchoredStep;
struct MBtnSet;
struct MFindRequest;
struct PageMenuRequest;

// Commands that the lower subsystems send the browser windows through MUIBridge::SendCommand or a window's
// sink, and their answers.
namespace WindowCommand
{
// The window's start page.
constexpr UINT kStartPage = 0x201;
// Reloads the window's page.
constexpr UINT kReload = 0x202;
// Cancels the window's pending action (the right soft key and the Back button while a page loads).
constexpr UINT kStop = 0x203;
// Closes the top overlay page, else the current history page.
constexpr UINT kClosePage = 0x206;
// The view to the page's top, or to its end when it is at the top already.
constexpr UINT kTopOrEnd = 0x209;
// Selects the whole page.
constexpr UINT kSelectAll = 0x610;
// Switches to the window of the index added to it (sent), or closes it (posted).
constexpr UINT kSwitchToWindow = 0x400;
constexpr UINT kCloseWindow = 0x501;
// Shows the window list, built again from the windows open.
constexpr UINT kShowWindowList = 0xA1A;
// Back and forward in the window's history.
constexpr UINT kBack = 0x207;
constexpr UINT kForward = 0x208;
// Answers the number of browser windows open.
constexpr UINT kWindowCount = 0x309;
// The window manager's commands: a new window showing its start page; the next window (not past the last,
// or wrapping to the first), the previous one (not past the first); the sending page's link (the argument's
// text, else the focused link) in a new window in the background (0x305, ShellCommand::kOpenInNewWindow,
// opens it in front); the current window closed, or every other one.
constexpr UINT kNewWindow = 0x301;
constexpr UINT kNextWindow = 0x302;
constexpr UINT kNextWindowWrapping = 0x303;
constexpr UINT kPreviousWindow = 0x304;
constexpr UINT kOpenInBackgroundWindow = 0x306;
constexpr UINT kCloseCurrentWindow = 0x308;
constexpr UINT kCloseOtherWindows = 0x30A;
// Argument: a window name; the first window of that name becomes current (-1 when none has it).
constexpr UINT kSwitchToNamedWindow = 0x30C;
// Argument: a std::vector<CString> that receives every window's title in order (-1 without one).
constexpr UINT kWindowTitles = 0x30D;
// Argument: an int that receives the current window's index (when given).
constexpr UINT kCurrentWindowIndex = 0x30E;
// The picture quality switches between 3 and 0, told in a message box; the settings are not saved.
constexpr UINT kTogglePictureQuality = 0x611;
// Every window's auto-refresh tick (the application timer's, every 10000 ms).
constexpr UINT kAutoRefreshTick = 0xA0C;
// Argument: a page for the window's history, with the one reference the window takes over; answered
// kPageAdded when the history took it.
constexpr UINT kAddPage = 0x900;
constexpr LRESULT kPageAdded = 0x14D;
// Redraws the window with a mode (argument 1 into a sub-view, 2 back from it, 3 transitions off for good).
constexpr UINT kRedrawWithMode = 0x901;
// 1 when any browser window has a pending action (a page loading, or a load whose end is not repainted yet),
// -1 when none has.
constexpr UINT kAnyPendingAction = 0xA08;
constexpr UINT kClosePopupMenu = 0xA0A;
// Sent through a window's sink before an overlay page is added; no handler takes it.
constexpr UINT kBeforeOverlayPage = 0xA0D;
// The window's result page takes the update check's answer list (argument).
constexpr UINT kUpdateResult = 0xA0E;
// The skin changed: the window binds its engine again, whose tiles are painted anew; no window takes it.
constexpr UINT kSkinChanged = 0xA17;
// Runs the item of the page's own menu whose id is the argument.
constexpr UINT kPageMenuItem = 0xA1C;
// Argument: an i32 the frame sets to its active flag.
constexpr UINT kFrameActive = 0xA15;
// A sideways swipe on the normal view: the neighbouring page is prepared for the slide (argument 1 for a
// swipe to the right), then the window is asked to go forward or back to it.
constexpr UINT kPreparePreview = 0x1200;
constexpr UINT kNeighbourForward = 0x1205;
constexpr UINT kNeighbourBack = 0x1206;
// Posted by the slide animation at every tick while the slid surface is held at the area's left or right
// edge.
constexpr UINT kSlideEndLeft = 0x1201;
constexpr UINT kSlideEndRight = 0x1202;
// A sideways swipe on the overview: the next or previous page.
constexpr UINT kNextPage = 0x1203;
constexpr UINT kPreviousPage = 0x1204;
// The page's size level one step smaller (argument above 0) or larger, within the page's limits.
constexpr UINT kStepSizeLevel = 0x1301;
// The text size level down or up one step.
constexpr UINT kTextSmaller = 0x1302;
constexpr UINT kTextLarger = 0x1303;
// The overview and the server-page view switch the window's display mode.
constexpr UINT kSwitchDisplayMode = 0x1304;
// Argument 0 enters the overview (when the page is wide enough for it), any other leaves it.
constexpr UINT kSetOverview = 0x1305;
// Argument: an AnchoredStep; the size level steps with the point kept under the same screen point.
constexpr UINT kAnchoredStep = 0x1306;
// Questions to the user: whether to use the wireless network that came up (a null argument answers 0), and
// whether to connect through another network. Both answer 1 for yes.
constexpr UINT kAskUseWlan = 0x1505;
constexpr UINT kAskOtherNetwork = 0x1506;
// A bar takes a new button set (argument: an MBtnSet, which lives for the call).
constexpr UINT kSetButtons = 0x1801;
// The commands of the shared bars' buttons and soft keys.
constexpr UINT kFindNext = 0x629;
constexpr UINT kToggleTopPanel = 0x625;
constexpr UINT kToggleSelectionMode = 0x627;
constexpr UINT kMainMenu = 0xA21;
// Posted by a window's sink when an action has ended: the argument, an IBrowserWindow, gives back the
// action's reference on the UI thread, where the window may be destroyed.
constexpr UINT kReleaseWindow = 0xA27;
// Posted when a window's action began or ended: the bars show the window count and loading state again.
constexpr UINT kRefreshBars = 0xA12;
// Marks the command bar's button of the command in the argument, or clears the mark.
constexpr UINT kHighlightButton = 0x1704;
constexpr UINT kClearHighlight = 0x1705;
// The search bar shown or hidden.
constexpr UINT kToggleSearchBar = 0x620;
// A double tap (argument: a POINT in view coordinates, for the call).
constexpr UINT kDoubleTap = 0xA14;
// The context menu of the focused element or of a point: the edit field's, the page action's or else the
// page's (argument: a PageMenuRequest, for the call, with or without its point).
constexpr UINT kEditContextMenu = 0xA1E;
// The menu of the open windows (argument: a PageMenuRequest, for the call).
constexpr UINT kWindowsMenu = 0xA1D;
// The menu of the focused bar, and the context menu at a point.
constexpr UINT kBarMenu = 0xA1F;
constexpr UINT kContextMenu = 0xA20;
// Shows a menu at its popup point (argument: an MMenuItemList, for the call).
constexpr UINT kPopupMenu = 0x1723;
// Finds the next or previous match in the page (argument: an MFindRequest, for the call).
constexpr UINT kFindInPage = 0x1701;
// Highlights a text in the page (argument: the text, null to clear it: the end of a find).
constexpr UINT kHighlightText = 0x1724;
} // namespace WindowCommand

Carries<const WCHAR*> CommandArgument(CommandNumber<WindowCommand::kSwitchToNamedWindow>);
Carries<std::vector<CString>*> CommandArgument(CommandNumber<WindowCommand::kWindowTitles>);
Carries<int*> CommandArgument(CommandNumber<WindowCommand::kCurrentWindowIndex>);
Carries<MQZPage*> CommandArgument(CommandNumber<WindowCommand::kAddPage>);
Carries<int> CommandArgument(CommandNumber<WindowCommand::kRedrawWithMode>);
Carries<const NameValueList*> CommandArgument(CommandNumber<WindowCommand::kUpdateResult>);
Carries<int> CommandArgument(CommandNumber<WindowCommand::kPageMenuItem>);
Carries<INT*> CommandArgument(CommandNumber<WindowCommand::kFrameActive>);
Carries<INT_PTR> CommandArgument(CommandNumber<WindowCommand::kStepSizeLevel>);
Carries<const AnchoredStep*> CommandArgument(CommandNumber<WindowCommand::kAnchoredStep>);
// Null: no wireless adapter is connected.
Carries<const INT*> CommandArgument(CommandNumber<WindowCommand::kAskUseWlan>);
Carries<const MBtnSet*> CommandArgument(CommandNumber<WindowCommand::kSetButtons>);
Carries<IBrowserWindow*> CommandArgument(CommandNumber<WindowCommand::kReleaseWindow>);
// The command whose button is marked or cleared.
Carries<int> CommandArgument(CommandNumber<WindowCommand::kHighlightButton>);
Carries<int> CommandArgument(CommandNumber<WindowCommand::kClearHighlight>);
Carries<const POINT*> CommandArgument(CommandNumber<WindowCommand::kDoubleTap>);
Carries<PageMenuRequest*> CommandArgument(CommandNumber<WindowCommand::kEditContextMenu>);
Carries<PageMenuRequest*> CommandArgument(CommandNumber<WindowCommand::kWindowsMenu>);
// Null: at the focused element.
Carries<const POINT*> CommandArgument(CommandNumber<WindowCommand::kContextMenu>);
Carries<const MMenuItemList*> CommandArgument(CommandNumber<WindowCommand::kPopupMenu>);
Carries<const MFindRequest*> CommandArgument(CommandNumber<WindowCommand::kFindInPage>);
Carries<const WCHAR*> CommandArgument(CommandNumber<WindowCommand::kHighlightText>);
// Null: the focused link.
Carries<const WCHAR*> CommandArgument(CommandNumber<WindowCommand::kOpenInBackgroundWindow>);

// The record of WindowCommand::kAnchoredStep, living for the call.
struct AnchoredStep
{
    BYTE direction; // non-zero: one level up (smaller), zero: one down
    int x;
    int y;
};

// The argument of WindowCommand::kFindInPage.
struct MFindRequest
{
    const WCHAR* text = nullptr;
    // 1 the next match, 0 the previous one.
    BYTE forward = 1;
};

// The commands of the menus' items that more than one menu offers, and the page's own main menu.
namespace MenuCommand
{
constexpr UINT kCopyField = 0x605;
constexpr UINT kTextInput = 0x642;
// Sent before the main menu shows: a page with a main menu of its own answers a new MMenuItemList that the
// caller owns; 0 or -1 for none.
constexpr UINT kPageMainMenu = 0xA22;
} // namespace MenuCommand

Carries<PageMenuRequest*> CommandArgument(CommandNumber<MenuCommand::kPageMainMenu>);

// What IUINotify::ExecuteUrl answers for an "ext:dlg:yesno:" text, and the "ext:dlg:close:" answers.
namespace DialogAnswer
{
constexpr LRESULT kYes = 0xF04;
constexpr LRESULT kNo = 0xF05;
// The short-key help's "Закрыть".
constexpr LRESULT kDone = 0xF06;
} // namespace DialogAnswer
