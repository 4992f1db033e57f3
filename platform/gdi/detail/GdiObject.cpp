/*
 * Keeps the process-wide table from handle values to shared objects, and a count of the objects
 * alive. RegisterObject puts an object in and tells it its handle, LookupObject copies the pointer
 * out, and UnregisterObject drops the table's reference. The count follows construction and
 * destruction, not the table, so an object still held after its handle is gone is counted.
 */
#include "platform/gdi/detail/GdiObject.h"

#include "platform/gdi/detail/PixelSurface.h"
#include "platform/kernel/LastError.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace tovix::gdi
{

namespace
{

std::atomic<std::size_t> g_alive{0};

class HandleTable
{
public:
    void* Add(std::shared_ptr<GdiObject> object)
    {
        std::unique_lock lock(m_lock);
        const std::uintptr_t value = m_next;
        // Handles run 0x10000, 0x10004 and so on. The step comes before the insertion, so a failed
        // insertion merely skips a value.
        m_next += 4;
        m_objects.emplace(value, std::move(object));
        return reinterpret_cast<void*>(value);
    }

    std::shared_ptr<GdiObject> Find(const void* handle)
    {
        // Lookups may run side by side; the pointer is copied under the lock, so a Remove on
        // another thread cannot free the object in between.
        std::shared_lock lock(m_lock);
        auto found = m_objects.find(reinterpret_cast<std::uintptr_t>(handle));
        return found == m_objects.end() ? nullptr : found->second;
    }

    std::shared_ptr<GdiObject> Remove(const void* handle)
    {
        std::unique_lock lock(m_lock);
        auto found = m_objects.find(reinterpret_cast<std::uintptr_t>(handle));
        if (found == m_objects.end())
            return nullptr;
        // Moved out so that the last reference is not dropped under the lock: a destructor that
        // reached the table again would deadlock.
        std::shared_ptr<GdiObject> object = std::move(found->second);
        m_objects.erase(found);
        return object;
    }

private:
    std::shared_mutex m_lock;
    std::uintptr_t m_next = 0x10000; // far from NULL and small integers, multiples of 4 as pointers are
    std::unordered_map<std::uintptr_t, std::shared_ptr<GdiObject>> m_objects;
};

HandleTable& Table()
{
    static HandleTable* table = new HandleTable; // lives to the end: objects may be deleted by static dtors
    return *table;
}

} // namespace

GdiObject::GdiObject(ObjectKind kind, bool stock) : m_kind(kind), m_stock(stock)
{
    if (!stock)
        ++g_alive;
}

GdiObject::~GdiObject()
{
    if (!m_stock)
        --g_alive;
}

void* RegisterObject(std::shared_ptr<GdiObject> object)
{
    try
    {
        // Taken before the move empties the pointer.
        GdiObject* raw = object.get();
        raw->m_handle = Table().Add(std::move(object));
        return raw->m_handle;
    }
    catch (const std::bad_alloc&)
    {
        // The reference passed in is dropped on this path, so the object dies unless the caller
        // holds another.
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

std::shared_ptr<GdiObject> LookupObject(const void* handle)
{
    return handle ? Table().Find(handle) : nullptr;
}

bool UnregisterObject(const void* handle)
{
    // The object may die here, outside the table's lock.
    return handle && Table().Remove(handle) != nullptr;
}

void SetInvalidHandle()
{
    SetLastError(ERROR_INVALID_HANDLE);
}

std::size_t AliveObjects()
{
    return g_alive.load();
}

std::size_t LiveObjectCount()
{
    return AliveObjects();
}

} // namespace tovix::gdi
