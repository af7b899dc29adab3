// A nested record the answer may leave out: empty until read or set, copied deeply with its holder.
#pragma once

#include <memory>
#include <utility>

namespace vr {

// Unlike std::optional it accepts a type that is still incomplete, which the records need where a
// user holds a live room whose anchor is again a user.
template <typename T> class Owned final {
public:
    Owned() = default;
    Owned(T value) : m_value(std::make_unique<T>(std::move(value))) {}
    Owned(const Owned& other) : m_value(other.m_value ? std::make_unique<T>(*other.m_value) : nullptr) {}
    Owned(Owned&&) noexcept = default;
    Owned& operator=(const Owned& other) {
        if (this != &other)
            m_value = other.m_value ? std::make_unique<T>(*other.m_value) : nullptr;
        return *this;
    }
    Owned& operator=(Owned&&) noexcept = default;
    ~Owned() = default;

    bool has_value() const { return m_value != nullptr; }
    explicit operator bool() const { return has_value(); }
    T* get() const { return m_value.get(); }
    T* operator->() const { return m_value.get(); }
    T& operator*() const { return *m_value; }

    // The held record, made fresh first when there is none.
    T& emplace() {
        if (!m_value)
            m_value = std::make_unique<T>();
        return *m_value;
    }
    void reset() { m_value.reset(); }

    friend bool operator==(const Owned& a, const Owned& b) {
        if (!a.m_value || !b.m_value)
            return !a.m_value && !b.m_value;
        return *a.m_value == *b.m_value;
    }

private:
    std::unique_ptr<T> m_value;
};

} // namespace vr
