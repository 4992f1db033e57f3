#pragma once

#include "contracts/CommandArgument.h"
#include "base/stream/FileUtil.h"
#include "base/url/UrlUtil.h"
#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

#include <algorithm>
#include <memory>

// The commands that hand a download to the download manager (argument: a DownloadRequest).
// Where downloads go: the key-value store's key of the folder the user chose, and the folder without one.
namespace DownloadFolderSetting
{
inline constexpr const WCHAR* kKey = u"DLP";
inline constexpr const WCHAR* kDefault = u"\\My Documents\\";
// The registry value under the program's root (MDataBase::GetRegEditer) that keeps the same folder; the
// upload chooser starts there and keeps the folder last uploaded from in it.
inline constexpr const WCHAR* kUploadValue = u"ULP";
} // namespace DownloadFolderSetting

namespace DownloadCommand
{
constexpr UINT kNew = 0xB01;   // offered to the command chain
constexpr UINT kLarge = 0xB02; // sent through the window sink: add the download
// What the download manager hands the UI thread (argument: the task).
constexpr UINT kFinished = 0xB09;       // the finished prompt, to the command chain
constexpr UINT kStateChanged = 0xB0A;   // a task started, failed or changed its state
constexpr UINT kJavaDescriptor = 0xB0B; // a Java descriptor or archive finished
constexpr UINT kOmaDescriptor = 0xB0C;  // an OMA download descriptor finished
// The download listener's own commands, without argument.
constexpr UINT kOpenWindow = 0x30B;     // open (or switch to) the download window
constexpr UINT kManagerPage = 0xB03;    // build the manager page in the window of the sink
constexpr UINT kMenuOpen = 0xB05;       // the main menu's entry
constexpr UINT kTaskAdded = 0xB06;      // posted when a task was added
constexpr UINT kSaveLink = 0xB07;       // the link menu's entry
constexpr UINT kNewDownload = 0xB08;    // the new-download page
constexpr UINT kAnyDownloading = 0xB0D; // 1 while a task downloads, else 0 (asked before quitting)
} // namespace DownloadCommand

// A download to add, built by a loader when an answer is not a page and handed over synchronously (one of
// the DownloadCommand numbers); the receiver copies what it keeps.
struct DownloadRequest
{
    DownloadRequest() = default;
    DownloadRequest(const DownloadRequest& other) { *this = other; }
    DownloadRequest& operator=(const DownloadRequest& other)
    {
        if (this == &other)
            return *this;
        cookie = other.cookie;
        referrer = other.referrer;
        url = other.url;
        fileName = other.fileName;
        mimeType = other.mimeType;
        targetPath = other.targetPath;
        nameFixed = other.nameFixed;
        automatic = other.automatic;
        fromDescriptor = other.fromDescriptor;
        body.reset();
        bodyLength = other.bodyLength;
        if (other.body && other.bodyLength > 0)
        {
            body = std::make_unique<unsigned char[]>(static_cast<size_t>(other.bodyLength));
            std::copy_n(other.body.get(), other.bodyLength, body.get());
        }
        return *this;
    }
    DownloadRequest(DownloadRequest&&) = default;
    DownloadRequest& operator=(DownloadRequest&&) = default;

    // The file name, derived from the URL's path (and kept) while it is empty.
    // NOTE: a name from the network, given or derived, is always one leaf name; a "/" in the query is no
    // folder.
    CString GetFileName()
    {
        if (fileName.IsEmpty())
        {
            CString path;
            StripUrlQuery(url, path);
            FileNameFromUrl(path, fileName);
        }
        fileName = MakeLeafFileName(fileName);
        return fileName;
    }
    // The text after the last "." of the file name.
    CString GetFileExtension() { return FileExtensionOf(GetFileName()); }

    CString cookie; // name=value pairs the page's connection held for the URL
    CString referrer;
    CString url;
    CString fileName; // empty until given or derived from the URL
    CString mimeType;
    CString targetPath; // empty until chosen
    BYTE nameFixed = 0;
    // 1 when no user action started the load (a refresh, a timer, an enter-forward task, a read-ahead, or a
    // redirect of one): the user is asked before anything is fetched.
    BYTE automatic = 0;
    // 1 for the file a download descriptor names: a descriptor it turns out to be starts nothing more.
    BYTE fromDescriptor = 0;
    // The answer's bytes when they came with the request.
    std::unique_ptr<unsigned char[]> body;
    int bodyLength = -1;
};

class MDownTaskMT;

Carries<DownloadRequest*> CommandArgument(CommandNumber<DownloadCommand::kNew>);
Carries<DownloadRequest*> CommandArgument(CommandNumber<DownloadCommand::kLarge>);
Carries<MDownTaskMT*> CommandArgument(CommandNumber<DownloadCommand::kFinished>);
Carries<MDownTaskMT*> CommandArgument(CommandNumber<DownloadCommand::kStateChanged>);
Carries<MDownTaskMT*> CommandArgument(CommandNumber<DownloadCommand::kJavaDescriptor>);
Carries<MDownTaskMT*> CommandArgument(CommandNumber<DownloadCommand::kOmaDescriptor>);
