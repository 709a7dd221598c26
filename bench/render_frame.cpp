// Frames per second of the GLES renderer at 1280x720 in SDL's offscreen driver (Mesa's software
// rasteriser on a machine without a GPU): a synthetic busy scene (500 lit cubes and cylinders on a ground
// plane with the sun's shadow map, fog and the sky), and the game's own Gameplay scene with the car
// driving, drawn as the window draws it (its cameras, then the UI).
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/app/run_options.h"
#include "engine/app/runner.h"
#include "backends/gles/gles_renderer.h"
#include "backends/sdl/sdl_window.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/world_canvas_projection.h"

namespace ks {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

// The label names the GL renderer (llvmpipe on a machine without a GPU), for the report's machine line.
void labelWithRenderer(benchmark::State& state) {
    if (const GLubyte* name = glGetString(GL_RENDERER)) state.SetLabel(reinterpret_cast<const char*>(name));
}

// Whether the renderer smooths edges with its post pass: a screen without multisampling, unless
// KS_POST_AA=0 turns it off.
double postAa() {
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    const char* v = std::getenv("KS_POST_AA");
    return samples < 2 && !(v && std::string(v) == "0") ? 1 : 0;
}

SceneDraw busyScene(MeshId cube, MeshId cylinder, MeshId plane) {
    SceneDraw scene;
    DrawItem ground;
    ground.mesh = plane;
    ground.model = Matrix4::trs({0, 0, 0}, Quaternion::identity(), {8, 1, 8});
    ground.color = {0.45f, 0.6f, 0.35f, 1};
    scene.items.push_back(ground);
    for (int i = 0; i < 500; ++i) {
        int gx = i % 25, gz = i / 25;
        DrawItem d;
        d.mesh = i % 2 ? cylinder : cube;
        float h = 0.5f + static_cast<float>((i * 37) % 11) * 0.15f;
        d.model =
            Matrix4::trs({(gx - 12) * 2.5f, h * (i % 2 ? 1.0f : 0.5f), (gz - 10) * 2.5f},
                         Quaternion::euler(0, static_cast<float>(i * 17 % 90), 0), {1, i % 2 ? h : h, 1});
        d.color = {0.3f + 0.7f * static_cast<float>(i % 7) / 6, 0.4f,
                   0.3f + 0.7f * static_cast<float>(i % 5) / 4, 1};
        scene.items.push_back(d);
    }
    DirectionalLight sun;
    sun.direction = {0.4f, -0.8f, 0.3f};
    sun.shadowDistance = 60;
    scene.directionalLight = sun;
    scene.fog = {true, {0.78f, 0.86f, 0.95f, 1}, 30, 120};
    return scene;
}

void renderFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    auto window = SdlWindow::open("bench", kWidth, kHeight, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto renderer = makeGlesRenderer();
    MeshId cube = renderer->uploadMesh(makePrimitive(Primitive::Cube));
    MeshId cylinder = renderer->uploadMesh(makePrimitive(Primitive::Cylinder));
    MeshId plane = renderer->uploadMesh(makePrimitive(Primitive::Plane));
    SceneDraw scene = busyScene(cube, cylinder, plane);
    CameraView camera;
    camera.position = {0, 18, -38};
    camera.view = Matrix4::lookAt(camera.position, {0, 0, 0});
    camera.projection = Matrix4::perspective(60, static_cast<float>(kWidth) / kHeight, 0.3f, 300);
    camera.clear = CameraView::Sky;
    std::vector<UiCommand> ui = {UiText{"Score 12345", 20, kHeight - 60.0f, 400, 50, 32, Color::white()}};

    for (auto _ : state) {
        renderer->beginFrame(kWidth, kHeight);
        renderer->drawView(camera, scene);
        renderer->drawUi(ui);
        glFinish(); // the frame's cost, not just the cost of queueing it
    }
    if (!renderer->lastError().empty()) state.SkipWithError(renderer->lastError().c_str());
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["msaa"] = window->samples();
    state.counters["post_aa"] = postAa();
    labelWithRenderer(state);
}
BENCHMARK(renderFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

// The Gameplay scene from the source assets, the car driving; each iteration is a whole frame of the
// game (simulation, then drawing) finished on the rasteriser.
void renderGameplayFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    auto window = SdlWindow::open("bench", kWidth, kHeight, error);
    if (!window) return state.SkipWithError(error.c_str());
    // Declared before the engine, so the engine (whose components hold meshes) goes first.
    auto renderer = makeGlesRenderer(std::string(KS_SOURCE_ASSETS) + "/fonts");
    if (!renderer) return state.SkipWithError("the renderer did not start");
    RunOptions o;
    o.assets = KS_SOURCE_ASSETS;
    auto engine = makeEngine(o, true, error); // an in-memory preference store, never the player's
    if (!engine) return state.SkipWithError(error.c_str());
    engine->log().setStderr(false);
    auto* rs = engine->subsystem<RenderSystem>();
    auto* ui = engine->subsystem<UiSystem>();
    if (!rs || !ui) return state.SkipWithError("the render or UI service is missing");
    rs->attach(renderer.get(), [](const std::string& path, std::string& err) { return readPng(path, err); });
    rs->setScreenSize(kWidth, kHeight);
    engine->input().setScreenSize(kWidth, kHeight);
    Engine& e = *engine;
    // The window's UI source: world-space canvases first, the screen's UI over them.
    rs->setUiSource([ui, &e] {
        std::vector<UiCommand> out;
        if (Camera* cam = Camera::main(e); cam && !ui->worldSpaceCanvases().empty())
            appendProjectedWorldCanvases(*ui, *cam, out);
        std::vector<UiCommand> screen = ui->buildDrawList();
        out.insert(out.end(), std::make_move_iterator(screen.begin()), std::make_move_iterator(screen.end()));
        return out;
    });
    std::vector<std::string> errors;
    if (!engine->scenes().loadNow("Gameplay", errors))
        return state.SkipWithError(errors.empty() ? "Gameplay did not load" : errors.front().c_str());
    engine->input().setAxisOverride("Vertical", 0.6f);
    for (int i = 0; i < 30; ++i) { // start steps, textures and meshes uploaded, the car moving
        engine->frame(1.0 / 60);
        glFinish();
    }
    for (auto _ : state) {
        engine->frame(1.0 / 60);
        glFinish();
    }
    if (!renderer->lastError().empty()) state.SkipWithError(renderer->lastError().c_str());
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_items"] = static_cast<double>(rs->buildScene().items.size());
    state.counters["msaa"] = window->samples();
    state.counters["post_aa"] = postAa();
    labelWithRenderer(state);
}
BENCHMARK(renderGameplayFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

// The same two frames without the anti-aliasing pass, as they were drawn before it: the pass's cost.
struct WithoutPostAa {
    WithoutPostAa() { setenv("KS_POST_AA", "0", 1); }
    ~WithoutPostAa() { unsetenv("KS_POST_AA"); }
};
void renderFrameNoAa(benchmark::State& state) {
    WithoutPostAa off;
    renderFrame(state);
}
void renderGameplayFrameNoAa(benchmark::State& state) {
    WithoutPostAa off;
    renderGameplayFrame(state);
}
BENCHMARK(renderFrameNoAa)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(renderGameplayFrameNoAa)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

} // namespace
} // namespace ks

BENCHMARK_MAIN();
