#pragma once

#include "render/gfx/MResource.h"

#include "platform/gdi/Gdi.h"

#include <memory>

// A picture that a page, a control or a skin shows, made from encoded bytes by CreateImageObject. Sizes and
// drawing follow the image's scale percent. Drawing, sizing, animating and resetting run under the image lock
// (ImageMemory::GetLock), so a page built on a loading thread can be measured while the UI thread paints.
class IImageObject : public MResource
{
public:
    // The transparent colour meaning "none".
    static constexpr COLORREF kNoTransparentColor = 0xFFFFFFFF;

    int GetType() const override { return 1; }

    virtual void SetScale(int percent) { m_scale = percent; }
    // Draws the source rectangle onto the destination rectangle of dc; a negative width or height means the
    // image's own size, for the destination and for the source alike.
    virtual void Draw(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                      int sourceHeight) = 0;
    // A COLORREF (0x00BBGGRR) drawn as transparent, kNoTransparentColor for none.
    virtual void SetTransparentColor(COLORREF colour) {}
    // Copies the encoded bytes into out (when given) and sets *length to their count; 0 when out is shorter
    // than the data or the image keeps no bytes.
    virtual int CopyRawData(unsigned char* out, int* length) { return 0; }
    // The size at the current percent; (0, 0) when the image cannot be decoded.
    virtual void GetSize(SIZE& out) = 0;
    virtual int IsAnimated() { return 0; }
    virtual int GetFrameIndex() { return 0; }
    // One animation step (GIF images).
    virtual void Animate() {}
    // Drops the decoded form; the next size query or draw decodes again.
    virtual void Reset() {}

protected:
    // A width or height below 0 stands for the whole image: both become its size.
    static void ResolveSize(int& width, int& height, const SIZE& whole)
    {
        if (width < 0 || height < 0)
        {
            width = whole.cx;
            height = whole.cy;
        }
    }

    int m_scale = 100;
};

// The base of the concrete images: owns the encoded bytes and is listed in the image memory account, so that
// a purge can reset it. A concrete image calls JoinImageList at the end of its constructor and LeaveImageList
// first thing in its destructor: a purge running on another thread then never meets an object that is only
// partly made or partly destroyed.
class IResetAbleImageObject : public IImageObject
{
public:
    // Takes over the bytes.
    IResetAbleImageObject(std::unique_ptr<unsigned char[]> bytes, int length);
    ~IResetAbleImageObject() override;

    int CopyRawData(unsigned char* out, int* length) override;
    void Reset() override = 0;

protected:
    void JoinImageList();
    void LeaveImageList();

    std::unique_ptr<unsigned char[]> m_bytes;
    int m_length;
};
