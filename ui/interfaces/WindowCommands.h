#pragma once

#include "platform/win/WinTypes.h"

// Commands that the lower subsystems send the browser windows through MUIApp::SendCommand or a window's sink,
// and their answers.
namespace WindowCommand
{
// The window's start page.
constexpr UINT kStartPage = 0x201;
// Closes the top overlay page, else the current history page.
constexpr UINT kClosePage = 0x206;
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
// Argument: a page for the window's history, with the one reference the window takes over; answered
// kPageAdded when the history took it.
constexpr UINT kAddPage = 0x900;
constexpr LRESULT kPageAdded = 0x14D;
// Redraws the window with a mode (argument 1 into a sub-view, 2 back from it, 3 transitions off for good).
constexpr UINT kRedrawWithMode = 0x901;
// 1 when any browser window has a pending action (a page loading), -1 when none has.
constexpr UINT kAnyPendingAction = 0xA08;
constexpr UINT kClosePopupMenu = 0xA0A;
// Sent through a window's sink before an overlay page is added; no handler takes it.
constexpr UINT kBeforeOverlayPage = 0xA0D;
// The window's result page takes the update check's answer list (argument).
constexpr UINT kUpdateResult = 0xA0E;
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
// The overview and the server-page view switch the window's display mode.
constexpr UINT kSwitchDisplayMode = 0x1304;
// Questions to the user: whether to use the wireless network that came up (a null argument answers 0), and
// whether to connect through another network. Both answer 1 for yes.
constexpr UINT kAskUseWlan = 0x1505;
constexpr UINT kAskOtherNetwork = 0x1506;
// A bar takes a new button set (argument: an MBtnSet, which lives for the call).
constexpr UINT kSetButtons = 0x1801;
} // namespace WindowCommand

// The commands of the menus' items that more than one menu offers, and the page's own main menu.
namespace MenuCommand
{
constexpr UINT kReload = 0x202;
constexpr UINT kNewWindow = 0x301;
constexpr UINT kOpenInBackground = 0x306;
constexpr UINT kCloseCurrentWindow = 0x308;
constexpr UINT kCopySelection = 0x603;
constexpr UINT kCopyField = 0x605;
constexpr UINT kCopyFieldByKey = 0x606;
constexpr UINT kPaste = 0x607;
constexpr UINT kPasteByPen = 0x608;
constexpr UINT kSelectAll = 0x610;
constexpr UINT kImageSize = 0x612;
constexpr UINT kQuickSearch = 0x614;
constexpr UINT kAddFavorite = 0x616;
constexpr UINT kPageProperties = 0x617;
constexpr UINT kSaveImage = 0x61C;
constexpr UINT kSelectionMode = 0x627;
constexpr UINT kSendPageUrl = 0x62C;
// Pastes the marked clipboard entry of the index added to it.
constexpr UINT kPasteMarkedEntry = 0x62D;
constexpr UINT kTextInput = 0x642;
constexpr UINT kSaveAs = 0xB04;
constexpr UINT kDesktopView = 0xF07;
constexpr UINT kMobileView = 0xF08;
// Sent before the main menu shows: a page with a main menu of its own answers a new MMenuItemList that the
// caller owns; 0 or -1 for none.
constexpr UINT kPageMainMenu = 0xA22;
} // namespace MenuCommand

// What IUINotify::ExecuteUrl answers for an "ext:dlg:yesno:" text.
namespace DialogAnswer
{
constexpr LRESULT kYes = 0xF04;
constexpr LRESULT kNo = 0xF05;
} // namespace DialogAnswer
