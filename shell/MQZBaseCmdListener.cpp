/*
 * Carries out the browser's common commands: copy and paste, find, settings toggles and work on
 * the current page. OnCommand asks one group of handlers after another; a handler answers -1 to
 * pass a command on and another value, mostly 1, once it is dealt with. The page comes from the
 * notify sink, which may be null; then there is no page and Repaint does nothing. Handlers start
 * follow-up commands through Send instead of calling each other, so other receivers can see them.
 * The toggles change the settings under their lock and save or announce them after it is released.
 */
#include "shell/MQZBaseCmdListener.h"

#include "base/stream/FileUtil.h"
#include "base/thread/MAppTimerTable.h"
#include "base/thread/MLock.h"
#include "base/stream/MBinData.h"
#include "base/thread/MUIBridge.h"
#include "base/thread/ServiceSlot.h"
#include "base/url/UrlUtil.h"
#include "base/store/UserSettings.h"
#include "render/gfx/MUIApp.h"
#include "render/page/MEditControl.h"
#include "render/page/MFileEditControl.h"
#include "render/page/MHtmlControl.h"
#include "render/page/MQZPage.h"
#include "render/skin/MSkin.h"
#include "render/zone/MWindowView.h"
#include "contracts/FavoriteEditRequest.h"
#include "contracts/CenteredMessageBox.h"
#include "contracts/FileChooserRequest.h"
#include "contracts/ICmdEngine.h"
#include "contracts/IRunTimeHub.h"
#include "contracts/MEditBoxRequest.h"
#include "contracts/MsgBoxParams.h"
#include "contracts/PageProperties.h"
#include "contracts/PreReadReady.h"
#include "contracts/ShellCommands.h"
#include "ui/chrome/MChromeSet.h"
#include "ui/window/IChromeSet.h"
#include "ui/window/MPenState.h"
#include "ui/window/MWinManager.h"
#include "contracts/AppTimers.h"
#include "contracts/IUINotify.h"
#include "contracts/WindowCommands.h"
#include "contracts/IClipboardLists.h"
#include "contracts/IInputHistory.h"
#include "contracts/ISystemClipboard.h"
#include "contracts/MFavoriteItem.h"

#include <iterator>
#include <vector>

namespace
{

// The copy texts of MQZPage::GetCopyText.
constexpr int kAllRegions = 0;
constexpr int kSelectedText = 1;
constexpr int kFocusedLink = 2;
constexpr int kFocusedControlTexts = 3;
constexpr int kRegionsInView = 4;
constexpr int kPageAddress = 5;
constexpr int kFocusedImage = 6;

// A match is scrolled into view with this margin.
constexpr int kFindMargin = 20;
constexpr UINT kGifInterval = 100;

// A command that copies one kind of page text, with the GetCopyText mode for it.
struct CopyRow
{
    UINT command;
    int mode;
};
// Copies that need only a page and a mode. Those with a fallback or an argument of their own are
// in OnCopyCommand's switch.
constexpr CopyRow kPageCopies[] = {
    {BaseCommand::kCopyLink, kFocusedLink},          {BaseCommand::kCopyScreen, kRegionsInView},
    {BaseCommand::kCopyPage, kAllRegions},           {BaseCommand::kCopyPageAddress, kPageAddress},
    {BaseCommand::kCopyImageAddress, kFocusedImage},
};

// The message box answers with an index into this table, so the order of the rows is the order of
// the choices, and ChooseCopy sends the command of the chosen row.
const MsgBoxButton kCopyChoices[] = {
    {u"Копировать выбранное", static_cast<int>(BaseCommand::kCopyFocused)},
    {u"Копировать текущий экран", static_cast<int>(BaseCommand::kCopyScreen)},
    {u"Копировать текущюю страницу", static_cast<int>(BaseCommand::kCopyPage)},
    {u"Отмена", static_cast<int>(BaseCommand::kCancelChoice)},
};

// Answers 1 even without a clipboard service, so the command counts as handled and is not offered
// further.
LRESULT CopyToClipboard(const CString& text)
{
    if (IClipboardLists* lists = ServiceSlot<IClipboardLists>::Get())
        lists->CopyText(text);
    return 1;
}

CString LastFindText()
{
    CString text;
    if (IInputHistory* history = ServiceSlot<IInputHistory>::Get())
        history->GetLastFindText(text);
    return text;
}

void RecordFindText(const CString& text)
{
    if (IInputHistory* history = ServiceSlot<IInputHistory>::Get())
        history->AddFindText(text);
}

// No page, no focused control and a control of another kind all give null, so callers need a
// single test before they treat the control as that kind.
MControl* FocusedOfKind(MQZPage* page, int kind)
{
    MControl* control = page ? page->GetFocusControl() : nullptr;
    return control && control->GetKind() == kind ? control : nullptr;
}

bool InRange(UINT command, UINT first, UINT last)
{
    return command >= first && command <= last;
}

void SaveSettings()
{
    UserSettings::GetInstance()->Save();
}

} // namespace

MQZBaseCmdListener::MQZBaseCmdListener(std::function<void(int skinIndex)> applySkin)
    : m_applySkin(std::move(applySkin))
{
}

LRESULT MQZBaseCmdListener::OnCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    // Any answer other than -1, 0 included, ends the search, and the later groups do not see the
    // command.
    LRESULT answer = OnCopyCommand(command, argument, notify);
    if (answer == -1)
        answer = OnFindCommand(command, argument, notify);
    if (answer == -1)
        answer = OnSettingsCommand(command, argument, notify);
    if (answer == -1)
        answer = OnPageCommand(command, argument, notify);
    if (answer == -1)
        answer = OnMenuCommand(command, argument, notify);
    return answer;
}

LRESULT MQZBaseCmdListener::OnCopyCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    for (const CopyRow& row : kPageCopies)
        if (row.command == command)
            return CopyPageText(row.mode, notify);
    // The distance from the first command of the range is the index of the marked entry, so
    // kPasteMarked itself pastes entry 0.
    if (InRange(command, BaseCommand::kPasteMarked, BaseCommand::kLastPasteMarked))
        return PasteMarked(static_cast<int>(command - BaseCommand::kPasteMarked), notify);
    switch (command)
    {
    case BaseCommand::kCopySelection:
    {
        CString text;
        MQZPage* page = PageOf(notify);
        if (!page)
            return -1;
        // Without a selection the user is asked what to copy, and the answer of that command is
        // passed back.
        if (!page->GetCopyText(text, kSelectedText) || text.IsEmpty())
            return Send(BaseCommand::kCopyChooser, 0, notify);
        return CopyToClipboard(text);
    }
    case MenuCommand::kCopyField:
        Send(EditBoxCommand::kSendSelection, 0, notify);
        return 1;
    case BaseCommand::kCopyFieldText:
        return CopyFieldText(notify);
    case BaseCommand::kCopyFocused:
        // A non-zero argument carries the text to copy; with zero the texts of the page's focused
        // control are taken.
        return argument ? CopyToClipboard(ArgumentOf<BaseCommand::kCopyFocused>(argument))
                        : CopyPageText(kFocusedControlTexts, notify);
    case ShellCommand::kCopyToClipboard:
        return argument ? CopyToClipboard(ArgumentOf<ShellCommand::kCopyToClipboard>(argument)) : -1;
    case BaseCommand::kCopyChooser:
        return ChooseCopy(notify);
    case BaseCommand::kPaste:
        return Paste(notify);
    case MenuCommand::kTextInput:
        return OpenFieldEditor(notify);
    default:
        return -1;
    }
}

LRESULT MQZBaseCmdListener::OnFindCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    switch (command)
    {
    case WindowCommand::kToggleSearchBar:
        return ToggleFindBar(notify);
    case WindowCommand::kFindNext:
    {
        // The request only points into this text, so the copy has to live until Send returns.
        const CString text = MUIApp::GetInstance().GetFindText();
        MFindRequest request;
        request.text = text.GetString();
        request.forward = 1;
        return Send<WindowCommand::kFindInPage>(&request, notify);
    }
    case WindowCommand::kFindInPage:
        return Find(ArgumentOf<WindowCommand::kFindInPage>(argument), notify);
    case WindowCommand::kHighlightText:
        return SetFindText(ArgumentOf<WindowCommand::kHighlightText>(argument), notify);
    default:
        return -1;
    }
}

LRESULT MQZBaseCmdListener::OnSettingsCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    // Both ranges carry their value in the command number: the distance from the first command is
    // the skin index here and the argument of kSetOverview below.
    if (InRange(command, MSkin::kThemeCommand, MSkin::kLastThemeCommand))
        return ApplyTheme(static_cast<int>(command - MSkin::kThemeCommand), notify);
    if (InRange(command, BaseCommand::kTextScale, BaseCommand::kLastTextScale))
        return Send(WindowCommand::kSetOverview, command - BaseCommand::kTextScale, notify);
    switch (command)
    {
    case BaseCommand::kToggleTaskBar:
    case BaseCommand::kToggleWindowTitles:
    case BaseCommand::kToggleMenuBar:
    case WindowCommand::kToggleTopPanel:
    case BaseCommand::kToggleBothBars:
        return ToggleLayoutFlag(command);
    case WindowCommand::kToggleSelectionMode:
        return ToggleSelectionMode(notify);
    case BaseCommand::kToggleSelectionAndReload:
        Send(WindowCommand::kToggleSelectionMode, 0, notify);
        if (notify)
            notify->ExecuteUrl(u"ext:script:reloadtoolbar");
        return 1;
    case ShellCommand::kSettingsApplied:
        if (MPenState* ui = ServiceSlot<MPenState>::Get())
            ui->ApplySettings();
        // Answers -1 although the pen state has been updated, so the remaining groups and
        // listeners hear of the applied settings too.
        return -1;
    case ShellCommand::kFrameActivated:
        return OnFrameActivated(argument, notify);
    case ShellCommand::kGifAnimation:
        return FollowGifSetting();
    case BaseCommand::kPageFontHeight:
        // Here the answer is the height itself and not the usual 1.
        return MUIApp::GetInstance().GetPageFontHeight();
    default:
        return -1;
    }
}

LRESULT MQZBaseCmdListener::OnPageCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    // The arguments are pointers packed into an integer. ArgumentOf picks the type by the command,
    // so its constant has to match the case label.
    switch (command)
    {
    case EditBoxCommand::kFinished:
        return TakeEditedText(ArgumentOf<EditBoxCommand::kFinished>(argument), notify);
    case kFileChooserAnswerCommand:
        return TakeFileAnswer(ArgumentOf<kFileChooserAnswerCommand>(argument), notify);
    case ShellCommand::kFavouriteEdited:
        return AddFavourite(ArgumentOf<ShellCommand::kFavouriteEdited>(argument));
    case ShellCommand::kShowProperties:
        return ShowProperties(ArgumentOf<ShellCommand::kShowProperties>(argument), notify);
    case kPreReadReadyCommand:
        return MarkLinks(ArgumentOf<kPreReadReadyCommand>(argument), notify);
    case EditBoxCommand::kStopEditing:
        return ConfirmInputBar(notify);
    case BaseCommand::kSavePage:
        return SavePage(ArgumentOf<BaseCommand::kSavePage>(argument), notify);
    default:
        return -1;
    }
}

LRESULT MQZBaseCmdListener::TakeEditedText(const MEditTextNotice* notice, IUINotify* notify)
{
    // A notice that names a field is left to other listeners; only find texts and texts for a
    // control of the page are taken here.
    if (!notice || notice->field)
        return -1;
    const CString text = notice->text ? CString(notice->text) : CString();
    if (notice->findText)
    {
        // An empty find text is neither recorded nor highlighted, and the find text set before
        // stays.
        if (text.IsEmpty())
            return 1;
        RecordFindText(text);
        return Send<WindowCommand::kHighlightText>(text.GetString(), notify);
    }
    MQZPage* page = PageOf(notify);
    // The control may have gone with its page while the edit box was open, so the pointer is used
    // only when the current page still has it. A notice naming a vanished control is declined
    // below; the focused input stands in only when the notice names no control at all.
    MControl* control = page && notice->control && page->HasControl(notice->control)
                            ? const_cast<MEditControl*>(notice->control)
                            : nullptr;
    if (!control && !notice->control)
        control = FocusedOfKind(page, MControl::kTextInput);
    if (!control || control->GetKind() != MControl::kTextInput || !control->GetField())
        return -1;
    auto* field = static_cast<MEditControl*>(control);
    // The text goes in before the field is reopened and the window repainted, so that both work
    // with the new text.
    field->SetTextAndEdit(text);
    field->Reopen(0);
    Repaint(notify);
    return 1;
}

LRESULT MQZBaseCmdListener::CopyPageText(int mode, IUINotify* notify)
{
    MQZPage* page = PageOf(notify);
    if (!page)
        return -1;
    CString text;
    // When the page has no text of this kind the clipboard keeps what it had, and the command
    // still counts as handled.
    if (page->GetCopyText(text, mode))
        CopyToClipboard(text);
    return 1;
}

LRESULT MQZBaseCmdListener::CopyFieldText(IUINotify* notify)
{
    MControl* field = FocusedOfKind(PageOf(notify), MControl::kTextInput);
    if (!field)
        return -1;
    const CString text = field->GetValueText();
    // An empty field does not wipe the clipboard.
    if (!text.IsEmpty())
        CopyToClipboard(text);
    return 1;
}

LRESULT MQZBaseCmdListener::ChooseCopy(IUINotify* notify)
{
    MsgBoxParams box;
    box.buttons = kCopyChoices;
    box.count = static_cast<int>(std::size(kCopyChoices));
    const LRESULT chosen = Send<kMessageBoxButtonsCommand>(&box, notify);
    // The answer is checked before it is used as an index: 1 sends kCopyScreen, while a negative
    // answer or one of 4 and above sends nothing.
    if (chosen >= 0 && chosen < box.count)
        Send(static_cast<UINT>(kCopyChoices[chosen].command), 0, notify);
    return 1;
}

LRESULT MQZBaseCmdListener::Paste(IUINotify* notify)
{
    CString text;
    if (ISystemClipboard* clipboard = ServiceSlot<ISystemClipboard>::Get())
        clipboard->GetClipboardText(text);
    // When the system clipboard yields no text, the program's own clipboard list is offered
    // instead.
    if (text.IsEmpty())
        return Send(BaseCommand::kPasteFromList, 0, notify);
    Send<EditBoxCommand::kReplaceSelection>(text.GetString(), notify);
    return 1;
}

LRESULT MQZBaseCmdListener::PasteMarked(int index, IUINotify* notify)
{
    std::vector<CString> marked;
    if (IClipboardLists* lists = ServiceSlot<IClipboardLists>::Get())
        lists->LoadMarkedList(marked);
    const int count = static_cast<int>(marked.size());
    // The index just past the last entry opens the whole list. With three marked entries, 0 to 2
    // paste, 3 opens the list, and 4 or more does nothing.
    if (index == count)
        Send(BaseCommand::kPasteFromList, 0, notify);
    else if (index < count)
        Send<EditBoxCommand::kReplaceSelection>(marked[index].GetString(), notify);
    return 1;
}

LRESULT MQZBaseCmdListener::OpenFieldEditor(IUINotify* notify)
{
    auto* field = static_cast<MEditControl*>(FocusedOfKind(PageOf(notify), MControl::kTextInput));
    if (!field)
        return -1;
    // The request borrows this buffer, so the text stays in a local until the command has
    // returned.
    const CString text = field->GetValueText();
    MEditBoxRequest request;
    request.text = text.GetString();
    request.control = field;
    RECT rect = {};
    // A field without an edit rectangle leaves the request's position and size at their defaults.
    if (field->GetEditRect(rect))
    {
        request.x = rect.left;
        request.y = rect.top;
        request.width = rect.right - rect.left;
        request.height = rect.bottom - rect.top;
    }
    Send<EditBoxCommand::kOpen>(&request, notify);
    return 1;
}

LRESULT MQZBaseCmdListener::ToggleFindBar(IUINotify* notify)
{
    IChromeSet* chrome = ServiceSlot<IChromeSet>::Get();
    if (MWindowView* bar = chrome ? chrome->GetSearchBar() : nullptr)
    {
        // With a find bar the command only shows or hides it; the find text is not touched.
        bar->SetVisible(!bar->IsVisible());
        bar->Invalidate(false);
        Repaint(notify);
        return 1;
    }
    // NOTE: without a find bar the find text is asked for in the text input dialog (no rectangle).
    const CString text = LastFindText();
    MEditBoxRequest request;
    request.text = text.GetString();
    request.findText = 1;
    request.width = -1;
    request.height = -1;
    Send<EditBoxCommand::kOpen>(&request, notify);
    return 1;
}

LRESULT MQZBaseCmdListener::Find(const MFindRequest* request, IUINotify* notify)
{
    MQZPage* page = PageOf(notify);
    if (!page || !request || !request->text)
        return -1;
    const CString text = request->text;
    // A copy of the selection goes into the search and comes back as the match. When nothing is
    // found the page's selection and the find history stay as they were, and the answer is still
    // 1.
    MSelectionRange range = page->GetSelection();
    if (!page->FindText(text, range, request->forward != 0))
        return 1;
    RecordFindText(text);
    // The match becomes the selection before it is scrolled into view, so the repaint that follows
    // shows it selected, and a later search starts from it.
    page->GetSelection() = range;
    page->ShowSelection(range, kFindMargin);
    Repaint(notify);
    return 1;
}

LRESULT MQZBaseCmdListener::SetFindText(const WCHAR* text, IUINotify* notify)
{
    MUIApp::GetInstance().GetFindText() = text ? CString(text) : CString();
    // Null ends the search: the find text is emptied and the page's selection reset. With any
    // other text, even an empty one, the selection stays.
    if (MQZPage* page = text ? nullptr : PageOf(notify))
        page->GetSelection().Reset();
    Repaint(notify);
    return 1;
}

LRESULT MQZBaseCmdListener::TakeFileAnswer(const FileChooserAnswer* answer, IUINotify* notify)
{
    MQZPage* page = PageOf(notify);
    if (!page || !answer)
        return -1;
    const CString path = answer->path ? CString(answer->path) : CString();
    // The answer goes one of three ways: to a file field of the page, to a command that gets the
    // path as its argument, or into a text template that is then run.
    if (answer->control)
    {
        // The focused file field has to be the very one the answer names. If the focus or the page
        // has changed meanwhile, the answer is declined and no other field gets the path.
        MControl* field = FocusedOfKind(page, MControl::kFileField);
        if (!field || field != answer->control)
            return -1;
        static_cast<MFileEditControl*>(field)->SetChosenPath(path);
        Repaint(notify);
        return 1;
    }
    if (answer->cancelled)
        return 1;
    // Both 0 and -1 mean that no command is named, and only then is the template looked at.
    if (answer->command != 0 && answer->command != -1)
        Send(static_cast<UINT>(answer->command), TextArgumentFor(path.GetString()), notify);
    else if (answer->textTemplate && notify)
    {
        CString text = answer->textTemplate;
        // Each "%s" becomes the path: the template "x:%s" and the path "\a.txt" run "x:\a.txt".
        text.Replace(u"%s", path.GetString());
        notify->ExecuteUrl(text.GetString());
    }
    return 1;
}

LRESULT MQZBaseCmdListener::AddFavourite(const FavoriteEditRequest* request)
{
    if (!request)
        return -1;
    MFavoriteItem item;
    // Null strings of the request become empty ones, so the item can be filled from an incomplete
    // request.
    item.title = request->title ? request->title : u"";
    item.url = request->url ? request->url : u"";
    item.folder = request->folder ? request->folder : u"";
    item.direct = request->direct;
    if (IRunTimeHub* hub = ServiceSlot<IRunTimeHub>::Get())
        hub->AddFavorite(item);
    return 1;
}

LRESULT MQZBaseCmdListener::ShowProperties(const PageProperties* request, IUINotify* notify)
{
    // The properties open as a page whose address carries the three URLs, and only the sink can
    // run that address, so the request is declined without one.
    if (!request || !notify)
        return -1;
    const auto text = [](const WCHAR* value) { return value ? CString(value) : CString(); };
    CString url = u"ext:page:properpage:";
    AppendUrlParam(url, u"pageurl", text(request->pageUrl), true);
    AppendUrlParam(url, u"imgurl", text(request->imageUrl), false);
    AppendUrlParam(url, u"linkurl", text(request->linkUrl), false);
    notify->ExecuteUrl(url.GetString());
    return 1;
}

LRESULT MQZBaseCmdListener::MarkLinks(const PreReadReady* ready, IUINotify* notify)
{
    if (!ready)
        return -1;
    MWinManager& windows = MWinManager::GetInstance();
    // The page is looked up again because it may have left the history before the notice arrived;
    // then there is nothing to mark, and the notice counts as handled.
    MQZPage* page = windows.FindPageInHistory(ready->page);
    if (!page)
        return 1;
    page->SetLinkStateByUrl(ready->url, ready->state);
    DisplayEngine* current = windows.GetCurrent();
    // A redraw is needed only when the marked page is the one in the current window. It goes
    // through that window's own sink, since the one passed in may belong to another window.
    if (current && current->GetPage() == page && current->GetNotify())
        current->GetNotify()->Redraw(0, -1, 1);
    return 1;
}

LRESULT MQZBaseCmdListener::ConfirmInputBar(IUINotify* notify)
{
    MControl* field = FocusedOfKind(PageOf(notify), MControl::kTextInput);
    // A read-only input is declined along with a missing one, so the command can go on to the next
    // listener.
    if (!field || !field->GetField() || (field->GetField()->GetFlags() & MEditControl::kReadOnly))
        return -1;
    field->Activate(notify);
    return 1;
}

LRESULT MQZBaseCmdListener::SavePage(const WCHAR* path, IUINotify* notify)
{
    MQZPage* page = PageOf(notify);
    MBinData* source = page ? page->GetSourceData() : nullptr;
    // A source can only have come from a page, so past this test the page is known not to be null.
    if (!source || source->GetSize() == 0)
        return 1;
    // One save passes here twice. Null asks for a path, with this same command named as the one to
    // receive it; TakeFileAnswer then sends it again with the chosen path, and that pass writes
    // the file. An empty path is not null, so it ends the save below and does not open the chooser
    // again.
    if (!path)
    {
        const CString name = page->GetTitle() + u".qzd";
        FileChooserRequest request;
        request.save = 1;
        request.command = static_cast<int>(BaseCommand::kSavePage);
        request.path = name.GetString();
        // The chooser command's own answer is dropped; the path arrives through
        // kFileChooserAnswerCommand.
        return Send<kFileChooserCommand>(&request, notify), 1;
    }
    if (*path == 0)
        return 1;
    // NOTE: a page file that could not be written is told, not dropped in silence.
    if (!ReplaceFileData(path, source->GetBuffer(), source->GetSize()))
        CenteredMessageBox(u"Не удалось сохранить файл!", nullptr, kMessageBoxOk);
    return 1;
}

LRESULT MQZBaseCmdListener::ToggleLayoutFlag(UINT command)
{
    UserSettings* settings = UserSettings::GetInstance();
    {
        MLockGuard guard(settings->Lock());
        switch (command)
        {
        // Two commands flip this one flag; they differ only in how the change is announced below.
        case BaseCommand::kToggleTaskBar:
        case WindowCommand::kToggleTopPanel:
            settings->topPanel = settings->topPanel ? 0 : 1;
            break;
        case BaseCommand::kToggleWindowTitles:
            settings->barDisplay = settings->barDisplay ? 0 : 1;
            break;
        case BaseCommand::kToggleMenuBar:
            settings->layoutFlag = settings->layoutFlag ? 0 : 1;
            break;
        default:
        {
            // Both bars come on only when both are off: 0 and 0 become 1 and 1, while 1 and 0, 0
            // and 1 or 1 and 1 become 0 and 0.
            const BYTE both = settings->layoutFlag == 0 && settings->topPanel == 0 ? 1 : 0;
            settings->layoutFlag = both;
            settings->topPanel = both;
        }
        }
    }
    // Both bars at once are a passing view: that choice is not kept.
    if (command != BaseCommand::kToggleBothBars)
        SaveSettings();
    // The settings' lock has been released by now, so whoever reacts to the change can take it to
    // read the new values, on another thread too.
    if (command == BaseCommand::kToggleTaskBar || command == BaseCommand::kToggleWindowTitles)
        MUIBridge::GetInstance().SendCommand(ShellCommand::kSettingsChanged, 0);
    else
        MChromeSet::NotifySettingsChanged();
    return 1;
}

LRESULT MQZBaseCmdListener::ToggleSelectionMode(IUINotify* notify)
{
    UserSettings* settings = UserSettings::GetInstance();
    BYTE mode = 0;
    {
        MLockGuard guard(settings->Lock());
        settings->penDragScrolls = settings->penDragScrolls ? 0 : 1;
        // The new value is copied out under the lock, so the drag mode set below matches this
        // toggle even if another thread changes the setting in between.
        mode = settings->penDragScrolls;
    }
    MUIApp::GetInstance().SetDragMode(mode);
    SaveSettings();
    Repaint(notify);
    return 1;
}

LRESULT MQZBaseCmdListener::ApplyTheme(int index, IUINotify* notify)
{
    UserSettings* settings = UserSettings::GetInstance();
    {
        MLockGuard guard(settings->Lock());
        settings->skinIndex = static_cast<std::uint16_t>(index);
    }
    SaveSettings();
    // The function may be empty; then the skin index is stored and saved, but no skin is applied
    // here.
    if (m_applySkin)
        m_applySkin(index);
    Repaint(notify);
    return 1;
}

LRESULT MQZBaseCmdListener::OnFrameActivated(UINT_PTR argument, IUINotify* notify)
{
    // A non-zero argument lets the page animation follow its setting again. Zero stops all five
    // timers; the other four are not restarted here on the next activation.
    if (argument)
    {
        Send(ShellCommand::kGifAnimation, argument, notify);
        return 1;
    }
    MAppTimerTable& timers = MAppTimerTable::GetInstance();
    for (INT_PTR timer : {AppTimer::kPageAnimation, AppTimer::kStatusDots, AppTimer::kScrollRepeat,
                          AppTimer::kPageSlide, AppTimer::kFling})
        timers.KillTimer(timer);
    return 1;
}

LRESULT MQZBaseCmdListener::FollowGifSetting()
{
    MAppTimerTable& timers = MAppTimerTable::GetInstance();
    // The setting is inverted: 0 starts the animation timer, any other value stops it.
    if (UserSettings::GetInstance()->gifAnimationOff == 0)
        timers.SetTimer(AppTimer::kPageAnimation, kGifInterval, 0);
    else
        timers.KillTimer(AppTimer::kPageAnimation);
    return 1;
}

LRESULT MQZBaseCmdListener::Send(UINT command, UINT_PTR argument, IUINotify* notify)
{
    // Without a sink the command is offered with a null one, so each handler reached this way has
    // to cope with a null notify.
    return notify ? notify->SendCommand(command, argument) : OfferCommand(command, argument, nullptr);
}

void MQZBaseCmdListener::Repaint(IUINotify* notify)
{
    if (notify)
        notify->Redraw(0, -1, 1);
}

MQZPage* MQZBaseCmdListener::PageOf(IUINotify* notify)
{
    // Null stands for a missing sink as well as a missing page, so callers test one value.
    return notify ? notify->GetPage() : nullptr;
}
