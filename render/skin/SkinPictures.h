#pragma once

// The PNG files of the built-in images, drawn by BuiltInImages.py when the library is built.

// Bytes in the program's static data, never freed.
struct SkinPicture
{
    const unsigned char* bytes;
    int length;
};

// The picture of a slot in the small set (QVGA and smaller screens) or the VGA set, as drawn for the skin
// (0 to 3; a picture that does not vary by skin is the same for all four); {nullptr, 0} when the set has none
// for the slot or an argument is out of range.
SkinPicture GetSkinPicture(bool vga, int skin, int slot);
