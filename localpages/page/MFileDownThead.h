#pragma once

#include "localpages/firstrun/MInitLink.h"

#include "base/thread/MThread.h"
#include "net/services/MFileDownloader.h"

#include <atomic>
#include <memory>

// The plug-in download page's fetch of one package into its file, on a thread of its own. It reaches its
// page only through the link: the percentage waits for the page's tick without holding the transfer up, and
// the end of a whole file is "ext:script:downok". The page's going ends the transfer at its next progress
// report, and Stop at once.
class MFileDownThead : public MFileDownloader, public zentlib::MThread
{
public:
    static constexpr const WCHAR* kDoneText = u"ext:script:downok";

    explicit MFileDownThead(std::shared_ptr<MInitLink> link);
    // Stops the transfer and waits for the body.
    ~MFileDownThead() override;

    void Run() override;
    // Keeps the percentage for the page; 0 (stop) once the page is gone.
    int OnProgress(int percent) override;
    // Closes the transfer so that a blocked read ends; from any thread.
    void Stop() { Cancel(); }
    // The last percentage reported, -1 before the first.
    int GetPercent() const { return m_percent.load(); }

private:
    std::shared_ptr<MInitLink> m_link;
    std::atomic<int> m_percent{-1};
};
