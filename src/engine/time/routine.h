#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#include "engine/time/coroutine_compat.h"

namespace ks {

using RoutineId = std::uint64_t;

// What a suspended routine waits for.
struct WaitCondition {
    enum class Kind { None, Scaled, Realtime, NextFrame } kind = Kind::None;
    float seconds = 0;
};

// A timed routine: a C++20 coroutine owned by a component. It is created suspended; the component's
// startRoutine() runs it up to its first wait, and the scheduler resumes it between frames.
//
//     ks::Routine Foo::blink() { for (;;) { co_await ks::wait(0.5f); toggle(); } }
class Routine {
public:
    struct promise_type {
        WaitCondition waiting;
        std::exception_ptr error;
        Routine get_return_object() {
            return Routine(co::coroutine_handle<promise_type>::from_promise(*this));
        }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = co::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    Handle release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct WaitAwaiter {
    WaitCondition condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().waiting = condition; }
    void await_resume() const noexcept {}
};

// Wait in scaled game time (stands still while the time scale is 0).
inline WaitAwaiter wait(float seconds) {
    return {{WaitCondition::Kind::Scaled, seconds}};
}
// Wait in real time, whatever the time scale.
inline WaitAwaiter waitRealtime(float seconds) {
    return {{WaitCondition::Kind::Realtime, seconds}};
}
// Wait until the next frame's routine phase.
inline WaitAwaiter nextFrame() {
    return {{WaitCondition::Kind::NextFrame, 0}};
}

} // namespace ks
