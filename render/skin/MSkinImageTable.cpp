/*
 * Keeps one record per image slot and refills chosen slots in place from GetSkinPicture. The
 * constructor writes the transparent colours and a first set of pictures; each Fill then picks two
 * slot lists by screen mode and hands them to SetSlots, which replaces bytes and length. Slots
 * outside those lists keep what an earlier call left, so the contents depend on the order of
 * calls.
 */
#include "render/skin/MSkinImageTable.h"

#include "render/skin/SkinPictures.h"

#include "render/gfx/MUIApp.h"

#include <iterator>

namespace
{

constexpr int kSkinCount = 4;

// The slots that the constructor gives the small set's pictures.
constexpr int kDefaultSlots[] = {0, 1, 2, 3, 4, 5, 19, 36, 37, 38, 39, 40};
// The slots of each screen mode's set that do not vary by skin.
constexpr int kVgaModeSlots[] = {0,  1,  2,  3,  5,  19, 20, 29, 30, 31, 32, 33, 34,
                                 35, 36, 37, 38, 39, 40, 42, 43, 44, 64, 65, 66};
constexpr int kSmallModeSlots[] = {1, 2, 3, 5, 19, 20, 29, 30, 31, 32, 33, 34, 35, 42, 43, 44, 64, 65, 66};
// The slots that vary by skin; slot 10 has a picture in the small set only.
constexpr int kVgaSkinSlots[] = {7, 11, 12, 13, 14, 15, 16, 17, 18, 41, 67, 68, 69, 70, 71};
// After a VGA fill, slot 10 still holds the picture of the last small-set fill, whatever skin is
// now chosen.
constexpr int kSmallSkinSlots[] = {7, 10, 11, 12, 13, 14, 15, 16, 17, 18, 41, 67, 68, 69, 70, 71};

const MRsBuf kNoEntry;

} // namespace

MSkinImageTable& MSkinImageTable::GetInstance()
{
    static MSkinImageTable table;
    return table;
}

MSkinImageTable::MSkinImageTable()
{
    // Set once here, as SetSlots leaves this field alone.
    for (MRsBuf& entry : m_entries)
        entry.m_transparentColor = kTransparentColorRef;
    // Needed for slots 0, 4 and 36 to 40, which Fill's small-set lists leave out.
    SetSlots(kDefaultSlots, static_cast<int>(std::size(kDefaultSlots)), false, 0);
    Fill(0, 0);
}

void MSkinImageTable::Fill(int skinIndex, int screenMode)
{
    // A negative index counts as 0 too.
    const int skin = skinIndex >= 0 && skinIndex < kSkinCount ? skinIndex : 0;
    if (screenMode == kVgaScreenMode)
    {
        SetSlots(kVgaModeSlots, static_cast<int>(std::size(kVgaModeSlots)), true, skin);
        SetSlots(kVgaSkinSlots, static_cast<int>(std::size(kVgaSkinSlots)), true, skin);
        return;
    }
    SetSlots(kSmallModeSlots, static_cast<int>(std::size(kSmallModeSlots)), false, skin);
    SetSlots(kSmallSkinSlots, static_cast<int>(std::size(kSmallSkinSlots)), false, skin);
}

void MSkinImageTable::Fill(int skinIndex)
{
    Fill(skinIndex, MUIApp::GetInstance().GetScreenMode());
}

const MRsBuf& MSkinImageTable::GetEntry(int slot) const
{
    // The reference is to the stored record, so a later Fill changes what its holder sees.
    return slot >= 0 && slot < kSlotCount ? m_entries[slot] : kNoEntry;
}

void MSkinImageTable::SetSlots(const int* slots, int count, bool vga, int skin)
{
    for (int i = 0; i < count; i++)
    {
        const SkinPicture picture = GetSkinPicture(vga, skin, slots[i]);
        m_entries[slots[i]].m_data = picture.bytes;
        m_entries[slots[i]].m_length = picture.length;
    }
}
