#pragma once

#include "pageload/road/IPageLoader.h"

// An image answer shown as a page: the image alone, centred, linked to its own address.
class MImgPageLoader : public IPageLoader
{
public:
    // NOTE: the body is read in pieces up to kMaxImageBytes, never into one buffer of the size the server
    // announced; a larger one shows its placeholder only.
    static constexpr int kMaxImageBytes = 4 * 1024 * 1024;

    int Load(PageAnswer* answer, IStreamReader* body, IUINotify* sink, MPageRequest* request) override;
};
