#pragma once

// Advertisements for the strip's tests: stored as content items in the device's item folder as the proxy
// servers push them, and read back through the content items. Header only: the test programs that use it
// link the content items.

#include "net/services/CDAdList.h"
#include "net/services/MCDData.h"

#include "device/DeviceInfo.h"
#include "tests/net/services/ContentStreams.h"
#include "tests/support/GifWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tovix::test
{

struct Ad
{
    std::string link;
    std::string second;
    std::string caption;
    std::string image; // encoded bytes
};

// A 16 x 10 GIF: a pattern of four colours, or all in the one colour given.
inline std::string AdPicture(int colour = -1)
{
    GifLayout layout;
    layout.width = 16;
    layout.height = 10;
    layout.globalPalette = {0xC03020, 0x2060C0, 0xF0D000, 0x208040};
    if (colour >= 0)
    {
        layout.globalPalette = {static_cast<std::uint32_t>(colour)};
        GifFrameLayout frame;
        frame.width = 16;
        frame.height = 10;
        frame.indices.assign(160, 0);
        layout.frames.push_back(frame);
    }
    else
    {
        layout.frames.push_back(PatternFrame(0, 0, 16, 10, 4, 3));
    }
    return EncodeGif(layout);
}

// The advertisement item's data.
inline std::string AdItem(const std::vector<Ad>& ads)
{
    ServerStream stream;
    stream.Short(CDAdList::kType).Sizes(static_cast<int>(ads.size()));
    for (const Ad& ad : ads)
        stream.Short(10003).Sizes(4).Text(ad.caption).Text(ad.link).Text(ad.second).Blob(ad.image);
    return stream.Get();
}

// The item folder of the open device; every list is stored as an item of its own and read back from its
// file.
class AdItems
{
public:
    AdItems() { m_items.SetFolder(GetProgramDir() + u"\\CDDATA\\"); }

    std::unique_ptr<CDAdList> StoreAndLoad(const std::vector<Ad>& ads)
    {
        const std::string data = AdItem(ads);
        CString name;
        name.Format(u"sl_ad_%d", ++m_count);
        EXPECT_TRUE(MCDData::WriteItemFile(m_items.GetFolder() + name, u"a1",
                                           reinterpret_cast<const unsigned char*>(data.data()),
                                           static_cast<int>(data.size())));
        auto list = std::make_unique<CDAdList>();
        EXPECT_TRUE(m_items.LoadAdList(name, *list));
        return list;
    }

private:
    MCDData m_items;
    int m_count = 0;
};

} // namespace tovix::test
