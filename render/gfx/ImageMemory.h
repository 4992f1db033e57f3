#pragma once

#include "base/thread/MLock.h"

#include <cstdint>

class IResetAbleImageObject;

// The process-wide account of decoded image pixels. Decoded bitmaps are expensive on the phone: when the
// account grows past four views of pixels or 40 bitmaps, every image is reset and decodes again when it is
// next drawn. Every call may come from any thread.
class ImageMemory
{
public:
    // One decoded bitmap more, of n pixels.
    static void AddPixels(std::int64_t pixels);
    // One decoded bitmap less, of n pixels.
    static void SubPixels(std::int64_t pixels);
    // false while exactly one bitmap is counted; true when the pixels exceed 4 x the view's width x height
    // (the screen's before the view has a size), or when more than 40 bitmaps are counted.
    static bool IsOverBudget();
    // Resets every listed image, then counts no bitmap.
    static void PurgeImages();

    // The image lock: recursive, held around every use of an image's decoded form and of the account (a purge
    // runs inside a decode that holds it already).
    static zentlib::MLock& GetLock();

    static int GetBitmapCount();
    static std::int64_t GetPixelCount();

    // The list of images a purge resets; an image is in it from its construction to its destruction.
    static void Join(IResetAbleImageObject* image);
    // Leaving twice, or without having joined, does nothing.
    static void Leave(IResetAbleImageObject* image);
};
