// Every scene of the build list under random input from the monkey, headless: nothing crashes, no
// error is logged but the expected ones, and the number of live objects stays bounded. Each scene is
// its own test, starting there and following the game wherever its buttons and keys take it.
//
// KS_SOAK_FRAMES (frames per scene, default 400) and KS_SOAK_SEED (default 1) give the long form
// (scripts/soak.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/monkey.h"
#include "engine/core/engine.h"
#include "engine/core/subsystem.h"
#include "engine/core/subsystem_registry.h"
#include "engine/scene/scene_manager.h"

namespace {

namespace fs = std::filesystem;

std::uint64_t envNumber(const char* name, std::uint64_t fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    unsigned long long n = std::strtoull(v, &end, 10);
    return *end == '\0' ? n : fallback;
}

// The build list as shipped, read when the tests are listed so each scene gets its own test.
std::vector<std::string> shippedScenes() {
    std::ifstream in(fs::path(KS_SOURCE_ASSETS) / "scenes" / "build.json");
    auto doc = nlohmann::json::parse(in, nullptr, false);
    std::vector<std::string> out;
    if (doc.is_object() && doc.contains("scenes") && doc["scenes"].is_array())
        for (const auto& s : doc["scenes"])
            if (s.is_string()) out.push_back(s.get<std::string>());
    if (out.empty()) out.push_back("(unreadable build list)"); // fails in the test, not at listing
    return out;
}

// The live objects (engine.table().liveCount()) split by where they are: in the scene proper, in trees
// kept alive across loads, and elsewhere (template prototypes, or objects lost out of every scene).
struct Live {
    std::size_t scene = 0, kept = 0, other = 0;
};

std::size_t treeSize(const ks::SceneObject& o) {
    std::size_t n = 2 + o.components().size(); // the object, its transform, its components
    for (const ks::Transform* c : o.transform().children())
        n += treeSize(c->sceneObject());
    return n;
}

Live liveSplit(ks::Engine& e) {
    Live l;
    for (const ks::SceneObject* r : e.roots())
        (r->keptAlive() ? l.kept : l.scene) += treeSize(*r);
    l.other = e.table().liveCount() - l.scene - l.kept;
    return l;
}

// How many objects every shipped template together makes: the most that prototypes can hold.
std::size_t allTemplatesLive() {
    static const std::size_t n = [] {
        ks::EngineConfig cfg;
        cfg.assets = KS_SOURCE_ASSETS;
        cfg.logToStderr = false;
        ks::Engine engine(std::move(cfg));
        ks::installSubsystems(engine);
        const std::size_t before = engine.table().liveCount();
        for (const std::string& t : engine.scenes().allTemplateNames())
            engine.scenes().templateRoot(t);
        return engine.table().liveCount() - before;
    }();
    return n;
}

// Notes where the live objects are after every scene load the game makes.
class LoadWatch : public ks::Subsystem {
public:
    struct Load {
        std::string scene;
        Live live;
    };
    const char* name() const override { return "soak load watch"; }
    void sceneLoaded(ks::Engine& e) override {
        loads.push_back({e.scenes().activeSceneName(), liveSplit(e)});
    }
    std::vector<Load> loads;
};

// The errors a soak run may log: a load of a scene that is not shipped (yet). Anything else fails it.
bool expectedError(const ks::Engine& engine, const std::string& line) {
    const std::string prefix = "scene \"", suffix = "\" cannot be loaded: no such scene";
    if (line.size() < prefix.size() + suffix.size() || line.rfind(prefix, 0) != 0 ||
        line.compare(line.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    std::string name = line.substr(prefix.size(), line.size() - prefix.size() - suffix.size());
    return !fs::exists(engine.assets() / "scenes" / (name + ".json"));
}

struct SoakResult {
    std::uint64_t frames = 0, clicks = 0, unreachable = 0;
    std::size_t maxLive = 0, maxKept = 0, maxOther = 0;
    std::vector<std::string> unexpected;
    std::map<std::string, std::vector<std::size_t>> sceneAtLoad; // per scene, in load order
    std::vector<std::size_t> keptAtLoad;
};

// A run is cut into segments, each on a fresh engine, so the engine's bounded log never fills up and
// hides an error.
constexpr std::uint64_t kSegmentFrames = 5000;

void runSegment(const std::string& scene, std::uint64_t frames, std::uint64_t seed, SoakResult& r) {
    ks::EngineConfig cfg;
    cfg.assets = KS_SOURCE_ASSETS;
    cfg.logToStderr = false;
    ks::Engine engine(std::move(cfg));
    ks::installSubsystems(engine);
    auto watch = std::make_unique<LoadWatch>();
    LoadWatch& loads = *watch;
    engine.addSubsystem(std::move(watch));
    std::vector<std::string> errors;
    if (!engine.scenes().loadNow(scene, errors)) {
        for (const auto& e : errors)
            r.unexpected.push_back("start: " + e);
        return;
    }
    auto note = [&r](const std::string& name, const Live& l) {
        r.sceneAtLoad[name].push_back(l.scene);
        r.keptAtLoad.push_back(l.kept);
    };
    // The engine may announce its first load to the services itself; if not, it is noted here.
    if (loads.loads.empty()) loads.loads.push_back({scene, liveSplit(engine)});
    ks::Monkey monkey(seed);
    std::size_t seen = 0;
    for (std::uint64_t f = 0; f < frames; ++f) {
        monkey.step(engine);
        engine.frame(1.0 / 60.0);
        if (engine.app().quitRequested()) {
            // The program would end here: the frames after it would soak nothing a player reaches.
            r.unexpected.push_back("frame " + std::to_string(f + 1) +
                                   ": the game quit; the monkey leaves Quit alone");
            return;
        }
        r.maxLive = std::max(r.maxLive, engine.table().liveCount());
        if (f % 50 == 0 || f + 1 == frames) {
            const Live l = liveSplit(engine);
            r.maxKept = std::max(r.maxKept, l.kept);
            r.maxOther = std::max(r.maxOther, l.other);
        }
        const auto& lines = engine.log().lines();
        for (; seen < lines.size(); ++seen)
            if (lines[seen].level == ks::LogLevel::Error && !expectedError(engine, lines[seen].text))
                r.unexpected.push_back("frame " + std::to_string(lines[seen].frame) + ": " +
                                       lines[seen].text);
    }
    if (engine.log().dropped() != 0) r.unexpected.push_back("the log filled up: errors may have been missed");
    for (const auto& l : loads.loads)
        note(l.scene, l.live);
    r.frames += frames;
    r.clicks += monkey.counts().clicks;
    r.unreachable += monkey.counts().clickMisses;
}

std::uint64_t nameHash(const std::string& s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

class MonkeySoak : public testing::TestWithParam<std::string> {};

TEST_P(MonkeySoak, SurvivesRandomInputWithBoundedObjects) {
    const std::string scene = GetParam();
    const std::uint64_t frames = envNumber("KS_SOAK_FRAMES", 400);
    const std::uint64_t seed = envNumber("KS_SOAK_SEED", 1) ^ nameHash(scene);
    SoakResult r;
    for (std::uint64_t done = 0, segment = 0; done < frames && r.unexpected.empty(); ++segment) {
        std::uint64_t n = std::min(kSegmentFrames, frames - done);
        runSegment(scene, n, seed + segment * 0x9e3779b97f4a7c15ull, r);
        done += n;
    }
    for (const auto& u : r.unexpected)
        ADD_FAILURE() << u;
    ASSERT_EQ(r.frames, frames);

    // A scene entered again holds what it held the first time (a little more is allowed: what a scene
    // makes on creation may follow the stored progress).
    std::size_t largest = 0;
    std::string visits;
    for (const auto& [name, counts] : r.sceneAtLoad) {
        visits += " " + name + "x" + std::to_string(counts.size());
        for (std::size_t live : counts) {
            largest = std::max(largest, live);
            EXPECT_LE(live, counts.front() + counts.front() / 10 + 64)
                << name << " holds more objects on a later load than on its first: it leaks across loads";
        }
    }
    // What is kept alive across loads is made once, not once per load.
    std::size_t firstKept = 0;
    for (std::size_t kept : r.keptAtLoad) {
        if (firstKept == 0) firstKept = kept;
        EXPECT_LE(kept, firstKept + 64) << "objects kept alive across loads pile up";
    }
    // Outside the scene there are only template prototypes, at most every template once.
    EXPECT_LE(r.maxOther, allTemplatesLive() + 64) << "live objects outside every scene: lost, not destroyed";
    // What the scenes make while they run (effects, spawned copies) is bounded by what they are made of.
    EXPECT_LE(r.maxLive, 2 * largest + r.maxKept + allTemplatesLive() + 1000)
        << "live objects grew without bound";
    std::printf("soak %s: %llu frames, live at most %zu (largest scene %zu, kept %zu, outside %zu of %zu), "
                "%llu clicks (%llu unreachable), kept at loads %zu..%zu, visits:%s\n",
                scene.c_str(), static_cast<unsigned long long>(r.frames), r.maxLive, largest, r.maxKept,
                r.maxOther, allTemplatesLive(), static_cast<unsigned long long>(r.clicks),
                static_cast<unsigned long long>(r.unreachable), firstKept,
                r.keptAtLoad.empty() ? 0 : *std::max_element(r.keptAtLoad.begin(), r.keptAtLoad.end()),
                visits.c_str());
}

std::string testName(const testing::TestParamInfo<std::string>& info) {
    std::string n;
    for (char c : info.param)
        n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return std::to_string(info.index) + "_" + n;
}

INSTANTIATE_TEST_SUITE_P(BuildList, MonkeySoak, testing::ValuesIn(shippedScenes()), testName);

} // namespace
