#pragma once

// One reference to a reference-counted object (anything with AddRef and Release, zentlib::MRefData first).
// How a holder gets its reference is said where it is made: Adopt takes over one the caller already holds (a
// new object's first), AddRef adds one of its own. Copies add a reference, moves hand it on, the destructor
// and Reset give it back.

#include <cstddef>
#include <utility>

namespace zentlib
{

template <class T> class RefPtr
{
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(const RefPtr& other) : m_object(other.m_object)
    {
        if (m_object)
            m_object->AddRef();
    }
    RefPtr(RefPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    // A reference to a derived class converts as its pointer does.
    template <class U> RefPtr(RefPtr<U>&& other) noexcept : m_object(other.Detach()) {}
    ~RefPtr() { Reset(); }

    RefPtr& operator=(RefPtr other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }

    // Takes over a reference the caller holds; null gives an empty holder.
    [[nodiscard]] static RefPtr Adopt(T* object)
    {
        RefPtr held;
        held.m_object = object;
        return held;
    }
    // Adds a reference of its own; null gives an empty holder.
    [[nodiscard]] static RefPtr AddRef(T* object)
    {
        if (object)
            object->AddRef();
        return Adopt(object);
    }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    // Gives the reference back (the object may go).
    void Reset()
    {
        if (T* object = std::exchange(m_object, nullptr))
            object->Release();
    }
    // Hands the reference to the caller, who then gives it back.
    [[nodiscard]] T* Detach() { return std::exchange(m_object, nullptr); }

private:
    T* m_object = nullptr;
};

// Takes over a reference the caller holds, of the pointer's own type.
template <class T> RefPtr<T> AdoptRef(T* object)
{
    return RefPtr<T>::Adopt(object);
}

// A new object holding its first reference (with plain new, as the objects counted here are made).
template <class T, class... Args> RefPtr<T> MakeRef(Args&&... args)
{
    return RefPtr<T>::Adopt(new T(std::forward<Args>(args)...));
}

} // namespace zentlib
