#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/app/script_targets.h"
#include "engine/core/ref.h"
#include "engine/core/subsystem.h"
#include "engine/math/math.h"
#include "engine/render/draw_list.h"
#include "engine/ui/immediate_gui.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/rect.h"

namespace ks {

class Camera;
class Canvas;
class Component;
class ScrollRect;
class Selectable;
class Slider;

// The UI service: each frame, after input, it lays out every canvas and runs the event system on the
// frame's pointer. The topmost raycast target under the pointer (an Image or Text with raycastTarget,
// or a button, toggle or slider; by canvas sortingOrder, then hierarchy order, later on top) gets
// press, release, click (press and release on the same element), enter and exit as the pointer hooks
// of every component of its object; a button, toggle or slider above the hit takes the events for it.
// With no UI element under the pointer, the scene object whose collider is under it gets them.
class UiSystem : public Subsystem, public ScriptTargets {
public:
    // A world-space canvas ready to draw: commands in canvas units from the rect's bottom-left
    // corner, and the matrix that puts those units into the world.
    struct WorldCanvasDraw {
        const Canvas* canvas = nullptr;
        Matrix4 model = Matrix4::identity();
        Vector2 size;
        std::vector<UiCommand> commands;
    };

    explicit UiSystem(Engine& engine);
    const char* name() const override { return "ui"; }

    // Recomputes every canvas's layout now (positions are otherwise updated once a frame).
    void forceLayout();

    // The selected element: set when a button (or toggle, slider) is pressed, cleared by a press on
    // anything else.
    SceneObject* currentSelected() const { return selected_.get(); }
    void setSelected(SceneObject* o) { selected_ = Ref<SceneObject>(o); }
    // True when a UI raycast target is under the pointer.
    bool isPointerOverUI() const;
    // The topmost UI raycast target at a screen point (null when none).
    SceneObject* raycast(Vector2 pixel) const;

    // What the screen-space canvases and the immediate-mode GUI draw this frame, in order.
    std::vector<UiCommand> buildDrawList();
    std::vector<Canvas*> worldSpaceCanvases() const;
    // Live canvases and scroll views, kept by their enable and disable hooks.
    void enlist(Canvas& c);
    void delist(Canvas& c);
    void enlist(ScrollRect& s);
    void delist(ScrollRect& s);
    std::vector<WorldCanvasDraw> buildWorldCanvasDraws();
    ImmediateGui& immediateGui() { return gui_; }

    void beginFrame(Engine& engine) override;
    void afterLateUpdate(Engine& engine) override;
    void objectDeactivated(SceneObject& o) override;

    // The runner's click targets.
    std::optional<Vector2> elementPoint(const std::string& path, std::string& error) override;
    std::optional<Vector2> handlerPoint(const std::string& spec, std::string& error) override;
    std::optional<Vector2> objectPoint(const std::string& path, std::string& error) override;

private:
    std::vector<Canvas*> canvases_;
    std::vector<ScrollRect*> scrollRects_;
    struct Target {
        SceneObject* object = nullptr;
        bool ui = false;
    };
    std::vector<Canvas*> rootCanvases(bool worldSpace) const;
    void layoutTree(SceneObject& parent, const Rect& parentRect, float unit);
    // Calls fn(object, canvas) for each active object of a canvas tree, in draw order.
    template <class F> void visitTree(SceneObject& o, Canvas& c, F& fn) const;
    bool hits(SceneObject& o, Canvas& c, Vector2 pixel, const Camera* camera, float* distance) const;
    bool isRaycastTarget(const SceneObject& o) const;
    Target targetAt(Vector2 pixel) const;
    SceneObject* eventTargetOf(SceneObject* hit) const;
    SceneObject* pickSceneObject(Vector2 pixel) const;
    // Why the element is not what a press at its centre reaches, or "" when it is.
    std::string obstruction(SceneObject& element, Vector2 pixel) const;

    void pointerMoved(Vector2 p, Vector2 delta);
    void pointerDown(Vector2 p);
    void pointerUp(Vector2 p);
    void updateHover(Vector2 p, Vector2 delta);
    void deliver(SceneObject* o, void (Component::*hook)(const PointerEvent&), const char* name,
                 const PointerEvent& e);
    PointerEvent event(Vector2 p, Vector2 delta) const { return {p, 0, pressPosition_, delta}; }

    struct DrawState;
    struct PressScale;
    DrawState drawState() const;
    void drawTree(SceneObject& o, Canvas& c, std::optional<Rect> clip, const DrawState& state,
                  std::vector<UiCommand>& out, PressScale press) const;

    Engine& engine_;
    ImmediateGui gui_;
    Ref<SceneObject> selected_;
    bool pointerKnown_ = false;
    Vector2 pointer_{}, pressPosition_{};
    Ref<SceneObject> hover_;
    bool hoverUi_ = false;
    Ref<SceneObject> press_;
    bool pressUi_ = false, held_ = false, eligibleForClick_ = false;
    Ref<Selectable> pressedSelectable_, hoveredSelectable_;
    Ref<Slider> dragSlider_;
    Ref<ScrollRect> scrollCandidate_;
    bool scrolling_ = false;
};

} // namespace ks
