#pragma once

#include "render/gfx/IImageObject.h"

#include <memory>

class Ibuf;
class MRsBuf;

// True when the data begins "GIF89a" or "GIF87a".
bool IsGifData(const unsigned char* bytes, int length);

// The one image factory; takes over the bytes. GIF data becomes the GIF decoder's animated image
// (CreateGifImageObject), anything else an MImageObject2003Ex decoded through the shell. Null only when
// memory runs out.
std::unique_ptr<IImageObject> CreateImageObject(std::unique_ptr<unsigned char[]> bytes, int length);
// Null for an empty buffer; otherwise an image of a copy of its bytes.
std::unique_ptr<IImageObject> CreateImageFromBuffer(const Ibuf& buffer);
// An image of a copy of a built-in image record's bytes (the skin's pictures, which the program carries) at
// the percent, with the record's transparent colour (a COLORREF; -1 for none), decoded from memory. Null when
// the record has no bytes.
std::unique_ptr<IImageObject> CreateImageFromEntry(const MRsBuf& entry, int percent);

// Made by the GIF decoder's image object (MGifImageObject.cpp), which takes over the bytes.
std::unique_ptr<IImageObject> CreateGifImageObject(std::unique_ptr<unsigned char[]> bytes, int length);
