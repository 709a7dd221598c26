// The monkey itself: its clicks go through the UI event system to live, interactable buttons only, and
// the same seed replays the same run.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/app/monkey.h"
#include "engine/app/state_dump.h"
#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "engine/scene/scene_manager.h"
#include "support/test_engine.h"

namespace {

// Checks which buttons the monkey's clicks reach and whether a seed fixes the whole run. Buttons
// in a generated scene pass their own number to one counting component, so the test can tell
// afterwards which of them were pressed and how often. The replay test instead runs the shipped
// assets on a fresh engine per run and compares complete state dumps as text.
class MonkeyHits : public ks::Component {
public:
    void hit(int n) { ++hits[n]; }
    std::map<int, int> hits;
};

} // namespace

KS_COMPONENT(MonkeyHits) {
    t.handler("hit", &MonkeyHits::hit);
}

namespace {

// The text in more is pasted inside the button's fields, right after the onClick array, so it must
// start with a comma, as the interactable setting of Locked does.
std::string button(const std::string& name, float x, int arg, const std::string& more = "") {
    return R"({"name": ")" + name + R"(", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [)" +
           std::to_string(x) + R"(, 0], "sizeDelta": [120, 60]}},
        {"type": "Image"},
        {"type": "Button", "fields": {"onClick": [{"target": "Target", "handler": "MonkeyHits.hit", "arg": )" +
           std::to_string(arg) + "}]" + more + "}}]}";
}

TEST(Monkey, ClicksReachOnlyLiveInteractableButtons) {
    kstest::TempAssets assets;
    assets.scene("Buttons",
                 R"([{"name": "Target", "components": [{"type": "MonkeyHits"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
                     button("Open", -300, 1) + "," + button("Locked", 0, 2, R"(, "interactable": false)") +
                     R"(, {"name": "Panel", "active": false, "components": [{"type": "RectTransform"}],
                                      "children": [)" +
                     button("Hidden", 300, 3) + "]}]}]");
    auto engine = kstest::makeEngine(assets);
    ASSERT_EQ(kstest::load(*engine, "Buttons"), "");
    // Only clicks: no other press can reach a button.
    ks::Monkey::Rates clicksOnly{};
    // The bounds at the end compare hits with counted clicks, which holds only if nothing but
    // clicks can press a button.
    clicksOnly.key = clicksOnly.axis = clicksOnly.pointerMove = clicksOnly.pointerPress = clicksOnly.wheel =
        clicksOnly.resize = 0;
    clicksOnly.click = 0.5;
    ks::Monkey monkey(42, clicksOnly);
    for (int f = 0; f < 300; ++f) {
        monkey.step(*engine);
        engine->frame(1.0 / 60.0);
    }
    const auto& hits = engine->findComponent<MonkeyHits>()->hits;
    // Enough clicks must have happened for the checks below to mean anything.
    ASSERT_GT(monkey.counts().clicks, 50u);
    EXPECT_EQ(monkey.counts().clickMisses, 0u);
    // A key enters the map only when its button is first hit, so a count of 0 means it was never
    // pressed.
    EXPECT_EQ(hits.count(2) + hits.count(3), 0u) << "a locked or hidden button was clicked";
    ASSERT_EQ(hits.count(1), 1u);
    // A click is pressed on one frame and released on the next: every one but the last is complete.
    EXPECT_GE(static_cast<std::uint64_t>(hits.at(1)) + 1, monkey.counts().clicks);
    // With 80 clicks counted, 79 or 80 hits pass: 79 if the last click was still held down when
    // the loop ended.
    EXPECT_LE(static_cast<std::uint64_t>(hits.at(1)), monkey.counts().clicks);
}

TEST(Monkey, TheSameSeedReplaysTheSameRun) {
    auto run = [](std::uint64_t seed) {
        ks::EngineConfig cfg;
        cfg.assets = KS_SOURCE_ASSETS;
        cfg.logToStderr = false;
        ks::Engine engine(std::move(cfg));
        ks::installSubsystems(engine);
        auto first = engine.scenes().sceneNameAt(0);
        std::vector<std::string> errors;
        // An ASSERT cannot be used here, since it returns without a value and this lambda returns
        // a string.
        EXPECT_TRUE(first && engine.scenes().loadNow(*first, errors)) << (errors.empty() ? "" : errors[0]);
        ks::Monkey monkey(seed);
        for (int f = 0; f < 600; ++f) {
            monkey.step(engine);
            engine.frame(1.0 / 60.0);
        }
        return ks::dumpState(engine).dump();
    };
    const std::string a = run(5);
    EXPECT_EQ(a, run(5));
    // Equal dumps for equal seeds would prove little if every seed gave the same dump.
    EXPECT_NE(a, run(6)) << "the seed makes no difference";
}

} // namespace
