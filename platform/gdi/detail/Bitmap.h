#pragma once

// A bitmap: 32-bit pixels owned by the object. A DIB section's pixels are laid out as its header asked
// (top-down or bottom-up) because the caller reaches them through its bits pointer.

#include "platform/gdi/detail/GdiObject.h"
#include "platform/gdi/detail/Surface.h"

#include <memory>
#include <vector>

namespace tovix::gdi
{

class Bitmap : public GdiObject
{
public:
    static constexpr ObjectKind kKind = ObjectKind::Bitmap;

    enum class Rows
    {
        TopDown,
        BottomUp,
    };
    enum class Access
    {
        Private,
        DibSection, // the caller holds a pointer to the pixels
    };

    // A black bitmap; nullptr (with ERROR_INVALID_PARAMETER or ERROR_NOT_ENOUGH_MEMORY) when the size is
    // below 1 or too large.
    static std::shared_ptr<Bitmap> Make(int width, int height, Rows rows = Rows::TopDown,
                                        Access access = Access::Private, bool stock = false);

    // A top-down DIB section whose pixels are `storage` (width x height words), taken over without a copy;
    // nullptr as Make answers it, or for storage of another size.
    static std::shared_ptr<Bitmap> Adopt(std::vector<std::uint32_t> storage, int width, int height);

    Bitmap(int width, int height, Rows rows, Access access, bool stock);
    Bitmap(std::vector<std::uint32_t> storage, int width, int height);

    const Surface& Pixels() const { return m_surface; }
    // The start of the pixel memory for a DIB section, else nullptr.
    void* DibBits() { return m_access == Access::DibSection ? m_storage.data() : nullptr; }

private:
    // The surface over the storage's rows.
    void Frame(int width, int height, Rows rows);

    std::vector<std::uint32_t> m_storage;
    Surface m_surface;
    Access m_access;
};

} // namespace tovix::gdi
