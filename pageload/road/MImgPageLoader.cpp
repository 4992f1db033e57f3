/*
 * Reads an image body up to its limit, makes an image object of it and puts it alone on a new
 * page, linked to its own address. A missing, empty or oversized body still gives a page, just
 * without the image; a cancelled load gives none.
 */
#include "pageload/road/MImgPageLoader.h"

#include "base/stream/MBinData.h"
#include "base/thread/RefPtr.h"
#include "contracts/IUINotify.h"
#include "contracts/MPageRequest.h"
#include "pageload/road/PageAnswer.h"
#include "render/gfx/ImageFactory.h"
#include "render/page/MQZPage.h"
#include "render/typeset/MTypeSet.h"

#include <algorithm>
#include <memory>

std::unique_ptr<IPageLoader> CreateImagePageLoader()
{
    return std::make_unique<MImgPageLoader>();
}

int MImgPageLoader::Load(PageAnswer* answer, IStreamReader* body, IUINotify* sink, MPageRequest* request)
{
    IPageLoader::Load(answer, body, sink, request);
    MBinData bytes;
    std::unique_ptr<IImageObject> image;
    if (body && ReadBodyUpTo(*body, kMaxImageBytes, bytes) && bytes.GetSize() > 0)
    {
        // Copied because CreateImageObject takes the array over, while bytes keeps its own buffer.
        auto copy = std::make_unique<unsigned char[]>(static_cast<size_t>(bytes.GetSize()));
        std::copy(bytes.GetBuffer(), bytes.GetBuffer() + bytes.GetSize(), copy.get());
        image = CreateImageObject(std::move(copy), bytes.GetSize());
    }
    if (IsCancelled())
        return 1;
    auto page = zentlib::MakeRef<MQZPage>();
    page->GetRequest() = *request;
    page->GetRequest().url = answer->url;
    {
        // The typesetter works on the page, so this block ends it before the page is given away.
        const std::unique_ptr<MTypeSet> typeset(MTypeSet::Create(page.Get()));
        typeset->BeginLink(answer->url, 0, false);
        typeset->AddImage(answer->url, 0, 0, true, answer->url, false);
        typeset->EndLink();
        // Delivered before the relayout, so that the layout runs with the image already handed in.
        if (image)
            typeset->DeliverResource(answer->url + u"#0,0", std::move(image));
        typeset->RelayoutPage();
    }
    if (sink)
        sink->AddPage(std::move(page));
    return 1;
}
