#pragma once

#include "base/thread/MWork.h"
#include "platform/mfc/CString.h"

#include <vector>

// Empties the temporary folder of what earlier runs left there, on the work pool.
// NOTE: the files are listed when the job is made and only those are deleted, so a temporary file that the
// program makes while the job waits or runs is never among them.
class ClearWork : public zentlib::MWork
{
public:
    // directory ends with "\"; its files are listed now.
    explicit ClearWork(const CString& directory);

    void Run() override;

private:
    CString m_directory;
    std::vector<CString> m_names;
};
