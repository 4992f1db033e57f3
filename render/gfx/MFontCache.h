#pragma once

#include "platform/win/WinTypes.h"

class MFont;

// The process-wide cache of fonts: key = size (bits 0-15) | face index << 16 (bits 16-27) | style (bits
// 28-31). Looking up, making and inserting a font are one step under the cache's lock, so no two threads make
// the same font.
class MFontCache
{
public:
    static DWORD MakeKey(int size, int faceIndex, DWORD style);
    // The font of the key, made with MFont::Create(size, style) when absent.
    static MFont* Find(DWORD key, int size, DWORD style);
};
