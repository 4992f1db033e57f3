#pragma once

#include <utility>

namespace tovix::ui
{

// One reference to a reference-counted object (AddRef/Release), given back when the holder goes. It takes
// over the reference it is made with; moved, never copied.
template <class Object> class Held
{
public:
    Held() = default;
    explicit Held(Object* object) : m_object(object) {}
    Held(Held&& other) noexcept : m_object(other.Take()) {}
    Held& operator=(Held&& other) noexcept
    {
        if (this != &other)
            Reset(other.Take());
        return *this;
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() { Reset(nullptr); }

    Object* Get() const { return m_object; }
    // The reference leaves with the pointer; the holder is empty.
    Object* Take() { return std::exchange(m_object, nullptr); }
    // Gives back the held reference (if any) and takes over the new one.
    void Reset(Object* object)
    {
        if (Object* old = std::exchange(m_object, object))
            old->Release();
    }

private:
    Object* m_object = nullptr;
};

} // namespace tovix::ui
