#pragma once

// The GIF decoder: walks the blocks of GIF data (GIF89a; GIF87a data too) and decodes its images one at a
// time into a frame of palette indices, which NextFrame turns into a bitmap for the view.

#include "platform/gdi/GdiTypes.h"

#include <cstdint>
#include <vector>

class MGifBase
{
public:
    // Frames of more index bytes than this (rows rounded up to 4 bytes) are refused.
    static constexpr int kMaxFrameBytes = 0x100000;
    // The delay of frames before any graphic control extension, in hundredths of a second.
    static constexpr WORD kDefaultDelay = 222;

    MGifBase();
    virtual ~MGifBase();
    MGifBase(const MGifBase&) = delete;
    MGifBase& operator=(const MGifBase&) = delete;

    // Reads the logical screen descriptor and finds the global colour table in data, which is not copied and
    // must outlive the decoder. false for fewer than 14 bytes or a global table that does not fit.
    bool ParseHeader(const BYTE* data, int length);

    // Walks to the next image and decodes it into the frame (GetFrame...). false at the end of the data,
    // which rewinds, so that the next call decodes the first image again; false too when the walk meets a
    // block it cannot read or the image fails (the frame index is then -1).
    bool DecodeNextFrame();
    // The next image as a bitmap of its own size (DecodeNextFrame, then the frame drawn into it through an
    // 8-bit DIB of its palette); the caller deletes it. null where DecodeNextFrame answers false, and when no
    // bitmap can be made (the frame index is then -1).
    HBITMAP NextFrame();
    // Back to the first image: frame index 0.
    void Rewind();

    void GetScreenSize(SIZE* size) const;
    // 1 for the first image decoded, 0 after a rewind, -1 after a frame failed.
    int GetFrameIndex() const { return m_frameIndex; }

    // The frame decoded last: its place on the logical screen, its size, and its rows of palette indices
    // (GetFrameStride bytes apart, the width rounded up to a multiple of 4).
    int GetFrameLeft() const { return m_left; }
    int GetFrameTop() const { return m_top; }
    int GetFrameWidth() const { return m_width; }
    int GetFrameHeight() const { return m_height; }
    int GetFrameStride() const { return m_stride; }
    const BYTE* GetFramePixels() const { return m_pixels.data(); }
    // The frame's 256 colours as 0x00RRGGBB words, in the order of a DIB's palette: the local or global
    // colour table copied, unused entries black, and the transparent entry (when there is one) given the key
    // colour.
    const std::uint32_t* GetFramePalette() const { return m_palette; }

    // The graphic control values in force: disposal (0, 4, 8 or 12: the method kept in bits 2-4), delay in
    // hundredths of a second, and whether frames have a transparent index.
    int GetDisposal() const { return m_disposal; }
    WORD GetDelay() const { return m_delay; }
    void SetDelay(WORD delay) { m_delay = delay; }
    bool IsTransparent() const { return m_transparent; }
    int GetTransparentIndex() const { return m_transparentIndex; }
    // The colour that the transparent entry of the last frame's palette was given: no other entry of that
    // palette has it.
    COLORREF GetKeyColor() const { return m_keyColor; }

private:
    struct LzwEntry
    {
        std::uint32_t offset; // where the code's string was first written in the stream of indices
        std::uint32_t length;
    };

    bool ReadExtension();
    bool SkipSubBlocks();
    bool DecodeFrame();
    bool ReadImageDescriptor(const BYTE*& palette, int& paletteCount);
    void SetPalette(const BYTE* table, int count);
    bool GatherCodeBytes();
    bool DecodeLzw(int minimumCodeSize, BYTE* out, std::size_t count);
    void PlaceRows(const BYTE* stream);
    HBITMAP MakeFrameBitmap() const;

    int m_frameIndex = 0;

    // The image descriptor of the frame.
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
    BYTE m_imageFlags = 0;

    // The graphic control values.
    int m_disposal = 0;
    bool m_transparent = false;
    int m_transparentIndex = 0;
    WORD m_delay = kDefaultDelay;

    const BYTE* m_globalTable = nullptr;
    int m_globalCount = 0;

    const BYTE* m_data = nullptr;
    int m_dataLength = 0;
    int m_position = 0;
    int m_firstBlock = 0;

    std::vector<BYTE> m_pixels;
    std::uint32_t m_palette[256] = {};
    COLORREF m_keyColor = 0;

    int m_screenWidth = 0;
    int m_screenHeight = 0;

    // The LZW data of the frame, its sub-blocks joined, and whether the data broke off inside them.
    std::vector<BYTE> m_codeBytes;
    bool m_codesCutShort = false;
    std::vector<BYTE> m_stream;
    std::vector<LzwEntry> m_table;
};
