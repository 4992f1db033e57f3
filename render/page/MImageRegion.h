#pragma once

#include "render/page/MRegion.h"

// An image: it is matched with the arrived image by its key (the URL with its size suffix) or by its image
// id, sized by the request, by the image or by its alternative text, and painted as the image or as a
// placeholder until the image is there.
class MImageRegion : public MRegion
{
public:
    // width and height 0: not known.
    MImageRegion(const CString& key, int width, int height, const CString& alt, bool centred);

    // Takes the object when url equals the key.
    int OnResourceArrived(const CString& url, IImageObject* object) override;
    int GetKind() const override { return kImage; }
    void Layout(MTypeSetInfo& info) override;
    // The image in the region's rectangle, or the placeholder (fill, alternative text, frame) until it is
    // there; a region without a size is disabled and paints nothing.
    void Paint(MDrawContext* surface, MRegionPaintInfo& info) override;
    // The next frame of the image when it changed since it was last painted; answers whether it drew.
    int PaintAnimation(MDrawContext* surface, MRegionPaintInfo& info) override;
    // One animation step of the image; answers whether it still animates.
    int AnimateStep(int a, int b) override;

    const char16_t* GetClassName() const override { return u"MImageRegion"; }
    void DumpDetails(CString& out) const override;

    const CString& GetKey() const { return m_key; }
    const CString& GetAlt() const { return m_alt; }
    IImageObject* GetImage() const { return m_image; }
    void SetImage(IImageObject* image) { m_image = image; }
    int GetImageId() const { return m_imageId; }
    void SetImageId(int id) { m_imageId = id; }
    bool IsCentred() const { return m_centred != 0; }
    int GetPlaceholderColor() const { return m_placeholderColour; }
    void SetPlaceholderColor(int colour) { m_placeholderColour = colour; }

private:
    // Step 2 of the layout: the size from the image or from the alternative text.
    void FindSize(const MTypeSetInfo& info);
    // Step 4: the place on the line.
    void Place(MTypeSetInfo& info);

    int m_placeholderColour = -1;
    CString m_alt;
    CString m_key;
    IImageObject* m_image = nullptr;
    int m_imageId = 0;
    BYTE m_centred = 0;

protected:
    int m_lastFrame = -1;
};
