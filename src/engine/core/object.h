#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace ks {

class Engine;

// Raised when an empty or stale reference is used; the engine catches it around every hook call, logs
// one line naming scene, object, component and hook, and goes on with the next component.
class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Common base of scene objects and components: the slot and serial number that weak handles use.
// Serials are unique for the whole process, so a handle never matches an object of another engine.
class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    std::uint32_t slot() const { return slot_; }
    std::uint64_t serial() const { return serial_; }
    // True once destruction is requested (the object still exists until the end of the frame).
    bool destroyRequested() const { return destroyRequested_; }

private:
    friend class Engine;
    friend class ObjectTable;
    std::uint32_t slot_ = 0;
    std::uint64_t serial_ = 0;
    bool destroyRequested_ = false;
};

} // namespace ks
