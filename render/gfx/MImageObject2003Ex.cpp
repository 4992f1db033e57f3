/*
 * Keeps a picture encoded and makes its bitmap on demand. GetSize and Draw go through
 * DecodeBitmap, which adds the bitmap's pixels to the ImageMemory account, and Reset deletes the
 * bitmap and takes the same number off. Draw calls GetSize while it holds the image memory lock,
 * so that lock must let the same thread enter again.
 */
#include "render/gfx/MImageObject2003Ex.h"

#include "render/gfx/ImageMemory.h"
#include "render/gfx/JpegSize.h"
#include "render/gfx/ShellImage.h"

MImageObject2003Ex::MImageObject2003Ex(std::unique_ptr<unsigned char[]> bytes, int length, bool carried)
    : IResetAbleImageObject(std::move(bytes), length), m_carried(carried)
{
    JoinImageList();
}

MImageObject2003Ex::~MImageObject2003Ex()
{
    LeaveImageList();
    MLockGuard guard(&ImageMemory::GetLock());
    Reset();
}

void MImageObject2003Ex::SetScale(int percent)
{
    MLockGuard guard(&ImageMemory::GetLock());
    // The bitmap and the size both belong to the old percent, so both go before the new one is
    // stored; -1 marks the size as unknown.
    Reset();
    m_width = -1;
    m_height = -1;
    m_scale = percent;
}

void MImageObject2003Ex::GetSize(SIZE& out)
{
    MLockGuard guard(&ImageMemory::GetLock());
    // A known size outlives Reset, so an image whose bitmap was dropped still answers without
    // decoding.
    if (m_width >= 0 && m_height >= 0)
    {
        out = {m_width, m_height};
        return;
    }
    int width = 0;
    int height = 0;
    if (IsJpegData(m_bytes.get(), m_length) && ParseJpegSize(m_bytes.get(), m_length, &width, &height))
    {
        // Integer division truncates: a width of 333 at 50 percent gives 166.
        m_width = width * m_scale / 100;
        m_height = height * m_scale / 100;
        out = {m_width, m_height};
        return;
    }
    if (!m_bitmap)
        DecodeBitmap();
    out = {0, 0};
    BITMAP info = {};
    if (!m_bitmap || !GetObjectW(m_bitmap, sizeof info, &info) || info.bmWidth < 0 || info.bmHeight < 0)
        return;
    m_width = info.bmWidth;
    m_height = info.bmHeight;
    out = {m_width, m_height};
}

void MImageObject2003Ex::Draw(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY,
                              int sourceWidth, int sourceHeight)
{
    MLockGuard guard(&ImageMemory::GetLock());
    SIZE size = {};
    GetSize(size);
    if (size.cx <= 0 || size.cy <= 0)
        return;
    ResolveSize(sourceWidth, sourceHeight, size);
    ResolveSize(width, height, size);
    // The size may have come from the stored values or a JPEG header, so there may be no bitmap
    // yet.
    if (!m_bitmap)
        DecodeBitmap();
    if (!m_bitmap)
        return;
    if (m_transparentColor != kNoTransparentColor)
    {
        TransparentImage(dc, x, y, width, height, m_bitmap, sourceX, sourceY, sourceWidth, sourceHeight,
                         m_transparentColor);
        return;
    }
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(source, m_bitmap);
    if (width != sourceWidth || height != sourceHeight)
        StretchBlt(dc, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, SRCCOPY);
    else
        BitBlt(dc, x, y, width, height, source, sourceX, sourceY, SRCCOPY);
    // The bitmap must leave the DC here, since GDI does not delete a bitmap that is still selected
    // into one, and Reset deletes it later.
    SelectObject(source, previous);
    DeleteDC(source);
}

void MImageObject2003Ex::Reset()
{
    MLockGuard guard(&ImageMemory::GetLock());
    if (!m_bitmap)
        return;
    // The dimensions are read before the handle is deleted, as the account needs them afterwards.
    BITMAP info = {};
    GetObjectW(m_bitmap, sizeof info, &info);
    DeleteObject(m_bitmap);
    m_bitmap = nullptr;
    ImageMemory::SubPixels(static_cast<std::int64_t>(info.bmWidth) * info.bmHeight);
}

void MImageObject2003Ex::DecodeBitmap()
{
    HBITMAP bitmap = m_carried ? DecodeCarriedImage(m_bytes.get(), m_length, m_scale)
                               : DecodeImageViaShell(m_bytes.get(), m_length, m_scale);
    if (!bitmap)
        return;
    // The new bitmap is still held only in the local variable, so a purge that resets this image
    // too cannot delete it.
    if (ImageMemory::IsOverBudget())
        ImageMemory::PurgeImages();
    BITMAP info = {};
    GetObjectW(bitmap, sizeof info, &info);
    m_bitmap = bitmap;
    ImageMemory::AddPixels(static_cast<std::int64_t>(info.bmWidth) * info.bmHeight);
}
