#pragma once

#include "localpages/kit/MLocalPage.h"

#include <memory>

class MFileDownThead;
class MInitLink;
class MTypeSet;

// "ext:page:downplugin:" with "name" (the product: "TOVIX" for the browser, anything else for the media
// player) and "URL1" (the package's address): the package fetched into the temporary folder with a progress
// bar, or, without an address, the player's update check asked for one first (its answer is command 0xA0E).
// NOTE: the package is only stored: once it is whole the user is asked, and the shell then opens it only if
// it is of a type the phone opens (an installer is refused and the refusal told). Only http and https
// addresses are fetched, and the file is "temp." and the address's extension as one leaf name.
// Its going stops the transfer and waits for its thread.
class MDownPluginDlgPage : public MLocalPage
{
public:
    static constexpr const WCHAR* kProductTovix = u"TOVIX";
    static constexpr const WCHAR* kProgressName = u"per";
    static constexpr const WCHAR* kCancelQuestion = u"Независимо от окончания?";
    static constexpr const WCHAR* kInstallQuestion = u"%s загрузка завершена, установить?";
    static constexpr const WCHAR* kRefusedText = u"Этот файл нельзя открыть: %s";
    static constexpr const WCHAR* kNoAddressText = u">> Не могу получить адрес QZPlayer";

    MDownPluginDlgPage();
    ~MDownPluginDlgPage() override;

    // "setper:" n, "downok" and "cancel"; 1 for them, -1 for anything else.
    int DoUrl(LPCWSTR text, IUINotify* notify) override;
    // The update check's answer (0xA0E with the answer list): 1; -1 for every other command.
    int DoCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;
    // The window's tick: the transfer's latest percentage shown, then its end run.
    int DoEvent(int event, IUINotify* notify) override;
    void BuildPage(MTypeSet* typesetter) override;

    // The file name of a package's address: "temp." and its extension, as one leaf name.
    static CString PackageFileName(const CString& url);
    // The running transfer's link to this page, or null (tests wait on it).
    MInitLink* GetDownloadLink() const { return m_link.get(); }

private:
    void StartDownload(const CString& url, MTypeSet& typesetter);
    void StopDownload();
    // A status line under the page's content, with the failure buttons when asked; the window repaints.
    void ShowStatus(const CString& text, bool failureButtons, MTypeSet& typesetter);
    void SetProgress(int percent);
    // Asks, then hands the stored package to the shell.
    void OpenPackage();
    void Redraw();
    bool IsTovix();

    CString m_packagePath;
    int m_shownPercent = -1;
    std::shared_ptr<MInitLink> m_link;
    std::unique_ptr<MFileDownThead> m_thread;
};
