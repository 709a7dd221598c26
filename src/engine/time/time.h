#pragma once

#include <cstdint>

namespace ks {

// The engine's clocks for the current frame. Game time is scaled by the time scale; real time is not.
class Time {
public:
    // The scaled duration of this frame; inside a physics step, the fixed step.
    float deltaTime() const { return inPhysicsStep_ ? fixedDeltaTime_ : static_cast<float>(deltaTime_); }
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float s) { fixedDeltaTime_ = s > 0.0001f ? s : 0.0001f; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s > 0 ? s : 0; }
    // Scaled time since the engine started (the fixed-step time inside a physics step).
    float time() const { return static_cast<float>(inPhysicsStep_ ? fixedTime_ : time_); }
    double timeExact() const { return time_; }
    float realtimeSinceStartup() const { return static_cast<float>(realtime_); }
    double realtimeExact() const { return realtime_; }
    std::uint64_t frameCount() const { return frame_; }
    bool inPhysicsStep() const { return inPhysicsStep_; }
    // Catch-up limit: at most this much scaled time is simulated in physics steps per frame.
    float maximumDeltaTime() const { return maximumDeltaTime_; }

private:
    friend class Engine;
    double deltaTime_ = 0, unscaledDeltaTime_ = 0;
    double time_ = 0, realtime_ = 0, fixedTime_ = 0, accumulator_ = 0;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1.0f;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    std::uint64_t frame_ = 0;
    bool inPhysicsStep_ = false;
};

} // namespace ks
