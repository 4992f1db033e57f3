#pragma once

#include "render/gfx/IImageObject.h"

// A JPEG, PNG or BMP picture: kept encoded until its first size query or draw, then decoded through the
// shell's image loader at the image's scale (from memory for a picture the program carries) and counted in
// the image memory account.
class MImageObject2003Ex : public IResetAbleImageObject
{
public:
    // Takes over the bytes.
    MImageObject2003Ex(std::unique_ptr<unsigned char[]> bytes, int length, bool carried = false);
    ~MImageObject2003Ex() override;

    // Drops the decoded form and forgets the size, then takes the percent.
    void SetScale(int percent) override;
    // Nothing when the image has no size or cannot be decoded. Without a transparent colour the source is
    // copied (stretched when the sizes differ); with one, pixels of that colour are left out.
    void Draw(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
              int sourceHeight) override;
    void SetTransparentColor(COLORREF colour) override { m_transparentColor = colour; }
    // A JPEG's size is read from its header without decoding; other data is decoded to learn it. (0, 0) when
    // decoding fails; the next call tries again.
    void GetSize(SIZE& out) override;
    // Deletes the decoded bitmap and takes its pixels off the account.
    void Reset() override;

private:
    // Decodes and counts the bitmap, purging first when the account is over budget.
    void DecodeBitmap();

    const bool m_carried;
    HBITMAP m_bitmap = nullptr;
    COLORREF m_transparentColor = kNoTransparentColor;
    int m_width = -1;
    int m_height = -1;
};
