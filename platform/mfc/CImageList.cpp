/*
 * Keeps same-sized bitmaps that it owns, copied in by Add and drawn by index. Create must come
 * first, because a width of 0 marks a list that is not yet made and makes Add refuse. Bitmaps
 * stored by Add are freed by Remove, which the destructor calls for the whole list.
 */
#include "platform/mfc/CImageList.h"

#include "platform/gdi/Gdi.h"

CImageList::~CImageList()
{
    Remove(-1);
}

BOOL CImageList::Create(int width, int height, UINT flags, int initial, int)
{
    if (width < 1 || height < 1 || m_width > 0)
        return FALSE;
    m_width = width;
    m_height = height;
    m_flags = flags;
    m_images.reserve(static_cast<std::size_t>(initial > 0 ? initial : 0));
    return TRUE;
}

int CImageList::Add(HBITMAP bitmap, COLORREF mask)
{
    if (m_width < 1 || !bitmap)
        return -1;
    const HDC source = CreateCompatibleDC(nullptr);
    const HDC copy = CreateCompatibleDC(nullptr);
    const HBITMAP picture = CreateCompatibleBitmap(copy, m_width, m_height);
    const HGDIOBJ oldSource = SelectObject(source, bitmap);
    const HGDIOBJ oldCopy = SelectObject(copy, picture);
    const BOOL copied = picture && BitBlt(copy, 0, 0, m_width, m_height, source, 0, 0, SRCCOPY);
    // Both bitmaps leave their DCs before those are deleted: the caller's bitmap is free again,
    // and the copy can later be selected for drawing or deleted.
    SelectObject(copy, oldCopy);
    SelectObject(source, oldSource);
    DeleteDC(copy);
    DeleteDC(source);
    if (!copied)
    {
        if (picture)
            DeleteObject(picture);
        return -1;
    }
    m_images.push_back(Image{picture, mask});
    return static_cast<int>(m_images.size()) - 1;
}

BOOL CImageList::Remove(int index)
{
    if (index == -1)
    {
        for (const Image& image : m_images)
            DeleteObject(image.bitmap);
        m_images.clear();
        return TRUE;
    }
    if (index < 0 || index >= GetImageCount())
        return FALSE;
    DeleteObject(m_images[static_cast<std::size_t>(index)].bitmap);
    // Later indices drop by one: after removing 1 of 0 to 3, the old 2 is now 1.
    m_images.erase(m_images.begin() + index);
    return TRUE;
}

int CImageList::GetImageCount() const
{
    return static_cast<int>(m_images.size());
}

BOOL CImageList::Draw(HDC dc, int index, POINT point, UINT) const
{
    if (index < 0 || index >= GetImageCount())
        return FALSE;
    const Image& image = m_images[static_cast<std::size_t>(index)];
    // The flags come from Create, so masking applies to the whole list while each picture has its
    // own mask colour.
    if (m_flags & ILC_MASK)
        return TransparentImage(dc, point.x, point.y, m_width, m_height, image.bitmap, 0, 0, m_width,
                                m_height, image.mask);
    const HDC source = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(source, image.bitmap);
    const BOOL drawn = BitBlt(dc, point.x, point.y, m_width, m_height, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
    return drawn;
}
