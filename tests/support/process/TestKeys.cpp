// Built into every test program: the data-protection keys its tests make stay in a folder of the program's
// own, so that no test reaches the user's keyring or data folder. Before main, TOVIX_KEYS is set to a fresh
// temporary folder (unless the run chose one), which the programs the tests start inherit and which goes
// when the program ends.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace
{

class TestKeys
{
public:
    TestKeys()
    {
        if (const char* chosen = std::getenv("TOVIX_KEYS"); chosen && *chosen)
            return;
        const char* temporary = std::getenv("TMPDIR");
        std::string path = std::string(temporary && *temporary ? temporary : "/tmp") + "/tovix-keys-XXXXXX";
        // NOTE: without a folder of its own the program gets one that cannot be made, so that its keys fail
        // rather than land in the user's folder.
        if (::mkdtemp(path.data()))
            m_path = path;
        ::setenv("TOVIX_KEYS", m_path.empty() ? "/dev/null/tovix-keys" : m_path.c_str(), 1);
    }
    ~TestKeys()
    {
        // A child the program forked that ends through exit leaves the folder to its parent.
        std::error_code ignored;
        if (!m_path.empty() && ::getpid() == m_owner)
            std::filesystem::remove_all(m_path, ignored);
    }
    TestKeys(const TestKeys&) = delete;
    TestKeys& operator=(const TestKeys&) = delete;

private:
    std::string m_path;
    pid_t m_owner = ::getpid();
};

const TestKeys g_testKeys;

} // namespace
