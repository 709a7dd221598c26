#pragma once

#include <cstdint>

namespace ks {

namespace detail {
inline constinit thread_local std::uint64_t sceneChanges = 0;
} // namespace detail

// Counts, on this thread, every change that can move a scene object, retag it or switch it on or off:
// a set of a transform's local pose or parent, a tag, a change of active-in-hierarchy. A copy of the
// scene's state taken when the count was n still holds while the count is n (an engine and its
// objects are changed only on the thread that runs it). Creations and removals are not counted.
inline std::uint64_t sceneChangeCount() {
    return detail::sceneChanges;
}
inline void noteSceneChange() {
    ++detail::sceneChanges;
}

} // namespace ks
