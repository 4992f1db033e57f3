#pragma once

// giflib as the reference decoder of the tests and benchmarks. Header only: the support library does not
// link giflib; the programs that use it do.

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tovix::test
{

// One image of a GIF as giflib decodes it.
struct ReferenceFrame
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;  // width x height, rows top-down as shown (interlacing undone)
    std::vector<std::uint32_t> palette; // the colour table it uses, 0x00RRGGBB
    std::vector<bool> rowRead;          // which rows giflib could decode (all but a cut-off frame's)
    bool complete = false;
    // The graphic control values of the last extension before it (kept from frame to frame, none before the
    // first extension): disposal method 0 to 3, transparent index or -1, delay in hundredths of a second.
    int disposal = 0;
    int transparentIndex = -1;
    int delay = -1;
};

struct ReferenceGif
{
    int width = 0;
    int height = 0;
    std::vector<ReferenceFrame> frames; // the images giflib reached, the last one perhaps incomplete
};

namespace detail
{

struct GifMemory
{
    const std::string* bytes;
    std::size_t position;
};

inline int ReadGifMemory(GifFileType* file, GifByteType* out, int count)
{
    auto* memory = static_cast<GifMemory*>(file->UserData);
    const std::size_t left = memory->bytes->size() - memory->position;
    const std::size_t taken = count < 0 ? 0 : std::min<std::size_t>(left, static_cast<std::size_t>(count));
    std::memcpy(out, memory->bytes->data() + memory->position, taken);
    memory->position += taken;
    return static_cast<int>(taken);
}

inline std::vector<std::uint32_t> PaletteOf(const ColorMapObject* map)
{
    std::vector<std::uint32_t> palette;
    if (map)
        for (int i = 0; i < map->ColorCount; ++i)
            palette.push_back(static_cast<std::uint32_t>(map->Colors[i].Red) << 16 |
                              static_cast<std::uint32_t>(map->Colors[i].Green) << 8 | map->Colors[i].Blue);
    return palette;
}

// Reads the rows of the image just described, in the order they are stored.
inline bool ReadRows(GifFileType* file, ReferenceFrame& frame)
{
    std::vector<int> order;
    if (file->Image.Interlace)
    {
        const int starts[] = {0, 4, 2, 1};
        const int steps[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int row = starts[pass]; row < frame.height; row += steps[pass])
                order.push_back(row);
    }
    else
    {
        for (int row = 0; row < frame.height; ++row)
            order.push_back(row);
    }
    for (const int row : order)
    {
        if (DGifGetLine(file, frame.indices.data() + static_cast<std::size_t>(row) * frame.width,
                        frame.width) != GIF_OK)
            return false;
        frame.rowRead[row] = true;
    }
    return true;
}

} // namespace detail

// Decodes every image of bytes with giflib's record reader, row by row, so that a cut-off image still gives
// the rows before the cut. false when giflib cannot open the data at all.
inline bool GiflibDecode(const std::string& bytes, ReferenceGif& out)
{
    detail::GifMemory memory{&bytes, 0};
    int error = 0;
    GifFileType* file = DGifOpen(&memory, detail::ReadGifMemory, &error);
    if (!file)
        return false;
    out.width = file->SWidth;
    out.height = file->SHeight;
    const std::vector<std::uint32_t> global = detail::PaletteOf(file->SColorMap);
    GraphicsControlBlock control{0, false, 0, NO_TRANSPARENT_COLOR};
    bool hasControl = false;
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    while (DGifGetRecordType(file, &type) == GIF_OK && type != TERMINATE_RECORD_TYPE)
    {
        if (type == EXTENSION_RECORD_TYPE)
        {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(file, &code, &block) != GIF_OK)
                break;
            if (code == GRAPHICS_EXT_FUNC_CODE && block &&
                DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                hasControl = true;
            while (block && DGifGetExtensionNext(file, &block) == GIF_OK)
            {
            }
            if (block)
                break;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(file) != GIF_OK)
            break;
        ReferenceFrame frame;
        frame.left = file->Image.Left;
        frame.top = file->Image.Top;
        frame.width = file->Image.Width;
        frame.height = file->Image.Height;
        frame.disposal = control.DisposalMode;
        frame.transparentIndex = control.TransparentColor;
        frame.delay = hasControl ? control.DelayTime : -1;
        frame.palette = file->Image.ColorMap ? detail::PaletteOf(file->Image.ColorMap) : global;
        frame.indices.assign(static_cast<std::size_t>(frame.width) * frame.height, 0);
        frame.rowRead.assign(frame.height, false);
        frame.complete = detail::ReadRows(file, frame);
        out.frames.push_back(std::move(frame));
        if (!out.frames.back().complete)
            break;
    }
    DGifCloseFile(file, &error);
    return true;
}

// giflib's whole-file decode into memory (the benchmark's reference); the number of images, -1 on failure.
inline int GiflibSlurp(const std::string& bytes)
{
    detail::GifMemory memory{&bytes, 0};
    int error = 0;
    GifFileType* file = DGifOpen(&memory, detail::ReadGifMemory, &error);
    if (!file)
        return -1;
    const int images = DGifSlurp(file) == GIF_OK ? file->ImageCount : -1;
    DGifCloseFile(file, &error);
    return images;
}

} // namespace tovix::test
