#pragma once

#include "engine/core/scene_object.h"
#include "engine/math/math.h"
#include "engine/ui/rect.h"

// The rect arithmetic shared by RectTransform, the layout pass and the event system.
namespace ks {

class Camera;
class Canvas;

namespace uilayout {

struct RectValues {
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
};

// An object's rect fields; an object without a RectTransform inside a canvas stretches over its parent.
RectValues valuesOf(const SceneObject& o);
// The root canvas above (or on) an object, null outside any canvas.
Canvas* rootCanvas(const SceneObject& o);
// Canvas on this object that is a root.
Canvas* rootCanvasOn(const SceneObject& o);

// A child rect within its parent's rect (both relative to their pivots).
Rect rectIn(const RectValues& v, const Rect& parent);
// The child's pivot in the parent's rect space.
Vector2 pivotIn(const RectValues& v, const Rect& parent);
// An object's own rect, relative to its pivot, in canvas units.
Rect rectOf(const SceneObject& o);
// The rect `child` is laid out in, given its parent's rect: the parent's, except where the parent
// covers the whole screen (a screen canvas, or a container stretched edge to edge over one): a child
// that does not itself stretch edge to edge then keeps inside the screen's safe area.
Rect parentArea(const SceneObject& child, const Rect& parentRect);
// Sets an object's localPosition x, y (and its parents', up to the canvas) from its rect fields.
void syncChain(SceneObject& o);
// Sets one object's localPosition from its rect fields, given its parent's rect and the canvas unit.
void syncOne(SceneObject& o, const Rect& parentRect, float unit);

// A point in an object's rect space (canvas units) to world space, and back. Needs synced transforms.
Vector3 toWorld(const SceneObject& o, Vector2 local);
Vector2 toLocal(const SceneObject& o, Vector3 world);
// World point to screen pixels for the canvas (screen space: the canvas's own frame; world: the main
// camera). False when the point is behind the camera.
bool worldToScreen(const Canvas& c, Vector3 world, Vector2& out);
// The screen pixel's point in an object's rect space: for world canvases, where the main camera's
// ray meets the object's plane (`camera` when the caller has the main camera at hand). False when
// there is no such point.
bool screenToLocal(const SceneObject& o, const Canvas& c, Vector2 pixel, Vector2& out,
                   const Camera* camera = nullptr);

} // namespace uilayout
} // namespace ks
