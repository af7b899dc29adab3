// Safe references to runtime objects: a Ref reads as null once its target is destroyed.
#pragma once

#include <memory>
#include <string>

namespace engine {

// Base of everything a Ref can point at (scene objects and components).
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // Shared with every Ref to this object; expires when the object is freed. Made on first use, since
    // most components are never referred to and the frame loop walks them all.
    std::weak_ptr<void> LifeToken() const {
        if (!m_life)
            m_life = std::make_shared<int>(0);
        return m_life;
    }

private:
    mutable std::shared_ptr<int> m_life;
};

template <typename T> class Ref final {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_ptr(target) {
        if (target)
            m_life = static_cast<const Object*>(target)->LifeToken();
    }
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return m_life.expired() ? nullptr : m_ptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        m_ptr = nullptr;
        m_life.reset();
    }

private:
    T* m_ptr { nullptr };
    std::weak_ptr<void> m_life;
};

template <typename T> Ref(T*) -> Ref<T>;

} // namespace engine
