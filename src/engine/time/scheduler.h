#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/time/routine.h"

namespace ks {

class Component;

// Timed routines and delayed or repeating calls, resumed between frames in the order they started.
class Scheduler {
public:
    struct Clock {
        double time = 0;     // scaled
        double realtime = 0; // unscaled
        std::uint64_t frame = 0;
    };
    // Reports an error that escaped a routine or a call; `what` names the routine or call.
    using ErrorSink = std::function<void(Component&, const char* what, std::exception_ptr)>;
    // Runs a delayed call under the engine's guard.
    using CallRunner = std::function<void(Component&, const std::function<void()>&)>;

    Scheduler(ErrorSink onError, CallRunner runCall)
        : onError_(std::move(onError)), runCall_(std::move(runCall)) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    RoutineId start(Component& owner, Routine routine, const Clock& now);
    void invoke(Component& owner, std::function<void()> fn, float delay, float rate, const Clock& now);
    void stop(RoutineId id);
    void stopRoutines(const Component& owner);
    void cancelInvokes(const Component& owner);
    void removeOwner(const Component& owner);
    bool hasInvokes(const Component& owner) const;
    std::size_t count() const;

    // Resumes every routine and runs every call that is due at `now`, in start order.
    void runDue(const Clock& now);

private:
    struct Entry {
        RoutineId id = 0;
        Component* owner = nullptr;
        Routine::Handle handle;   // routine, or empty for a call
        std::function<void()> fn; // call
        float rate = -1;          // repeating call's period; < 0 for a one-off
        WaitCondition::Kind kind = WaitCondition::Kind::None;
        double due = 0;
        std::uint64_t suspendedFrame = 0;
        bool dead = false;
    };
    void schedule(Entry& e, const Clock& now);
    void resume(Entry& e, const Clock& now);
    bool isDue(const Entry& e, const Clock& now) const;
    void kill(Entry& e);
    void compact();
    // Whether any live entry belongs to `owner`: most components never start a routine or a call, and
    // their deactivation and destruction then skip the walk over every entry.
    bool owns(const Component& owner) const { return live_.count(&owner) != 0; }

    std::vector<Entry> entries_;
    std::unordered_map<const Component*, std::size_t> live_; // live entries per owner, none listed at 0
    RoutineId nextId_ = 1;
    Routine::Handle current_; // the routine being resumed
    int running_ = 0;         // > 0 while runDue iterates: removal only marks entries
    ErrorSink onError_;
    CallRunner runCall_;
};

} // namespace ks
