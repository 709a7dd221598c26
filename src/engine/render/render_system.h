#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/subsystem.h"
#include "engine/render/draw_list.h"
#include "engine/render/image.h"
#include "engine/render/model_library.h"

namespace ks {

class Renderer;
class Camera;
class Environment;

// Turns the scene's cameras, mesh renderers, lights, lines and particles into draw lists each frame
// and hands them to a renderer. Headless there is no renderer and nothing is drawn; the scene graph
// and every component behave the same.
class RenderSystem : public Subsystem {
public:
    // What is known of a texture: its size in pixels (0 until a renderer loads it), and the nine-slice
    // border (texture pixels in from each edge) and pixels per canvas unit that its NAME.json asks for.
    struct TextureInfo {
        TextureId id = 0;
        int width = 0, height = 0;
        float borderLeft = 0, borderRight = 0, borderTop = 0, borderBottom = 0;
        float pixelsPerUnit = 1;
    };

    using ImageLoader = std::function<std::optional<Image>(const std::string& path, std::string& error)>;
    using UiSource = std::function<std::vector<UiCommand>()>;

    explicit RenderSystem(Engine& engine);
    const char* name() const override { return "render"; }

    // The window build attaches its renderer, a PNG reader and the UI's draw list.
    void attach(Renderer* renderer, ImageLoader loader) {
        renderer_ = renderer;
        loadImage_ = std::move(loader);
    }
    void setUiSource(UiSource source) { ui_ = std::move(source); }
    Renderer* renderer() const { return renderer_; }
    void setScreenSize(int w, int h) {
        width_ = w;
        height_ = h;
    }

    void render(Engine& engine) override;
    void sceneLoaded(Engine&) override {}
    // What the cameras see this frame (also used by tests headless).
    SceneDraw buildScene();
    // A texture by name: a render target of a camera, or assets/textures/NAME.png (0 when missing).
    TextureId texture(const std::string& name);
    TextureInfo textureInfo(const std::string& name);
    // The render target a camera draws into, created on first use (256x256 unless the name says
    // "NAME@WxH").
    TextureId renderTarget(const std::string& name);

    // The models of assets/models, read once and shared.
    ModelLibrary& models() { return models_; }

    // The live cameras in the order a search of the scene lists them (by object, then by component),
    // kept as they are switched on and off: the main camera is asked for several times a frame, and a
    // search went through every object each time.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    void enlist(Camera& c);
    void delist(Camera& c);

private:
    MeshId mesh(const std::string& name);
    const Environment* activeEnvironment();
    MeshId modelMesh(const std::string& model, const std::string& mesh);
    CameraView viewOf(const Camera& c, int w, int h);

    Engine& engine_;
    Renderer* renderer_ = nullptr;
    ImageLoader loadImage_;
    UiSource ui_;
    int width_ = 1280, height_ = 720;
    std::map<std::string, MeshId> meshes_;
    std::map<std::pair<std::string, std::string>, MeshId> modelMeshes_;
    ModelLibrary models_;
    std::map<std::string, TextureInfo> textures_;
    std::map<std::string, TextureId> targets_;
    std::vector<Camera*> cameras_;
};

} // namespace ks
