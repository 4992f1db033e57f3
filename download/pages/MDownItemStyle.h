#pragma once

#include "render/gfx/IImageObject.h"

#include <array>
#include <memory>

class MFont;

// What the task rows of the download manager page share, one record per font: the font, the reference image
// of the row height and one icon per task state. The page owns its records; the rows only point to one.
class MDownItemStyle
{
public:
    // The normal UI font, or the bold font of its height.
    explicit MDownItemStyle(bool bold);

    MFont* GetFont() const { return m_font; }
    bool IsBold() const { return m_bold; }
    // The icon of the task state, null for a state outside 0 to 4.
    IImageObject* GetStateIcon(int state) const;
    // The larger of (font height + 3) x 2 and the reference image's height + 2.
    int GetRowHeight() const;

private:
    static constexpr int kStateCount = 5;

    bool m_bold;
    MFont* m_font = nullptr;
    std::unique_ptr<IImageObject> m_heightImage;
    std::array<std::unique_ptr<IImageObject>, kStateCount> m_stateIcons;
};
