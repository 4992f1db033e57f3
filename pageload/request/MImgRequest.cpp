/*
 * Reads the fetched file whole and, when that worked and it is within the size limit, turns it
 * into an image object that waits for TakeImage.
 */
#include "pageload/request/MImgRequest.h"

#include "render/gfx/IImageObject.h"
#include "render/gfx/ImageFactory.h"

MImgRequest::MImgRequest() = default;

MImgRequest::~MImgRequest() = default;

std::unique_ptr<IImageObject> MImgRequest::TakeImage()
{
    return std::move(m_image);
}

int MImgRequest::OnDone()
{
    int length = 0;
    // A local image is not capped by its download.
    std::unique_ptr<unsigned char[]> bytes = ReadFile(length);
    if (bytes && length <= GetMaxBytes())
        m_image = CreateImageObject(std::move(bytes), length);
    return 1;
}
