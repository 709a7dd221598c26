#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_event.h"
#include "engine/input/key_codes.h"
#include "engine/math/math.h"

namespace ks {

class Log;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int id = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// A named axis: keys ramp it towards -1..1 at `sensitivity` per second and back to 0 at `gravity`
// per second; `snap` jumps to 0 when the opposite key is pressed. A game-controller value or a
// script value, when not zero, takes over.
struct AxisConfig {
    std::string name;
    std::vector<Key> positive, negative;
    float gravity = 3, sensitivity = 3, dead = 0.001f;
    bool snap = true;
    enum class Source { Keys, MouseX, MouseY, Wheel } source = Source::Keys;
    float scale = 1; // for the pointer and wheel sources
};

// Keys, pointer, touches and named axes for the current frame. Backends (the window, or the
// runner's script) queue events; the engine applies them at the start of each frame.
class Input {
public:
    Input();
    void queue(const InputEvent& e) { pending_.push_back(e); }
    void beginFrame(float unscaledDt); // applies the queued events and updates the axes

    bool getKey(Key k) const { return held_[index(k)]; }
    bool getKeyDown(Key k) const { return down_[index(k)]; }
    bool getKeyUp(Key k) const { return up_[index(k)]; }
    bool anyKey() const;
    bool anyKeyDown() const;

    // The pointer (mouse, or the first touch), pixels from the bottom-left.
    Vector2 pointerPosition() const { return pointer_; }
    bool getMouseButton(int b) const { return b >= 0 && b < 3 && buttonHeld_[b]; }
    bool getMouseButtonDown(int b) const { return b >= 0 && b < 3 && buttonDown_[b]; }
    bool getMouseButtonUp(int b) const { return b >= 0 && b < 3 && buttonUp_[b]; }
    Vector2 pointerDelta() const { return pointerDelta_; }
    float wheelDelta() const { return wheel_; }

    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }

    // Smoothed axis value in -1..1 (pointer axes unbounded). An unknown axis reads 0, with one warning.
    float getAxis(std::string_view name) const;
    float getAxisRaw(std::string_view name) const;
    void setAxes(std::vector<AxisConfig> axes);
    const std::vector<AxisConfig>& axes() const { return configs_; }
    // A value held on an axis until changed (controller sticks, the runner's "axis" step).
    void setAxisOverride(const std::string& name, float value);

    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    void setScreenSize(int w, int h) {
        width_ = w;
        height_ = h;
        // Until the pointer is first seen it rests at the centre, not in a corner where edge-scrolling
        // cameras would read it as a push.
        if (!pointerSeen_) pointer_ = lastPointer_ = {w * 0.5f, h * 0.5f};
    }

    // The screen's safe area: pixels at each edge that a notch, a rounded corner or the system's bars
    // may cover (a phone's safe-area insets). The UI keeps its content inside; backdrops still fill the
    // whole screen.
    struct Insets {
        float left = 0, top = 0, right = 0, bottom = 0;
    };
    const Insets& safeInsets() const { return insets_; }
    void setSafeInsets(Insets insets);

    void setLog(Log* log) { log_ = log; }
    // Pointer events delivered by the engine this frame (read by the event system).
    const std::vector<InputEvent>& frameEvents() const { return frameEvents_; }

    static std::vector<AxisConfig> defaultAxes();

private:
    static std::size_t index(Key k) {
        int i = static_cast<int>(k);
        return i >= 0 && i < kMaxKeyCode ? static_cast<std::size_t>(i) : 0;
    }
    struct AxisState {
        float value = 0, raw = 0, override = 0;
    };
    void apply(const InputEvent& e);
    void setKey(Key k, bool down);

    std::array<bool, kMaxKeyCode> held_{}, down_{}, up_{};
    bool buttonHeld_[3]{}, buttonDown_[3]{}, buttonUp_[3]{};
    Vector2 pointer_{640, 360}, lastPointer_{640, 360}, pointerDelta_{};
    bool pointerKnown_ = false;
    bool pointerSeen_ = false;
    float wheel_ = 0, wheelAccum_ = 0;
    std::vector<Touch> touches_;
    std::vector<InputEvent> pending_, frameEvents_;
    std::vector<AxisConfig> configs_;
    std::vector<AxisState> states_;
    std::map<std::string, float, std::less<>> overrides_;
    int width_ = 1280, height_ = 720;
    Insets insets_;
    Log* log_ = nullptr;
    mutable std::vector<std::string> warned_;
};

} // namespace ks
