// The face files' cache in the device folder: a later start takes what a face file told from it instead of
// opening the file, while the file is the one recorded; a changed file or a damaged cache is read afresh.
#include "platform/gdi/Gdi.h"
#include "platform/gdi/detail/FontCatalog.h"
#include "platform/gdi/detail/FontSet.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/platform/gdi/GdiTestSupport.h"
#include "tests/support/FontFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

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

// The width of the text in the face at a cell height of 16, as the program measures it.
int WidthOf(const char16_t* text)
{
    LOGFONTW logFont = {};
    logFont.lfHeight = 16;
    std::copy_n(u"DejaVu Sans", 11, logFont.lfFaceName);
    HFONT font = CreateFontIndirectW(&logFont);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE size = {};
    GetTextExtentPoint32W(dc, text, static_cast<int>(std::char_traits<char16_t>::length(text)), &size);
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(font);
    return size.cx;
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
        profile::OpenDevice(m_previous);
        PinFonts();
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

// A glyph measured once is measured at a later start from what the cache kept, without the face, while the
// file is the one recorded; a character the face lacks is kept as lacking.
TEST_F(FaceFileCache, AGlyphsAdvanceComesFromTheCacheUntilTheFileChanges)
{
    const int width = WidthOf(u"W");
    ASSERT_GT(width, 0);
    WidthOf(u"我");
    gdi::ReloadFonts();
    const std::string cached = ReadAll(CacheFile());
    const std::string line = "advance 87 16 " + std::to_string(width) + "\n";
    ASSERT_NE(cached.find(line), std::string::npos) << cached;
    EXPECT_NE(cached.find("glyph 25105 0\n"), std::string::npos) << cached;

    std::string edited = cached;
    edited.replace(edited.find(line), line.size(), "advance 87 16 " + std::to_string(width + 5) + "\n");
    Write(CacheFile(), edited);
    gdi::ReloadFonts();
    EXPECT_EQ(WidthOf(u"W"), width + 5);

    const auto modified = std::filesystem::last_write_time(m_fonts.File("face.ttf"));
    std::filesystem::last_write_time(m_fonts.File("face.ttf"), modified + std::chrono::seconds(5));
    gdi::ReloadFonts();
    EXPECT_EQ(WidthOf(u"W"), width);
}

// The faces fontconfig lists are kept with the folders they came from: a later start takes the list without
// reading fontconfig's configuration until one of those folders changes.
TEST_F(FaceFileCache, FontconfigsListIsKeptUntilAFontFolderChanges)
{
    ASSERT_TRUE(profile::SetString("fonts", "files", ""));
    gdi::ReloadFonts();
    const size_t installed = gdi::FontCatalog::Current()->Families().size();
    ASSERT_GT(installed, 1u);
    EXPECT_NE(ReadAll(CacheFile()).find("\ninstalled-folder "), std::string::npos);

    struct stat folder = {};
    ASSERT_EQ(stat(m_fonts.Path().c_str(), &folder), 0);
    const long long modified = folder.st_mtim.tv_sec * 1000000000LL + folder.st_mtim.tv_nsec;
    Write(CacheFile(), "tovix face files 2\ninstalled-folder " + std::to_string(modified) + " " +
                           m_fonts.Path() + "\ninstalled 0 " + m_fonts.File("face.ttf") + "\n");
    gdi::ReloadFonts();
    EXPECT_EQ(gdi::FontCatalog::Current()->Families().size(), 1u);

    Write(m_fonts.File("new.txt"), "a new file in the folder");
    gdi::ReloadFonts();
    EXPECT_EQ(gdi::FontCatalog::Current()->Families().size(), installed);
}

TEST_F(FaceFileCache, ADamagedCacheIsReadAfresh)
{
    const std::string cached = ReadAll(CacheFile());
    for (const std::string& damaged :
         {std::string("garbage\n"), cached + "face x\n",
          cached.substr(0, cached.find('\n') + 1) + "face 0 1 0 0 X\n", cached + "glyph 87\n",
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
