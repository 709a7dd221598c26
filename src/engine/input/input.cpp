#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

#include "engine/app/log.h"

namespace ks {

Input::Input() {
    setAxes(defaultAxes());
}

std::vector<AxisConfig> Input::defaultAxes() {
    std::vector<AxisConfig> a;
    AxisConfig h;
    h.name = "Horizontal";
    h.positive = {Key::RightArrow, Key::D};
    h.negative = {Key::LeftArrow, Key::A};
    a.push_back(h);
    AxisConfig v;
    v.name = "Vertical";
    v.positive = {Key::UpArrow, Key::W};
    v.negative = {Key::DownArrow, Key::S};
    a.push_back(v);
    AxisConfig mx;
    mx.name = "Mouse X";
    mx.source = AxisConfig::Source::MouseX;
    mx.scale = 0.1f;
    a.push_back(mx);
    AxisConfig my = mx;
    my.name = "Mouse Y";
    my.source = AxisConfig::Source::MouseY;
    a.push_back(my);
    AxisConfig w;
    w.name = "Mouse ScrollWheel";
    w.source = AxisConfig::Source::Wheel;
    w.scale = 0.1f;
    a.push_back(w);
    return a;
}

void Input::setSafeInsets(Insets in) {
    // A side never takes more than a third of the screen: a wrong reading must not squeeze the UI away.
    auto side = [](float v, int extent) {
        if (!std::isfinite(v) || v < 0) return 0.0f;
        return std::min(v, static_cast<float>(extent) / 3.0f);
    };
    insets_ = {side(in.left, width_), side(in.top, height_), side(in.right, width_),
               side(in.bottom, height_)};
}

void Input::setAxes(std::vector<AxisConfig> axes) {
    configs_ = std::move(axes);
    states_.assign(configs_.size(), {});
}

void Input::setAxisOverride(const std::string& name, float value) {
    overrides_[name] = value;
}

bool Input::anyKey() const {
    return std::any_of(held_.begin(), held_.end(), [](bool b) { return b; });
}
bool Input::anyKeyDown() const {
    return std::any_of(down_.begin(), down_.end(), [](bool b) { return b; });
}

void Input::setKey(Key k, bool down) {
    std::size_t i = index(k);
    if (i == 0) return;
    if (down && !held_[i]) down_[i] = true;
    if (!down && held_[i]) up_[i] = true;
    held_[i] = down;
}

void Input::apply(const InputEvent& e) {
    if (e.type == InputEventType::PointerMove || e.type == InputEventType::PointerDown ||
        e.type == InputEventType::PointerUp)
        pointerSeen_ = true;
    switch (e.type) {
    case InputEventType::KeyDown:
        setKey(e.key, true);
        break;
    case InputEventType::KeyUp:
        setKey(e.key, false);
        break;
    case InputEventType::PointerMove:
        pointer_ = {e.x, e.y};
        break;
    case InputEventType::PointerDown:
        pointer_ = {e.x, e.y};
        if (e.button >= 0 && e.button < 3) {
            if (!buttonHeld_[e.button]) buttonDown_[e.button] = true;
            buttonHeld_[e.button] = true;
            if (e.button == 0) setKey(Key::Mouse0, true);
        }
        break;
    case InputEventType::PointerUp:
        pointer_ = {e.x, e.y};
        if (e.button >= 0 && e.button < 3) {
            if (buttonHeld_[e.button]) buttonUp_[e.button] = true;
            buttonHeld_[e.button] = false;
            if (e.button == 0) setKey(Key::Mouse0, false);
        }
        break;
    case InputEventType::Wheel:
        wheelAccum_ += e.value;
        break;
    case InputEventType::TouchDown: {
        auto it =
            std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == e.touchId; });
        if (it == touches_.end()) touches_.push_back({e.touchId, {e.x, e.y}, {}, TouchPhase::Began});
        break;
    }
    case InputEventType::TouchMove:
        for (Touch& t : touches_)
            if (t.id == e.touchId) {
                t.deltaPosition = t.deltaPosition + (Vector2{e.x, e.y} - t.position);
                t.position = {e.x, e.y};
                if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
            }
        break;
    case InputEventType::TouchUp:
        for (Touch& t : touches_)
            if (t.id == e.touchId) {
                t.position = {e.x, e.y};
                t.phase = TouchPhase::Ended;
            }
        break;
    case InputEventType::AxisValue:
        setAxisOverride(e.axis, e.value);
        break;
    case InputEventType::Resized:
        setScreenSize(e.width, e.height);
        break;
    default:
        break;
    }
}

void Input::beginFrame(float dt) {
    down_.fill(false);
    up_.fill(false);
    for (int b = 0; b < 3; ++b)
        buttonDown_[b] = buttonUp_[b] = false;
    // Touches that ended last frame leave; the rest become stationary until they move again.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    frameEvents_ = std::move(pending_);
    pending_.clear();
    for (const InputEvent& e : frameEvents_)
        apply(e);

    pointerDelta_ = pointerKnown_ ? pointer_ - lastPointer_ : Vector2{};
    lastPointer_ = pointer_;
    pointerKnown_ = true;
    wheel_ = wheelAccum_;
    wheelAccum_ = 0;

    for (std::size_t i = 0; i < configs_.size(); ++i) {
        const AxisConfig& c = configs_[i];
        AxisState& s = states_[i];
        switch (c.source) {
        case AxisConfig::Source::MouseX:
            s.value = s.raw = pointerDelta_.x * c.scale;
            continue;
        case AxisConfig::Source::MouseY:
            s.value = s.raw = pointerDelta_.y * c.scale;
            continue;
        case AxisConfig::Source::Wheel:
            s.value = s.raw = wheel_ * c.scale;
            continue;
        case AxisConfig::Source::Keys:
            break;
        }
        bool pos = std::any_of(c.positive.begin(), c.positive.end(), [&](Key k) { return getKey(k); });
        bool neg = std::any_of(c.negative.begin(), c.negative.end(), [&](Key k) { return getKey(k); });
        float target = (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
        s.raw = target;
        if (target != 0) {
            if (c.snap && s.value * target < 0) s.value = 0;
            s.value = mathf::moveTowards(s.value, target, c.sensitivity * dt);
        } else {
            s.value = mathf::moveTowards(s.value, 0.0f, c.gravity * dt);
        }
        if (std::fabs(s.value) < c.dead) s.value = 0;
        auto o = overrides_.find(c.name);
        if (o != overrides_.end() && o->second != 0) s.value = s.raw = mathf::clamp(o->second, -1.0f, 1.0f);
    }
}

float Input::getAxis(std::string_view name) const {
    for (std::size_t i = 0; i < configs_.size(); ++i)
        if (configs_[i].name == name) return states_[i].value;
    if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        warned_.emplace_back(name);
        if (log_) log_->warning("input: no axis named \"" + std::string(name) + "\"");
    }
    return 0;
}

float Input::getAxisRaw(std::string_view name) const {
    for (std::size_t i = 0; i < configs_.size(); ++i)
        if (configs_[i].name == name) return states_[i].raw;
    return getAxis(name);
}

} // namespace ks
