// The image view over a real folder of the device: a picture at its natural size, and the swipe commands
// stepping to the neighbouring pictures past a text file, found whatever the case of the name it was given.

#include "localpages/page/MImgViewPage.h"
#include "localpages/page/MQZLoaclPageLoader.h"

#include "base/stream/FileUtil.h"
#include "contracts/WindowCommands.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/localpages/kit/LocalPageFixture.h"
#include "tests/support/Golden.h"
#include "tests/support/ProgramDevice.h"

#include <gmock/gmock.h>

#include <string>

namespace tovix::test
{
namespace
{

// A 2 x 1 picture, 24 bits a pixel, one row padded to 8 bytes.
const std::string kBmp = std::string("BM\x3e\0\0\0\0\0\0\0\x36\0\0\0", 14) +
                         std::string("\x28\0\0\0\x02\0\0\0\x01\0\0\0\x01\0\x18\0\0\0\0\0\x08\0\0\0", 24) +
                         std::string(16, '\0') + std::string("\0\0\xff\xff\0\0\0\0", 8);
// A 1 x 1 picture.
const std::string
    kGif("GIF89a\x01\0\x01\0\x80\0\0\xff\xff\xff\0\0\0!\xf9\x04\x01\0\0\0\0,\0\0\0\0\x01\0\x01\0\0"
         "\x02\x02\x44\x01\0;",
         43);

class ImageViewPageTest : public LocalPageFixture
{
protected:
    void SetUp() override
    {
        LocalPageFixture::SetUp();
        ASSERT_TRUE(OpenProgramDevice());
        ASSERT_TRUE(CreateDirectoryPath(u"\\imgs"));
        Write(u"\\imgs\\a.bmp", kBmp);
        Write(u"\\imgs\\b.txt", "not a picture");
        Write(u"\\imgs\\c.gif", kGif);
    }
    static void Write(const char16_t* path, const std::string& bytes)
    {
        ASSERT_TRUE(WriteFileData(path, bytes.data(), static_cast<int>(bytes.size())));
    }
    std::string Path(MQZPage& page)
    {
        return Utf8(page.GetScriptAction()->GetSession()->GetValueOrEmpty(u"path"));
    }

    MQZLoaclPageLoader program;
};

TEST_F(ImageViewPageTest, APictureShowsAtItsOwnSizeAndAFileTextOpensIt)
{
    zentlib::RefPtr<MQZPage> page =
        Open(std::make_unique<MImgViewPage>(), u"ext:page:imgview:?path=%5Cimgs%5Ca.bmp");
    EXPECT_TRUE(MatchesGoldenText(DumpWithButtons(*page), "imgview.txt"));
    EXPECT_TRUE(page->IsScalable());
    EXPECT_EQ(page->GetScriptAction()->Execute(u"ext:script:anything", &window), 1);

    EXPECT_EQ(program.OnUrl(u"ext:file:open:\\imgs\\c.gif", &window), 1);
    EXPECT_THAT(window.Calls(), ::testing::Contains("AddPage"));
}

TEST_F(ImageViewPageTest, SwipesStepOverOtherFilesAndStopAtTheEnds)
{
    // Given in another case than the folder lists it.
    zentlib::RefPtr<MQZPage> page =
        Open(std::make_unique<MImgViewPage>(), u"ext:page:imgview:?path=%5CIMGS%5CA.BMP");
    const struct
    {
        UINT command;
        std::string path;
        std::vector<UINT_PTR> redraws;
    } steps[] = {
        {WindowCommand::kPreviousPage, "\\IMGS\\A.BMP", {}}, // the first: nothing before it
        {WindowCommand::kNextPage, "\\IMGS\\c.gif", {2}},    // past the text file, as listed
        {WindowCommand::kNextPage, "\\IMGS\\c.gif", {}},     // the last
        {WindowCommand::kPreviousPage, "\\IMGS\\a.bmp", {1}},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.path);
        commands.clear();
        commandArguments.clear();
        EXPECT_EQ(page->GetScriptAction()->OnCommand(step.command, 0, &window), 1);
        EXPECT_EQ(Path(*page), step.path);
        std::vector<UINT_PTR> redraws;
        for (std::size_t index = 0; index < commands.size(); ++index)
            if (commands[index] == WindowCommand::kRedrawWithMode)
                redraws.push_back(commandArguments[index]);
        EXPECT_EQ(redraws, step.redraws);
    }
    EXPECT_EQ(page->GetScriptAction()->OnCommand(WindowCommand::kBack, 0, &window), -1);
}

} // namespace
} // namespace tovix::test
