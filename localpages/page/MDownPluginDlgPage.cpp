/*
 * Fetches one package into a temporary file while a bar shows the percentage, then offers to open
 * it. BuildPage starts the transfer when the session holds "URL1"; otherwise, except for TOVIX, it
 * starts an update check whose answer reaches DoCommand and starts the same transfer. The work
 * runs in m_thread and its news waits in m_link until DoEvent, the window's tick, shows the
 * percentage and runs what is pending. DoUrl takes the texts that set the progress, end the page
 * or cancel it. m_thread and m_link are made together in StartDownload and dropped together in
 * StopDownload.
 */
#include "localpages/page/MDownPluginDlgPage.h"

#include "localpages/page/MFileDownThead.h"
#include "localpages/firstrun/MInitLink.h"

#include "base/text/CharClasses.h"
#include "base/url/ExtUrlParts.h"
#include "base/stream/FileUtil.h"
#include "base/stream/NameValue.h"
#include "base/thread/RefPtr.h"
#include "base/url/UrlUtil.h"
#include "base/store/WorkFolders.h"
#include "contracts/CenteredMessageBox.h"
#include "contracts/IUINotify.h"
#include "contracts/MPageRequest.h"
#include "contracts/WindowCommands.h"
#include "device/PhoneHandOff.h"
#include "net/http/DownloadUrl.h"
#include "net/services/MClientUpdataLoader.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "render/page/MProgressControl.h"
#include "render/page/MQZPage.h"
#include "render/skin/MSkin.h"
#include "render/skin/MSkinImageTable.h"
#include "render/typeset/MTypeSet.h"
#include "render/zone/MBtnBar.h"

namespace
{

constexpr int kProductImageSlot = 36;
constexpr int kTextColour = 0x473934;
constexpr int kStatusFontSize = 14;
constexpr const WCHAR* kPackageKey = u"cab";

constexpr MBtnRow kDisabledRow{u"", nullptr, -1, -1, 4};
constexpr MBtnRow kPageRows[] = {kDisabledRow, {u"Отмена", u"ext:script:cancel", -1, -1, 0}, {}};
constexpr MBtnRow kFailureRows[] = {
    kDisabledRow, {u"Назад", nullptr, static_cast<int>(WindowCommand::kBack), -1, 0}, {}};

int PageBackground()
{
    return static_cast<int>(MSkin::GetCurrent()->GetPageBackgroundColor());
}

// The colour is popped again, so that text added afterwards keeps the colour it had.
void AddColouredText(MTypeSet& typesetter, const CString& text)
{
    typesetter.PushColor(kTextColour);
    typesetter.AddText(text);
    typesetter.PopColor(false);
}

bool AskYesNo(const CString& question)
{
    return CenteredMessageBox(question, nullptr, kMessageBoxYesNo) == kMessageBoxAnswerYes;
}

} // namespace

MDownPluginDlgPage::MDownPluginDlgPage() = default;

// Left to the members alone, the thread would be destroyed while the link was still attached to
// this page; StopDownload detaches first.
MDownPluginDlgPage::~MDownPluginDlgPage()
{
    StopDownload();
}

// An address ending in "/player.cab" gives "temp.cab". Two packages with the same extension
// therefore share one path in the temporary folder.
CString MDownPluginDlgPage::PackageFileName(const CString& url)
{
    CString name;
    FileNameFromUrl(url, name);
    return MakeLeafFileName(u"temp." + FileExtensionOf(name));
}

void MDownPluginDlgPage::BuildPage(MTypeSet* typesetter)
{
    MQZPage* page = typesetter->GetPage();
    page->SetNoTiling(true);
    typesetter->SetBackgroundColor(PageBackground());
    page->GetRequest().flags[MPageRequest::kFlagInternalRequest] = 1;
    typesetter->AddVerticalSpace(8);
    typesetter->AddLocalImage(MSkinImageTable::GetInstance().GetEntry(kProductImageSlot));
    typesetter->AddLineBreak();
    typesetter->AddLineBreak();
    typesetter->AddHorizontalSpace(24);
    if (const MFont* small = MUIApp::GetInstance().GetSmallFont())
        typesetter->PushFontSize(small->GetHeight());
    // Before the download starts, so that the failure buttons of a refused address replace them.
    typesetter->AddButtonRows(kPageRows, true);
    // An address wins over everything else. Without one, TOVIX gets just a status line, and any
    // other product starts the update check.
    const CString address = GetSession()->GetValueOrEmpty(u"URL1");
    if (!address.IsEmpty())
        StartDownload(address, *typesetter);
    else if (IsTovix())
        AddColouredText(*typesetter, u"Идет обновление");
    else
    {
        AddColouredText(*typesetter, u">> Получение QZPlayer");
        if (IUINotify* notify = GetNotify())
        {
            // The copy's reference is detached and handed to the window, while this one keeps the
            // check alive until Start has returned.
            auto check =
                zentlib::MakeRef<MClientUpdataLoader>(MClientUpdataLoader::kProductMediaPlayer, false);
            // Pending before it starts, so that a check that ends at once does not stay the window's action.
            notify->SetPendingAction(zentlib::RefPtr<MClientUpdataLoader>(check).Detach());
            check->Start(notify, nullptr);
        }
    }
}

int MDownPluginDlgPage::DoUrl(LPCWSTR text, IUINotify* notify)
{
    const ExtUrlParts parts{CString(text ? text : u"")};
    IUINotify* window = notify ? notify : GetNotify();
    if (parts.command == u"setper")
        SetProgress(ParseDecimal(parts.argument));
    else if (parts.command == u"downok")
    {
        // Asked before going back, because the question and the stored path belong to this page.
        OpenPackage();
        if (window)
            window->SendCommand(WindowCommand::kBack, 0);
    }
    else if (parts.command == u"cancel")
    {
        // A "no" still answers 1: the text was handled, and the transfer is left running.
        if (!AskYesNo(kCancelQuestion))
            return 1;
        // The thread object stays in m_thread; StopDownload destroys it when the page goes.
        if (m_thread)
            m_thread->Stop();
        if (window)
            window->SendCommand(WindowCommand::kBack, 0);
    }
    else
        return -1;
    return 1;
}

int MDownPluginDlgPage::DoCommand(UINT command, UINT_PTR argument, IUINotify*)
{
    if (command != WindowCommand::kUpdateResult || argument == 0)
        return -1;
    MPageSession& session = *GetSession();
    // The answer's values join the session first, so "UPD_RST" and "URL1" are read below as if the
    // page had been opened with them. A transfer needs "1" in the former and a filled address in
    // the latter.
    session.SetValues(*ArgumentOf<WindowCommand::kUpdateResult>(argument));
    // BuildPage's typesetter is not kept, so a new one adds the status and the bar to the page
    // already shown; UpdateContentSize then takes the additions in.
    const std::unique_ptr<MTypeSet> typesetter = MTypeSet::Create(GetPage());
    const CString address = session.GetValueOrEmpty(u"URL1");
    if (session.GetValueOrEmpty(u"UPD_RST") == u"1" && !address.IsEmpty())
        StartDownload(address, *typesetter);
    else
        ShowStatus(kNoAddressText, true, *typesetter);
    GetPage()->UpdateContentSize(1);
    return 1;
}

int MDownPluginDlgPage::DoEvent(int, IUINotify*)
{
    if (!m_thread)
        return 0;
    const int percent = m_thread->GetPercent();
    // A negative percentage is skipped, and an unchanged one costs no repaint. As m_shownPercent
    // starts at -1, a first 0 is shown.
    if (percent >= 0 && percent != m_shownPercent)
        SetProgress(percent);
    // Last, since what is pending may send this page away. The link exists whenever the thread
    // does, so the test of m_thread covers it.
    m_link->RunPending(*this);
    return 0;
}

void MDownPluginDlgPage::StartDownload(const CString& url, MTypeSet& typesetter)
{
    // A refused address returns before a thread or link is made, which leaves DoEvent with nothing
    // to do.
    if (!IsDownloadUrl(url))
    {
        ShowStatus(kNoAddressText, true, typesetter);
        return;
    }
    ShowStatus(IsTovix() ? u"Загрузка TOVIX" : u">> Загружается QZ player", false, typesetter);
    typesetter.SetBackgroundColor(PageBackground());
    typesetter.AddControl(std::make_unique<MProgressControl>(kProgressName, nullptr));
    typesetter.AddLineBreak();
    // Ends an earlier transfer before its path, link and thread are replaced, and sets the shown
    // percentage back to -1.
    StopDownload();
    m_packagePath = GetTempDir() + PackageFileName(url);
    GetSession()->SetValue(kPackageKey, m_packagePath);
    m_link = std::make_shared<MInitLink>();
    m_thread = std::make_unique<MFileDownThead>(m_link);
    m_thread->Init(url, CString(), m_packagePath);
    m_thread->Start();
}

// The order matters: the link lets go of the page before the thread is ended, so that a late
// report does not reach a page on its way out. Calling it with no transfer running does no harm.
void MDownPluginDlgPage::StopDownload()
{
    if (m_link)
        m_link->Detach();
    m_thread.reset();
    m_link.reset();
    m_shownPercent = -1;
}

void MDownPluginDlgPage::ShowStatus(const CString& text, bool failureButtons, MTypeSet& typesetter)
{
    typesetter.SetBackgroundColor(PageBackground());
    typesetter.AddVerticalSpace(8);
    typesetter.AddLineBreak();
    typesetter.AddHorizontalSpace(24);
    typesetter.PushFontSize(kStatusFontSize);
    AddColouredText(typesetter, text);
    typesetter.PopFont();
    if (failureButtons)
        typesetter.AddButtonRows(kFailureRows, true);
    Redraw();
}

void MDownPluginDlgPage::SetProgress(int percent)
{
    // Remembered even when the bar is not found, so DoEvent does not try the same number again at
    // each tick.
    m_shownPercent = percent;
    MControl* control = GetPage()->FindControlByName(kProgressName);
    // The search by name gives a plain MControl; the kind is compared before the cast.
    if (control && control->GetKind() == MProgressControl::kKind)
        static_cast<MProgressControl*>(control)->SetValue(percent);
    Redraw();
}

void MDownPluginDlgPage::OpenPackage()
{
    // Empty until a transfer has been started, so a "downok" without one asks nothing.
    if (m_packagePath.IsEmpty())
        return;
    const CString name = FileNamePartOf(m_packagePath);
    CString text;
    text.Format(kInstallQuestion, name.GetString());
    // A "no" ends here without reaching the shell, and so does a successful opening; just a failed
    // opening goes on to the refusal text.
    if (!AskYesNo(text) || OpenWithShell(m_packagePath, true))
        return;
    text.Format(kRefusedText, name.GetString());
    CenteredMessageBox(text, nullptr, kMessageBoxOk);
}

void MDownPluginDlgPage::Redraw()
{
    if (IUINotify* notify = GetNotify())
        notify->Redraw(0, -1, 0);
}

// A missing "name" reads as empty and so counts as the media player.
bool MDownPluginDlgPage::IsTovix()
{
    return GetSession()->GetValueOrEmpty(u"name") == kProductTovix;
}
