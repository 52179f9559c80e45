#pragma once
// Weak references between scene objects and components. A Ref reads as null once its
// target has been destroyed, so "when X is present" is simply `if (x)`.
#include <memory>

namespace eng {

// Shared between an object and every Ref to it; cleared when the object is destroyed.
struct Life {
    bool alive = true;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target), life_(target ? target->life() : nullptr) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    // True when this Ref was set to something, even if it has been destroyed since.
    bool was_set() const { return life_ != nullptr; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<const Life> life_;
};

} // namespace eng
