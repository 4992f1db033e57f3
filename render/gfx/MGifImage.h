#pragma once

// The frame renderer of a GIF: composes its frames onto a canvas of the logical screen size with the disposal
// methods, and times them.

#include "render/gfx/MGifBase.h"

class MGifImage : public MGifBase
{
public:
    // No canvas is made for a logical screen of more pixels than this (16 MiB of 32-bit pixels).
    static constexpr long long kMaxCanvasPixels = 0x400000;

    MGifImage();
    ~MGifImage() override;

    // true when the logical screen is at least 1 x 1 and within kMaxCanvasPixels.
    bool HasCanvasSize() const;
    // The canvas's DC, made on first use: the frames are counted (GetFrameCount), the canvas painted white
    // and the first frame rendered onto it, then OnCanvasMade is called. null when no canvas can be made.
    HDC GetCanvas();
    // Shows the next frame. First the frame shown so far goes as its disposal says: 8 and 12 (restore to
    // background, restore to previous) both put back the canvas saved before it, every other method leaves
    // the canvas. Then the next frame: one with disposal 8 or 12 saves the canvas first (white again when
    // the frames ran out before); a transparent frame leaves the canvas where it is transparent (a single
    // frame stands on its key colour); a single or failed frame sets the delay to 1, which stops the
    // animation. When the frames run out the canvas is cleared (the key colour for a single transparent
    // frame, white for a transparent animation) and the next call starts again at the first frame.
    void RenderNextFrame();
    // true, taking the time as the new frame time, when more than delay x 10 ms passed since the last frame
    // was shown.
    bool IsFrameDue();
    // Deletes the canvas and its saved copy and rewinds the decoder; the frame count stays.
    void ReleaseCanvas();

    bool HasCanvas() const { return m_canvasDC != nullptr; }
    // 0 until GetCanvas counted the frames.
    int GetFrameCount() const { return m_frameCount; }
    // The delay the frame on the canvas came with (hundredths of a second), before a single or failed frame
    // set the delay to 1.
    WORD GetShownDelay() const { return m_shownDelay; }
    // Set when the frames ran out (or one failed) and the canvas was cleared for the next round.
    bool IsCleared() const { return m_clear != 0; }

protected:
    // Called once each time a canvas has been made.
    virtual void OnCanvasMade(int width, int height);

private:
    void CountFrames();
    void FillCanvas(COLORREF colour);
    void SaveCanvas();
    void DrawFrame(HBITMAP frame);
    bool IsSingleFrame() const { return m_frameCount == 1; }

    BYTE m_clear = 0;
    HDC m_canvasDC = nullptr;
    HBITMAP m_canvas = nullptr;
    HGDIOBJ m_canvasOldBitmap = nullptr;
    HBITMAP m_saved = nullptr;
    int m_frameCount = 0;
    DWORD m_lastFrameTime = 0;
    WORD m_shownDelay = 0;
};
