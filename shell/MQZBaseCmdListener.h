#pragma once

#include "contracts/CommandArgument.h"
#include "contracts/ICmdListener.h"

#include "platform/mfc/CString.h"

#include <functional>

class MQZPage;
struct FileChooserAnswer;
struct FavoriteEditRequest;
struct PageMenuRequest;
struct PageProperties;
struct PreReadReady;
struct MEditTextNotice;
struct MFindRequest;

// The browser-wide commands on the current page, the clipboard, the settings flags and the dialogs' answers:
// copy and paste, find, the page file, properties and link marks, the bar and screen toggles, the selection
// mode, themes and text scale, the GIF animation timer. No state of its own; the second to last listener of
// the chain. Answers -1 for what it lacks (a page, a focused control of the kind, an argument), so that the
// window manager still sees it. UI thread.
class MQZBaseCmdListener : public ICmdListener
{
public:
    // applySkin shows the skin of the index on every bar (the chrome set's); empty leaves the bars alone.
    explicit MQZBaseCmdListener(std::function<void(int skinIndex)> applySkin = {});

    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;

private:
    LRESULT OnCopyCommand(UINT command, UINT_PTR argument, IUINotify* notify);
    LRESULT OnFindCommand(UINT command, UINT_PTR argument, IUINotify* notify);
    LRESULT OnSettingsCommand(UINT command, UINT_PTR argument, IUINotify* notify);
    LRESULT OnPageCommand(UINT command, UINT_PTR argument, IUINotify* notify);
    LRESULT OnMenuCommand(UINT command, UINT_PTR argument, IUINotify* notify);

    static LRESULT CopyPageText(int mode, IUINotify* notify);
    static LRESULT CopyFieldText(IUINotify* notify);
    static LRESULT ChooseCopy(IUINotify* notify);
    static LRESULT Paste(IUINotify* notify);
    static LRESULT PasteMarked(int index, IUINotify* notify);
    static LRESULT OpenFieldEditor(IUINotify* notify);
    static LRESULT ToggleFindBar(IUINotify* notify);
    static LRESULT Find(const MFindRequest* request, IUINotify* notify);
    static LRESULT SetFindText(const WCHAR* text, IUINotify* notify);
    // The closed edit box's text: a find text, or the text of a page's text field.
    static LRESULT TakeEditedText(const MEditTextNotice* notice, IUINotify* notify);
    static LRESULT TakeFileAnswer(const FileChooserAnswer* answer, IUINotify* notify);
    static LRESULT AddFavourite(const FavoriteEditRequest* request);
    static LRESULT ShowProperties(const PageProperties* request, IUINotify* notify);
    static LRESULT MarkLinks(const PreReadReady* ready, IUINotify* notify);
    static LRESULT ConfirmInputBar(IUINotify* notify);
    static LRESULT SavePage(const WCHAR* path, IUINotify* notify);
    static LRESULT ToggleLayoutFlag(UINT command);
    static LRESULT ToggleSelectionMode(IUINotify* notify);
    LRESULT ApplyTheme(int index, IUINotify* notify);
    static LRESULT OnFrameActivated(UINT_PTR argument, IUINotify* notify);
    static LRESULT FollowGifSetting();

    // The menus: the lists asked for (0xA1D, 0xA1E) and the popups shown with 0x1723 (0xA1A, 0xA1F, 0xA20,
    // 0xA21).
    static LRESULT AnswerWindowsMenu(PageMenuRequest* request);
    static LRESULT AnswerContextMenu(PageMenuRequest* request, IUINotify* notify);
    static LRESULT ShowWindowsMenu(IUINotify* notify);
    static LRESULT ShowMainMenu(IUINotify* notify);
    static LRESULT ShowContextMenuAt(const POINT* point, IUINotify* notify);
    static LRESULT ShowFocusMenu(IUINotify* notify);
    // Asks for the list with the request, shows it at the point and frees it.
    template <UINT Command> static LRESULT AskAndShow(PageMenuRequest& request, POINT at, IUINotify* notify);
    // The region under the view point takes the focus (a text field there opens its editing).
    static void FocusAt(POINT point, IUINotify* notify);

    // To the window (then the chain); the chain alone without one.
    static LRESULT Send(UINT command, UINT_PTR argument, IUINotify* notify);
    template <UINT Command> static LRESULT Send(CommandArgumentType<Command> value, IUINotify* notify)
    {
        return Send(Command, ArgumentFor<Command>(value), notify);
    }
    static void Repaint(IUINotify* notify);
    static MQZPage* PageOf(IUINotify* notify);

    std::function<void(int skinIndex)> m_applySkin;
};
