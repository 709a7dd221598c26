#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace ks {

class SceneObject;

// The engine's scene objects in creation order, owning them. Removing one empties its slot at once;
// the gaps are closed only when they make up a quarter of the slots, so a frame that destroys a few
// objects does not move every other one. Iteration skips the gaps.
class ObjectList {
    using Slots = std::vector<std::unique_ptr<SceneObject>>;

public:
    template <class Slot> class Iterator {
    public:
        Iterator(Slot* at, Slot* end) : at_(at), end_(end) { skipGaps(); }
        Slot& operator*() const { return *at_; }
        Slot* operator->() const { return at_; }
        Iterator& operator++() {
            ++at_;
            skipGaps();
            return *this;
        }
        bool operator==(const Iterator& o) const { return at_ == o.at_; }

    private:
        void skipGaps() {
            while (at_ != end_ && !*at_)
                ++at_;
        }
        Slot* at_;
        Slot* end_;
    };
    using iterator = Iterator<std::unique_ptr<SceneObject>>;
    using const_iterator = Iterator<const std::unique_ptr<SceneObject>>;

    void push_back(std::unique_ptr<SceneObject> o);
    // Deletes the object; one not in the list is left alone.
    void erase(SceneObject& o);
    std::size_t size() const { return slots_.size() - gaps_; }
    bool empty() const { return size() == 0; }

    iterator begin() { return {slots_.data(), slots_.data() + slots_.size()}; }
    iterator end() { return {slots_.data() + slots_.size(), slots_.data() + slots_.size()}; }
    const_iterator begin() const { return {slots_.data(), slots_.data() + slots_.size()}; }
    const_iterator end() const { return {slots_.data() + slots_.size(), slots_.data() + slots_.size()}; }

private:
    void closeGaps();
    Slots slots_;
    std::size_t gaps_ = 0;
};

} // namespace ks
