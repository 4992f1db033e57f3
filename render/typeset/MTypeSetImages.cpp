/*
 * Adds rules and pictures to the page as regions, using the text colour and open link left by
 * earlier calls. A picture given by address gets a region with a key, while one given as bytes is
 * decoded first and the page then takes ownership of it.
 */
#include "render/typeset/MTypeSet.h"

#include "render/page/MImageRegion.h"
#include "render/page/MLineRegion.h"
#include "render/page/MLinkControl.h"

#include "base/stream/MRsBuf.h"
#include "render/gfx/IImageObject.h"
#include "render/gfx/ImageFactory.h"

namespace
{

// A rule's colour on a page without a text colour.
constexpr int kRuleGrey = 0x808080;

} // namespace

void MTypeSet::AddHorizontalRule(int colour, int flags)
{
    // 0 is a valid colour, so only a negative one falls back, first to the text colour and then to
    // the grey.
    if (colour < 0)
        colour = m_colour >= 0 ? m_colour : kRuleGrey;
    AddRegion(std::make_unique<MLineRegion>(flags, colour, 1));
}

void MTypeSet::AddImageRegion(const CString& url, int width, int height, bool centred, MControl* control,
                              const CString& alt, bool natural)
{
    if (url.IsEmpty() || width < 0 || height < 0)
        return;
    CString key = url;
    // The key carries the size: a.gif at 20 by 10 becomes a.gif#20,10, but a natural size gives
    // a.gif#0,0 whatever the numbers are.
    if (natural)
        key += u"#0,0";
    else
        key.AppendFormat(u"#%d,%d", width, height);
    auto region = std::make_unique<MImageRegion>(key, width, height, alt, centred);
    region->SetControl(control);
    AddRegion(std::move(region));
}

void MTypeSet::AddImage(const CString& url, int width, int height, bool centred, const CString& alt,
                        bool natural)
{
    AddImageRegion(url, width, height, centred, m_openLink.get(), alt, natural);
}

void MTypeSet::AddLocalImage(const MRsBuf& imageData)
{
    if (imageData.m_length <= 0)
        return;
    std::unique_ptr<IImageObject> owned = CreateImageFromEntry(imageData, 100);
    // Taken before the move below, which leaves owned null.
    IImageObject* image = owned.get();
    if (!image)
        return;
    AddResource(std::move(owned));
    auto region = std::make_unique<MImageRegion>(CString(), 0, 0, CString(), false);
    region->SetImage(image);
    region->SetControl(m_openLink.get());
    AddRegion(std::move(region));
}
