/*
 * Each call looks its handle up afresh and then reads, swaps or copies fields of the DeviceState
 * inside the object found. The state holds selected objects by shared pointer, so a pen or bitmap
 * stays alive while the current state or a saved one refers to it, even after its handle is gone.
 * SaveDC pushes a copy of the whole state and RestoreDC moves one back, so a field added to
 * DeviceState is saved without further code. Nothing here locks a DC, which is why it must stay
 * with one thread at a time.
 */
#include "platform/gdi/DeviceContext.h"

#include "platform/gdi/Regions.h"
#include "platform/gdi/detail/DeviceContextObject.h"
#include "platform/gdi/detail/FontObject.h"

#include <utility>

using tovix::gdi::Bitmap;
using tovix::gdi::Brush;
using tovix::gdi::DeviceContextObject;
using tovix::gdi::DeviceState;
using tovix::gdi::FontObject;
using tovix::gdi::Lookup;
using tovix::gdi::Pen;

namespace
{

// The swap leaves the former object in the parameter, whose reference ends on return. If its
// handle was deleted while it was selected, this may be the last reference. NULL means the slot
// was empty.
template <class T> HGDIOBJ Replace(std::shared_ptr<T>& selected, std::shared_ptr<T> object)
{
    std::swap(selected, object);
    return object ? object->Handle() : nullptr;
}

} // namespace

HDC CreateCompatibleDC(HDC)
{
    try
    {
        return static_cast<HDC>(tovix::gdi::RegisterObject(std::make_shared<DeviceContextObject>()));
    }
    catch (const std::bad_alloc&)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

BOOL DeleteDC(HDC dc)
{
    auto object = Lookup<DeviceContextObject>(dc);
    // A DC over the screen belongs to its window, so it is refused here and stays registered.
    if (!object || object->IsOverPixels())
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // `object` still holds a reference, so the DC and its selections outlast this call at least
    // until the function returns.
    tovix::gdi::UnregisterObject(dc);
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ handle)
{
    auto context = Lookup<DeviceContextObject>(dc);
    auto object = tovix::gdi::LookupObject(handle);
    if (!context || !object)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    DeviceState& state = context->State();
    // The static casts rely on Kind() alone, so each case must cast to the class whose objects
    // report that kind.
    switch (object->Kind())
    {
    case tovix::gdi::ObjectKind::Pen:
        return Replace(state.pen, std::static_pointer_cast<Pen>(object));
    case tovix::gdi::ObjectKind::Brush:
        return Replace(state.brush, std::static_pointer_cast<Brush>(object));
    case tovix::gdi::ObjectKind::Font:
        return Replace(state.font, std::static_pointer_cast<FontObject>(object));
    case tovix::gdi::ObjectKind::Bitmap:
        if (context->IsOverPixels())
            break;
        return Replace(state.bitmap, std::static_pointer_cast<Bitmap>(object));
    case tovix::gdi::ObjectKind::Region:
        // The result is the region's kind stored in a pointer, not a handle: SIMPLEREGION comes
        // back as the pointer value 2. It must not be selected or deleted later.
        return reinterpret_cast<HGDIOBJ>(
            static_cast<std::intptr_t>(SelectClipRgn(dc, static_cast<HRGN>(handle))));
    default:
        break;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

int SaveDC(HDC dc)
{
    auto context = Lookup<DeviceContextObject>(dc);
    if (!context)
        return 0;
    try
    {
        // The current state stays in force; only a copy goes on the stack. If the copy cannot be
        // stored, the DC is left as it was.
        context->Saved().push_back(context->State());
    }
    catch (const std::bad_alloc&)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    return static_cast<int>(context->Saved().size());
}

BOOL RestoreDC(HDC dc, int saved)
{
    auto context = Lookup<DeviceContextObject>(dc);
    if (!context)
        return FALSE;
    std::vector<DeviceState>& stack = context->Saved();
    // Depths count from 1, indices from 0. With three saved states, 1 gives index 0 and -1 gives 3
    // - 1 = 2. The wider type keeps the subtraction from overflowing for extreme arguments.
    const long long index = saved < 0 ? static_cast<long long>(stack.size()) + saved : saved - 1LL;
    if (saved == 0 || index < 0 || index >= static_cast<long long>(stack.size()))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The state must be moved out before resize destroys its entry. With three saved,
    // RestoreDC(dc, 2) takes index 1 and leaves one entry, so the next SaveDC answers 2 again.
    context->State() = std::move(stack[static_cast<std::size_t>(index)]);
    stack.resize(static_cast<std::size_t>(index));
    return TRUE;
}

namespace
{

// Sets a point of the DC's state, answering the previous one.
BOOL SetStatePoint(HDC dc, POINT DeviceState::*member, int x, int y, POINT* previous)
{
    auto context = Lookup<DeviceContextObject>(dc);
    if (!context)
        return FALSE;
    POINT& point = context->State().*member;
    // `point` refers to the live state, so the old value has to be copied out before the
    // assignment below.
    if (previous)
        *previous = point;
    point = POINT{x, y};
    return TRUE;
}

// The member pointer picks the field, and T is deduced from it, the value and the failure answer
// alike, so all three must have exactly the same type.
template <class T> T SetStateValue(HDC dc, T DeviceState::*member, T value, T failure)
{
    auto context = Lookup<DeviceContextObject>(dc);
    if (!context)
        return failure;
    return std::exchange(context->State().*member, value);
}

template <class T> T GetStateValue(HDC dc, T DeviceState::*member, T failure)
{
    auto context = Lookup<DeviceContextObject>(dc);
    return context ? context->State().*member : failure;
}

} // namespace

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous)
{
    return SetStatePoint(dc, &DeviceState::viewportOrigin, x, y, previous);
}

BOOL GetViewportOrgEx(HDC dc, POINT* origin)
{
    auto context = Lookup<DeviceContextObject>(dc);
    if (!context || !origin)
        return FALSE;
    *origin = context->State().viewportOrigin;
    return TRUE;
}

BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous)
{
    return SetStatePoint(dc, &DeviceState::brushOrigin, x, y, previous);
}

int SetBkMode(HDC dc, int mode)
{
    if (mode != TRANSPARENT && mode != OPAQUE)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Failure can be told from a previous mode because 0 is neither TRANSPARENT (1) nor OPAQUE
    // (2).
    return SetStateValue(dc, &DeviceState::backgroundMode, mode, 0);
}

int GetBkMode(HDC dc)
{
    return GetStateValue(dc, &DeviceState::backgroundMode, 0);
}

COLORREF SetBkColor(HDC dc, COLORREF colour)
{
    return SetStateValue(dc, &DeviceState::backgroundColour, colour & tovix::gdi::kRgbMask, CLR_INVALID);
}

COLORREF GetBkColor(HDC dc)
{
    return GetStateValue(dc, &DeviceState::backgroundColour, CLR_INVALID);
}

COLORREF SetTextColor(HDC dc, COLORREF colour)
{
    return SetStateValue(dc, &DeviceState::textColour, colour & tovix::gdi::kRgbMask, CLR_INVALID);
}

COLORREF GetTextColor(HDC dc)
{
    return GetStateValue(dc, &DeviceState::textColour, CLR_INVALID);
}
