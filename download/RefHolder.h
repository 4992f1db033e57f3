#pragma once

#include <utility>

// Holds one reference of a reference-counted object (AddRef / Release) for its own lifetime.
template <class T> class RefHolder
{
public:
    RefHolder() = default;
    // Takes over a reference the caller already holds (a new object's first one).
    static RefHolder Adopt(T* object)
    {
        RefHolder holder;
        holder.m_object = object;
        return holder;
    }
    // Adds a reference of its own.
    static RefHolder Share(T* object)
    {
        if (object)
            object->AddRef();
        return Adopt(object);
    }
    RefHolder(const RefHolder& other) : m_object(other.m_object)
    {
        if (m_object)
            m_object->AddRef();
    }
    RefHolder(RefHolder&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    RefHolder& operator=(RefHolder other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~RefHolder() { Reset(); }

    void Reset()
    {
        if (T* object = std::exchange(m_object, nullptr))
            object->Release();
    }
    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};
