#pragma once

#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

#include <memory>

// The commands that hand a download to the download manager (argument: a DownloadRequest).
namespace DownloadCommand
{
constexpr UINT kNew = 0xB01;   // offered to the command chain
constexpr UINT kLarge = 0xB02; // sent through the window sink
// What the download manager hands the UI thread (argument: the task).
constexpr UINT kFinished = 0xB09;       // the finished prompt, to the command chain
constexpr UINT kStateChanged = 0xB0A;   // a task started, failed or changed its state
constexpr UINT kJavaDescriptor = 0xB0B; // a Java descriptor or archive finished
constexpr UINT kOmaDescriptor = 0xB0C;  // an OMA download descriptor finished
// Answers 1 while any download runs, else 0.
constexpr UINT kAnyRunning = 0xB0D;
} // namespace DownloadCommand

// A download to add, built by a loader when an answer is not a page and handed over synchronously (one of
// the DownloadCommand numbers); the receiver copies what it keeps.
struct DownloadRequest
{
    CString cookie; // name=value pairs the page's connection held for the URL
    CString referrer;
    CString url;
    CString fileName; // empty until given or derived from the URL
    CString mimeType;
    CString targetPath; // empty until chosen
    BYTE nameFixed = 0;
    // The answer's bytes when they came with the request.
    std::unique_ptr<unsigned char[]> body;
    int bodyLength = -1;
};
