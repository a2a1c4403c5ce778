// Base of every engine object that can be destroyed while others still point at it, and
// Ref<T>, the weak handle those others hold. Each object owns a slot in one table; the
// slot's generation changes when the object is destroyed, so every Ref to it reads empty
// from then on (generational handles: a stale reference is detected, never dangling).
#pragma once

#include <cstdint>
#include <type_traits>

namespace Engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t Slot() const { return slot_; }
    uint32_t Generation() const { return gen_; }
    // True from the moment Destroy() started on this object.
    bool IsDestroyed() const { return destroyed_; }

protected:
    // Invalidates every Ref to this object; the memory lives on until its owner frees it.
    void MarkDestroyed();

private:
    uint32_t slot_;
    uint32_t gen_;
    bool destroyed_ = false;
};

namespace detail {
bool SlotAlive(uint32_t slot, uint32_t gen);
}

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    Ref(T& p) { Reset(&p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) {
        Reset(o.Get());
    }

    void Reset(T* p = nullptr) {
        ptr_ = p;
        if (p) {
            const Object* o = p;
            slot_ = o->Slot();
            gen_ = o->Generation();
        } else {
            slot_ = gen_ = 0;
        }
    }
    // The target, or nullptr once it is destroyed.
    T* Get() const { return ptr_ && detail::SlotAlive(slot_, gen_) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    T* ptr_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
};

// True when `o` is set and not destroyed.
inline bool IsAlive(const Object* o) {
    return o && !o->IsDestroyed();
}

}  // namespace Engine
