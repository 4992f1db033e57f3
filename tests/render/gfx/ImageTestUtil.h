#pragma once

// Image objects made from encoded bytes as a page makes them, for the drawing layer's tests.

#include "render/gfx/ImageFactory.h"

#include <cstring>
#include <memory>
#include <string>

namespace tovix::test
{

// The factory's image of a copy of the bytes.
inline std::unique_ptr<IImageObject> MakeImage(const std::string& bytes)
{
    std::unique_ptr<unsigned char[]> copy(new unsigned char[bytes.size()]);
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    return std::unique_ptr<IImageObject>(CreateImageObject(std::move(copy), static_cast<int>(bytes.size())));
}

} // namespace tovix::test
