// The points the runner's click, click_handler and press_object steps press and release at.
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/scene/field_codec.h"
#include "engine/scene/handler_spec.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_system.h"

namespace ks {

namespace {
bool onScreen(Engine& e, Vector2 p) {
    const Input& in = e.input();
    return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(in.screenWidth()) &&
           p.y < static_cast<float>(in.screenHeight());
}

// The centre of an element on the screen; nullopt and why not.
std::optional<Vector2> centreOf(Engine& e, SceneObject& o, std::string& error) {
    Canvas* c = uilayout::rootCanvas(o);
    if (!c || !c->isActiveAndEnabled())
        return error = "\"" + objectPath(o) + "\" is not on an active canvas", std::nullopt;
    Vector2 p;
    if (!uilayout::worldToScreen(*c, uilayout::toWorld(o, uilayout::rectOf(o).center()), p))
        return error = "\"" + objectPath(o) + "\" is behind the main camera (or there is none)", std::nullopt;
    if (!onScreen(e, p)) return error = "\"" + objectPath(o) + "\" is off the screen", std::nullopt;
    return p;
}
} // namespace

std::string UiSystem::obstruction(SceneObject& element, Vector2 pixel) const {
    SceneObject* hit = raycast(pixel);
    if (!hit) return "\"" + objectPath(element) + "\" has nothing at its centre that takes the pointer";
    if (hit->transform().isChildOf(element.transform()) || eventTargetOf(hit) == &element) return "";
    return "\"" + objectPath(element) + "\" is covered by \"" + objectPath(*hit) + "\"";
}

std::optional<Vector2> UiSystem::elementPoint(const std::string& path, std::string& error) {
    forceLayout();
    SceneObject* o = engine_.findByPath(path);
    if (!o) return error = "no UI element at path \"" + path + "\"", std::nullopt;
    if (!o->activeInHierarchy()) return error = "UI element \"" + path + "\" is not active", std::nullopt;
    std::optional<Vector2> p = centreOf(engine_, *o, error);
    if (!p) return std::nullopt;
    if (std::string why = obstruction(*o, *p); !why.empty()) return error = why, std::nullopt;
    return p;
}

std::optional<Vector2> UiSystem::handlerPoint(const std::string& text, std::string& error) {
    HandlerSpec spec;
    const TypeInfo* type = nullptr;
    const HandlerInfo* handler = nullptr;
    HandlerArg arg;
    std::string why;
    if (!parseHandlerSpec(text, spec, why) || !resolveHandler(spec, type, handler, arg, why))
        return error = "click_handler \"" + text + "\": " + why, std::nullopt;
    forceLayout();
    std::string firstProblem;
    for (SceneObject* o : engine_.sceneObjects()) {
        if (!o->activeInHierarchy()) continue;
        for (Button* b : o->getComponents<Button>()) {
            if (!b->isInteractable()) continue;
            bool bound = false;
            for (const HandlerBinding& h : b->onClick)
                bound = bound || h.matches(spec.type, handler->name, arg);
            if (!bound) continue;
            std::string problem;
            std::optional<Vector2> p = centreOf(engine_, *o, problem);
            if (p) problem = obstruction(*o, *p);
            if (problem.empty()) return p;
            if (firstProblem.empty()) firstProblem = problem;
        }
    }
    if (!firstProblem.empty()) return error = "click_handler \"" + text + "\": " + firstProblem, std::nullopt;
    return error = "click_handler \"" + text + "\": no live, interactable button is bound to it",
           std::nullopt;
}

std::optional<Vector2> UiSystem::objectPoint(const std::string& path, std::string& error) {
    SceneObject* o = engine_.findByPath(path);
    if (!o) return error = "press_object: no object at path \"" + path + "\"", std::nullopt;
    if (!o->activeInHierarchy()) return error = "press_object: \"" + path + "\" is not active", std::nullopt;
    Camera* cam = Camera::main(engine_);
    if (!cam) return error = "press_object: the scene has no main camera", std::nullopt;
    Vector3 s = cam->worldToScreenPoint(o->transform().position());
    Vector2 p{s.x, s.y};
    if (s.z <= 0) return error = "press_object: \"" + path + "\" is behind the main camera", std::nullopt;
    if (!onScreen(engine_, p))
        return error = "press_object: \"" + path + "\" is off the screen", std::nullopt;
    forceLayout();
    if (SceneObject* ui = raycast(p))
        return error =
                   "press_object: \"" + path + "\" is covered by the UI element \"" + objectPath(*ui) + "\"",
               std::nullopt;
    return p;
}

} // namespace ks
