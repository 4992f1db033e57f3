/*
 * Checks the built-in pictures in MSkinImageTable slot by slot across screen modes and skins. The
 * hand-written kSlots says which slots hold a picture, in which set, and whether the skin changes
 * it; RowOf finds a slot's row and the tests hold the filled table against it. The first two tests
 * compare entries and raw bytes, while the last decodes each picture, draws it through the image
 * object and compares pixel by pixel. A new or moved slot has to be entered in kSlots too.
 */
#include "render/skin/MSkinImageTable.h"
#include "render/gfx/IImageObject.h"
#include "render/gfx/ImageFactory.h"
#include "render/gfx/MBrush.h"
#include "render/gfx/MDrawContext.h"

#include "platform/gdi/detail/PixelSurface.h"
#include "platform/imaging/PngReader.h"
#include "tests/support/DeviceFolderTest.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace tovix::test
{
namespace
{

// What a slot's picture depends on: kByMode bytes stay the same for every skin within a mode,
// while kBySkin bytes differ from those of skin 0 for each of the skins 1 to 3.
enum Varies
{
    kEmpty,
    kByMode,
    kBySkin,
};

// A run of slots with both ends included, so {11, 18} covers eight. The rows leave no gap from 0
// to 71 and must not overlap, since RowOf answers the first match.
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

// A slot in no row fails the test without stopping it; the first row is answered so that the
// caller still gets a valid reference.
const SlotRow& RowOf(int slot)
{
    for (const SlotRow& row : kSlots)
    {
        if (slot >= row.first && slot <= row.last)
            return row;
    }
    ADD_FAILURE() << "slot " << slot << " is in no row";
    return kSlots[0];
}

// Copies the bytes, so what a test keeps stays unchanged when the table is filled again. An entry
// without data gives an empty string.
std::string BytesOf(const MRsBuf& entry)
{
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
            // On a reused table, a picture left by an earlier fill could hide a slot that this
            // fill did not set.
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
    // Mode 0 has to come first: both modes fill the same table, and VGA pictures could stay behind
    // in a later small-set fill.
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
                // In mode 1 slots 4 and 10 hold small-set pictures, so their rows say nothing
                // about them here.
                if (row.varies == kEmpty || (mode == 1 && !row.inVgaSet))
                    continue;
                SCOPED_TRACE("mode " + std::to_string(mode) + " skin " + std::to_string(skin) + " slot " +
                             std::to_string(slot));
                // Checks both ways: a kBySkin slot must differ from skin 0, and a kByMode slot
                // must equal it byte for byte.
                EXPECT_EQ(BytesOf(table.GetEntry(slot)) != first[slot], row.varies == kBySkin);
            }
        }
        // Back to the first skin: its own pictures again; an index above 3 counts as 0.
        table.Fill(7, mode);
        for (int slot = 0; slot < MSkinImageTable::kSlotCount; slot++)
            EXPECT_EQ(BytesOf(table.GetEntry(slot)), first[slot]) << "slot " << slot;
    }
}

class BuiltInImageTest : public DeviceFolderTest
{
};

// Through the image object, as painters draw them: every picture decodes at its set's size, its key pixels
// let the surface show through and every other pixel is the picture's own.
TEST_F(BuiltInImageTest, EveryPictureDrawsWithItsKeyPixelsTransparent)
{
    // Green reads the same in RGB and BGR order. It has to differ from the key colour, or a key
    // pixel that was painted instead of skipped would go unnoticed.
    constexpr std::uint32_t kShowThrough = 0x00FF00;
    for (int mode : {0, 1})
    {
        for (int skin = 0; skin < 4; skin++)
        {
            MSkinImageTable table;
            table.Fill(skin, mode);
            for (int slot = 0; slot < MSkinImageTable::kSlotCount; slot++)
            {
                const SlotRow& row = RowOf(slot);
                // Only pictures of the mode's own set are measured: slots 4 and 10 of a VGA table
                // hold small pictures, which the VGA size limits are not meant for.
                if (!(mode == 1 ? row.inVgaSet : row.inSmallSet))
                    continue;
                SCOPED_TRACE("mode " + std::to_string(mode) + " skin " + std::to_string(skin) + " slot " +
                             std::to_string(slot));
                const MRsBuf& entry = table.GetEntry(slot);
                const std::string path = m_device.File("slot.png");
                ASSERT_TRUE(WriteFileBytes(path, BytesOf(entry)));
                imaging::HostPicture picture;
                ASSERT_TRUE(imaging::ReadPng(path, picture));
                // Icons are about 16 to 18 pixels in the small set and twice that in the VGA set; the logo,
                // the product and network pictures are larger.
                EXPECT_GE(std::max(picture.width, picture.height), mode == 1 ? 20 : 10);
                EXPECT_LE(std::max(picture.width, picture.height), mode == 1 ? 192 : 96);

                std::unique_ptr<IImageObject> image(CreateImageFromEntry(entry, 100));
                ASSERT_NE(image, nullptr);
                SIZE size = {};
                image->GetSize(size);
                // Fatal on a mismatch, because the pixel loop uses one index for both pictures and
                // needs equal sizes.
                ASSERT_EQ(size.cx, picture.width);
                ASSERT_EQ(size.cy, picture.height);
                MDrawContext surface(RECT{0, 0, size.cx, size.cy});
                MBrush background;
                background.SetColor(kShowThrough);
                surface.FillAll(&background);
                surface.DrawImage(image.get(), 0, 0);
                std::vector<std::uint32_t> drawn;
                int width = 0;
                int height = 0;
                ASSERT_TRUE(gdi::ReadPixels(surface.GetDC(), drawn, width, height));
                int keyed = 0;
                for (std::size_t i = 0; i < drawn.size(); i++)
                {
                    const std::uint32_t colour = picture.pixels[i] & 0xFFFFFF;
                    const bool key = colour == MSkinImageTable::kTransparentColor;
                    keyed += key;
                    ASSERT_EQ(drawn[i] & 0xFFFFFF, key ? kShowThrough : colour) << "pixel " << i;
                }
                EXPECT_GT(keyed, 0) << "the background is the key colour";
                // Of 16 x 16 = 256 pixels, 256 * 9 / 10 is 230 in whole numbers, so at most 229
                // may be keyed.
                EXPECT_LT(keyed, static_cast<int>(drawn.size()) * 9 / 10) << "the picture shows";
            }
        }
    }
    EXPECT_EQ(CreateImageFromEntry(MSkinImageTable().GetEntry(6), 100), nullptr) << "an empty slot";
}

} // namespace
} // namespace tovix::test
