#include "render/gfx/ImageFactory.h"

// FIXME: stands in until the GIF decoder's image object is built; GIF data then gets no image.
IImageObject* CreateGifImageObject(std::unique_ptr<unsigned char[]> bytes, int length)
{
    return nullptr;
}
