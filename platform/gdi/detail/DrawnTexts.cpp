/*
 * Keeps, while switched on, a record of which text was drawn where, so that a string can be looked
 * up by its box. Records are grouped by the address of a surface's first row, the key that each
 * call here must agree on. Drawing adds a text, painting over it trims or drops it, copying pixels
 * carries it along, and a new surface at the same address starts empty. One mutex guards all the
 * records.
 */
#include "platform/gdi/detail/DrawnTexts.h"

#include "platform/gdi/detail/Surface.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace tovix::gdi
{
namespace
{

// Trimming shrinks `box` but leaves `text` whole, so a partly covered text is still found by its
// full string.
struct DrawnText
{
    RECT box;
    std::u16string text;
};

struct Memory
{
    // Atomic so that drawing calls can test it without the lock and cost little while the memory
    // is off.
    std::atomic<bool> on{false};
    std::mutex lock;
    std::map<const std::uint32_t*, std::vector<DrawnText>> texts;
};

Memory& TheMemory()
{
    static Memory* memory = new Memory; // never destroyed: drawing may go on while the process ends
    return *memory;
}

bool Overlap(const RECT& one, const RECT& other, RECT& common)
{
    // `common` is written even when there is no overlap, and may then be inverted; use it only
    // after true.
    common = RECT{std::max(one.left, other.left), std::max(one.top, other.top),
                  std::min(one.right, other.right), std::min(one.bottom, other.bottom)};
    return common.left < common.right && common.top < common.bottom;
}

// What is left of a text's box that `cover` was drawn over: the larger part beside the cover when that is a
// rectangle; false when none is.
bool Trim(RECT& box, const RECT& cover)
{
    RECT common{};
    if (!Overlap(box, cover, common))
        return true;
    const bool acrossWidth = common.left == box.left && common.right == box.right;
    const bool acrossHeight = common.top == box.top && common.bottom == box.bottom;
    if (acrossWidth && !acrossHeight)
    {
        // A text box over rows 0 to 20 with a cover across its full width on rows 12 to 14 has 12
        // rows above and 6 below, so rows 0 to 12 are kept and the lower strip is given up. A tie
        // keeps the upper part.
        const bool above = common.top - box.top >= box.bottom - common.bottom;
        box = above ? RECT{box.left, box.top, box.right, common.top}
                    : RECT{box.left, common.bottom, box.right, box.bottom};
        return true;
    }
    if (acrossHeight && !acrossWidth)
    {
        const bool before = common.left - box.left >= box.right - common.right;
        box = before ? RECT{box.left, box.top, common.left, box.bottom}
                     : RECT{common.right, box.top, box.right, box.bottom};
        return true;
    }
    // Reached when the cover hides the whole box or only a corner, an inner spot or part of one
    // edge. What remains is nothing or no rectangle, so the text is dropped; even a single pixel
    // painted inside a larger box does this.
    return false;
}

void TrimAll(std::vector<DrawnText>& texts, const RECT& cover)
{
    std::erase_if(texts, [&](DrawnText& drawn) { return !Trim(drawn.box, cover); });
}

LONG Area(const RECT& box)
{
    return (box.right - box.left) * (box.bottom - box.top);
}

int Scaled(int value, int from, int fromSize, int to, int toSize)
{
    // Maps a coordinate from one extent to another: 15 in an extent that starts at 10 and is 20
    // long lands at 110 in one that starts at 100 and is 40 long. The product is 64-bit, and an
    // extent of length 0 maps to `to` instead of dividing by zero.
    return fromSize == 0 ? to
                         : static_cast<int>(to + static_cast<long long>(value - from) * toSize / fromSize);
}

} // namespace

void SwitchTextMemory(bool on)
{
    Memory& memory = TheMemory();
    std::lock_guard<std::mutex> guard(memory.lock);
    memory.on = on;
    // Switching off also clears the records, so switching on again starts from nothing.
    if (!on)
        memory.texts.clear();
}

void RememberText(const Surface& target, const RECT& box, std::u16string_view text)
{
    Memory& memory = TheMemory();
    if (!memory.on || text.empty() || box.right <= box.left || box.bottom <= box.top)
        return;
    std::lock_guard<std::mutex> guard(memory.lock);
    std::vector<DrawnText>& texts = memory.texts[target.pixels];
    // Trimmed before the new text is added, since afterwards the new text would be covered by its
    // own box and removed.
    TrimAll(texts, box);
    texts.push_back(DrawnText{box, std::u16string(text)});
}

void ForgetTextsInside(const Surface& target, const RECT& box)
{
    Memory& memory = TheMemory();
    if (!memory.on)
        return;
    std::lock_guard<std::mutex> guard(memory.lock);
    const auto found = memory.texts.find(target.pixels);
    if (found != memory.texts.end())
        TrimAll(found->second, box);
}

void CopyTexts(const Surface& from, const RECT& sourceBox, const Surface& to, const RECT& targetBox)
{
    Memory& memory = TheMemory();
    if (!memory.on)
        return;
    std::lock_guard<std::mutex> guard(memory.lock);
    // This may insert an entry, but references into a std::map survive insertion, so `targets`
    // stays valid through the lookup below.
    std::vector<DrawnText>& targets = memory.texts[to.pixels];
    TrimAll(targets, targetBox);
    const auto found = memory.texts.find(from.pixels);
    // With both surfaces at one address only the trimming is done. Going on would append to the
    // very vector the loop below walks.
    if (found == memory.texts.end() || found->first == to.pixels)
        return;
    const int width = sourceBox.right - sourceBox.left, height = sourceBox.bottom - sourceBox.top;
    const int targetWidth = targetBox.right - targetBox.left, targetHeight = targetBox.bottom - targetBox.top;
    for (const DrawnText& drawn : found->second)
    {
        RECT part{};
        if (!Overlap(drawn.box, sourceBox, part))
            continue;
        // Only the part of the box inside the source is mapped, edge by edge, so a stretched copy
        // gets a stretched box.
        const RECT box{Scaled(part.left, sourceBox.left, width, targetBox.left, targetWidth),
                       Scaled(part.top, sourceBox.top, height, targetBox.top, targetHeight),
                       Scaled(part.right, sourceBox.left, width, targetBox.left, targetWidth),
                       Scaled(part.bottom, sourceBox.top, height, targetBox.top, targetHeight)};
        targets.push_back(DrawnText{box, drawn.text});
    }
}

void ForgetSurfaceTexts(const Surface& target)
{
    Memory& memory = TheMemory();
    if (!memory.on)
        return;
    std::lock_guard<std::mutex> guard(memory.lock);
    memory.texts.erase(target.pixels);
}

bool FindDrawnText(const std::uint32_t* pixels, std::u16string_view text, RECT& box)
{
    Memory& memory = TheMemory();
    std::lock_guard<std::mutex> guard(memory.lock);
    const auto found = memory.texts.find(pixels);
    if (found == memory.texts.end())
        return false;
    // The text itself before a longer one that holds it; of its pieces (drawn in parts), the largest.
    const DrawnText* chosen = nullptr;
    // The first pass wants equality, the second accepts a text that contains the wanted one.
    // Looking for "OK" therefore finds a small "OK" before a larger "OK, go".
    for (const bool whole : {true, false})
    {
        for (const DrawnText& drawn : found->second)
        {
            const bool fits = whole ? drawn.text == text : drawn.text.find(text) != std::u16string::npos;
            if (fits && (!chosen || Area(drawn.box) > Area(chosen->box)))
                chosen = &drawn;
        }
        if (chosen)
            break;
    }
    if (!chosen)
        return false;
    // `box` is written only on success, and copied while the lock is held because `chosen` points
    // into the records.
    box = chosen->box;
    return true;
}

} // namespace tovix::gdi
