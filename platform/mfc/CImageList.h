#pragma once

// The class library's image list: pictures of one size, by index, each a copy of the bitmap it was added
// from; with ILC_MASK the mask colour given with a picture is transparent when it is drawn.

#include "platform/gdi/GdiTypes.h"
#include "platform/win/WinTypes.h"

#include <vector>

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR32 = 0x0020;
constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;

class CImageList
{
public:
    CImageList() = default;
    ~CImageList();
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    // Pictures of width x height; `initial` and `grow` only reserve room. FALSE for a size below 1 or a list
    // made already.
    BOOL Create(int width, int height, UINT flags, int initial, int grow);
    // Appends a copy of the bitmap's top-left width x height pixels; answers its index, -1 when it cannot.
    int Add(HBITMAP bitmap, COLORREF mask);
    // Removes the picture (the later ones move up); -1 removes all.
    BOOL Remove(int index);
    int GetImageCount() const;
    // Draws the picture with its top-left corner at the point.
    BOOL Draw(HDC dc, int index, POINT point, UINT style) const;
    SIZE GetImageSize() const { return SIZE{m_width, m_height}; }

private:
    struct Image
    {
        HBITMAP bitmap;
        COLORREF mask;
    };

    std::vector<Image> m_images;
    int m_width = 0;
    int m_height = 0;
    UINT m_flags = 0;
};
