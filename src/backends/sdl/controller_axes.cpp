#include "backends/sdl/controller_axes.h"

#include <algorithm>
#include <cmath>

namespace ks {
namespace {

// A resting stick never reads exactly zero; past the dead zone the range is stretched back to 0..1.
float deadZoned(float v) {
    float a = std::fabs(v);
    if (a <= ControllerAxes::kDeadZone) return 0;
    float scaled = std::min(1.0f, (a - ControllerAxes::kDeadZone) / (1.0f - ControllerAxes::kDeadZone));
    return v < 0 ? -scaled : scaled;
}

float strongest(float a, float b) {
    return std::fabs(b) > std::fabs(a) ? b : a;
}

} // namespace

void ControllerAxes::set(int controller, Source source, float value) {
    State& s = controllers_[controller];
    bool pressed = value > 0.5f;
    switch (source) {
    case Source::StickX:
        s.stickX = value;
        break;
    case Source::StickY:
        s.stickY = value;
        break;
    case Source::DpadLeft:
        s.left = pressed;
        break;
    case Source::DpadRight:
        s.right = pressed;
        break;
    case Source::DpadUp:
        s.up = pressed;
        break;
    case Source::DpadDown:
        s.down = pressed;
        break;
    case Source::TriggerLeft:
        s.triggerLeft = value;
        break;
    case Source::TriggerRight:
        s.triggerRight = value;
        break;
    }
}

void ControllerAxes::remove(int controller) {
    controllers_.erase(controller);
}

float ControllerAxes::State::horizontal() const {
    float dpad = static_cast<float>(right) - static_cast<float>(left);
    return strongest(deadZoned(stickX), dpad);
}

float ControllerAxes::State::vertical() const {
    float dpad = static_cast<float>(up) - static_cast<float>(down);
    float triggers = std::clamp(triggerRight, 0.0f, 1.0f) - std::clamp(triggerLeft, 0.0f, 1.0f);
    if (std::fabs(triggers) < 0.05f) triggers = 0; // triggers rest a hair above zero on some pads
    return strongest(strongest(-deadZoned(stickY), dpad), triggers);
}

float ControllerAxes::horizontal() const {
    float v = 0;
    for (const auto& [id, s] : controllers_)
        v = strongest(v, s.horizontal());
    return v;
}

float ControllerAxes::vertical() const {
    float v = 0;
    for (const auto& [id, s] : controllers_)
        v = strongest(v, s.vertical());
    return v;
}

} // namespace ks
