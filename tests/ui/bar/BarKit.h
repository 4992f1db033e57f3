#pragma once

// What the bar tests share: a fresh device with the pinned font, the UI fonts made from it, the skin's
// built-in images, the view that records what the bars post, and surfaces read back as pixels.

#include "render/gfx/ImageFactory.h"
#include "render/gfx/MBrush.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MUIApp.h"
#include "render/skin/MSkinImageTable.h"
#include "ui/bar/MBarBtn.h"

#include "base/thread/MRefData.h"

#include "platform/gdi/detail/PixelSurface.h"
#include "tests/render/gfx/ViewFixture.h"
#include "tests/render/zone/ZoneKit.h"
#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tovix::test
{

// A reference-counted object the test made, released when the test is done with it.
struct ReleaseRef
{
    void operator()(zentlib::MRefData* object) const { object->Release(); }
};
template <class T> using Held = std::unique_ptr<T, ReleaseRef>;

class BarFixture : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        MUIApp::GetInstance().SetupFonts();
        onCommand = [this](MCommandRecord& record, LPARAM)
        {
            posted.push_back("cmd " + std::to_string(record.command) + " " + std::to_string(record.argument));
            return LRESULT{1};
        };
        onUrl = [this](LPCWSTR text, LPARAM)
        {
            posted.push_back("url " + Utf8(CString(text)));
            return LRESULT{1};
        };
    }

    // What the bars posted since the last call, in order.
    std::vector<std::string> TakePosted()
    {
        Pump();
        std::vector<std::string> out;
        out.swap(posted);
        return out;
    }

    // The picture of a built-in image slot.
    static std::unique_ptr<IImageObject> SlotImage(int slot)
    {
        return std::unique_ptr<IImageObject>(
            CreateImageFromEntry(MSkinImageTable::GetInstance().GetEntry(slot), 100));
    }

    static std::vector<std::uint32_t> Pixels(MDrawContext& surface)
    {
        std::vector<std::uint32_t> pixels;
        int width = 0;
        int height = 0;
        EXPECT_TRUE(tovix::gdi::ReadPixels(surface.GetDC(), pixels, width, height));
        return pixels;
    }

    // The button painted alone at the rectangle on a white surface of the size.
    static std::vector<std::uint32_t> PaintAlone(MBarBtn& button, SIZE size, const RECT& rect, bool active)
    {
        MDrawContext surface(RECT{0, 0, size.cx, size.cy});
        MBrush white;
        white.SetColor(0xFFFFFF);
        surface.FillAll(&white);
        button.SetRect(rect);
        button.Paint(&surface, active);
        return Pixels(surface);
    }

    std::vector<std::string> posted;
};

} // namespace tovix::test
