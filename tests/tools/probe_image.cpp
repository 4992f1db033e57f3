/*
 * Decodes a picture file through the image object, draws it on a white surface of the picture's
 * own size and writes that surface as a PNG. The bytes go from the file into a heap copy that the
 * image object takes over, and the result is read back from the drawn surface, not from the
 * decoder. A scratch device folder has to be open before the image object is created.
 */
#include "render/gfx/IImageObject.h"
#include "render/gfx/ImageFactory.h"
#include "render/gfx/MBrush.h"
#include "render/gfx/MDrawContext.h"

#include "platform/gdi/detail/PixelSurface.h"
#include "platform/imaging/PngWriter.h"
#include "tests/tools/Probe.h"
#include "tests/tools/ScratchDevice.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace
{

// Also keeps the size well within int, to which it is cast for the decoder. A file of exactly this
// size is still accepted.
constexpr std::size_t kMaxInput = 64 * 1024 * 1024;

int Run(const std::vector<std::string>& args)
{
    using namespace tovix::probe;
    if (args.size() != 2)
        return Fail("usage: image FILE OUT.png");
    std::ifstream file(args[0], std::ios::binary);
    if (!file)
        return Fail("cannot read " + args[0]);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.empty() || bytes.size() > kMaxInput)
        return Fail("empty or too large: " + args[0]);
    ScratchDevice device;
    if (!device.Open())
        return Fail("cannot make a device folder for the decoder");

    std::unique_ptr<unsigned char[]> copy(new (std::nothrow) unsigned char[bytes.size()]);
    if (!copy)
        return Fail("out of memory");
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    // The buffer is given away here, so copy must not be used afterwards; the length therefore
    // comes from bytes.
    std::unique_ptr<IImageObject> image(CreateImageObject(std::move(copy), static_cast<int>(bytes.size())));
    // The size starts at zero, so that one check below catches both a missing image object and one
    // that reports no size.
    SIZE size = {};
    if (image)
        image->GetSize(size);
    if (size.cx <= 0 || size.cy <= 0)
        return Fail("the image object cannot decode " + args[0]);

    MDrawContext surface(RECT{0, 0, size.cx, size.cy});
    // Parts of the picture that draw nothing stay white in the PNG.
    MBrush white;
    white.SetColor(0xFFFFFF);
    surface.FillAll(&white);
    image->Draw(surface.GetDC(), 0, 0, -1, -1, 0, 0, -1, -1);
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    if (!tovix::gdi::ReadPixels(surface.GetDC(), pixels, width, height))
        return Fail("cannot read the drawn picture back");
    if (!tovix::imaging::WritePng(args[1], pixels.data(), width, height, width, false))
        return Fail("cannot write " + args[1]);
    return 0;
}

const tovix::probe::Registration
    registration("image", Run, "image FILE OUT.png  any picture decoded through the image object, as PNG");

} // namespace
