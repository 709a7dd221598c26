#include "gameplay/car_stand_in.h"

#include "gameplay/cutscene_orbit.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"

namespace {
constexpr const char* kName = "CarStandIn";
constexpr const char* kCameraName = "ResultCamera";
} // namespace

void leaveCarStandIn(const ks::SceneObject& car) {
    ks::Engine& engine = ks::Engine::current();
    if (engine.find(kName)) return;
    ks::SceneObject& root = engine.createObject(kName);
    root.transform().setPosition(car.transform().position());
    root.transform().setRotation(car.transform().rotation());
    for (const ks::MeshRenderer* m : car.getComponentsInChildren<ks::MeshRenderer>()) {
        const ks::SceneObject& part = m->sceneObject();
        ks::SceneObject& copy = engine.createObject(part.name(), &root.transform());
        copy.transform().setPosition(part.transform().position());
        copy.transform().setRotation(part.transform().rotation());
        copy.transform().setLocalScale(part.transform().lossyScale());
        auto& r = copy.addComponent<ks::MeshRenderer>();
        r.model = m->model;
        r.mesh = m->mesh;
        r.color = m->color;
        r.texture = m->texture;
        r.uvScale = m->uvScale;
        r.lit = m->lit;
        r.castShadows = m->castShadows;
    }
    showResultCamera(car, root.transform());
}

void showResultCamera(const ks::SceneObject& car, ks::Transform& target) {
    ks::Engine& engine = ks::Engine::current();
    if (engine.find(kCameraName)) return;
    // The car's own cut-scene camera, inactive inside it, gives the lens and the orbit.
    const CutsceneOrbit* orbit = car.getComponentInChildren<CutsceneOrbit>(true);
    const ks::Camera* lens = orbit ? orbit->getComponent<ks::Camera>() : nullptr;
    // Leaves before creating anything, so the name stays free and a later call with a suitable car
    // can still make the camera.
    if (!orbit || !lens) return;
    ks::SceneObject& camObject = engine.createObject(kCameraName);
    auto& cam = camObject.addComponent<ks::Camera>();
    cam.fieldOfView = lens->fieldOfView;
    cam.nearClipPlane = lens->nearClipPlane;
    cam.farClipPlane = lens->farClipPlane;
    cam.depth = lens->depth;
    cam.clearFlags = lens->clearFlags;
    cam.backgroundColor = lens->backgroundColor;
    auto& o = camObject.addComponent<CutsceneOrbit>();
    o.target = ks::Ref<ks::Transform>(&target);
    o.radius = orbit->radius;
    o.height = orbit->height;
    o.lookHeight = orbit->lookHeight;
    o.degreesPerSecond = orbit->degreesPerSecond;
    o.startAngle = orbit->startAngle;
    o.screenShift = orbit->screenShift;
    o.onEnable(); // placed at once with these values, even while the game stands still
}
