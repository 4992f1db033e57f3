/*
 * Turns encoded picture bytes into bitmaps, either by way of a temporary file and the shell or
 * straight from memory, and resizes them. Both decoders finish in AtPercent, which takes over the
 * decoded bitmap and replaces it with ScaleBitmap's copy when the percent is not 100. The caller
 * receives one bitmap to delete, or null.
 */
#include "render/gfx/ShellImage.h"

#include "base/stream/MFile.h"
#include "base/thread/MLock.h"
#include "platform/imaging/ImageLoader.h"

#include <cstdint>

namespace
{

const WCHAR* const kTemporaryFiles[] = {u"\\Windows\\img.x", u"\\Windows\\img.x0", u"\\Windows\\img.x1",
                                        u"\\Windows\\img.x2"};

zentlib::MLock& TemporaryFileLock()
{
    static zentlib::MLock lock;
    return lock;
}

// A length of 0 or less still creates an empty file and counts as written, which leaves judging it
// to the loader.
bool WriteWhole(const WCHAR* path, const unsigned char* bytes, int length)
{
    MFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite))
        return false;
    const bool written = length <= 0 || file.Write(bytes, static_cast<UINT>(length));
    file.Close();
    return written;
}

} // namespace

namespace
{

// The bitmap at the percent: itself at 100, else a scaled copy (the bitmap goes).
HBITMAP AtPercent(HBITMAP bitmap, int percent)
{
    // 100 must stop here: ScaleBitmap answers null for it, and the picture would be lost.
    if (!bitmap || percent == 100)
        return bitmap;
    HBITMAP scaled = ScaleBitmap(bitmap, percent);
    DeleteObject(bitmap);
    return scaled;
}

} // namespace

HBITMAP DecodeCarriedImage(const unsigned char* bytes, int length, int percent)
{
    if (!bytes || length < 0)
        return nullptr;
    return AtPercent(tovix::imaging::LoadImageBytes(bytes, static_cast<std::size_t>(length)), percent);
}

HBITMAP DecodeImageViaShell(const unsigned char* bytes, int length, int percent)
{
    // Held until the loader has read the file, since a second decode would overwrite the same
    // path.
    MLockGuard guard(&TemporaryFileLock());
    const WCHAR* written = nullptr;
    for (const WCHAR* path : kTemporaryFiles)
    {
        if (WriteWhole(path, bytes, length))
        {
            written = path;
            break;
        }
    }
    if (!written)
        return nullptr;
    return AtPercent(SHLoadImageFile(written), percent);
}

HBITMAP ScaleBitmap(HBITMAP bitmap, int percent)
{
    if (percent == 100)
        return nullptr;
    BITMAP info = {};
    if (!bitmap || !GetObjectW(bitmap, sizeof info, &info))
        return nullptr;
    // Widened to 64 bits so that size times percent cannot overflow. A bitmap of 75 x 1 at 50
    // percent gives 37 x 0, which is refused below.
    const std::int64_t width = static_cast<std::int64_t>(info.bmWidth) * percent / 100;
    const std::int64_t height = static_cast<std::int64_t>(info.bmHeight) * percent / 100;
    if (width <= 0 || height <= 0 || width * height > tovix::imaging::kMaxDecodedPixels)
        return nullptr; // NOTE: a huge percent is refused like a huge picture
    HBITMAP scaled = CreateBitmap(static_cast<int>(width), static_cast<int>(height), info.bmPlanes,
                                  info.bmBitsPixel, nullptr);
    if (!scaled)
        return nullptr;
    HDC source = CreateCompatibleDC(nullptr);
    HDC target = CreateCompatibleDC(nullptr);
    HGDIOBJ previousSource = SelectObject(source, bitmap);
    HGDIOBJ previousTarget = SelectObject(target, scaled);
    StretchBlt(target, 0, 0, static_cast<int>(width), static_cast<int>(height), source, 0, 0, info.bmWidth,
               info.bmHeight, SRCCOPY);
    // Both bitmaps leave their contexts before these are deleted; AtPercent deletes the source
    // next, and GDI does not delete a bitmap that is still selected.
    SelectObject(source, previousSource);
    SelectObject(target, previousTarget);
    DeleteDC(source);
    DeleteDC(target);
    return scaled;
}
