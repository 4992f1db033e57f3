/*
 * Loads what the download rows share: the font, the icons of the five task states and the image
 * that sets the row height, all fetched once in the constructor and only read afterwards.
 */
#include "download/pages/MDownItemStyle.h"

#include "render/gfx/ImageFactory.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "render/skin/MSkinImageTable.h"

#include <algorithm>

namespace
{

constexpr int kHeightImageSlot = 44;
// By task state: waiting, paused, downloading, finished, failed.
constexpr int kStateIconSlots[] = {29, 32, 30, 31, 33};

std::unique_ptr<IImageObject> BuiltInImage(int slot)
{
    return CreateImageFromEntry(MSkinImageTable::GetInstance().GetEntry(slot), 100);
}

int ImageHeight(IImageObject* image)
{
    SIZE size = {0, 0};
    if (image)
        image->GetSize(size);
    return size.cy;
}

} // namespace

MDownItemStyle::MDownItemStyle(bool bold) : m_bold(bold)
{
    MUIApp& app = MUIApp::GetInstance();
    m_font = bold ? MFont::Get(app.GetNormalFontHeight(), MFont::kBold) : app.GetNormalFont();
    m_heightImage = BuiltInImage(kHeightImageSlot);
    // Both arrays are indexed by task state, so a new state needs kStateCount and kStateIconSlots
    // extended together.
    for (int state = 0; state < kStateCount; ++state)
        m_stateIcons[static_cast<size_t>(state)] = BuiltInImage(kStateIconSlots[state]);
}

IImageObject* MDownItemStyle::GetStateIcon(int state) const
{
    if (state < 0 || state >= kStateCount)
        return nullptr;
    return m_stateIcons[static_cast<size_t>(state)].get();
}

int MDownItemStyle::GetRowHeight() const
{
    const int fontHeight = m_font ? m_font->GetHeight() : 0;
    // The taller of two text lines and the image wins: font height 16 and image height 40 give
    // max(38, 42) = 42.
    return std::max((fontHeight + 3) * 2, ImageHeight(m_heightImage.get()) + 2);
}
