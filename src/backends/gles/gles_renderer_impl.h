#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backends/gles/font_atlas.h"
#include "backends/gles/font_face.h"
#include "backends/gles/frustum.h"
#include "backends/gles/gl_object.h"
#include "backends/gles/gl_program.h"
#include "backends/gles/shadow_fit.h"
#include "engine/render/renderer.h"

namespace ks {

// The renderer's state, shared by its files: resources, scene pass, UI pass.
class GlesRenderer final : public Renderer {
public:
    explicit GlesRenderer(const std::string& fontDirectory);

    MeshId uploadMesh(const MeshData& mesh) override;
    TextureId createTexture(const Image& image, bool repeat) override;
    TextureId createRenderTarget(int width, int height) override;
    void releaseMesh(MeshId mesh) override;
    void releaseTexture(TextureId texture) override;
    void beginFrame(int width, int height) override;
    void endFrame() override { finishScene(); }
    void drawView(const CameraView& camera, const SceneDraw& scene) override;
    void drawUi(const std::vector<UiCommand>& commands) override;
    Image readPixels() override;
    Vector2 measureText(const std::string& text, float size, bool bold) override;
    const std::string& lastError() const override { return error_; }

private:
    struct GpuMesh {
        GlObject vao, vertices, indices;
        GLsizei indexCount = 0;
        Sphere bounds;
    };
    struct GpuTexture {
        GlObject texture, framebuffer, depth;
        int width = 0, height = 0;
        bool renderTarget = false;
    };
    // Uniform locations of one scene-shader variant.
    struct SceneProgram {
        GlProgram program;
        GLint viewProj = -1, cameraPos = -1;
        GLint fogColor = -1, fog = -1, texture = -1, lightDir = -1, lightColor = -1, ambient = -1;
        GLint skyTop = -1, skyHorizon = -1;
        GLint pointCount = -1, pointPosition = -1, pointColor = -1;
        GLint shadowMatrix = -1, normalOffset = -1, shadowMap = -1, shadowTexel = -1, shadowFade = -1;
        unsigned viewSerial = 0; // the view whose per-view uniforms are loaded
    };
    enum SceneVariant { kLit = 1, kTextured = 2, kShadows = 4 };
    struct FontSlot {
        FontAtlas atlas;
        GlObject texture;
    };
    // What the scene pass needs of one visible item. Items alike in variant, mesh, texture (0 when
    // untextured) and winding can share an instanced draw.
    struct Visible {
        const DrawItem* item;
        const GpuMesh* mesh;
        int variant;
        float depth;
        GLuint texture;
        bool mirrored;
    };
    struct ViewState {
        const CameraView* camera;
        const SceneDraw* scene;
        Matrix4 viewProj;
        std::optional<ShadowFit> shadow;
        unsigned serial;
    };

    void fail(std::string message);
    void checkGl(const char* where);
    // The per-frame check after each pass. In a browser every glGetError waits for the GPU process to
    // finish all the work sent before it: that frame stalls for tens of milliseconds. So the release
    // browser build has no periodic check (the checks at start-up and on creating a resource stay), and
    // a debug browser build checks once a second.
#if defined(__EMSCRIPTEN__) && defined(NDEBUG)
    void checkGlAfterPass(const char*) {}
#else
    void checkGlAfterPass(const char* where) {
        if (frameSerial_ % kFramesPerCheck == 0) checkGl(where);
    }
#ifdef __EMSCRIPTEN__
    static constexpr unsigned kFramesPerCheck = 60;
#else
    static constexpr unsigned kFramesPerCheck = 1;
#endif
#endif
    unsigned frameSerial_ = 0;
    const GpuMesh* mesh(MeshId id) const;
    const GpuTexture* texture(TextureId id) const;
    GLuint textureOrWhite(TextureId id) const;

    // Scene pass.
    SceneProgram* sceneProgram(int variant);
    void loadViewUniforms(SceneProgram& p, const ViewState& view);
    void renderShadowMap(const ShadowFit& fit,
                         const std::vector<std::pair<const DrawItem*, const GpuMesh*>>& casters);
    void drawSky(const CameraView& camera, const SceneDraw& scene, const Matrix4& viewProj);
    // One instanced draw of a run of alike items, for both passes.
    static void drawRun(const GpuMesh& mesh, bool mirrored, std::size_t first, std::size_t count,
                        bool& wound);
    static bool alike(const Visible& a, const Visible& b);
    // Gathers alike items of the near-to-far opaque list into runs (see drawView).
    static void gatherAlike(std::vector<Visible>& items);
    // Draws `items` in order, each run of alike items as one draw; their instance records start at
    // `firstRecord` of sceneInstances_.
    void drawItems(const std::vector<Visible>& items, std::size_t firstRecord, const ViewState& view);
    void drawEffects(const CameraView& camera, const SceneDraw& scene, const Matrix4& viewProj);
    bool ensureShadowMap();

    // The steps of drawView.
    struct Target {
        GLuint framebuffer = 0;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // the viewport in the target's pixels
    };
    std::optional<Target> viewTarget(const CameraView& camera);
    void drawShadows(ViewState& view, const Frustum& frustum);
    void clearView(const CameraView& camera, const Target& target);
    void sortVisible(const ViewState& view, const Frustum& frustum, std::vector<Visible>& opaque,
                     std::vector<Visible>& blended);
    void drawVisible(const ViewState& view, const std::vector<Visible>& opaque,
                     const std::vector<Visible>& blended);

    // Anti-aliasing. With a multisampled screen the views draw straight to it; otherwise they draw into
    // an offscreen picture of the screen's size, which finishScene turns into the screen with the FXAA
    // pass before the UI is drawn over it (or the frame is read or ends).
    GLuint screenFramebuffer();
    bool ensureSceneTarget();
    void finishScene();
    // UI pass.
    FontSlot* font(bool bold, float size);

    std::string error_, printed_;
    int frameWidth_ = 0, frameHeight_ = 0;
    unsigned viewSerial_ = 0;
    float maxAnisotropy_ = 0;     // the level textures get; 1 or less is off
    int shadowResolution_ = 2048; // texels along each side of the shadow map

    std::vector<std::optional<GpuMesh>> meshes_;      // MeshId n lives at n - 1
    std::vector<std::optional<GpuTexture>> textures_; // TextureId n lives at n - 1

    std::map<int, SceneProgram> scenePrograms_;
    std::map<int, bool> brokenPrograms_; // variants that failed to build, reported once
    std::optional<GlProgram> depthProgram_, skyProgram_, particleProgram_, uiProgram_, fxaaProgram_;
    GlObject whiteTexture_, emptyVao_;
    GlObject shadowTexture_, shadowFramebuffer_;
    bool shadowMapBroken_ = false;
    GlObject particleVao_, particleBuffer_, uiVao_, uiBuffer_;
    GlObject sceneInstances_, shadowInstances_; // instance records, refilled by each pass
    bool postAa_ = false;     // the screen has no multisampling, so the FXAA pass smooths the edges
    bool sceneDrawn_ = false; // a view drew into the scene target this frame and it is not yet shown
    bool sceneTargetBroken_ = false;
    GlObject sceneColor_, sceneDepth_, sceneFramebuffer_;
    int sceneWidth_ = 0, sceneHeight_ = 0;

    std::unique_ptr<FontFace> faces_[2]; // regular, bold
    std::map<std::pair<bool, int>, FontSlot> fonts_;
};

} // namespace ks
