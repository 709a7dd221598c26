// What the render system hands a renderer, built headless from a scene; and the curves and cameras it uses.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/render/animation_curve.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "support/test_engine.h"

namespace {

TEST(RenderSystem, CollectsLiveMeshesLightsLinesAndParticles) {
    kstest::TempAssets assets;
    assets.write("scenes/S.json",
                 R"({"settings": {"render": {"ambient": [0.1, 0.2, 0.3], "fog": {"start": 5, "end": 50}}},
      "objects": [
        {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "fields": {"type": 0, "shadows": true}}]},
        {"name": "Lamp", "position": [1, 2, 3], "components": [{"type": "Light", "fields": {"intensity": 2}}]},
        {"name": "Off", "components": [{"type": "Light", "enabled": false}]},
        {"name": "Box", "position": [0, 1, 0], "components": [{"type": "MeshRenderer", "fields": {"color": "#ff0000"}}]},
        {"name": "Hidden", "active": false, "components": [{"type": "MeshRenderer"}]},
        {"name": "Beam", "components": [{"type": "LineRenderer", "fields": {"positions": [[0,0,0],[0,0,5]]}}]},
        {"name": "Sparks", "components": [{"type": "ParticleSystem", "fields": {"emissionRate": 60, "lifetime": 10}}]}
      ]})");
    auto engine = kstest::makeEngine(assets);
    ASSERT_EQ(kstest::load(*engine, "S"), "");
    kstest::frames(*engine, 30);
    ks::SceneDraw d = engine->subsystem<ks::RenderSystem>()->buildScene();
    ASSERT_EQ(d.items.size(), 1u);
    EXPECT_EQ(d.items[0].color, (ks::Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(d.items[0].model.multiplyPoint({0, 0, 0}).y, 1.0f);
    ASSERT_TRUE(d.directionalLight);
    EXPECT_TRUE(d.directionalLight->shadows);
    ASSERT_EQ(d.pointLights.size(), 1u);
    EXPECT_FLOAT_EQ(d.pointLights[0].intensity, 2.0f);
    EXPECT_EQ(d.lines.size(), 1u);
    EXPECT_GE(d.billboards.size(), 25u); // about one a frame
    EXPECT_TRUE(d.fog.enabled);
    EXPECT_FLOAT_EQ(d.ambient.b, 0.3f);
}

TEST(AnimationCurve, PassesThroughItsKeysAndHoldsOutside) {
    ks::AnimationCurve c{{{0, 0, 0, 0}, {1, 10, 0, 0}}};
    EXPECT_FLOAT_EQ(c.evaluate(-1), 0);
    EXPECT_FLOAT_EQ(c.evaluate(0.5f), 5); // flat tangents: symmetric ease
    EXPECT_FLOAT_EQ(c.evaluate(2), 10);
    EXPECT_NEAR(c.evaluate(0.25f), 10 * (3 * 0.0625f - 2 * 0.015625f), 1e-5);
    EXPECT_FLOAT_EQ(ks::AnimationCurve::linear(0, 0, 2, 4).evaluate(0.5f), 1);
}

TEST(Camera, ScreenPointsAndRaysAgree) {
    kstest::TempAssets assets;
    auto engine = kstest::makeEngine(assets);
    auto& o = engine->createObject("Cam");
    o.setTag("MainCamera");
    auto& cam = o.addComponent<ks::Camera>();
    o.transform().setPosition({0, 5, -10});
    o.transform().setEulerAngles({20, 0, 0});
    EXPECT_EQ(ks::Camera::main(*engine), &cam);
    ks::Vector3 world{1, 2, 3};
    ks::Vector3 s = cam.worldToScreenPoint(world);
    ks::Ray r = cam.screenPointToRay({s.x, s.y});
    ks::Vector3 toPoint = (world - r.origin).normalized();
    EXPECT_TRUE(ks::Vector3::approxEqual(toPoint, r.direction, 1e-4f));
    // The centre of the screen looks straight ahead.
    ks::Ray c = cam.screenPointToRay({640, 360});
    EXPECT_TRUE(ks::Vector3::approxEqual(c.direction, o.transform().forward(), 1e-4f));
}

// Upright, a camera that fills the screen shows as much across as on a 4:3 screen: a point at the edge
// of a 4:3 view is at the edge of the narrow one too, and the projection agrees with the screen points.
// A view into a texture (the minimap) keeps its own shape.
TEST(Camera, ANarrowScreenShowsAtLeastWhatA4By3OneShowsAcross) {
    kstest::TempAssets assets;
    auto engine = kstest::makeEngine(assets);
    auto& o = engine->createObject("Cam");
    o.setTag("MainCamera");
    auto& cam = o.addComponent<ks::Camera>();
    auto edgeX = [&](int w, int h) {
        engine->input().setScreenSize(w, h);
        // The point the 4:3 view has at its right edge, 10 units ahead.
        const float halfWide = std::tan(30.0f * ks::mathf::Deg2Rad) * (4.0f / 3.0f) * 10.0f;
        return cam.worldToScreenPoint({halfWide, 0, 10}).x / static_cast<float>(w);
    };
    EXPECT_NEAR(edgeX(960, 720), 1.0f, 1e-4f);
    EXPECT_NEAR(edgeX(720, 1280), 1.0f, 1e-4f) << "9:16 upright";
    EXPECT_NEAR(edgeX(1080, 2400), 1.0f, 1e-4f) << "9:20 upright";
    EXPECT_LT(edgeX(1280, 720), 1.0f) << "wider screens show more";
    EXPECT_FLOAT_EQ(cam.tanHalfFov(16.0f / 9.0f), std::tan(30.0f * ks::mathf::Deg2Rad));
    // The drawn projection is the one the screen points use.
    engine->input().setScreenSize(720, 1280);
    const ks::Matrix4 p = cam.projectionMatrix(720, 1280);
    const ks::Vector3 ndc = p.multiplyPoint({0, cam.tanHalfFov(0.5625f) * 10.0f, 10});
    EXPECT_NEAR(std::fabs(ndc.y), 1.0f, 1e-3f);
    cam.targetTexture = "minimap";
    EXPECT_FLOAT_EQ(cam.tanHalfFov(0.5f), std::tan(30.0f * ks::mathf::Deg2Rad));
}

TEST(Camera, TheLiveCameraListMatchesASearchOfTheSceneThroughEveryChange) {
    kstest::TempAssets assets;
    auto engine = kstest::makeEngine(assets);
    auto* render = engine->subsystem<ks::RenderSystem>();
    ASSERT_TRUE(render);
    auto searched = [&] {
        std::vector<ks::Camera*> live;
        for (ks::Camera* c : engine->findComponents<ks::Camera>())
            if (c->isActiveAndEnabled()) live.push_back(c);
        return live;
    };
    auto& first = engine->createObject("First");
    auto& second = engine->createObject("Second");
    auto& b = second.addComponent<ks::Camera>();
    auto& a = first.addComponent<ks::Camera>(); // made later, on the earlier object: listed first
    auto& child = engine->createObject("Child", &second.transform());
    auto& c = child.addComponent<ks::Camera>();
    EXPECT_EQ(render->cameras(), (std::vector<ks::Camera*>{&a, &b, &c}));

    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"a switched off", [&] { a.setEnabled(false); }},
        {"parent deactivated", [&] { second.setActive(false); }},
        {"a back on", [&] { a.setEnabled(true); }},
        {"parent back", [&] { second.setActive(true); }},
        {"b destroyed", [&] { engine->destroy(b); }},
        {"child destroyed", [&] { engine->destroy(child); }},
    };
    for (const auto& [what, step] : steps) {
        step();
        kstest::frames(*engine, 1);
        EXPECT_EQ(render->cameras(), searched()) << what;
    }
    EXPECT_EQ(render->cameras(), (std::vector<ks::Camera*>{&a}));

    // The main camera: one tagged "MainCamera" before any other, then the lowest depth, the first on a tie.
    auto& tagged = engine->createObject("Tagged");
    auto& t = tagged.addComponent<ks::Camera>();
    t.depth = 5;
    EXPECT_EQ(ks::Camera::main(*engine), &a);
    tagged.setTag("MainCamera");
    EXPECT_EQ(ks::Camera::main(*engine), &t);
    t.setEnabled(false);
    EXPECT_EQ(ks::Camera::main(*engine), &a);
}

} // namespace
