// The tower-defence board as a player first sees it: the starting camera frames every build node and
// both ends of the path between the HUD and the shop bar at every screen shape, turrets and enemies
// are big enough to read at 1280x720, the node menu's buttons are finger-sized, the lives label never
// goes below zero, and the pause panel sits above the result panels and takes their presses.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/run_options.h"
#include "engine/app/runner.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "support/tap_element.h"
#include "towerdefence/game_manager.h"
#include "towerdefence/player_stats.h"

namespace {

struct Shape {
    int w, h;
};
constexpr Shape kShapes[] = {{1280, 720}, {1920, 1080}, {2400, 1080}, {2340, 1080}, {800, 600}, {1024, 768}};

std::unique_ptr<ks::Engine> level(const std::string& scene, Shape s) {
    ks::RunOptions o;
    o.assets = KS_SOURCE_ASSETS;
    std::string error;
    auto e = ks::makeEngine(o, true, error);
    e->log().setStderr(false);
    e->input().setScreenSize(s.w, s.h);
    std::vector<std::string> errors;
    EXPECT_TRUE(e->scenes().loadNow(scene, errors)) << (errors.empty() ? "" : errors.front());
    e->frame(1.0 / 60);
    e->subsystem<ks::UiSystem>()->forceLayout();
    return e;
}

// The screen width, in pixels, of a span of `width` world units across x at `p`.
float pixelsAcross(const ks::Camera& cam, ks::Vector3 p, float width) {
    ks::Vector3 a = cam.worldToScreenPoint(p - ks::Vector3{width / 2, 0, 0});
    ks::Vector3 b = cam.worldToScreenPoint(p + ks::Vector3{width / 2, 0, 0});
    return std::fabs(b.x - a.x);
}

class TdBoard : public ::testing::TestWithParam<std::string> {};

TEST_P(TdBoard, StartsFramedAboveTheShopBarAndBelowTheHud) {
    for (Shape s : kShapes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        auto e = level(GetParam(), s);
        ks::Camera* cam = ks::Camera::main(*e);
        ASSERT_NE(cam, nullptr);
        const ks::Rect shop = e->find("Canvas/Shop")->getComponent<ks::RectTransform>()->screenRect();
        float hudBottom = static_cast<float>(s.h);
        for (const char* card : {"Canvas/HUD/TimerCard", "Canvas/HUD/LivesCard", "Canvas/HUD/MoneyCard"})
            hudBottom = std::min(hudBottom, e->find(card)->getComponent<ks::RectTransform>()->screenRect().y);
        std::vector<const ks::Transform*> tiles;
        for (const ks::Transform* n : e->find("Nodes")->transform().children())
            tiles.push_back(n);
        tiles.push_back(&e->find("START")->transform());
        tiles.push_back(&e->find("END")->transform());
        int outside = 0;
        std::string first;
        for (const ks::Transform* t : tiles)
            for (float dx : {-2.0f, 2.0f})
                for (float dz : {-2.0f, 2.0f}) {
                    ks::Vector3 p = cam->worldToScreenPoint(t->position() + ks::Vector3{dx, 0, dz});
                    if (p.z <= 0 || p.x < 0 || p.x > s.w || p.y < shop.yMax() || p.y > hudBottom) {
                        if (!outside++) first = t->sceneObject().name();
                    }
                }
        EXPECT_EQ(outside, 0) << "corners off the free board area, first of " << first;
    }
}

TEST_P(TdBoard, TurretsAndEnemiesReadAt1280x720) {
    auto e = level(GetParam(), {1280, 720});
    ks::Camera* cam = ks::Camera::main(*e);
    ASSERT_NE(cam, nullptr);
    // The smallest and the typical drawn size over the build nodes: a turret's base is 3.12 across at
    // a scale of 1.5, the standard enemy's body 1.5 at 2.
    std::vector<float> turret, enemy;
    for (const ks::Transform* n : e->find("Nodes")->transform().children()) {
        turret.push_back(pixelsAcross(*cam, n->position(), 3.12f * 1.5f));
        enemy.push_back(pixelsAcross(*cam, n->position(), 1.5f * 2.0f));
    }
    std::sort(turret.begin(), turret.end());
    std::sort(enemy.begin(), enemy.end());
    const auto median = [](const std::vector<float>& v) { return v[v.size() / 2]; };
    EXPECT_GE(median(turret), 40) << "smallest " << turret.front();
    EXPECT_GE(turret.front(), 28);
    EXPECT_GE(median(enemy), 24) << "smallest " << enemy.front();
}

TEST_P(TdBoard, TheNodeMenuButtonsAreFingerSized) {
    for (Shape s : {Shape{1280, 720}, Shape{800, 600}, Shape{2400, 1080}}) {
        auto e = level(GetParam(), s);
        ks::Transform* menuT = e->find("NodeUI")->transform().find("Menu"); // inactive until a node is chosen
        ASSERT_NE(menuT, nullptr);
        ks::SceneObject* menu = &menuT->sceneObject();
        // Open over the farthest node, where it is drawn smallest.
        const ks::Transform* far = nullptr;
        for (const ks::Transform* n : e->find("Nodes")->transform().children())
            if (!far || n->position().z > far->position().z) far = n;
        e->find("NodeUI")->transform().setPosition(far->position());
        menu->setActive(true);
        e->subsystem<ks::UiSystem>()->forceLayout();
        for (const char* b : {"NodeUI/Menu/Upgrade", "NodeUI/Menu/Sell"}) {
            ks::Rect r = e->find(b)->getComponent<ks::RectTransform>()->screenRect();
            EXPECT_GE(std::min(r.w, r.h), 48.0f * s.h / 720) << b << " at " << s.w << "x" << s.h;
        }
    }
}

TEST_P(TdBoard, LivesNeverReadBelowZeroAndThePausePanelIsAboveTheResults) {
    auto e = level(GetParam(), {1280, 720});
    PlayerStats::Lives = -8;
    e->frame(1.0 / 60);
    EXPECT_EQ(e->find("Canvas/HUD/Lives")->getComponent<ks::Text>()->text, "0 LIVES");
    // Later siblings draw, and take presses, above earlier ones.
    std::vector<std::string> order;
    for (const ks::Transform* c : e->find("Canvas")->transform().children())
        order.push_back(c->sceneObject().name());
    auto at = [&](const std::string& n) { return std::find(order.begin(), order.end(), n) - order.begin(); };
    EXPECT_GT(at("Pause"), at("GameOver"));
    EXPECT_GT(at("Pause"), at("LevelComplete"));
}

// Paused over the game-over panel (Escape, as a player would), the pause panel is the one that takes
// the press: CONTINUE hides it and game time runs again.
TEST_P(TdBoard, PausedOverTheGameOverPanelItsButtonsWork) {
    auto e = level(GetParam(), {1280, 720});
    auto queue = [&](ks::InputEvent ev) { e->input().queue(std::move(ev)); };
    // The panels start inactive, where a path lookup does not reach them.
    auto panel = [&](const char* name) -> ks::SceneObject& {
        return e->find("Canvas")->transform().find(name)->sceneObject();
    };
    e->findComponent<GameManager>()->EndGame();
    e->frame(1.0 / 60);
    ASSERT_TRUE(panel("GameOver").activeSelf());
    ks::InputEvent key;
    key.key = ks::Key::Escape;
    queue(key);
    e->frame(1.0 / 60);
    key.type = ks::InputEventType::KeyUp;
    queue(key);
    e->frame(1.0 / 60);
    ASSERT_TRUE(panel("Pause").activeSelf());
    ASSERT_EQ(e->time().timeScale(), 0.0f);
    kstest::tapElement(*e, "Canvas/Pause/Continue");
    EXPECT_FALSE(panel("Pause").activeSelf());
    EXPECT_EQ(e->time().timeScale(), 1.0f);
    EXPECT_TRUE(panel("GameOver").activeSelf());
}

// A phone has no Escape key: the HUD's pause button opens the same panel, at every screen shape, and
// sits clear of the cards beside it.
TEST_P(TdBoard, ThePauseButtonPausesTheBoardAndKeepsClearOfTheCards) {
    for (Shape s : kShapes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        auto e = level(GetParam(), s);
        ASSERT_NE(e->find("Canvas/HUD/PauseButton"), nullptr);
        auto rect = [&](const char* path) {
            return e->find(path)->getComponent<ks::RectTransform>()->screenRect();
        };
        const ks::Rect button = rect("Canvas/HUD/PauseButton");
        EXPECT_GE(std::min(button.w, button.h), 48.0f * s.h / 720) << "finger-sized";
        EXPECT_LE(button.xMax(), static_cast<float>(s.w));
        for (const char* card : {"Canvas/HUD/TimerCard", "Canvas/HUD/LivesCard", "Canvas/HUD/MoneyCard"}) {
            const ks::Rect c = rect(card);
            const bool apart =
                c.xMax() <= button.x || button.xMax() <= c.x || c.yMax() <= button.y || button.yMax() <= c.y;
            EXPECT_TRUE(apart) << card << " overlaps the pause button";
        }
        const ks::Rect money = rect("Canvas/HUD/MoneyCard"), timer = rect("Canvas/HUD/TimerCard");
        EXPECT_LE(timer.xMax(), money.x) << "the money card runs into the timer";

        kstest::tapElement(*e, "Canvas/HUD/PauseButton");
        ks::SceneObject& pause = e->find("Canvas")->transform().find("Pause")->sceneObject();
        EXPECT_TRUE(pause.activeSelf());
        EXPECT_EQ(e->time().timeScale(), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, TdBoard, ::testing::Values("MainLevel", "Level02"));

} // namespace
