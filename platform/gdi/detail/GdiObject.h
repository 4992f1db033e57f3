#pragma once

// The drawing layer's objects and their handle table. A handle names a std::shared_ptr<GdiObject>: a lookup
// copies the pointer, so an object deleted while a DC still holds it (selected, or in a saved state) lives on
// until the DC lets it go, and a stale handle stays invalid (handle values are never reused).

#include "platform/gdi/GdiTypes.h"

#include <cstddef>
#include <memory>

namespace tovix::gdi
{

enum class ObjectKind
{
    DeviceContext,
    Bitmap,
    Pen,
    Brush,
    Font,
    Region,
};

class GdiObject
{
public:
    GdiObject(ObjectKind kind, bool stock);
    virtual ~GdiObject();
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    ObjectKind Kind() const { return m_kind; }
    // Stock objects are shared by every DC and never deleted.
    bool IsStock() const { return m_stock; }
    // The handle the object was registered under (it stays the same after the handle is deleted).
    void* Handle() const { return m_handle; }

private:
    friend void* RegisterObject(std::shared_ptr<GdiObject> object);

    ObjectKind m_kind;
    bool m_stock;
    void* m_handle = nullptr;
};

// A new handle for the object (which it then knows as its Handle()); NULL with ERROR_NOT_ENOUGH_MEMORY
// when the table cannot grow.
void* RegisterObject(std::shared_ptr<GdiObject> object);
// The object a handle names, or nullptr.
std::shared_ptr<GdiObject> LookupObject(const void* handle);
// Takes the handle out of the table; false when it names nothing.
bool UnregisterObject(const void* handle);

// Sets ERROR_INVALID_HANDLE as the calling thread's last error.
void SetInvalidHandle();

// The object when it is a T (T::kKind), else nullptr with ERROR_INVALID_HANDLE.
template <class T> std::shared_ptr<T> Lookup(const void* handle)
{
    std::shared_ptr<GdiObject> object = LookupObject(handle);
    if (!object || object->Kind() != T::kKind)
    {
        SetInvalidHandle();
        return nullptr;
    }
    return std::static_pointer_cast<T>(object);
}

// Objects alive now, stock objects not counted.
std::size_t AliveObjects();

} // namespace tovix::gdi
