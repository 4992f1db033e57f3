#pragma once

// The stock objects: made and registered once, shared by every DC, never deleted.

#include "platform/gdi/detail/Bitmap.h"
#include "platform/gdi/detail/DrawingTools.h"

#include <memory>

namespace tovix::gdi
{

class FontObject;

struct StockObjects
{
    std::shared_ptr<GdiObject> byIndex[DEFAULT_GUI_FONT + 1]; // GetStockObject's indices; gaps are null
    std::shared_ptr<Bitmap> bitmap;                           // the 1 x 1 bitmap of a fresh memory DC
    std::shared_ptr<Pen> blackPen;
    std::shared_ptr<Brush> whiteBrush;
    std::shared_ptr<FontObject> systemFont;
};

const StockObjects& Stock();

} // namespace tovix::gdi
