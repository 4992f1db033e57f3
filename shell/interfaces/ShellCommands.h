#pragma once

#include "platform/win/WinTypes.h"

// Commands of the shell's life cycle and of its command-line hand-off, as the listeners see them.
namespace ShellCommand
{
// Broadcasts: every listener sees them and answers -1.
constexpr UINT kStart = 0xA01;
constexpr UINT kStop = 0xA02;
// The settings were applied (at start-up, and whenever they change).
constexpr UINT kSettingsApplied = 0xA03;
// Argument 1 when the frame became active, 0 when it stopped being so.
constexpr UINT kFrameActivated = 0xA06;
// Argument: the view's new client RECT (an open dialog page follows it).
constexpr UINT kViewResized = 0xA0B;
// Posted once the settings are applied to the UI: the frame applies the screen mode.
constexpr UINT kSettingsChanged = 0xA0F;
// The pen is no longer tracked; the listeners never see it.
constexpr UINT kClearPenFlag = 0xA13;
// The right soft key (or OK).
constexpr UINT kRightSoftKey = 0xA1B;
// A command text (the argument) in a new window, or in the current one.
constexpr UINT kOpenInNewWindow = 0x305;
constexpr UINT kOpenInBackgroundWindow = 0x306;
constexpr UINT kOpenInCurrentWindow = 0x307;
// The clipboard list of the current window (the local page loader turns it into kFieldClipboardList).
constexpr UINT kClipboardList = 0x604;
// The favourites page, offered the current page as a new favourite.
constexpr UINT kFavourites = 0x628;
// The favourite edit page; the argument is the favourite edit request.
constexpr UINT kEditFavourite = 0x1707;
// The favourite edit page's result, for the page below it; the argument is the favourite edit request.
constexpr UINT kFavouriteEdited = 0x1708;
// The clipboard list page for a field; the argument is the field's record, or 0.
constexpr UINT kFieldClipboardList = 0x1713;
// The text edit page; the argument is the edit record.
constexpr UINT kTextEdit = 0x171D;
// Closes the current browser window (posted).
constexpr UINT kCloseCurrentWindow = 0x308;
// The address entry dialog.
constexpr UINT kAddressEntry = 0x61F;
// The page properties page; the argument is a PageProperties record.
constexpr UINT kShowProperties = 0x171E;
// Ends the program.
constexpr UINT kExit = 0xA18;
// Sent by "ext:show_nav:" with the rest of its text; no listener takes it.
constexpr UINT kShowNavigation = 0x1644;
} // namespace ShellCommand

// The page-level web actions that menus, context menus and short keys send.
namespace WebCommand
{
// Argument: an ImageZoomRequest, or 0 for the focused image.
constexpr UINT kImageZoom = 0x612;
constexpr UINT kImageFullSize = 0x613;
constexpr UINT kSearchFromPage = 0x614;
// The page shown to the favourite edit page, or to the page properties.
constexpr UINT kAddToFavourites = 0x616;
constexpr UINT kPageProperties = 0x617;
// The personal data: the browsing history, the search keywords, the saved logins, and all of them with the
// server's cookies.
constexpr UINT kClearHistory = 0x618;
constexpr UINT kClearSearchHistory = 0x619;
constexpr UINT kClearLoginForms = 0x61A;
constexpr UINT kClearAll = 0x61B;
// Saves the focused image: without an argument the save chooser is asked for the path, which comes back as
// the argument (a path text).
constexpr UINT kSaveImage = 0x61C;
// Asks for the page's auto-refresh period, or ends the refresh.
constexpr UINT kAutoRefresh = 0x61D;
constexpr UINT kEndAutoRefresh = 0xA25;
constexpr UINT kSaveOnServer = 0x61E;
constexpr UINT kUpdateCheck = 0x621;
constexpr UINT kSendAddress = 0x62C;
constexpr UINT kTakenWithoutEffect = 0xA26;
constexpr UINT kSaveTarget = 0xB04;
// The page view: as on a PC, or the mobile view.
constexpr UINT kDesktopView = 0xF07;
constexpr UINT kMobileView = 0xF08;
} // namespace WebCommand
