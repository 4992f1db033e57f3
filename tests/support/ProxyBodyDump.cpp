/*
 * Passes the body through a temporary file to a Python script and returns what it prints.
 */
#include "tests/support/ProxyBodyDump.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <fstream>

namespace tovix::test
{

std::string ProxyBodyDump(const std::string& body)
{
    TempDir folder;
    const std::string path = folder.File("body.bin");
    // The unnamed stream closes at the semicolon, so the bytes are flushed before python3 opens
    // the file.
    std::ofstream(path, std::ios::binary) << body;
    int exitCode = 0;
    // Merging stderr into stdout lets a refusal carry the script's error text.
    const std::string fields = RunCommand("python3 '" + std::string(TOVIX_SOURCE_DIR) +
                                              "/standins/proxybody.py' '" + path + "' 2>&1",
                                          exitCode);
    return exitCode == 0 ? fields : "refused: " + fields;
}

} // namespace tovix::test
