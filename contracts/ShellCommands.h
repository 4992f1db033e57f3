#pragma once

#include "contracts/CommandArgument.h"
#include "platform/win/WinTypes.h"

struct ClipboardFieldRecord;
struct FavoriteEditRequest;
struct ImageZoomRequest;
struct PageProperties;
struct SetFieldTextRequest;
struct TextEditRequest;

// Commands of the shell's life cycle and of its command-line hand-off, as the listeners see them.
namespace ShellCommand
{
// Broadcasts: every listener sees them and answers -1.
constexpr UINT kStart = 0xA01;
constexpr UINT kStop = 0xA02;
// The settings were applied (at start-up, and whenever they change).
constexpr UINT kSettingsApplied = 0xA03;
// Argument 1 when GIF animation is to play, 0 when it is switched off.
constexpr UINT kGifAnimation = 0xA07;
// Argument 1 when the frame became active, 0 when it stopped being so.
constexpr UINT kFrameActivated = 0xA06;
// Answers 1 while a dialog page is open, else -1.
constexpr UINT kDialogPageOpen = 0xF01;
// Closes the native popup menus before a dialog page shows; a handler that answers other than -1 keeps the
// dialog from showing.
constexpr UINT kCloseNativePopups = 0xF02;
// Argument: the view's new client RECT (an open dialog page follows it).
constexpr UINT kViewResized = 0xA0B;
// Posted once the settings are applied to the UI: the frame applies the screen mode.
constexpr UINT kSettingsChanged = 0xA0F;
// The pen tracking ends (the text-input command bar took the pen).
constexpr UINT kEndPenTracking = 0xA09;
// The screen mode with the menu bar and the task bar shown.
constexpr UINT kFullLayout = 0xA10;
// 1 while the frame is not the active window, else -1.
constexpr UINT kFrameInactive = 0xA16;
// The pen is no longer tracked; the listeners never see it.
constexpr UINT kClearPenFlag = 0xA13;
// The right soft key (or OK).
constexpr UINT kRightSoftKey = 0xA1B;
// A command text (the argument) in a new window, or in the current one.
constexpr UINT kOpenInNewWindow = 0x305;
constexpr UINT kOpenInCurrentWindow = 0x307;
// The clipboard list, to browse and edit its entries.
constexpr UINT kClipboardList = 0x604;
// The favourites page, offered the current page as a new favourite.
constexpr UINT kFavourites = 0x628;
// The favourite edit page; the argument is the favourite edit request.
constexpr UINT kEditFavourite = 0x1707;
// The favourite edit page's result, for the page below it; the argument is the favourite edit request.
constexpr UINT kFavouriteEdited = 0x1708;
// The clipboard list for a field; the argument is the field's record (0: the clipboard page, to browse).
constexpr UINT kFieldClipboardList = 0x1713;
// The text the clipboard list chose goes into the field that asked; the argument is the set-text request.
constexpr UINT kSetFieldText = 0x1714;
// The text edit page; the argument is the edit record.
constexpr UINT kTextEdit = 0x171D;
// The address entry dialog.
constexpr UINT kAddressEntry = 0x61F;
// The page properties page; the argument is a PageProperties record.
constexpr UINT kShowProperties = 0x171E;
// Puts a text into the clipboard; the argument is the text (const WCHAR*).
constexpr UINT kCopyToClipboard = 0x1706;
// Ends the program.
constexpr UINT kExit = 0xA18;
// A held arrow key's repeat (argument: the virtual key), sent by the key-repeat thread.
constexpr UINT kKeyRepeatTick = 0xA11;
// Turns the screen to its next orientation.
constexpr UINT kRotateScreen = 0x62A;
// Sent by "ext:show_nav:" with the rest of its text; no listener takes it.
constexpr UINT kShowNavigation = 0x1644;
} // namespace ShellCommand

Carries<const RECT*> CommandArgument(CommandNumber<ShellCommand::kViewResized>);
Carries<const WCHAR*> CommandArgument(CommandNumber<ShellCommand::kOpenInNewWindow>);
Carries<const WCHAR*> CommandArgument(CommandNumber<ShellCommand::kOpenInCurrentWindow>);
Carries<const FavoriteEditRequest*> CommandArgument(CommandNumber<ShellCommand::kEditFavourite>);
Carries<const FavoriteEditRequest*> CommandArgument(CommandNumber<ShellCommand::kFavouriteEdited>);
Carries<const ClipboardFieldRecord*> CommandArgument(CommandNumber<ShellCommand::kFieldClipboardList>);
Carries<SetFieldTextRequest*> CommandArgument(CommandNumber<ShellCommand::kSetFieldText>);
Carries<const TextEditRequest*> CommandArgument(CommandNumber<ShellCommand::kTextEdit>);
Carries<const PageProperties*> CommandArgument(CommandNumber<ShellCommand::kShowProperties>);
Carries<const WCHAR*> CommandArgument(CommandNumber<ShellCommand::kCopyToClipboard>);
Carries<UINT> CommandArgument(CommandNumber<ShellCommand::kKeyRepeatTick>);
Carries<const WCHAR*> CommandArgument(CommandNumber<ShellCommand::kShowNavigation>);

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

Carries<const ImageZoomRequest*> CommandArgument(CommandNumber<WebCommand::kImageZoom>);
Carries<const WCHAR*> CommandArgument(CommandNumber<WebCommand::kSaveImage>);

// The browser-wide commands of the base listener: copy and paste, find, the bar and screen toggles, the
// selection mode, text scale, the page file and the answers the dialogs send back.
namespace BaseCommand
{
// Copies: the selection (the copy chooser without one), the focused text field's text, the argument text or
// the focused control's texts, the focused link, the regions in view, the whole page, the page's address,
// the focused image's address.
constexpr UINT kCopySelection = 0x603;
constexpr UINT kCopyFieldText = 0x606;
constexpr UINT kCopyFocused = 0x60A;
constexpr UINT kCopyLink = 0x60B;
constexpr UINT kCopyScreen = 0x60C;
constexpr UINT kCopyPage = 0x60D;
constexpr UINT kCopyPageAddress = 0x60E;
constexpr UINT kCopyImageAddress = 0x60F;
// A button box of what to copy.
constexpr UINT kCopyChooser = 0x609;
// The copy chooser's cancel button; no listener takes it.
constexpr UINT kCancelChoice = 0x99;
// Paste: the system clipboard's text; a phrase picked from the clipboard list; marked phrase i (0x62D + i,
// i up to 20; i equal to the number of phrases picks from the list).
constexpr UINT kPaste = 0x608;
constexpr UINT kPasteFromList = 0x607;
constexpr UINT kPasteMarked = 0x62D;
constexpr UINT kLastPasteMarked = 0x641;
// Saves the page's source as a file (argument: the path, or null to ask for one).
constexpr UINT kSavePage = 0x62B;
// The screen layout flags: the task bar, the window titles, the menu bar, the top panel toggled and saved;
// the menu bar and task bar both on or both off, not saved.
constexpr UINT kToggleTaskBar = 0x622;
constexpr UINT kToggleWindowTitles = 0x623;
constexpr UINT kToggleMenuBar = 0x624;
constexpr UINT kToggleBothBars = 0x626;
// The selection mode toggled, then the page's tool bar reloaded.
constexpr UINT kToggleSelectionAndReload = 0x161C;
// Text scale percent 0x1400 + i, i up to 100.
constexpr UINT kTextScale = 0x1400;
constexpr UINT kLastTextScale = 0x1464;
// The GIF animation timer follows the setting (the argument is not read).
// Answer the page font's height.
constexpr UINT kPageFontHeight = 0x1702;
} // namespace BaseCommand

Carries<const WCHAR*> CommandArgument(CommandNumber<BaseCommand::kCopyFocused>);
Carries<const WCHAR*> CommandArgument(CommandNumber<BaseCommand::kSavePage>);

// The menu ids (WM_COMMAND) of the shell's native soft-key bars.
namespace SoftKeyMenuId
{
// The right soft key of the frame and of the text-input command bar.
constexpr UINT kRightSoftKey = 401;
} // namespace SoftKeyMenuId
