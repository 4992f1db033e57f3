// The face files' cache in the device folder: a later start takes what a face file told from it instead of
// opening the file, while the file is the one recorded; a changed file or a damaged cache is read afresh.
#include "platform/gdi/detail/FontCatalog.h"
#include "platform/gdi/detail/FontSet.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/support/FontFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tovix::test
{
namespace
{

std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

bool HasFamily(const char16_t* name)
{
    return gdi::FontCatalog::Current()->Find(name) != nullptr;
}

class FaceFileCache : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = profile::DeviceFolder();
        std::filesystem::copy_file(kDejaVuSans, m_fonts.File("face.ttf"));
        ASSERT_TRUE(profile::OpenDevice(m_device.Path()));
        ASSERT_TRUE(profile::SetString("fonts", "files", m_fonts.File("face.ttf")));
        gdi::ReloadFonts();
    }
    void TearDown() override
    {
        // the program's other tests draw with the pinned fonts of their own device
        profile::OpenDevice(m_previous);
        gdi::ReloadFonts();
    }

    std::string CacheFile() const { return m_device.File("fonts.cache"); }

    TempDir m_fonts;
    TempDir m_device;
    std::string m_previous;
};

TEST_F(FaceFileCache, ALaterStartTakesTheFaceFromTheCacheUntilTheFileChanges)
{
    EXPECT_TRUE(HasFamily(u"DejaVu Sans"));
    const std::string cached = ReadAll(CacheFile());
    ASSERT_NE(cached.find(" DejaVu Sans\n"), std::string::npos) << cached;

    // what the cache says stands for the unchanged file: the file is not opened again
    std::string edited = cached;
    edited.replace(edited.find(" DejaVu Sans\n"), 13, " Cached Sans\n");
    Write(CacheFile(), edited);
    gdi::ReloadFonts();
    EXPECT_TRUE(HasFamily(u"Cached Sans"));
    EXPECT_FALSE(HasFamily(u"DejaVu Sans"));

    // a file changed since is described again, and the cache with it
    const auto modified = std::filesystem::last_write_time(m_fonts.File("face.ttf"));
    std::filesystem::last_write_time(m_fonts.File("face.ttf"), modified + std::chrono::seconds(5));
    gdi::ReloadFonts();
    EXPECT_TRUE(HasFamily(u"DejaVu Sans"));
    EXPECT_FALSE(HasFamily(u"Cached Sans"));
    EXPECT_NE(ReadAll(CacheFile()).find(" DejaVu Sans\n"), std::string::npos);
}

TEST_F(FaceFileCache, ADamagedCacheIsReadAfresh)
{
    const std::string cached = ReadAll(CacheFile());
    for (const std::string& damaged :
         {std::string("garbage\n"), cached + "face x\n",
          cached.substr(0, cached.find('\n') + 1) + "face 0 1 0 0 X\n",
          std::string("tovix face files 0\n") + cached.substr(cached.find('\n') + 1)})
    {
        SCOPED_TRACE(damaged);
        Write(CacheFile(), damaged);
        gdi::ReloadFonts();
        EXPECT_TRUE(HasFamily(u"DejaVu Sans"));
        EXPECT_FALSE(HasFamily(u"X"));
    }
}

} // namespace
} // namespace tovix::test
