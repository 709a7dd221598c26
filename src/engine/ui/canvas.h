#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/ui/rect.h"

namespace ks {

// The root of a UI tree. A screen-space canvas covers the screen and scales its reference resolution
// to the window ("match width or height": 0 follows the width, 1 the height, between them a blend in
// log space); a world-space canvas is a rect standing in the scene, one canvas unit being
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
    // This canvas is a root: no canvas above it (nested canvases draw as part of their root).
    bool isRoot() const;

    void onCreate() override;
    // Live ones are listed by the UI service, so a frame need not search the scene for them.
    void onEnable() override;
    void onDisable() override;
};

// Pixels per canvas unit for a screen of w x h.
float canvasScale(Vector2 referenceResolution, float match, int w, int h);

} // namespace ks
