#include "engine/core/hook_list.h"

#include "engine/core/component.h"

namespace ks {

std::uint32_t& HookList::placeOf(Component& c) const {
    return c.hookPlace_[which_];
}

void HookList::push_back(Component& c) {
    placeOf(c) = static_cast<std::uint32_t>(items_.size());
    items_.push_back(&c);
}

void HookList::remove(Component& c) {
    const std::uint32_t at = placeOf(c);
    if (at >= items_.size() || items_[at] != &c) return;
    items_[at] = nullptr;
    ++gaps_;
    // Closing the gaps moves every entry after the first one: worth it only once they add up.
    if (gaps_ >= 64 && gaps_ * 4 >= items_.size()) closeGaps();
}

void HookList::closeGaps() {
    std::size_t kept = 0;
    for (Component* c : items_)
        if (c) {
            placeOf(*c) = static_cast<std::uint32_t>(kept);
            items_[kept++] = c;
        }
    items_.resize(kept);
    gaps_ = 0;
}

} // namespace ks
