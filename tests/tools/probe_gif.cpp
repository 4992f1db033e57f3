/*
 * Decodes a GIF through MGifImage and writes the canvas after each frame as a numbered PNG. Run
 * parses the header, checks that there is a canvas, then steps the animation with RenderNextFrame
 * and has CanvasPixels turn the canvas into RGBA each time. The canvas is shared by all frames and
 * changed in place, so a frame must be read before the next is rendered. The delays are printed
 * only after the last PNG is written.
 */
#include "platform/gdi/detail/PixelSurface.h"
#include "platform/imaging/PngWriter.h"
#include "render/gfx/MGifImage.h"
#include "tests/tools/Probe.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// The canvas as RGBA: the key colour transparent where the image is drawn with its key (one transparent
// frame), every other pixel opaque.
std::vector<std::uint32_t> CanvasPixels(MGifImage& gif, int& width, int& height)
{
    std::vector<std::uint32_t> pixels;
    if (!tovix::gdi::ReadPixels(gif.GetCanvas(), pixels, width, height))
        return pixels;
    // With several frames the key colour stays opaque, even when the image has a transparent
    // colour.
    const bool keyed = gif.IsTransparent() && gif.GetFrameCount() == 1;
    const COLORREF key = gif.GetKeyColor();
    // COLORREF keeps red in its low byte, while the pixels have it in bits 16 to 23. A key of
    // 0x332211 becomes 0x112233 here.
    const std::uint32_t keyPixel = GetRValue(key) << 16 | GetGValue(key) << 8 | GetBValue(key);
    for (std::uint32_t& pixel : pixels)
    {
        // The top byte is cleared first, so that the comparison sees only the colour and a key
        // pixel ends with alpha 0.
        pixel &= 0xFFFFFF;
        if (!keyed || pixel != keyPixel)
            pixel |= 0xFF000000;
    }
    return pixels;
}

int Run(const std::vector<std::string>& args)
{
    using namespace tovix::probe;
    if (args.size() != 2)
        return Fail("usage: gif FILE OUTDIR");
    std::ifstream file(args[0], std::ios::binary);
    if (!file)
        return Fail("cannot read " + args[0]);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    MGifImage gif;
    if (!gif.ParseHeader(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size())))
        return Fail("not a GIF header");
    if (!gif.GetCanvas())
        return Fail("no canvas for this logical screen");
    if (!MakeFolder(args[1]))
        return Fail("cannot make " + args[1]);
    std::string lines;
    for (int frame = 0; frame < gif.GetFrameCount(); ++frame)
    {
        // The canvas is taken as ParseHeader leaves it for frame 0; a call here for that frame
        // would move the animation on too early.
        if (frame > 0)
            gif.RenderNextFrame();
        int width = 0;
        int height = 0;
        const std::vector<std::uint32_t> pixels = CanvasPixels(gif, width, height);
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%03d.png", frame);
        if (pixels.empty() ||
            !tovix::imaging::WritePng(args[1] + name, pixels.data(), width, height, width, true))
            return Fail(std::string("cannot write ") + args[1] + name);
        lines +=
            "frame " + std::to_string(frame) + " delay " + std::to_string(gif.GetShownDelay() * 10) + "\n";
    }
    WriteStdout(lines);
    return 0;
}

const tovix::probe::Registration
    registration("gif", Run,
                 "gif FILE OUTDIR    every composited frame as OUTDIR/frame-NNN.png, then their delays");

} // namespace
