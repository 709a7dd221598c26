#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/ui/rect.h"

namespace ks {

// The root of a UI tree. A screen-space canvas covers the screen and scales its reference resolution
// to the window ("match width or height": 0 follows the width, 1 the height, between them a blend in
// log space), but never to fewer than the 4:3 width of its reference height in canvas units across the
// screen: a portrait screen is as wide as a 4:3 one and taller. Backdrops and containers that stretch
// over the whole screen fill it; whatever is placed in them keeps inside the screen's safe area (see
// uilayout::parentArea). A world-space canvas is a rect standing in the scene, one canvas unit being
// `worldUnitsPerPixel` world units, drawn and hit through the main camera.
class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpace = 0, WorldSpace = 1 };
    RenderMode renderMode = RenderMode::ScreenSpace;
    int sortingOrder = 0; // higher draws later, on top
    Vector2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;
    float worldUnitsPerPixel = 0.01f;

    bool worldSpace() const { return renderMode == RenderMode::WorldSpace; }
    // Pixels per canvas unit on the current screen (1 for world-space canvases).
    float scaleFactor() const;
    // World units per canvas unit along the canvas's own Transform: 1 on the screen.
    float unitScale() const { return worldSpace() ? worldUnitsPerPixel : 1.0f; }
    // The canvas's own rect, relative to its pivot, in canvas units.
    Rect rootRect() const;
    // The root rect less the screen's safe-area insets (the whole root rect on a world-space canvas).
    Rect safeRect() const;
    // This canvas is a root: no canvas above it (nested canvases draw as part of their root).
    bool isRoot() const;

    void onCreate() override;
    // Live ones are listed by the UI service, so a frame need not search the scene for them.
    void onEnable() override;
    void onDisable() override;
};

// The narrowest shape screens are laid out for (docs/style.md): 4:3.
inline constexpr float kNarrowestAspect = 4.0f / 3.0f;

// Pixels per canvas unit for a screen of w x h.
float canvasScale(Vector2 referenceResolution, float match, int w, int h);
// True for a rect anchored to stretch over its parent's whole width and height, edge to edge.
bool stretchesOverParent(const SceneObject& o);

} // namespace ks
