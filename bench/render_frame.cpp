// Frames per second of the GLES renderer on a busy scene: 500 lit cubes and cylinders on a ground
// plane with the sun's shadow map, fog and the sky, at 1280x720 in SDL's offscreen driver (Mesa's
// software rasteriser on a machine without a GPU).
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cstdio>
#include <cstdlib>

#include "platform/backends/gles/gles_renderer.h"
#include "platform/backends/sdl/sdl_window.h"

namespace ks {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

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
}
BENCHMARK(renderFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

} // namespace
} // namespace ks

BENCHMARK_MAIN();
