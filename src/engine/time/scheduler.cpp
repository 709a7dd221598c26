#include "engine/time/scheduler.h"

#include <algorithm>

namespace ks {

Scheduler::~Scheduler() {
    for (Entry& e : entries_)
        if (e.handle) e.handle.destroy();
}

std::size_t Scheduler::count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

void Scheduler::schedule(Entry& e, const Clock& now) {
    e.suspendedFrame = now.frame;
    WaitCondition w = e.handle ? e.handle.promise().waiting : WaitCondition{WaitCondition::Kind::Scaled, 0};
    e.kind = w.kind;
    switch (w.kind) {
    case WaitCondition::Kind::Scaled:
        e.due = now.time + w.seconds;
        break;
    case WaitCondition::Kind::Realtime:
        e.due = now.realtime + w.seconds;
        break;
    default:
        e.due = 0;
        break;
    }
}

RoutineId Scheduler::start(Component& owner, Routine routine, const Clock& now) {
    Routine::Handle h = routine.release();
    if (!h) return 0;
    RoutineId id = nextId_++;
    // Run to the first wait before the entry exists: a routine that ends at once leaves no trace.
    h.promise().waiting = {};
    h.resume();
    if (h.done()) {
        std::exception_ptr err = h.promise().error;
        h.destroy();
        if (err) onError_(owner, "routine", err);
        return id;
    }
    Entry e;
    e.id = id;
    e.owner = &owner;
    e.handle = h;
    schedule(e, now);
    entries_.push_back(std::move(e));
    ++live_[&owner];
    return id;
}

void Scheduler::invoke(Component& owner, std::function<void()> fn, float delay, float rate,
                       const Clock& now) {
    Entry e;
    e.id = nextId_++;
    e.owner = &owner;
    e.fn = std::move(fn);
    e.rate = rate;
    e.kind = WaitCondition::Kind::Scaled;
    e.due = now.time + std::max(0.0f, delay);
    e.suspendedFrame = now.frame;
    entries_.push_back(std::move(e));
    ++live_[&owner];
}

void Scheduler::kill(Entry& e) {
    // A routine that stops itself is still running: its frame is destroyed once it suspends.
    if (e.handle && e.handle != current_) e.handle.destroy();
    if (e.handle != current_) e.handle = {};
    e.fn = nullptr;
    e.dead = true;
    if (auto it = live_.find(e.owner); it != live_.end() && --it->second == 0) live_.erase(it);
}

void Scheduler::stop(RoutineId id) {
    for (Entry& e : entries_)
        if (e.id == id && !e.dead) kill(e);
    compact();
}

void Scheduler::stopRoutines(const Component& owner) {
    if (!owns(owner)) return;
    for (Entry& e : entries_)
        if (e.owner == &owner && e.handle && !e.dead) kill(e);
    compact();
}

void Scheduler::cancelInvokes(const Component& owner) {
    if (!owns(owner)) return;
    for (Entry& e : entries_)
        if (e.owner == &owner && !e.handle && !e.dead) kill(e);
    compact();
}

void Scheduler::removeOwner(const Component& owner) {
    if (!owns(owner)) return;
    for (Entry& e : entries_)
        if (e.owner == &owner && !e.dead) kill(e);
    compact();
}

bool Scheduler::hasInvokes(const Component& owner) const {
    return owns(owner) && std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
               return !e.dead && !e.handle && e.owner == &owner;
           });
}

bool Scheduler::isDue(const Entry& e, const Clock& now) const {
    if (e.dead || now.frame <= e.suspendedFrame) return false;
    switch (e.kind) {
    case WaitCondition::Kind::Scaled:
        return now.time >= e.due;
    case WaitCondition::Kind::Realtime:
        return now.realtime >= e.due;
    default:
        return true;
    }
}

void Scheduler::runDue(const Clock& now) {
    ++running_;
    // Entries added while running (new routines, new calls) were suspended this frame and are not due.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!isDue(entries_[i], now)) continue;
        if (entries_[i].handle) {
            Routine::Handle h = entries_[i].handle;
            h.promise().waiting = {};
            current_ = h;
            h.resume(); // may add entries: re-index afterwards
            current_ = {};
            Entry& e = entries_[i];
            if (e.dead) { // stopped from inside while running
                if (e.handle) e.handle.destroy();
                e.handle = {};
                continue;
            }
            if (h.done()) {
                std::exception_ptr err = h.promise().error;
                Component* owner = e.owner;
                kill(e);
                if (err) onError_(*owner, "routine", err);
            } else {
                schedule(e, now);
            }
        } else {
            std::function<void()> fn = entries_[i].fn; // the call may cancel itself
            Component* owner = entries_[i].owner;
            if (entries_[i].rate < 0) {
                kill(entries_[i]);
            } else {
                Entry& e = entries_[i];
                e.due += e.rate > 0 ? e.rate : 0;
                e.suspendedFrame = now.frame;
            }
            runCall_(*owner, fn);
        }
    }
    --running_;
    compact();
}

void Scheduler::compact() {
    if (running_ > 0) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.dead; }),
                   entries_.end());
}

} // namespace ks
