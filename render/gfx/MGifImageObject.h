#pragma once

// The image object of GIF data: the program's own decoder and frame renderer, animated on a canvas of the
// logical screen size.

#include "render/gfx/IImageObject.h"
#include "render/gfx/MGifImage.h"

class MGifImageObject : public IResetAbleImageObject, public MGifImage
{
public:
    // Takes over the bytes and reads their header; an image whose header cannot be read has no size.
    MGifImageObject(std::unique_ptr<unsigned char[]> bytes, int length);
    ~MGifImageObject() override;

    // Only stores the percent: the canvas stays at the logical screen's size and is stretched when drawn.
    void SetScale(int percent) override;
    // Makes the canvas on the first draw (purging the image memory first when it is over budget), then draws
    // it: at 100 % the source rectangle onto the destination, with the key colour left out when the image is
    // one transparent frame; at other percents the whole canvas onto the destination, with the key left out
    // when the image is transparent and its canvas was cleared at the end of its frames.
    void Draw(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
              int sourceHeight) override;
    // The logical screen's size at the percent (toward zero); (0, 0) for a header that could not be read or
    // a screen too large for a canvas.
    void GetSize(SIZE& out) override;
    // 1 until a single frame or a failed one stopped the animation.
    int IsAnimated() override;
    int GetFrameIndex() override { return MGifImage::GetFrameIndex(); }
    // Shows the next frame when the one shown has lasted its delay (makes the canvas when there is none yet).
    void Animate() override;
    // Drops the canvas, takes its pixels off the account and rewinds; the frame count stays.
    void Reset() override;

protected:
    void OnCanvasMade(int width, int height) override;

private:
    bool m_parsed = false;
    // What OnCanvasMade added to the image memory account, taken off again by Reset: 0 without a canvas.
    std::int64_t m_accountedPixels = 0;
};
