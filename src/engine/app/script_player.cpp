#include "engine/app/script_player.h"

#include "engine/app/script_targets.h"
#include "engine/core/engine.h"
#include "engine/scene/handler_spec.h"
#include "engine/scene/type_registry.h"

namespace ks {

void ScriptPlayer::pointer(Engine& engine, InputEventType type, float x, float y) {
    InputEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    engine.input().queue(e);
    // The pointer acts as the first touch, as a mouse does in a window.
    InputEvent t = e;
    t.touchId = 0;
    if (type == InputEventType::PointerDown)
        t.type = InputEventType::TouchDown;
    else if (type == InputEventType::PointerUp)
        t.type = InputEventType::TouchUp;
    else
        t.type = InputEventType::TouchMove;
    engine.input().queue(t);
}

bool ScriptPlayer::apply(Engine& engine, std::uint64_t frame, std::string& error) {
    frame_ = frame;
    for (auto it = deferred_.begin(); it != deferred_.end();) {
        if (it->frame <= frame) {
            engine.input().queue(it->event);
            it = deferred_.erase(it);
        } else {
            ++it;
        }
    }
    while (next_ < script_.steps.size() && script_.steps[next_].frame <= frame) {
        const ScriptStep& s = script_.steps[next_++];
        nlohmann::json rec = s.source;
        rec["frame"] = frame;
        recorded_.push_back(rec);
        if (!run(engine, s, error)) return false;
    }
    return true;
}

namespace {
ScriptTargets* targets(Engine& engine) {
    return engine.subsystem<ScriptTargets>();
}
} // namespace

bool ScriptPlayer::run(Engine& engine, const ScriptStep& s, std::string& error) {
    std::string where = "input step at frame " + std::to_string(s.frame) + ": ";
    switch (s.kind) {
    case ScriptStep::Kind::Key: {
        InputEvent e;
        e.key = s.key;
        e.type = s.keyState == ScriptStep::KeyState::Up ? InputEventType::KeyUp : InputEventType::KeyDown;
        engine.input().queue(e);
        if (s.keyState == ScriptStep::KeyState::Press) {
            e.type = InputEventType::KeyUp;
            deferred_.push_back({frame_ + 1, e});
        }
        return true;
    }
    case ScriptStep::Kind::Axis:
        engine.input().setAxisOverride(s.name, s.value);
        return true;
    case ScriptStep::Kind::Pointer:
        pointer(engine,
                s.button == ScriptStep::Button::Down ? InputEventType::PointerDown
                : s.button == ScriptStep::Button::Up ? InputEventType::PointerUp
                                                     : InputEventType::PointerMove,
                s.point.x, s.point.y);
        return true;
    case ScriptStep::Kind::Click:
    case ScriptStep::Kind::ClickHandler:
    case ScriptStep::Kind::PressObject: {
        ScriptTargets* t = targets(engine);
        if (!t) {
            error =
                where + "this build has no UI event system or physics service, so it cannot click or press";
            return false;
        }
        std::string why;
        std::optional<Vector2> p = s.kind == ScriptStep::Kind::Click          ? t->elementPoint(s.name, why)
                                   : s.kind == ScriptStep::Kind::ClickHandler ? t->handlerPoint(s.name, why)
                                                                              : t->objectPoint(s.name, why);
        if (!p) {
            error = where + why;
            return false;
        }
        // Press now, release at the same point on the next frame: the event system sees a click.
        pointer(engine, InputEventType::PointerMove, p->x, p->y);
        pointer(engine, InputEventType::PointerDown, p->x, p->y);
        InputEvent up;
        up.type = InputEventType::PointerUp;
        up.x = p->x;
        up.y = p->y;
        deferred_.push_back({frame_ + 1, up});
        InputEvent tu = up;
        tu.type = InputEventType::TouchUp;
        deferred_.push_back({frame_ + 1, tu});
        return true;
    }
    case ScriptStep::Kind::Call: {
        HandlerSpec spec;
        const TypeInfo* type = nullptr;
        const HandlerInfo* handler = nullptr;
        HandlerArg arg;
        std::string why;
        if (!parseHandlerSpec(s.name, spec, why) || !resolveHandler(spec, type, handler, arg, why)) {
            error = where + "call \"" + s.name + "\": " + why;
            return false;
        }
        Component* target = engine.findComponentOfType(*type);
        if (!target) {
            error = where + "call \"" + s.name + "\": no live " + spec.type + " in the scene";
            return false;
        }
        engine.guarded(*target, handler->name.c_str(), [&] { handler->call(*target, arg); });
        return true;
    }
    case ScriptStep::Kind::SetPref: {
        const auto& p = s.pref;
        if (p.contains("int"))
            engine.prefs().setInt(s.name, p["int"].get<std::int32_t>());
        else if (p.contains("float"))
            engine.prefs().setFloat(s.name, p["float"].get<float>());
        else
            engine.prefs().setString(s.name, p["string"].get<std::string>());
        return true;
    }
    }
    return true;
}

void ScriptPlayer::recordEvent(std::uint64_t frame, const InputEvent& e) {
    nlohmann::json j;
    j["frame"] = frame;
    switch (e.type) {
    case InputEventType::KeyDown:
        j["key"] = keyName(e.key), j["state"] = "down";
        break;
    case InputEventType::KeyUp:
        j["key"] = keyName(e.key), j["state"] = "up";
        break;
    case InputEventType::PointerMove:
        j["pointer"] = {e.x, e.y}, j["button"] = "move";
        break;
    case InputEventType::PointerDown:
        j["pointer"] = {e.x, e.y}, j["button"] = "down";
        break;
    case InputEventType::PointerUp:
        j["pointer"] = {e.x, e.y}, j["button"] = "up";
        break;
    case InputEventType::AxisValue:
        j["axis"] = e.axis, j["value"] = e.value;
        break;
    default:
        return;
    }
    recorded_.push_back(std::move(j));
}

} // namespace ks
