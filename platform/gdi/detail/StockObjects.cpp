/*
 * Builds the shared set of stock objects on first use and hands out the same set ever after.
 * Objects reachable both by index and by a named member are one instance, so either way leads to
 * the same handle.
 */
#include "platform/gdi/detail/StockObjects.h"

#include "platform/gdi/detail/FontObject.h"

namespace tovix::gdi
{

namespace
{

StockObjects* MakeStock()
{
    auto* stock = new StockObjects;
    auto brush = [](COLORREF colour) { return std::make_shared<Brush>(Brush::Style::Solid, colour, true); };
    stock->whiteBrush = brush(0xFFFFFF);
    stock->blackPen = std::make_shared<Pen>(PS_SOLID, 1, 0x000000, true);
    stock->systemFont = std::make_shared<FontObject>(LOGFONTW{}, true);
    stock->bitmap = Bitmap::Make(1, 1, Bitmap::Rows::TopDown, Bitmap::Access::Private, true);
    stock->byIndex[WHITE_BRUSH] = stock->whiteBrush;
    stock->byIndex[LTGRAY_BRUSH] = brush(0xC0C0C0);
    stock->byIndex[GRAY_BRUSH] = brush(0x808080);
    stock->byIndex[DKGRAY_BRUSH] = brush(0x404040);
    stock->byIndex[BLACK_BRUSH] = brush(0x000000);
    stock->byIndex[NULL_BRUSH] = std::make_shared<Brush>(Brush::Style::Hollow, 0, true);
    stock->byIndex[WHITE_PEN] = std::make_shared<Pen>(PS_SOLID, 1, 0xFFFFFF, true);
    stock->byIndex[BLACK_PEN] = stock->blackPen;
    stock->byIndex[NULL_PEN] = std::make_shared<Pen>(PS_NULL, 1, 0x000000, true);
    stock->byIndex[SYSTEM_FONT] = stock->systemFont;
    stock->byIndex[DEFAULT_GUI_FONT] = stock->systemFont;
    // Gaps in the table are null and are passed over. The system font sits at two indices, so the
    // handle check keeps it from being registered again.
    for (const auto& object : stock->byIndex)
    {
        if (object && !object->Handle())
            RegisterObject(object);
    }
    // The bitmap has no index in the table, so the loop above does not reach it.
    RegisterObject(stock->bitmap);
    return stock;
}

} // namespace

const StockObjects& Stock()
{
    // Initialisation of a function's static runs once even when threads race for it.
    static const StockObjects* stock = MakeStock(); // lives to the end, as the phone's stock objects do
    return *stock;
}

} // namespace tovix::gdi
