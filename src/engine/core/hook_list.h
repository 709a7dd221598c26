#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ks {

class Component;

// The components of one hook, in the order they were added. A removed one leaves a gap at once, found
// through the place the component keeps for this list, so removing a few components does not walk a
// list of thousands; the gaps are closed, in order, only once they make up a quarter of the list.
// Walks skip the gaps.
class HookList {
public:
    // `which` picks the place a component keeps for this list (one per hook list of the engine).
    explicit HookList(std::size_t which) : which_(which) {}

    void push_back(Component& c);
    // A component not in the list is left alone.
    void remove(Component& c);
    // Entries, gaps (null) included: a walk by index sees the components added while it runs.
    std::size_t size() const { return items_.size(); }
    Component* operator[](std::size_t i) const { return items_[i]; }

private:
    void closeGaps();
    std::uint32_t& placeOf(Component& c) const;
    std::size_t which_;
    std::vector<Component*> items_;
    std::size_t gaps_ = 0;
};

} // namespace ks
