#pragma once

#include <string>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/image.h"
#include "engine/render/mesh_data.h"

namespace ks {

// Draws frames described by draw_list.h. A frame is beginFrame, any number of drawView calls (in
// order: later views draw over earlier ones), at most one drawUi, then readPixels if wanted, and
// endFrame before the window swaps its buffers.
class Renderer {
public:
    virtual ~Renderer() = default;

    // Both return 0 and set lastError() when the data is unusable.
    virtual MeshId uploadMesh(const MeshData& mesh) = 0;
    virtual TextureId createTexture(const Image& image, bool repeat) = 0;
    // A colour texture with its own depth buffer that a CameraView can draw into and anything can sample.
    virtual TextureId createRenderTarget(int width, int height) = 0;
    // Unknown or zero ids are ignored.
    virtual void releaseMesh(MeshId mesh) = 0;
    virtual void releaseTexture(TextureId texture) = 0;

    virtual void beginFrame(int width, int height) = 0;
    virtual void drawView(const CameraView& camera, const SceneDraw& scene) = 0;
    virtual void drawUi(const std::vector<UiCommand>& commands) = 0;
    // Finishes what the views drew (a post-process pass) if drawUi or readPixels has not already.
    virtual void endFrame() {}
    // The screen as drawn so far this frame, top row first. Read it before the swap.
    virtual Image readPixels() = 0;

    // Width of the widest line and height of all lines of `text` drawn unwrapped at `size`.
    virtual Vector2 measureText(const std::string& text, float size, bool bold) = 0;

    // The latest failure, one line; beginFrame clears it. Failures are also written to stderr.
    virtual const std::string& lastError() const = 0;
};

} // namespace ks
