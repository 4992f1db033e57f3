/*
 * Draws a built-in skin for inspection: its slot images as separate PNGs, and one sheet with its
 * colours, brushes and pens beside those images. Run first decodes the slots, writing each at once
 * and keeping it for the sheet. It then builds the skin from its colour table and lets it visit a
 * SwatchPainter, which fills the left column while DrawSlots fills the right one. Both report how
 * far down they got, and the sheet is cut to the lower of the two.
 */
#include "render/skin/MSkin.h"
#include "render/skin/MSkinImageTable.h"
#include "render/gfx/IImageObject.h"
#include "render/gfx/ImageFactory.h"
#include "render/gfx/MBrush.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MPen.h"

#include "platform/gdi/detail/PixelSurface.h"
#include "platform/imaging/PngWriter.h"
#include "tests/tools/Probe.h"
#include "tests/tools/ScratchDevice.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr DWORD kSheetBackground = 0xF4F4F4;
constexpr DWORD kLabelColour = 0x202020;
constexpr DWORD kEmptyColour = 0xC62828;
constexpr int kMargin = 12;
constexpr int kCellWidth = 124;
// Holds the swatch and two label lines: the second label starts at 20 + 11 + 3 = 34 and its box is
// 15 high, ending at 49. Raise this together with the swatch height or the label size.
constexpr int kCellHeight = 50;
constexpr int kSwatchHeight = 20;
constexpr int kCellsPerRow = 6;
constexpr int kLabelSize = 11;
constexpr int kHeaderSize = 13;

// Each byte becomes one UTF-16 unit without decoding, so the text must be ASCII.
std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Gives six digits whatever the colour, as the top byte is masked off; Element relies on that
// length.
std::string Hex(DWORD colour)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%06X", static_cast<unsigned>(colour & 0xFFFFFF));
    return text;
}

// The font and text colour stay selected in the surface afterwards, so other text drawing has to
// set its own.
void Label(MDrawContext& surface, const std::string& text, int x, int y, int width, int size, DWORD style)
{
    surface.SelectFont(MFont::Get(size, style));
    surface.SetTextColor(kLabelColour);
    const std::u16string wide = Wide(text);
    surface.DrawText(wide.c_str(), RECT{x, y, x + width, y + size + 4}, 0);
}

// One swatch a field: the brush filled, the pen drawn as a frame and a line, the colour filled; each with
// its name and colours under it.
class SwatchPainter
{
public:
    // The surface is kept by reference and must outlive the painter.
    SwatchPainter(MDrawContext& surface, int left, int top) : m_surface(surface), m_left(left), m_y(top) {}

    // Draws the heading, then hands itself to the record's Fields, which calls back one of the
    // methods below for a field. The heading shows the last two hex digits of the tag: 0x12 gives
    // "000012", cut to "12".
    template <class Record> void Element(const char* name, Record& element)
    {
        Label(m_surface, Hex(Record::kTag).substr(4) + "  " + name, m_left, m_y, kCellWidth * kCellsPerRow,
              kHeaderSize, MFont::kBold);
        m_y += kHeaderSize + 6;
        m_column = 0;
        element.Fields(*this);
        // Cell has already moved down after a full row, so only a partly filled one is closed
        // here. Seven fields take two rows: the first 50 are added by Cell, the second 50 here.
        if (m_column > 0)
            m_y += kCellHeight;
        m_y += 4;
    }
    void Value(const char* name, DWORD& colour)
    {
        // A local brush is enough, because Cell finishes drawing before it returns.
        MBrush brush;
        brush.SetColor(colour);
        Cell(name, "C " + Hex(colour), &brush, nullptr);
    }
    // The brush methods differ only in the letter shown; how the swatch is filled depends on the
    // brush itself.
    void Solid(const char* name, MBrush& brush) { BrushCell(name, "B", brush); }
    void Translucent(const char* name, MBrush& brush) { BrushCell(name, "A", brush); }
    void Vertical(const char* name, MBrush& brush) { BrushCell(name, "V", brush); }
    void Horizontal(const char* name, MBrush& brush) { BrushCell(name, "H", brush); }
    void Pair(const char* name, MBrush& brush) { BrushCell(name, "Q", brush); }
    void Pen(const char* name, MSkinPen& pen) { PenCell(name, "P", pen.get()); }
    void DottedPen(const char* name, MSkinPen& pen) { PenCell(name, "D", pen.get()); }
    // Takes no cell, so the next field follows directly after the previous one.
    void Reserved() {}
    // Puts the group's name before its fields, as in "name.field". Only one level is held: a group
    // inside a group would replace the prefix and then clear it.
    template <class Look> void Group(const char* name, Look& look)
    {
        m_group = std::string(name) + ".";
        look.Fields(*this);
        m_group.clear();
    }

    // Meaningful between elements only; within an unfinished row it is still the top of that row.
    int GetBottom() const { return m_y; }

private:
    void BrushCell(const char* name, const char* kind, MBrush& brush)
    {
        // The handle counts only for a solid brush, so a gradient without one is still drawn as
        // filled.
        const bool empty = brush.GetMode() == MBrush::kSolid && !brush.GetHandle();
        Cell(name, empty ? std::string(kind) + " empty" : std::string(kind) + " " + Colours(brush),
             empty ? nullptr : &brush, nullptr);
    }
    void PenCell(const char* name, const char* kind, MPen* pen)
    {
        Cell(name, pen ? std::string(kind) + " " + Hex(pen->GetColor()) : std::string(kind) + " empty",
             nullptr, pen);
    }

    static std::string Colours(const MBrush& brush)
    {
        // A negative alpha means that none is set, and it is left out of the label.
        if (brush.GetMode() == MBrush::kSolid)
            return Hex(brush.GetColor()) +
                   (brush.GetAlpha() >= 0 ? " a" + std::to_string(brush.GetAlpha()) : "");
        const TRIVERTEX* v = brush.GetGradientVertices();
        // TRIVERTEX channels have 16 bits and the colour sits in the high byte: a Red of 0xF400
        // gives 0xF4. Only the first two vertices are shown.
        auto colour = [](const TRIVERTEX& t)
        { return static_cast<DWORD>((t.Red >> 8) << 16 | (t.Green >> 8) << 8 | (t.Blue >> 8)); };
        return Hex(colour(v[0])) + ">" + Hex(colour(v[1]));
    }

    // Places one cell at the cursor and advances it; the column is always 0 to 5 on entry. With
    // the left edge at 12, column 2 starts at x = 260 and its swatch ends at 376, which leaves a
    // gap of 8 to the next.
    void Cell(const char* name, const std::string& detail, MBrush* brush, MPen* pen)
    {
        const int x = m_left + m_column * kCellWidth;
        const RECT box = {x, m_y, x + kCellWidth - 8, m_y + kSwatchHeight};
        DrawSwatch(box, brush, pen);
        Label(m_surface, m_group + name, x, m_y + kSwatchHeight + 1, kCellWidth - 4, kLabelSize, 0);
        Label(m_surface, detail, x, m_y + kSwatchHeight + kLabelSize + 3, kCellWidth - 4, kLabelSize, 0);
        if (++m_column == kCellsPerRow)
        {
            m_column = 0;
            m_y += kCellHeight;
        }
    }

    void DrawSwatch(const RECT& box, MBrush* brush, MPen* pen)
    {
        // A checked ground shows translucent brushes; white under pens.
        MBrush light;
        light.SetColor(0xFFFFFF);
        MBrush dark;
        dark.SetColor(0x9E9E9E);
        m_surface.FillRect(box, &light);
        if (!pen)
        {
            // Dark stripes 4 wide in every 8. A box 116 wide gets 15 of them, and the minimum
            // keeps the last from running past the right edge.
            for (int x = box.left; x < box.right; x += 8)
                m_surface.FillRect(RECT{x, box.top, std::min(x + 4, static_cast<int>(box.right)), box.bottom},
                                   &dark);
        }
        if (brush)
            m_surface.FillRect(box, brush);
        if (pen)
        {
            m_surface.SelectPen(pen);
            m_surface.DrawFrame(RECT{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2}, 0);
            m_surface.DrawLine(box.left + 6, (box.top + box.bottom) / 2, box.right - 6,
                               (box.top + box.bottom) / 2);
        }
        // An empty field is marked by this frame in its own colour and a diagonal line. The frame
        // comes after the fill, which would otherwise cover it.
        std::unique_ptr<MPen> frame(MPen::Create(brush || pen ? 0x606060 : kEmptyColour));
        m_surface.SelectPen(frame.get());
        m_surface.DrawFrame(box, 0);
        if (!brush && !pen)
            m_surface.DrawLine(box.left, box.top, box.right, box.bottom);
        // The local frame pen is destroyed on return, so it must not stay selected in the surface.
        m_surface.SelectPen(nullptr);
    }

    MDrawContext& m_surface;
    int m_left;
    int m_y;
    int m_column = 0;
    std::string m_group;
};

// The ground a slot's picture is drawn on in the program: the bar it sits on, or the page.
MBrush* GroundOf(MSkin& skin, int slot)
{
    // The slot ranges include both ends, and a slot named in no test falls through to the page.
    // The brush belongs to the skin and must not be freed.
    if (slot == 7 || (slot >= 10 && slot <= 18))
        return &skin.commandBar.backgroundBottom;
    if (slot >= 67 && slot <= 71)
        return &skin.windowList.background;
    if (slot == 41)
        return &skin.dialog.background;
    return &skin.general.page;
}

// Owns its image, so it can be moved but not copied. Run stores only images with a positive width
// and height.
struct SlotImage
{
    int slot;
    std::unique_ptr<IImageObject> image;
    SIZE size;
};

// Writes the slot's picture as the image object draws it, its key pixels with alpha 0.
bool WriteSlot(const SlotImage& slot, const std::string& path)
{
    MDrawContext surface(RECT{0, 0, slot.size.cx, slot.size.cy});
    MBrush key;
    key.SetColor(MSkinImageTable::kTransparentColor);
    // Filling with the key colour first makes pixels that the image leaves undrawn transparent
    // too, not just those it paints in that colour.
    surface.FillAll(&key);
    surface.DrawImage(slot.image.get(), 0, 0);
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    if (!tovix::gdi::ReadPixels(surface.GetDC(), pixels, width, height))
        return false;
    // The top byte is ignored in the comparison and then set to full alpha for every pixel that is
    // kept.
    for (std::uint32_t& pixel : pixels)
        pixel = (pixel & 0xFFFFFF) == MSkinImageTable::kTransparentColor ? 0 : (pixel | 0xFF000000);
    return tovix::imaging::WritePng(path, pixels.data(), width, height, width, true);
}

// Lays the pictures out in rows within the width from (left, top); answers the bottom.
int DrawSlots(MDrawContext& surface, MSkin& skin, const std::vector<SlotImage>& slots, int left, int top,
              int width)
{
    int x = left;
    int y = top;
    int rowHeight = 0;
    for (const SlotImage& slot : slots)
    {
        // At least 30 wide, so that the slot number fits under a tiny picture; the 8 is a border
        // of 4 on each side.
        const int cellWidth = std::max(static_cast<int>(slot.size.cx) + 8, 30);
        const int cellHeight = static_cast<int>(slot.size.cy) + 8 + kLabelSize + 4;
        // The second test keeps a picture wider than the whole area from leaving an empty row
        // above it. At a width of 300, cells of 30 advance by 36: the eighth ends at 282, the
        // ninth would end at 318 and wraps.
        if (x + cellWidth > left + width && x > left)
        {
            x = left;
            y += rowHeight + 6;
            rowHeight = 0;
        }
        surface.FillRect(RECT{x, y, x + cellWidth, y + static_cast<int>(slot.size.cy) + 8},
                         GroundOf(skin, slot.slot));
        surface.DrawImage(slot.image.get(), x + 4, y + 4);
        Label(surface, std::to_string(slot.slot), x, y + static_cast<int>(slot.size.cy) + 9, cellWidth,
              kLabelSize, 0);
        x += cellWidth + 6;
        rowHeight = std::max(rowHeight, cellHeight);
    }
    // Adds the last row, which no wrap has counted yet; without slots this is just top.
    return y + rowHeight;
}

// Accepts plain digits without a sign. The limit of four keeps std::stoi from throwing on
// overflow. Whether a skin with that index exists is not checked here.
bool ParseIndex(const std::string& text, int& index)
{
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    index = std::stoi(text);
    return true;
}

int Run(const std::vector<std::string>& args)
{
    using namespace tovix::probe;
    int index = 0;
    if (args.size() < 2 || args.size() > 3 || (args.size() == 3 && args[2] != "--vga") ||
        !ParseIndex(args[0], index))
        return Fail("usage: skin INDEX OUTDIR [--vga]");
    const bool vga = args.size() == 3;
    const std::string folder = args[1];
    if (!MakeFolder(folder))
        return Fail("cannot make " + folder);
    // Must be open before the first slot is decoded.
    ScratchDevice device;
    if (!device.Open())
        return Fail("cannot make a device folder for the decoder");

    MSkinImageTable table;
    table.Fill(index, vga ? MSkinImageTable::kVgaScreenMode : 0);
    std::vector<SlotImage> slots;
    for (int slot = 0; slot < MSkinImageTable::kSlotCount; slot++)
    {
        std::unique_ptr<IImageObject> image(CreateImageFromEntry(table.GetEntry(slot), 100));
        // A slot without an image is passed over, so the file numbers can have gaps; an image that
        // reports no size ends the run instead.
        if (!image)
            continue;
        SIZE size = {};
        image->GetSize(size);
        if (size.cx <= 0 || size.cy <= 0)
            return Fail("slot " + std::to_string(slot) + " does not decode");
        // The image moves into the vector, so the writing below goes through slots.back().
        slots.push_back({slot, std::move(image), size});
        char name[16];
        std::snprintf(name, sizeof(name), "/slot-%02d.png", slot);
        if (!WriteSlot(slots.back(), folder + name))
            return Fail("cannot write " + folder + name);
    }

    MSkin skin(MSkin::GetColorTable(index));
    const int swatchesWidth = kCellWidth * kCellsPerRow;
    const int slotsWidth = vga ? 520 : 300;
    // Three margins, the swatches and the slots: 36 + 744 + 300 = 1080, or 1300 with --vga.
    const int width = kMargin * 3 + swatchesWidth + slotsWidth;
    const int height = 4000; // more than the tallest sheet; the picture is cut at its bottom
    MDrawContext surface(RECT{0, 0, width, height});
    MBrush background;
    background.SetColor(kSheetBackground);
    surface.FillAll(&background);
    // An index past the last skin is titled as skin 0.
    const int shown = index < MSkin::kSkinCount ? index : 0;
    char title[96];
    std::snprintf(title, sizeof(title), "skin %d, flag A %u, flag B %u, %s set", shown,
                  static_cast<unsigned>(skin.flagA), static_cast<unsigned>(skin.flagB),
                  vga ? "VGA" : "small");
    const std::u16string heading = u"«" + std::u16string(MSkin::GetName(index)) + u"»  " + Wide(title);
    surface.SelectFont(MFont::Get(16, MFont::kBold));
    surface.SetTextColor(kLabelColour);
    surface.DrawText(heading.c_str(), RECT{kMargin, kMargin, width - kMargin, kMargin + 22}, 0);

    const int top = kMargin + 30;
    // Both columns start at the same top, below the heading.
    SwatchPainter swatches(surface, kMargin, top);
    skin.VisitElements(swatches);
    const int slotsBottom = DrawSlots(surface, skin, slots, kMargin * 2 + swatchesWidth, top, slotsWidth);
    const int bottom = std::min(height, std::max(swatches.GetBottom(), slotsBottom) + kMargin);

    std::vector<std::uint32_t> pixels;
    int drawnWidth = 0;
    int drawnHeight = 0;
    if (!tovix::gdi::ReadPixels(surface.GetDC(), pixels, drawnWidth, drawnHeight))
        return Fail("cannot read the sheet back");
    // Passing bottom as the height, with the full row width as stride, writes only the used top
    // rows of the tall surface.
    if (!tovix::imaging::WritePng(folder + "/sheet.png", pixels.data(), drawnWidth, bottom, drawnWidth,
                                  false))
        return Fail("cannot write " + folder + "/sheet.png");
    return 0;
}

const tovix::probe::Registration
    registration("skin", Run,
                 "skin INDEX OUTDIR [--vga]   the skin's built-in images as slot-NN.png and its sheet.png");

} // namespace
