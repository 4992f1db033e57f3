/*
 * Decodes the fetched file into an image object, which the caller then takes over.
 */
#include "pageload/MImgRequest.h"

#include "base/FileUtil.h"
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
    std::unique_ptr<unsigned char[]> bytes = ReadFileData(GetFilePath(), length);
    // A local image is not capped by its download.
    if (bytes && length <= GetMaxBytes())
        m_image = CreateImageObject(std::move(bytes), length);
    // The answer is 1 even when the file was unreadable or too large; m_image is then left unset.
    return 1;
}
