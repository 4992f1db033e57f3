/*
 * Checks the skin's picture table against one list of expectations: which slots hold a picture,
 * which pictures change with the skin, and whether each decodes as a PNG of a fitting size on the
 * key colour. The tests fill a table for a skin and a screen mode, walk its slots through GetEntry
 * and look up the matching row of kSlots with RowOf. Mode 1 selects the VGA set. What a table held
 * before a Fill can show through afterwards, so the order of fills matters.
 */
#include "ui/skin/MSkinImageTable.h"
#include "platform/imaging/PngReader.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace tovix::test
{
namespace
{

// kByMode demands the same bytes under all four skins, kBySkin bytes that differ from skin 0's;
// kEmpty slots never have a picture.
enum Varies
{
    kEmpty,
    kByMode,
    kBySkin,
};

// One run of slots, first and last included. The rows must cover each slot the table has, without
// gaps; slots 4 and 10 stand alone because only the small set has them.
struct SlotRow
{
    int first;
    int last;
    Varies varies;
    bool inSmallSet;
    bool inVgaSet;
};

// What each slot holds, as the painters that use them expect it.
const SlotRow kSlots[] = {
    {0, 3, kByMode, true, true},    {4, 4, kByMode, true, false},   {5, 5, kByMode, true, true},
    {6, 6, kEmpty, false, false},   {7, 7, kBySkin, true, true},    {8, 9, kEmpty, false, false},
    {10, 10, kBySkin, true, false}, {11, 18, kBySkin, true, true},  {19, 20, kByMode, true, true},
    {21, 28, kEmpty, false, false}, {29, 40, kByMode, true, true},  {41, 41, kBySkin, true, true},
    {42, 44, kByMode, true, true},  {45, 63, kEmpty, false, false}, {64, 66, kByMode, true, true},
    {67, 71, kBySkin, true, true},
};

const SlotRow& RowOf(int slot)
{
    for (const SlotRow& row : kSlots)
    {
        if (slot >= row.first && slot <= row.last)
            return row;
    }
    // A function that returns a value can't use the ASSERT macros, so a gap in kSlots is recorded
    // as a failure and the first row stands in to keep the reference valid.
    ADD_FAILURE() << "slot " << slot << " is in no row";
    return kSlots[0];
}

std::string BytesOf(const MRsBuf& entry)
{
    // The explicit length keeps zero bytes inside the picture from ending the string.
    return entry.m_data ? std::string(reinterpret_cast<const char*>(entry.m_data), entry.m_length)
                        : std::string();
}

// Each test makes its own table: a table filled for the VGA set keeps some VGA pictures when filled for the
// small set afterwards.
class MSkinImageTableTest : public ::testing::Test
{
protected:
    MSkinImageTable table;
};

TEST_F(MSkinImageTableTest, EverySlotHoldsWhatItsScreenModeAndSkinGive)
{
    for (int mode : {0, 1, 2, 3})
    {
        for (int skin = 0; skin < 4; skin++)
        {
            // Being new, the table shows that a single Fill is enough: under mode 1 slot 4 has the
            // small set's picture without an earlier fill for mode 0.
            MSkinImageTable fresh;
            fresh.Fill(skin, mode);
            for (int slot = 0; slot < MSkinImageTable::kSlotCount; slot++)
            {
                SCOPED_TRACE("mode " + std::to_string(mode) + " skin " + std::to_string(skin) + " slot " +
                             std::to_string(slot));
                const SlotRow& row = RowOf(slot);
                const MRsBuf& entry = fresh.GetEntry(slot);
                EXPECT_EQ(entry.m_transparentColor, MSkinImageTable::kTransparentColorRef);
                // A slot the VGA set lacks keeps the small set's picture.
                EXPECT_EQ(entry.m_data != nullptr, row.inSmallSet || row.inVgaSet);
                EXPECT_EQ(entry.m_data == nullptr, entry.m_length == 0);
            }
        }
    }
    EXPECT_EQ(table.GetEntry(-1).m_data, nullptr);
    EXPECT_EQ(table.GetEntry(MSkinImageTable::kSlotCount).m_data, nullptr);
}

TEST_F(MSkinImageTableTest, BarPicturesChangeWithTheSkinAndTheOthersDoNot)
{
    // The same table serves both modes, so mode 0 has to come first; after a VGA fill, some VGA
    // pictures would stay in the small set's slots.
    for (int mode : {0, 1})
    {
        table.Fill(0, mode);
        std::string first[MSkinImageTable::kSlotCount];
        for (int slot = 0; slot < MSkinImageTable::kSlotCount; slot++)
            first[slot] = BytesOf(table.GetEntry(slot));
        for (int skin = 1; skin < 4; skin++)
        {
            table.Fill(skin, mode);
            for (int slot = 0; slot < MSkinImageTable::kSlotCount; slot++)
            {
                const SlotRow& row = RowOf(slot);
                // Under mode 1 this passes over slots 4 and 10, for which the VGA set has no
                // picture of its own.
                if (row.varies == kEmpty || (mode == 1 && !row.inVgaSet))
                    continue;
                SCOPED_TRACE("mode " + std::to_string(mode) + " skin " + std::to_string(skin) + " slot " +
                             std::to_string(slot));
                EXPECT_EQ(BytesOf(table.GetEntry(slot)) != first[slot], row.varies == kBySkin);
            }
        }
        // Back to the first skin: its own pictures again; an index above 3 counts as 0.
        table.Fill(7, mode);
        for (int slot = 0; slot < MSkinImageTable::kSlotCount; slot++)
            EXPECT_EQ(BytesOf(table.GetEntry(slot)), first[slot]) << "slot " << slot;
    }
}

TEST_F(MSkinImageTableTest, EveryPictureDecodesWithAKeyedBackgroundAndItsSetsSize)
{
    TempDir dir;
    for (int mode : {0, 1})
    {
        for (int skin = 0; skin < 4; skin++)
        {
            MSkinImageTable fresh;
            fresh.Fill(skin, mode);
            for (int slot = 0; slot < MSkinImageTable::kSlotCount; slot++)
            {
                const SlotRow& row = RowOf(slot);
                if (!(mode == 1 ? row.inVgaSet : row.inSmallSet))
                    continue;
                SCOPED_TRACE("mode " + std::to_string(mode) + " skin " + std::to_string(skin) + " slot " +
                             std::to_string(slot));
                const std::string path = dir.File("slot.png");
                ASSERT_TRUE(WriteFileBytes(path, BytesOf(fresh.GetEntry(slot))));
                imaging::HostPicture picture;
                ASSERT_TRUE(imaging::ReadPng(path, picture));
                // Icons are about 16 to 18 pixels in the small set and twice that in the VGA set; the logo,
                // the product and network pictures are larger.
                const int small = mode == 1 ? 20 : 10;
                EXPECT_GE(std::max(picture.width, picture.height), small);
                EXPECT_LE(std::max(picture.width, picture.height), mode == 1 ? 192 : 96);
                int keyed = 0;
                for (std::uint32_t pixel : picture.pixels)
                    keyed += (pixel & 0xFFFFFF) == MSkinImageTable::kTransparentColor;
                EXPECT_GT(keyed, 0) << "the background is the key colour";
                // At least about a tenth of the pixels must differ from the key colour: a 16 by 16
                // picture has 256 pixels, 256 * 9 / 10 is 230, so at most 229 may be keyed.
                EXPECT_LT(keyed, static_cast<int>(picture.pixels.size()) * 9 / 10) << "the picture shows";
            }
        }
    }
}

} // namespace
} // namespace tovix::test
