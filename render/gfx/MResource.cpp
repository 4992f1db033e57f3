/*
 * Numbers resources from one atomic counter, so those constructed on different threads still get
 * distinct serials.
 */
#include "render/gfx/MResource.h"

#include <atomic>

namespace
{

std::atomic<std::uint64_t> nextSerial{1};

} // namespace

MResource::MResource() : m_serial(nextSerial.fetch_add(1, std::memory_order_relaxed)) {}

void MResource::GetHandleName(CString& out) const
{
    out.Format(u"id%llu", static_cast<unsigned long long>(m_serial));
}
