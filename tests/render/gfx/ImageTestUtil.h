#pragma once

// Image objects made from encoded bytes as a page makes them, for the drawing layer's tests.

#include "render/gfx/ImageFactory.h"
#include "tests/support/GifWriter.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tovix::test
{

// The factory's image of a copy of the bytes.
inline std::unique_ptr<IImageObject> MakeImage(const std::string& bytes)
{
    std::unique_ptr<unsigned char[]> copy(new unsigned char[bytes.size()]);
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    return CreateImageObject(std::move(copy), static_cast<int>(bytes.size()));
}

// A width x height GIF of `colours.size()` one-colour frames, 50 ms each (one frame: a still picture), as an
// image object.
inline std::unique_ptr<IImageObject> ColourGif(int width, int height,
                                               const std::vector<std::uint32_t>& colours)
{
    GifLayout layout;
    layout.width = width;
    layout.height = height;
    layout.globalPalette = colours;
    layout.withExtras = colours.size() > 1;
    for (size_t colour = 0; colour < colours.size(); ++colour)
    {
        GifFrameLayout frame;
        frame.width = width;
        frame.height = height;
        frame.indices.assign(static_cast<size_t>(width * height), static_cast<std::uint8_t>(colour));
        frame.delay = 5;
        layout.frames.push_back(frame);
    }
    return MakeImage(EncodeGif(layout));
}

} // namespace tovix::test
