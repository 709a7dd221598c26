// The tower-defence game under load: N enemies walking a zig-zag path across a 100 x 100 ground while
// N/10 bullet turrets between the path's rows search, turn and fire, and every enemy that dies or
// leaves is replaced at the start of the path. 600 frames at 1/60 s, headless; the counters are the
// average and the worst frame. A second run leaves the UI service out, to show the game's own share.
// Each timed run is repeated untimed from a fresh level, and both must end in the same state.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "determinism.h"
#include "engine/app/state_hash.h"
#include "engine/core/engine.h"
#include "engine/core/subsystem_registry.h"
#include "engine/scene/component_type.h"
#include "engine/scene/load_context.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/type_registry.h"
#include "towerdefence/enemy_movement.h"
#include "towerdefence/wave_spawner.h"

namespace {

// Keeps N enemies on the field: the game's own count of live enemies drops as they die or arrive, and
// each missing one is replaced at the start of the path.
class StressRefill : public ks::Component {
public:
    ks::Ref<ks::SceneObject> enemy;
    ks::Ref<ks::Transform> start;
    int keep = 0;
    int replaced = 0;
    void onUpdate() override {
        for (; WaveSpawner::EnemiesAlive < keep; ++WaveSpawner::EnemiesAlive, ++replaced)
            engine().spawn(*enemy, start->position(), ks::Quaternion::identity());
    }
};

} // namespace

KS_COMPONENT(StressRefill) {
    t.field("enemy", &StressRefill::enemy).required();
    t.field("start", &StressRefill::start).required();
    t.field("keep", &StressRefill::keep);
    t.field("replaced", &StressRefill::replaced);
}

namespace {

using nlohmann::json;

// The path: five rows 20 apart, run alternately left and right, joined at the ends.
std::vector<ks::Vector3> pathPoints() {
    std::vector<ks::Vector3> p;
    for (int row = 0; row < 5; ++row) {
        const float z = 45.0f - 20.0f * static_cast<float>(row);
        const float from = row % 2 ? 45.0f : -45.0f;
        p.push_back({from, 1, z});
        p.push_back({-from, 1, z});
    }
    return p;
}

// Writes a field of a live component the way a scene file would (references resolved at once).
class LiveFieldWriter final : public ks::LoadContext {
public:
    explicit LiveFieldWriter(ks::Engine& e) : engine_(e) {}
    void error(const std::string& message) override { errors.push_back(message); }
    void later(std::function<void()> fixup) override { fixup(); }
    ks::SceneObject* resolve(std::string_view path) override { return engine_.findByPath(path); }
    ks::SceneObject* templateRoot(std::string_view) override { return nullptr; }
    ks::Engine& engine() override { return engine_; }
    void set(ks::Component& c, const std::string& field, const json& value) {
        c.typeInfo()->field(field)->read(c, value, *this);
    }
    std::vector<std::string> errors;

private:
    ks::Engine& engine_;
};

struct StressLevel {
    std::filesystem::path dir;
    std::unique_ptr<ks::Engine> engine;
    ~StressLevel() {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void writeLevel(const std::filesystem::path& dir, int n) {
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "templates");
    std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": ["Stress"]})";
    std::ofstream(dir / "templates" / "StressEffect.json") << R"({"name": "Effect"})";
    std::ofstream(dir / "templates" / "StressBullet.json")
        << json{{"name", "Bullet"},
                {"components",
                 {{{"type", "Bullet"},
                   {"fields",
                    {{"speed", 70}, {"damage", 50}, {"impactEffect", {{"template", "StressEffect"}}}}}}}}}
               .dump();
    std::ofstream(dir / "templates" / "StressEnemy.json")
        << json{{"name", "Enemy"},
                {"tag", "Enemy"},
                {"components",
                 {{{"type", "Enemy"},
                   {"fields",
                    {{"startSpeed", 10},
                     {"startHealth", 100},
                     {"deathEffect", {{"template", "StressEffect"}}},
                     {"healthBar", "Bar"}}}},
                  {{"type", "EnemyMovement"}}}},
                {"children", {{{"name", "Bar"}, {"components", {{{"type", "Image"}}}}}}}}
               .dump();
    std::ofstream(dir / "templates" / "StressTurret.json") << json{
        {"name", "Turret"},
        {"components",
         {{{"type", "Turret"},
           {"fields",
            {{"range", 15},
             {"fireRate", 1},
             {"bulletPrefab", {{"template", "StressBullet"}}},
             {"partToRotate", "Head"},
             {"firePoint", "Head/Fire"}}}}}},
        {"children",
         {{{"name", "Head"},
           {"position", {0, 1, 0}},
           {"children",
            {{{"name", "Fire"}, {"position", {0, 0, 1}}}}}}}}}.dump();

    json objects = json::array();
    objects.push_back({{"name", "Stats"}, {"components", {{{"type", "PlayerStats"}}}}});
    json points = json::array();
    const std::vector<ks::Vector3> path = pathPoints();
    for (std::size_t i = 0; i < path.size(); ++i)
        points.push_back(
            {{"name", "P" + std::to_string(i)}, {"position", {path[i].x, path[i].y, path[i].z}}});
    objects.push_back({{"name", "Path"}, {"components", {{{"type", "Waypoints"}}}}, {"children", points}});
    // The turrets: four lines between the five rows.
    const int turrets = n / 10;
    for (int i = 0; i < turrets; ++i) {
        const int line = i % 4;
        const int slot = i / 4;
        const int perLine = (turrets + 3) / 4;
        const float x = -40.0f + 80.0f * (static_cast<float>(slot) + 0.5f) / static_cast<float>(perLine);
        const float z = 35.0f - 20.0f * static_cast<float>(line);
        objects.push_back({{"template", "StressTurret"}, {"name", "Turret"}, {"position", {x, 0, z}}});
    }
    for (int i = 0; i < n; ++i)
        objects.push_back({{"template", "StressEnemy"}, {"name", "Enemy"}});
    objects.push_back(
        {{"name", "Refill"},
         {"components",
          {{{"type", "StressRefill"},
            {"fields", {{"enemy", {{"template", "StressEnemy"}}}, {"start", "Path/P0"}, {"keep", n}}}}}}});
    std::ofstream(dir / "scenes" / "Stress.json") << json{{"objects", objects}}.dump();
}

// Every service, or every service but the named one (to see what the game's own steps cost).
void installServices(ks::Engine& e, const std::string& without) {
    std::vector<ks::SubsystemFactory> sorted = ks::subsystemFactories();
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.order < b.order; });
    for (const auto& f : sorted)
        if (f.name != without)
            if (auto s = f.create(e)) e.addSubsystem(std::move(s));
}

// Loads the level and spreads the enemies evenly along the path, each heading for the next point.
std::unique_ptr<StressLevel> buildLevel(int n, const std::string& without, std::string& error) {
    auto level = std::make_unique<StressLevel>();
    level->dir = std::filesystem::temp_directory_path() /
                 ("kerbside-td-stress-" + std::to_string(::getpid()) + "-" + std::to_string(n));
    writeLevel(level->dir, n);
    ks::EngineConfig cfg;
    cfg.assets = level->dir;
    cfg.logToStderr = false;
    level->engine = std::make_unique<ks::Engine>(std::move(cfg));
    ks::Engine& e = *level->engine;
    installServices(e, without);
    std::vector<std::string> errors;
    if (!e.scenes().loadNow("Stress", errors)) {
        error = errors.empty() ? "the level did not load" : errors.front();
        return nullptr;
    }
    WaveSpawner::EnemiesAlive = n; // the level's enemies, all alive
    e.frame(1.0 / 60);             // the start steps: every enemy now heads for the first point

    const std::vector<ks::Vector3> path = pathPoints();
    std::vector<float> lengths;
    float total = 0;
    for (std::size_t i = 1; i < path.size(); ++i) {
        lengths.push_back(ks::Vector3::distance(path[i - 1], path[i]));
        total += lengths.back();
    }
    LiveFieldWriter writer(e);
    int i = 0;
    for (EnemyMovement* m : e.findComponents<EnemyMovement>()) {
        float along = total * (static_cast<float>(i++) + 0.5f) / static_cast<float>(n);
        std::size_t seg = 0;
        while (seg + 1 < lengths.size() && along > lengths[seg])
            along -= lengths[seg++];
        const ks::Vector3 at = ks::Vector3::lerp(path[seg], path[seg + 1], along / lengths[seg]);
        m->transform().setPosition(at);
        writer.set(*m, "wavepointIndex", static_cast<int>(seg + 1));
        writer.set(*m, "target", "Path/P" + std::to_string(seg + 1));
    }
    if (!writer.errors.empty()) {
        error = writer.errors.front();
        return nullptr;
    }
    return level;
}

constexpr int kFrames = 600;

// The frames of one run, each timed when `frameMs` is given.
void runFrames(ks::Engine& e, std::vector<double>* frameMs) {
    for (int f = 0; f < kFrames; ++f) {
        const auto t0 = std::chrono::steady_clock::now();
        e.frame(1.0 / 60);
        if (frameMs)
            frameMs->push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
}

void runStress(benchmark::State& state, const std::string& without) {
    const int n = static_cast<int>(state.range(0));
    double sum = 0, worst = 0;
    int replaced = 0;
    std::uint64_t start = 0, first = 0;
    std::vector<double> frameMs;
    frameMs.reserve(kFrames);
    for (auto _ : state) {
        state.PauseTiming();
        std::string error;
        auto level = buildLevel(n, without, error);
        if (!level) {
            state.SkipWithError(error.c_str());
            return;
        }
        start = ks::stateHash(*level->engine);
        state.ResumeTiming();
        frameMs.clear();
        runFrames(*level->engine, &frameMs);
        state.PauseTiming();
        for (double ms : frameMs) {
            sum += ms;
            worst = std::max(worst, ms);
        }
        replaced = level->engine->findComponent<StressRefill>()->replaced;
        first = ks::stateHash(*level->engine);
        level.reset();
        state.ResumeTiming();
    }
    const double frames = static_cast<double>(kFrames) * static_cast<double>(state.iterations());
    state.counters["avg_frame_ms"] = sum / frames;
    state.counters["worst_frame_ms"] = worst;
    state.counters["replaced"] = replaced;

    // The last run again from a fresh level, untimed: both must end in the same state.
    std::string error;
    auto again = buildLevel(n, without, error);
    if (!again) return state.SkipWithError(error.c_str());
    runFrames(*again->engine, nullptr);
    const std::uint64_t second = ks::stateHash(*again->engine);
    again.reset();
    ks::bench::reportDeterminism(state, "tower-defence stress N=" + std::to_string(n), start, first, second);
}

void BM_TowerDefenceStress(benchmark::State& state) {
    runStress(state, "");
}
BENCHMARK(BM_TowerDefenceStress)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The same without the UI service, whose per-frame layout and event passes walk every object.
void BM_TowerDefenceStressWithoutUi(benchmark::State& state) {
    runStress(state, "ui");
}
BENCHMARK(BM_TowerDefenceStressWithoutUi)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return ks::bench::runWithDeterminism(argc, argv);
}
