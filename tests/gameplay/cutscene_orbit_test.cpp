// The finish cut-scene's camera: it starts behind its target, keeps its distance and height while it
// circles, always looks at the target, and holds still while game time does.
#include <gtest/gtest.h>

#include <cmath>

#include "gameplay/cutscene_orbit.h"
#include "support/test_engine.h"

namespace {

TEST(CutsceneOrbit, CirclesItsTargetAtItsDistanceLookingAtIt) {
    kstest::TempAssets assets;
    assets.scene("Orbit", R"([{"name": "Car", "position": [10, 0, 5], "rotation": [0, 90, 0], "children": [
        {"name": "Camera", "active": false, "components": [{"type": "CutsceneOrbit", "fields": {
            "radius": 6, "height": 2, "lookHeight": 1, "degreesPerSecond": 90, "startAngle": 180}}]}]}])");
    auto engine = kstest::makeEngine(assets);
    ASSERT_EQ(kstest::load(*engine, "Orbit"), "");
    ks::SceneObject& cam = *engine->findByPath("Car/Camera");
    const ks::Vector3 centre{10, 0, 5};
    auto check = [&](float expectedAngle) {
        ks::Vector3 p = cam.transform().position();
        EXPECT_NEAR(p.y, 2, 1e-4);
        EXPECT_NEAR(std::hypot(p.x - centre.x, p.z - centre.z), 6, 1e-3);
        // Round the target's heading (90): at 180 the camera is behind it, on -x.
        const float a = (90 + expectedAngle) * ks::mathf::Deg2Rad;
        EXPECT_NEAR(p.x, centre.x + 6 * std::sin(a), 1e-3);
        EXPECT_NEAR(p.z, centre.z + 6 * std::cos(a), 1e-3);
        ks::Vector3 toTarget = (centre + ks::Vector3{0, 1, 0} - p).normalized();
        EXPECT_GT(ks::Vector3::dot(cam.transform().forward(), toTarget), 0.9999f);
    };
    cam.setActive(true);
    check(180);
    kstest::frames(*engine, 30, 1.0 / 60); // half a second: 45 degrees on
    check(225);
    engine->time().setTimeScale(0);
    kstest::frames(*engine, 30, 1.0 / 60);
    check(225);
}

} // namespace
