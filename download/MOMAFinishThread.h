#pragma once

#include "base/thread/MRefThread.h"
#include "platform/mfc/CString.h"

// The install-notify report of a finished OMA DRM object: one POST of "success 900" and a blank line to the
// descriptor's install-notify address, on a thread of its own that touches nothing but that address. The
// answer is not read and nothing is repeated.
class MOMAFinishThread : public zentlib::MRefThread
{
public:
    explicit MOMAFinishThread(const CString& url);
    ~MOMAFinishThread() override;

    // Starts a report and lets it end with its thread; false when the address is no http or https one or no
    // thread could be made.
    static bool Report(const CString& url);

    int Run() override;

    // The report's body: 15 bytes.
    static constexpr const char kBody[] = "success 900\r\n\r\n";

private:
    CString m_url;
};
