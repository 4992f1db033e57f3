#pragma once

#include "pageload/request/MFileDataResourceRequest.h"

#include <memory>

class IImageObject;

// An image of a page: the fetched file made an image object.
class MImgRequest : public MFileDataResourceRequest
{
public:
    MImgRequest();
    // Deletes an image that was not taken.
    ~MImgRequest() override;

    // After kDone: the image, which the caller owns from now on; null when none came or it was taken.
    std::unique_ptr<IImageObject> TakeImage();

protected:
    // Answers 1, with an image or without one (a file that cannot be read or decoded).
    int OnDone() override;

private:
    std::unique_ptr<IImageObject> m_image;
};
