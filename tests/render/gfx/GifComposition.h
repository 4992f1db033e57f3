#pragma once

// GIFs to compose and the composition of a GIF's frames as the frame renderer's rules give it, built on
// giflib's decode, for the tests of the renderer and of the gif probe.

#include "tests/support/GifReference.h"
#include "tests/support/GifWriter.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace tovix::test
{

constexpr std::uint32_t kWhite = 0xFFFFFF;
// Where the reference leaves the canvas to the key colour: any colour may stand there.
constexpr std::uint32_t kKeyed = 0xFF000000;

// The composition as the renderer's rules give it, on giflib's frames: a white canvas; frames with disposal 2
// or 3 save the canvas before they are drawn and put it back before the next; transparent pixels leave the
// canvas; a single transparent frame stands on the key colour.
class ReferenceComposer
{
public:
    explicit ReferenceComposer(const ReferenceGif& gif)
        : m_gif(gif), m_canvas(static_cast<std::size_t>(gif.width) * gif.height, kWhite)
    {
    }

    const std::vector<std::uint32_t>& Render(std::size_t index)
    {
        if (index > 0)
        {
            const int previous = m_gif.frames[index - 1].disposal;
            if ((previous == 2 || previous == 3) && !m_saved.empty())
                m_canvas = m_saved;
        }
        const ReferenceFrame& frame = m_gif.frames[index];
        if (frame.disposal == 2 || frame.disposal == 3)
            m_saved = m_canvas;
        const bool transparent = frame.transparentIndex >= 0;
        if (transparent && m_gif.frames.size() == 1)
            std::fill(m_canvas.begin(), m_canvas.end(), kKeyed);
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
            {
                const int canvasX = frame.left + x;
                const int canvasY = frame.top + y;
                if (canvasX >= m_gif.width || canvasY >= m_gif.height)
                    continue;
                const int colour = frame.indices[static_cast<std::size_t>(y) * frame.width + x];
                if (transparent && colour == frame.transparentIndex)
                    continue;
                m_canvas[static_cast<std::size_t>(canvasY) * m_gif.width + canvasX] =
                    static_cast<std::size_t>(colour) < frame.palette.size() ? frame.palette[colour] : 0;
            }
        return m_canvas;
    }

private:
    const ReferenceGif& m_gif;
    std::vector<std::uint32_t> m_canvas;
    std::vector<std::uint32_t> m_saved;
};

inline std::string Fixture(const char* name)
{
    return ReadFileBytes(std::string(TOVIX_GFX_TEST_DATA) + "/" + name);
}

struct GifCase
{
    const char* name;
    std::string bytes;
};

// Frames over a red background: a blue one that leaves (1), a green one restored to the background (2), a
// transparent one restored to what was before it (3), then a last one.
inline GifLayout DisposalLayout(bool transparentLast)
{
    GifLayout layout;
    layout.width = 20;
    layout.height = 12;
    layout.globalPalette = {0xFF0000, 0x0000FF, 0x00FF00, 0x000000, 0xFFFF00};
    GifFrameLayout background = PatternFrame(0, 0, 20, 12, 1, 0);
    background.disposal = 1;
    layout.frames.push_back(background);
    GifFrameLayout blue = PatternFrame(2, 2, 5, 4, 1, 1);
    blue.disposal = 1;
    layout.frames.push_back(blue);
    GifFrameLayout green = PatternFrame(8, 3, 6, 5, 1, 2);
    green.disposal = 2;
    layout.frames.push_back(green);
    GifFrameLayout holes = PatternFrame(1, 1, 18, 10, 2, 3);
    for (std::size_t i = 0; i < holes.indices.size(); ++i)
        holes.indices[i] = i % 3 == 0 ? 3 : 4;
    holes.transparentIndex = 3;
    holes.disposal = 3;
    layout.frames.push_back(holes);
    GifFrameLayout last = PatternFrame(15, 8, 4, 3, 2, 4);
    if (transparentLast)
        last.transparentIndex = 0;
    layout.frames.push_back(last);
    return layout;
}

inline std::vector<GifCase> ComposedGifs()
{
    GifLayout single;
    single.width = 9;
    single.height = 7;
    single.globalPalette = TestPalette(4, 3);
    GifFrameLayout spot = PatternFrame(2, 1, 5, 5, 4, 3);
    spot.transparentIndex = 2;
    single.frames.push_back(spot);
    GifLayout offScreen = DisposalLayout(false);
    offScreen.frames[1].left = 18; // partly outside the logical screen
    return {
        {"disposal methods 1, 2 and 3", EncodeGif(DisposalLayout(false))},
        {"disposal, transparent frames", EncodeGif(DisposalLayout(true))},
        {"a frame partly off the screen", EncodeGif(offScreen)},
        {"one transparent frame stands on the key", EncodeGif(single)},
        {"real: interlaced, transparent", Fixture("interlaced-transparent.gif")},
        {"real: GIF87a", Fixture("gif87a.gif")},
        {"real: animated, local palette, transparent", Fixture("animated-local-palette.gif")},
    };
}

} // namespace tovix::test
