#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/subsystem_registry.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_layout.h"

namespace ks {

namespace {
// Pixels the pointer may move while pressed before a scroll view takes it as a drag.
constexpr float kDragThreshold = 10;

Selectable* liveSelectable(const SceneObject* o) {
    if (!o) return nullptr;
    for (Selectable* s : o->getComponents<Selectable>())
        if (s->isActiveAndEnabled()) return s;
    return nullptr;
}
} // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {}

// ---------------------------------------------------------------- layout

void UiSystem::enlist(Canvas& c) {
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
}
void UiSystem::delist(Canvas& c) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &c), canvases_.end());
}
void UiSystem::enlist(ScrollRect& s) {
    if (std::find(scrollRects_.begin(), scrollRects_.end(), &s) == scrollRects_.end())
        scrollRects_.push_back(&s);
}
void UiSystem::delist(ScrollRect& s) {
    scrollRects_.erase(std::remove(scrollRects_.begin(), scrollRects_.end(), &s), scrollRects_.end());
}

std::vector<Canvas*> UiSystem::rootCanvases(bool worldSpace) const {
    std::vector<Canvas*> out;
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && c->worldSpace() == worldSpace &&
            uilayout::rootCanvasOn(c->sceneObject()) == c)
            out.push_back(c);
    // By sorting order, then in the order the objects were made (a scene's file order).
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->sceneObject().serial() < b->sceneObject().serial();
    });
    return out;
}

void UiSystem::forceLayout() {
    for (bool world : {false, true})
        for (Canvas* c : rootCanvases(world)) {
            Rect r = c->rootRect();
            if (!c->worldSpace())
                if (RectTransform* rt = c->getComponent<RectTransform>()) {
                    // The screen drives a screen canvas's rect; the fields show it.
                    rt->anchorMin = rt->anchorMax = {0, 0};
                    rt->pivot = {0.5f, 0.5f};
                    rt->sizeDelta = r.size();
                    rt->anchoredPosition = r.size() * 0.5f;
                }
            layoutTree(c->sceneObject(), r, c->unitScale());
        }
}

void UiSystem::layoutTree(SceneObject& parent, const Rect& parentRect, float unit) {
    if (auto* g = parent.getComponent<HorizontalLayoutGroup>(); g && g->isActiveAndEnabled())
        g->arrange(parentRect);
    if (auto* s = parent.getComponent<Slider>(); s && s->isActiveAndEnabled()) s->updateVisuals();
    if (auto* t = parent.getComponent<Toggle>(); t && t->isActiveAndEnabled()) t->updateGraphic();
    std::vector<Transform*> children = parent.transform().children();
    for (Transform* ch : children) {
        SceneObject& o = ch->sceneObject();
        if (!o.activeInHierarchy()) continue;
        // What is placed on the whole screen keeps to its safe area.
        const Rect area = uilayout::parentArea(o, parentRect);
        uilayout::syncOne(o, area, unit);
        layoutTree(o, uilayout::rectIn(uilayout::valuesOf(o), area), unit);
    }
}

// ---------------------------------------------------------------- raycasts

bool UiSystem::isRaycastTarget(const SceneObject& o) const {
    if (auto* img = o.getComponent<UiImage>(); img && img->isActiveAndEnabled() && img->raycastTarget)
        return true;
    if (auto* t = o.getComponent<Text>(); t && t->isActiveAndEnabled() && t->raycastTarget) return true;
    return liveSelectable(&o) != nullptr;
}

bool UiSystem::hits(SceneObject& o, Canvas& c, Vector2 pixel, const Camera* cam, float* distance) const {
    Vector2 local;
    if (!uilayout::screenToLocal(o, c, pixel, local, cam) || !uilayout::rectOf(o).contains(local))
        return false;
    // Masks above clip what can be pointed at.
    for (SceneObject* p = o.parent(); p; p = p->parent()) {
        if (auto* m = p->getComponent<RectMask>(); m && m->isActiveAndEnabled()) {
            Vector2 ml;
            if (!uilayout::screenToLocal(*p, c, pixel, ml, cam) || !uilayout::rectOf(*p).contains(ml))
                return false;
        }
        if (p == &c.sceneObject()) break;
    }
    if (distance) {
        *distance = 0;
        if (c.worldSpace() && cam)
            *distance = (uilayout::toWorld(o, local) - cam->transform().position()).magnitude();
    }
    return true;
}

template <class F> void UiSystem::visitTree(SceneObject& o, Canvas& c, F& fn) const {
    if (!o.activeInHierarchy()) return;
    fn(o, c);
    std::vector<Transform*> children = o.transform().children();
    for (Transform* ch : children)
        visitTree(ch->sceneObject(), c, fn);
}

SceneObject* UiSystem::raycast(Vector2 pixel) const {
    SceneObject* best = nullptr;
    auto screen = [&](SceneObject& o, Canvas& c) {
        if (isRaycastTarget(o) && hits(o, c, pixel, nullptr, nullptr)) best = &o; // later draws on top
    };
    for (Canvas* c : rootCanvases(false))
        visitTree(c->sceneObject(), *c, screen);
    if (best) return best;
    const std::vector<Canvas*> worldCanvases = rootCanvases(true);
    if (worldCanvases.empty()) return nullptr;
    const Camera* cam = Camera::main(engine_);
    if (!cam) return nullptr;
    float bestDistance = 0;
    auto world = [&](SceneObject& o, Canvas& c) {
        float d = 0;
        if (isRaycastTarget(o) && hits(o, c, pixel, cam, &d) && (!best || d <= bestDistance + 1e-4f)) {
            best = &o;
            bestDistance = d;
        }
    };
    for (Canvas* c : worldCanvases)
        visitTree(c->sceneObject(), *c, world);
    return best;
}

bool UiSystem::isPointerOverUI() const {
    return pointerKnown_ && raycast(engine_.input().pointerPosition()) != nullptr;
}

SceneObject* UiSystem::eventTargetOf(SceneObject* hit) const {
    for (SceneObject* o = hit; o; o = o->parent()) {
        if (liveSelectable(o)) return o;
        if (uilayout::rootCanvasOn(*o)) break;
    }
    return hit;
}

UiSystem::Target UiSystem::targetAt(Vector2 pixel) const {
    if (SceneObject* hit = raycast(pixel)) return {eventTargetOf(hit), true};
    return {pickSceneObject(pixel), false};
}

// ---------------------------------------------------------------- events

void UiSystem::deliver(SceneObject* o, void (Component::*hook)(const PointerEvent&), const char* name,
                       const PointerEvent& e) {
    if (!o) return;
    // Handles: a hook may destroy its own or another component of the object.
    std::vector<Ref<Component>> comps;
    for (const auto& c : o->components())
        comps.emplace_back(c.get());
    for (const auto& r : comps) {
        Component* c = r.get();
        if (!c || !c->isActiveAndEnabled() || c->destroyRequested()) continue;
        engine_.guarded(*c, name, [&] { (c->*hook)(e); });
    }
}

void UiSystem::updateHover(Vector2 p, Vector2 delta) {
    Target t = targetAt(p);
    if (t.object == hover_.get()) return;
    SceneObject* old = hover_.get();
    if (Selectable* s = hoveredSelectable_.get()) s->hovered_ = false;
    hover_ = Ref<SceneObject>(t.object);
    hoverUi_ = t.ui;
    Selectable* s = t.ui ? liveSelectable(t.object) : nullptr;
    hoveredSelectable_ = Ref<Selectable>(s);
    if (s) s->hovered_ = true;
    PointerEvent e = event(p, delta);
    deliver(old, &Component::onPointerExit, "onPointerExit", e);
    deliver(t.object, &Component::onPointerEnter, "onPointerEnter", e);
}

void UiSystem::pointerMoved(Vector2 p, Vector2 delta) {
    updateHover(p, delta);
    if (!held_) return;
    if (Slider* s = dragSlider_.get()) {
        if (s->isInteractable()) engine_.guarded(*s, "drag", [&] { s->setFromScreenPoint(p); });
        return;
    }
    ScrollRect* sr = scrollCandidate_.get();
    if (!sr) return;
    if (!scrolling_ && (p - pressPosition_).magnitude() >= kDragThreshold) {
        // The press becomes a drag of the scroll view: whatever was pressed is not clicked.
        scrolling_ = true;
        eligibleForClick_ = false;
        if (Selectable* s = pressedSelectable_.get()) s->pressed_ = false;
        engine_.guarded(*sr, "beginDrag", [&] { sr->beginDrag(pressPosition_); });
    }
    if (scrolling_) engine_.guarded(*sr, "drag", [&] { sr->drag(p); });
}

void UiSystem::pointerDown(Vector2 p) {
    Target t = targetAt(p);
    pressPosition_ = p;
    held_ = true;
    eligibleForClick_ = true;
    press_ = Ref<SceneObject>(t.object);
    pressUi_ = t.ui;
    scrolling_ = false;
    dragSlider_ = nullptr;
    scrollCandidate_ = nullptr;

    Selectable* sel = t.ui ? liveSelectable(t.object) : nullptr;
    if (sel && sel->isInteractable()) {
        setSelected(t.object);
        sel->pressed_ = true;
        pressedSelectable_ = Ref<Selectable>(sel);
    } else {
        setSelected(nullptr);
        pressedSelectable_ = nullptr;
    }
    PointerEvent e = event(p, {});
    deliver(t.object, &Component::onPointerDown, "onPointerDown", e);
    if (!t.ui || !t.object) return;
    if (sel && sel->isInteractable()) engine_.guarded(*sel, "press", [&] { sel->handlePress(e); });
    if (auto* slider = dynamic_cast<Slider*>(sel); slider && slider->isInteractable()) {
        dragSlider_ = Ref<Slider>(slider);
        return;
    }
    for (SceneObject* o = press_.get(); o; o = o->parent()) {
        if (auto* sr = o->getComponent<ScrollRect>(); sr && sr->isActiveAndEnabled()) {
            scrollCandidate_ = Ref<ScrollRect>(sr);
            break;
        }
        if (uilayout::rootCanvasOn(*o)) break;
    }
}

void UiSystem::pointerUp(Vector2 p) {
    PointerEvent e = event(p, {});
    SceneObject* pressed = press_.get();
    deliver(pressed, &Component::onPointerUp, "onPointerUp", e);
    pressed = press_.get(); // a hook may have destroyed it
    if (pressed && eligibleForClick_ && targetAt(p).object == pressed) {
        deliver(pressed, &Component::onPointerClick, "onPointerClick", e);
        if (Selectable* sel = pressUi_ ? liveSelectable(press_.get()) : nullptr; sel && sel->isInteractable())
            engine_.guarded(*sel, "onClick", [&] { sel->handleClick(e); });
    }
    if (Selectable* s = pressedSelectable_.get()) s->pressed_ = false;
    if (ScrollRect* sr = scrollCandidate_.get(); sr && scrolling_) sr->endDrag();
    held_ = eligibleForClick_ = scrolling_ = false;
    press_ = nullptr;
    pressedSelectable_ = nullptr;
    dragSlider_ = nullptr;
    scrollCandidate_ = nullptr;
}

void UiSystem::beginFrame(Engine& engine) {
    forceLayout();
    bool any = false;
    const std::vector<InputEvent> events = engine.input().frameEvents();
    for (const InputEvent& e : events) {
        if (e.type != InputEventType::PointerMove && e.type != InputEventType::PointerDown &&
            e.type != InputEventType::PointerUp)
            continue;
        Vector2 p{e.x, e.y};
        Vector2 delta = pointerKnown_ ? p - pointer_ : Vector2{};
        pointer_ = p;
        pointerKnown_ = any = true;
        pointerMoved(p, delta);
        if (e.button != 0) continue;
        if (e.type == InputEventType::PointerDown)
            pointerDown(p);
        else if (e.type == InputEventType::PointerUp && held_)
            pointerUp(p);
    }
    // UI can move under a pointer that stands still.
    if (!any && pointerKnown_) updateHover(pointer_, {});
}

void UiSystem::afterLateUpdate(Engine& engine) {
    const float dt = engine.time().unscaledDeltaTime();
    std::vector<ScrollRect*> live = scrollRects_; // a step may enable or disable others
    for (ScrollRect* s : live)
        if (s->isActiveAndEnabled()) engine.guarded(*s, "scroll", [&] { s->step(dt); });
    // The immediate-mode controls are cards of the same rounded picture as the scenes' buttons.
    if (auto* rs = engine.subsystem<RenderSystem>()) {
        const RenderSystem::TextureInfo t = rs->textureInfo("button");
        gui_.setCard({t.id,
                      t.width,
                      t.height,
                      {t.borderLeft, t.borderRight, t.borderTop, t.borderBottom},
                      t.pixelsPerUnit});
    }
    gui_.beginPass(engine.input());
}

void UiSystem::objectDeactivated(SceneObject& o) {
    // It leaves without exit or click events; its highlight and press state go with it.
    if (hover_.get() == &o) hover_ = nullptr;
    if (press_.get() == &o) {
        press_ = nullptr;
        eligibleForClick_ = false;
    }
    for (Selectable* s : o.getComponents<Selectable>()) {
        s->hovered_ = s->pressed_ = false;
        if (hoveredSelectable_.get() == s) hoveredSelectable_ = nullptr;
        if (pressedSelectable_.get() == s) pressedSelectable_ = nullptr;
    }
}

namespace {
const SubsystemRegistrar registrar(200, "ui", [](Engine& e) { return std::make_unique<UiSystem>(e); });
} // namespace

} // namespace ks
