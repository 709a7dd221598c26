// One physics step of a driving level: a four-wheeled car circling among 500 static boxes (ground,
// walls and kerbs) and 200 trigger pickups, some of them on its path.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/subsystem_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/wheel_collider.h"

namespace {

// Counts the trigger reports its pickup receives, so the run shows the car is among them.
class Pickup : public ks::Component {
public:
    static inline long reports = 0;
    void onTriggerEnter(ks::Collider&) override { ++reports; }
    void onTriggerStay(ks::Collider&) override { ++reports; }
};

struct Level {
    std::unique_ptr<ks::Engine> engine;
    ks::WheelCollider* wheels[4] = {};
};

ks::SceneObject& staticBox(ks::Engine& e, ks::Vector3 position, ks::Vector3 size) {
    ks::SceneObject& o = e.createObject("Box");
    o.transform().setPosition(position);
    o.addComponent<ks::BoxCollider>().size = size;
    return o;
}

Level makeLevel() {
    Level level;
    ks::EngineConfig cfg;
    cfg.assets = std::filesystem::temp_directory_path();
    cfg.logToStderr = false;
    level.engine = std::make_unique<ks::Engine>(std::move(cfg));
    ks::installSubsystems(*level.engine);
    ks::Engine& e = *level.engine;

    staticBox(e, {0, -0.5f, 0}, {400, 1, 400});
    // 499 kerbs and walls on a grid, leaving the middle clear for the car.
    int boxes = 1;
    for (int i = 0; boxes < 500; ++i) {
        float x = static_cast<float>(i % 40 - 20) * 6.0f, z = static_cast<float>(i / 40 - 20) * 6.0f;
        if (std::sqrt(x * x + z * z) < 20) continue;
        staticBox(e, {x, 0.5f, z}, {2, 1 + static_cast<float>(i % 3), 0.5f + static_cast<float>(i % 2)});
        ++boxes;
    }
    // 200 pickups: 40 about the car's circle, the rest spread over the level.
    for (int i = 0; i < 200; ++i) {
        float a = static_cast<float>(i) * 0.157f;
        // The car settles on a circle of about 8 to 11 across, understeering a little as it goes.
        float r =
            i < 40 ? 7.5f + static_cast<float>(i % 4) * 1.3f : 25.0f + static_cast<float>(i % 10) * 7.0f;
        ks::SceneObject& coin = e.createObject("Coin");
        coin.transform().setPosition({r * std::sin(a), 1.0f, r * std::cos(a)});
        auto& c = coin.addComponent<ks::SphereCollider>();
        c.isTrigger = true;
        c.radius = 0.6f;
        coin.addComponent<Pickup>();
    }

    ks::SceneObject& car = e.createObject("Car");
    car.transform().setPosition({-8, 1, 0});
    car.addComponent<ks::BoxCollider>().size = {2, 0.6f, 4};
    auto& body = car.addComponent<ks::Rigidbody>();
    body.mass = 1500;
    body.setCenterOfMass({0, -0.3f, 0});
    const ks::Vector3 corners[4] = {
        {-0.9f, -0.3f, 1.4f}, {0.9f, -0.3f, 1.4f}, {-0.9f, -0.3f, -1.4f}, {0.9f, -0.3f, -1.4f}};
    for (int i = 0; i < 4; ++i) {
        ks::SceneObject& w = e.createObject("Wheel", &car.transform());
        w.transform().setLocalPosition(corners[i]);
        level.wheels[i] = &w.addComponent<ks::WheelCollider>();
        level.wheels[i]->radius = 0.4f;
        level.wheels[i]->motorTorque = 150;
    }
    level.wheels[0]->steerAngle = level.wheels[1]->steerAngle = 18;
    for (int f = 0; f < 300; ++f)
        e.frame(0.02); // settle and get going round the circle
    return level;
}

void BM_PhysicsStep(benchmark::State& state) {
    Level level = makeLevel();
    ks::PhysicsWorld& world = ks::physics(*level.engine);
    Pickup::reports = 0;
    for (auto _ : state)
        world.physicsStep(*level.engine, 0.02f);
    state.counters["trigger_reports_per_step"] =
        benchmark::Counter(static_cast<double>(Pickup::reports), benchmark::Counter::kAvgIterations);
    // Where the car ended: still going round its circle among the pickups.
    ks::Rigidbody* body = level.engine->findComponent<ks::Rigidbody>();
    ks::Vector3 p = body->transform().position();
    state.counters["car_speed"] = body->velocity().magnitude();
    state.counters["car_radius"] = std::sqrt(p.x * p.x + p.z * p.z);
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMillisecond);

// The same step as the engine runs it, inside a frame of 0.02 s.
void BM_FrameWithOnePhysicsStep(benchmark::State& state) {
    Level level = makeLevel();
    for (auto _ : state)
        level.engine->frame(0.02);
}
BENCHMARK(BM_FrameWithOnePhysicsStep)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
