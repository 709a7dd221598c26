#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/object.h"

namespace ks {

class SceneObject;
class ObjectTable;

namespace detail {
// Kept by the engine beside its own current-engine pointer: read inline, a handle resolves without a
// call into the engine.
inline constinit thread_local ObjectTable* currentTable = nullptr;
} // namespace detail

// The object table of the engine running on this thread (null when none runs).
inline ObjectTable* currentObjectTable() {
    return detail::currentTable;
}
[[noreturn]] void throwMissingReference(const char* what);

// A weak handle to a scene object or a component: compares empty once the object is destroyed.
// Dereferencing an empty handle raises MissingReferenceError.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { assign(p); }
    Ref(T& p) { assign(&p); }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& o) {
        assign(o.get());
    }

    T* get() const;
    explicit operator bool() const { return get() != nullptr; }
    bool empty() const { return get() == nullptr; }
    T* operator->() const { return &deref(); }
    T& operator*() const { return deref(); }
    T& deref() const {
        T* p = get();
        if (!p) throwMissingReference(typeid(T).name());
        return *p;
    }

    // Two handles are equal when they name the same live object, or are both empty.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

    std::uint32_t slot() const { return slot_; }
    std::uint64_t serial() const { return serial_; }

private:
    void assign(T* p) {
        if (p) {
            const Object* o = p;
            slot_ = o->slot();
            serial_ = o->serial();
        }
    }
    std::uint32_t slot_ = 0;
    std::uint64_t serial_ = 0;
};

} // namespace ks

#include "engine/core/object_table.h"

namespace ks {
template <class T> T* Ref<T>::get() const {
    if (serial_ == 0) return nullptr;
    ObjectTable* table = currentObjectTable();
    if (!table) return nullptr;
    Object* o = table->get(slot_, serial_);
    // The slot/serial pair was taken from a T, so the cast is exact.
    return o ? static_cast<T*>(o) : nullptr;
}
} // namespace ks
