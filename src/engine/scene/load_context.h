#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ks {

class Engine;
class Object;
class SceneObject;

// What a field reader sees while a scene or template is read: where it is (for error lines), and a way
// to resolve references once the whole tree exists.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // Records one refusal: "<file>: <object path>: <field>: <message>".
    virtual void error(const std::string& message) = 0;
    // Runs after every object of the file exists (references may point forwards).
    virtual void later(std::function<void()> fixup) = 0;
    // Valid inside a fixup: the object at a path of this file (null when none).
    virtual SceneObject* resolve(std::string_view path) = 0;
    // The prototype of a template asset (null and an error when it does not load).
    virtual SceneObject* templateRoot(std::string_view name) = 0;
    virtual Engine& engine() = 0;
};

// Maps the objects of a copied tree to their copies, for remapping references inside it.
class CloneMap {
public:
    virtual ~CloneMap() = default;
    virtual Object* map(const Object* original) const = 0; // null when outside the copied tree
};

} // namespace ks
