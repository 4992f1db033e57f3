#pragma once

// The tiled engines' tests: the page painted by the tiled engine under test and by the engine that paints
// the same page directly, each onto the screen surface filled with a colour no page shows, and the two
// pictures of the engine's client rectangle compared pixel for pixel. The process-wide tile cache starts
// empty in every test.

#include "render/view/MPageTileCache.h"
#include "render/view/MPartViewEngine.h"

#include "platform/gdi/detail/PixelSurface.h"
#include "render/gfx/MBrush.h"
#include "tests/render/view/EngineFixture.h"

#include <cstdint>
#include <vector>

namespace tovix::test
{

class TiledFixture : public EngineFixture
{
protected:
    // Painted first on every picture: a colour the pages never use.
    static constexpr std::uint32_t kPoison = 0xFF00FF;

    void SetUp() override
    {
        MPageTileCache::GetInstance().DestroyTiles();
        EngineFixture::SetUp();
    }

    void TearDown() override
    {
        m_direct.reset();
        m_tiled.reset();
        EngineFixture::TearDown();
        MPageTileCache::GetInstance().DestroyTiles();
    }

    // The engine pair under test: the tiled one and the one painting directly.
    virtual IViewEngine* MakeTiled() { return new MPartViewEngine(); }
    virtual IViewEngine* MakeDirect() { return new MViewEngine2(); }

    IViewEngine& engine() override
    {
        if (!m_tiled)
            m_tiled.reset(MakeTiled());
        return *m_tiled;
    }
    IViewEngine& direct()
    {
        if (!m_direct)
            m_direct.reset(MakeDirect());
        return *m_direct;
    }

    // The engine bound, laid out over `layout` and painted onto the poisoned screen surface; answers its
    // client rectangle's pixels, row by row.
    std::vector<std::uint32_t> Picture(IViewEngine& painter)
    {
        MDrawContext* screen = MUIApp::GetInstance().GetScreenSurface();
        MBrush poison;
        poison.SetColor(kPoison);
        screen->FillRect(screen->GetBounds(), &poison);
        painter.Bind(&sink);
        painter.Layout(layout, false);
        painter.PaintView(screen);
        std::vector<std::uint32_t> pixels;
        int width = 0;
        int height = 0;
        EXPECT_TRUE(tovix::gdi::ReadPixels(screen->GetDC(), pixels, width, height));
        const RECT area = *painter.GetRect();
        std::vector<std::uint32_t> shown;
        for (int y = area.top; y < area.bottom && y < height; ++y)
            for (int x = area.left; x < area.right && x < width; ++x)
                shown.push_back(pixels[static_cast<size_t>(y) * width + x]);
        return shown;
    }

    // The tiled engine's picture and the direct one's, expected the same (and free of the poison).
    void ExpectSameAsDirect()
    {
        const std::vector<std::uint32_t> tiled = Picture(engine());
        const std::vector<std::uint32_t> painted = Picture(direct());
        ExpectSamePixels(tiled, painted);
    }

    void ExpectSamePixels(const std::vector<std::uint32_t>& tiled, const std::vector<std::uint32_t>& painted)
    {
        ASSERT_EQ(tiled.size(), painted.size());
        const int width = layout.right - layout.left;
        int differing = 0;
        size_t first = 0;
        for (size_t i = 0; i < tiled.size(); ++i)
        {
            if (tiled[i] == painted[i])
                continue;
            if (differing++ == 0)
                first = i;
        }
        EXPECT_EQ(differing, 0) << "first at (" << first % width << ", " << first / width << "): tiled "
                                << std::hex << tiled[first] << ", direct " << painted[first];
        for (const std::uint32_t pixel : painted)
            if (pixel == kPoison)
            {
                ADD_FAILURE() << "the direct picture leaves part of the view unpainted";
                break;
            }
    }

    // Where the engines are laid out in the window.
    RECT layout = {0, 0, 240, 320};

private:
    EnginePtr m_tiled;
    EnginePtr m_direct;
};

} // namespace tovix::test
