#include "engine/core/object_list.h"

#include "engine/core/scene_object.h"

namespace ks {

void ObjectList::push_back(std::unique_ptr<SceneObject> o) {
    o->listSlot_ = slots_.size();
    slots_.push_back(std::move(o));
}

void ObjectList::erase(SceneObject& o) {
    // An object reached twice in one pass (moved by a hook between two doomed trees) goes once.
    if (o.listSlot_ >= slots_.size() || slots_[o.listSlot_].get() != &o) return;
    slots_[o.listSlot_].reset();
    ++gaps_;
    // Closing the gaps moves every object after the first one: worth it only once they add up.
    if (gaps_ >= 64 && gaps_ * 4 >= slots_.size()) closeGaps();
}

void ObjectList::closeGaps() {
    std::size_t kept = 0;
    for (auto& slot : slots_)
        if (slot) {
            slot->listSlot_ = kept;
            slots_[kept++] = std::move(slot);
        }
    slots_.resize(kept);
    gaps_ = 0;
}

} // namespace ks
