/*
 * Runs the Python encoder once, on the first request, and answers from the files it leaves in a
 * temporary folder kept until the process exits.
 */
#include "tests/support/ServerPages.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <memory>
#include <mutex>

namespace tovix::test
{

std::string ServerPageBytes(const std::string& name)
{
    static std::mutex lock;
    static std::unique_ptr<TempDir> folder;
    // Held through the run, so simultaneous first callers share one folder.
    std::lock_guard guard(lock);
    if (!folder)
    {
        folder = std::make_unique<TempDir>();
        int exitCode = 0;
        RunCommand("python3 '" + std::string(TOVIX_SOURCE_DIR) + "/tests/peers/serverpages.py' '" +
                       folder->Path() + "'",
                   exitCode);
    }
    return ReadFileBytes(folder->File(name + ".qz6"));
}

} // namespace tovix::test
