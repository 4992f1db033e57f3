#include "pageload/MImgRequest.h"

#include "base/FileUtil.h"
#include "render/gfx/IImageObject.h"
#include "render/gfx/ImageFactory.h"

MImgRequest::MImgRequest() = default;

MImgRequest::~MImgRequest() = default;

IImageObject* MImgRequest::TakeImage()
{
    return m_image.release();
}

int MImgRequest::OnDone()
{
    int length = 0;
    std::unique_ptr<unsigned char[]> bytes = ReadFileData(GetFilePath(), length);
    // A local image is not capped by its download.
    if (bytes && length <= GetMaxBytes())
        m_image.reset(CreateImageObject(std::move(bytes), length));
    return 1;
}
