#include "engine/app/monkey.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/scene/field_codec.h"
#include "engine/ui/button.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"

namespace ks {

namespace {
// Every key a player could reach on a keyboard the engine knows.
const std::vector<Key>& keyPool() {
    static const std::vector<Key> pool = [] {
        std::vector<Key> k = {Key::Backspace,  Key::Tab,          Key::Return,      Key::Escape,
                              Key::Space,      Key::Delete,       Key::UpArrow,     Key::DownArrow,
                              Key::RightArrow, Key::LeftArrow,    Key::Insert,      Key::Home,
                              Key::End,        Key::PageUp,       Key::PageDown,    Key::RightShift,
                              Key::LeftShift,  Key::RightControl, Key::LeftControl, Key::RightAlt,
                              Key::LeftAlt};
        for (int i = 0; i < 10; ++i)
            k.push_back(static_cast<Key>(static_cast<int>(Key::Alpha0) + i));
        for (int i = 0; i < 26; ++i)
            k.push_back(static_cast<Key>(static_cast<int>(Key::A) + i));
        for (int i = 0; i < 12; ++i)
            k.push_back(static_cast<Key>(static_cast<int>(Key::F1) + i));
        return k;
    }();
    return pool;
}

// A button that would quit the game: the monkey never presses it, so a run lasts all its frames.
bool quitsProgram(const SceneObject& o) {
    for (const Button* b : o.getComponents<Button>())
        for (const HandlerBinding& h : b->onClick)
            if (h.handler && h.handler->endsProgram) return true;
    return false;
}

// The element under a pixel, or one of its parents, quits the game.
bool quitsProgramAt(Engine& engine, float x, float y) {
    auto* ui = engine.subsystem<UiSystem>();
    if (!ui) return false;
    for (const SceneObject* o = ui->raycast({x, y}); o; o = o->parent())
        if (quitsProgram(*o)) return true;
    return false;
}
} // namespace

Monkey::Monkey(std::uint64_t seed, Rates rates) : rates_(rates), state_(seed) {}

// splitmix64: the same sequence on every compiler and library, unlike the standard distributions.
std::uint64_t Monkey::next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

double Monkey::unit() {
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

std::uint64_t Monkey::below(std::uint64_t n) {
    return n == 0 ? 0 : next() % n;
}

void Monkey::step(Engine& engine) {
    ++frame_;
    ++counts_.frames;
    queueDue(engine);
    keys(engine);
    if (chance(rates_.axis)) axis(engine);
    pointer(engine);
    if (chance(rates_.wheel)) {
        InputEvent e;
        e.type = InputEventType::Wheel;
        e.value = static_cast<float>(unit() * 6.0 - 3.0);
        engine.input().queue(e);
        ++counts_.wheels;
    }
    if (chance(rates_.resize)) {
        InputEvent e;
        e.type = InputEventType::Resized;
        e.width = 64 + static_cast<int>(below(2500));
        e.height = 64 + static_cast<int>(below(1400));
        engine.input().queue(e);
        ++counts_.resizes;
    }
}

void Monkey::queueDue(Engine& engine) {
    for (auto it = held_.begin(); it != held_.end();) {
        if (it->releaseAt <= frame_) {
            InputEvent e;
            e.type = InputEventType::KeyUp;
            e.key = it->key;
            engine.input().queue(e);
            it = held_.erase(it);
        } else {
            ++it;
        }
    }
    if (pointerHeld_ && pointerReleaseAt_ <= frame_) {
        queuePointer(engine, InputEventType::PointerUp, pointerX_, pointerY_, heldButton_);
        pointerHeld_ = false;
    }
}

void Monkey::keys(Engine& engine) {
    if (!chance(rates_.key)) return;
    const auto& pool = keyPool();
    Key k = pool[below(pool.size())];
    if (std::any_of(held_.begin(), held_.end(), [k](const HeldKey& h) { return h.key == k; })) return;
    InputEvent e;
    e.type = InputEventType::KeyDown;
    e.key = k;
    engine.input().queue(e);
    // Mostly taps, sometimes a long hold (driving, a fork going up).
    std::uint64_t hold = chance(0.7) ? 1 + below(6) : 10 + below(120);
    held_.push_back({k, frame_ + hold});
    ++counts_.keys;
}

void Monkey::axis(Engine& engine) {
    std::vector<std::string> names;
    for (const AxisConfig& a : engine.input().axes())
        if (a.source == AxisConfig::Source::Keys) names.push_back(a.name);
    if (names.empty()) return;
    // A zero hands the axis back to the keys.
    float v = chance(0.3) ? 0.0f : static_cast<float>(unit() * 2.0 - 1.0);
    engine.input().setAxisOverride(names[below(names.size())], v);
    ++counts_.axes;
}

void Monkey::pointer(Engine& engine) {
    const Input& in = engine.input();
    auto randomPoint = [&] {
        // Now and then just outside the screen, as a drag that leaves the window reports.
        double margin = chance(0.05) ? 40.0 : 0.0;
        pointerX_ = static_cast<float>(unit() * (in.screenWidth() + 2 * margin) - margin);
        pointerY_ = static_cast<float>(unit() * (in.screenHeight() + 2 * margin) - margin);
    };
    if (chance(rates_.pointerMove)) {
        randomPoint();
        queuePointer(engine, InputEventType::PointerMove, pointerX_, pointerY_,
                     pointerHeld_ ? heldButton_ : 0);
        ++counts_.pointerMoves;
    }
    if (pointerHeld_) return;
    if (chance(rates_.click) && click(engine)) return;
    if (chance(rates_.pointerPress)) {
        randomPoint();
        heldButton_ = chance(0.85) ? 0 : 1 + static_cast<int>(below(2));
        if (quitsProgramAt(engine, pointerX_, pointerY_)) return;
        queuePointer(engine, InputEventType::PointerMove, pointerX_, pointerY_, heldButton_);
        queuePointer(engine, InputEventType::PointerDown, pointerX_, pointerY_, heldButton_);
        pointerHeld_ = true;
        pointerReleaseAt_ = frame_ + 1 + below(chance(0.6) ? 3 : 90); // a tap, or a drag
        ++counts_.pointerPresses;
    }
}

bool Monkey::click(Engine& engine) {
    auto* ui = engine.subsystem<UiSystem>();
    if (!ui) return false;
    std::vector<SceneObject*> live;
    for (SceneObject* o : engine.sceneObjects()) {
        if (!o->activeInHierarchy() || quitsProgram(*o)) continue;
        for (Selectable* s : o->getComponents<Selectable>())
            if (s->isInteractable()) {
                live.push_back(o);
                break;
            }
    }
    if (live.empty()) return false;
    SceneObject* target = live[below(live.size())];
    std::string why;
    std::optional<Vector2> p = ui->elementPoint(objectPath(*target), why);
    if (!p) {
        ++counts_.clickMisses;
        return false;
    }
    pointerX_ = p->x;
    pointerY_ = p->y;
    heldButton_ = 0;
    queuePointer(engine, InputEventType::PointerMove, pointerX_, pointerY_, 0);
    queuePointer(engine, InputEventType::PointerDown, pointerX_, pointerY_, 0);
    pointerHeld_ = true;
    pointerReleaseAt_ = frame_ + 1;
    ++counts_.clicks;
    return true;
}

void Monkey::queuePointer(Engine& engine, InputEventType type, float x, float y, int button) {
    InputEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.button = button;
    engine.input().queue(e);
    if (button != 0) return;
    // The primary button is also the first touch, as a mouse is in a window.
    InputEvent t = e;
    t.touchId = 0;
    t.type = type == InputEventType::PointerDown ? InputEventType::TouchDown
             : type == InputEventType::PointerUp ? InputEventType::TouchUp
                                                 : InputEventType::TouchMove;
    if (t.type == InputEventType::TouchMove && !pointerHeld_) return; // a touch exists only while down
    engine.input().queue(t);
}

} // namespace ks
