// Line casts, ray casts and sphere overlaps.
#include "physics_fixture.h"
#include "engine/physics/capsule_collider.h"
#include "engine/render/camera.h"

namespace {

using kstest::addBody;
using kstest::boxObject;

class Queries : public kstest::PhysicsTest {};

TEST_F(Queries, ALineCastHitsTheNearestColliderOnTheMaskAndAnEmptyMaskNeverHits) {
    // Made this frame, never stepped: the cast still sees them.
    ks::SceneObject& near = boxObject(*engine, "Near", {0, 0, 3});
    near.setLayer(4);
    ks::SceneObject& far = boxObject(*engine, "Far", {0, 0, 6});
    far.setLayer(5);

    struct Case {
        std::uint32_t mask;
        const char* hit; // null: no hit
        float distance;
    };
    const Case cases[] = {
        {ks::kAllLayers, "Near", 2.5f}, {1u << 4, "Near", 2.5f}, {1u << 5, "Far", 5.5f},
        {1u << 6, nullptr, 0},          {0, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        ks::RaycastHit hit;
        bool got = world().linecast({0, 0, 0}, {0, 0, 10}, hit, c.mask);
        ASSERT_EQ(got, c.hit != nullptr);
        if (!got) continue;
        EXPECT_EQ(hit.collider->sceneObject().name(), c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    }
    // An empty mask never hits, even from inside the cast's reach of everything.
    ks::RaycastHit hit;
    EXPECT_FALSE(world().raycast({{0, 0, 0}, {0, 0, 1}}, 100, hit, 0));
    // A line that stops short hits nothing.
    EXPECT_FALSE(world().linecast({0, 0, 0}, {0, 0, 2}, hit));
}

TEST_F(Queries, CastsAreExactOnAGroundKilometresWideAndOnRoundShapes) {
    ks::SceneObject& ground = boxObject(*engine, "Ground", {0, -0.5f, 0});
    ground.transform().setLocalScale({2000, 1, 2000});
    ks::SceneObject& ball = engine->createObject("Ball");
    ball.transform().setPosition({0, 3, 900});
    ball.addComponent<ks::SphereCollider>().radius = 2;
    ks::SceneObject& pill = engine->createObject("Pill");
    pill.transform().setPosition({0, 1, -900});
    pill.transform().setEulerAngles({0, 0, 90}); // lying along x
    pill.addComponent<ks::CapsuleCollider>().height = 4;
    ks::RaycastHit hit;
    for (float x = -600; x <= 600; x += 37.3f)
        for (float z = -50; z <= 50; z += 9.7f) {
            // A short line from just above, as a wheel casts it.
            ASSERT_TRUE(world().linecast({x, 0.57f, z}, {x, -0.05f, z}, hit)) << x << ", " << z;
            EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
            EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
        }
    ASSERT_TRUE(world().raycast({{0, 3, 890}, {0, 0, 1}}, 20, hit));
    EXPECT_NEAR(hit.distance, 8.0f, 1e-3f); // reaches the sphere's near side
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    ASSERT_TRUE(world().raycast({{1.5f, 5, -900}, {0, -1, 0}}, 20, hit));
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f); // the capsule's round top, 0.5 above its axis
    ASSERT_TRUE(world().raycast({{5, 1, -900}, {-1, 0, 0}}, 20, hit));
    EXPECT_NEAR(hit.point.x, 2.0f, 1e-3f); // its end cap
    EXPECT_NEAR(hit.normal.x, 1.0f, 1e-4f);
    // From inside a shape nothing of it is hit.
    EXPECT_FALSE(world().linecast({0, 1, -900}, {0, 1.4f, -900}, hit));
}

TEST_F(Queries, RaysSkipTriggersWhenAskedAndReportTheHitBody) {
    boxObject(*engine, "Zone", {0, 0, 2}, {1, 1, 1}, true);
    ks::SceneObject& crate = boxObject(*engine, "Crate", {0, 0, 5});
    ks::Rigidbody& rb = addBody(crate);
    ks::RaycastHit hit;
    ASSERT_TRUE(world().raycast({{0, 0, 0}, {0, 0, 1}}, 100, hit));
    EXPECT_EQ(hit.collider->sceneObject().name(), "Zone");
    EXPECT_EQ(hit.rigidbody, nullptr);
    ASSERT_TRUE(world().raycast({{0, 0, 0}, {0, 0, 1}}, 100, hit, ks::kAllLayers, false));
    EXPECT_EQ(hit.collider->sceneObject().name(), "Crate");
    EXPECT_EQ(hit.rigidbody, &rb);
    EXPECT_FALSE(world().raycast({{0, 0, 0}, {0, 0, 1}}, 4, hit, ks::kAllLayers, false)); // too short
    // Moved by its transform since the last step: the query sees where it is now.
    crate.transform().setPosition({0, 0, 8});
    ASSERT_TRUE(world().raycast({{0, 0, 0}, {0, 0, 1}}, 100, hit, ks::kAllLayers, false));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
}

TEST_F(Queries, TheCameraPicksTheObjectUnderAScreenPoint) {
    engine->input().setScreenSize(800, 600);
    ks::SceneObject& cam = engine->createObject("Camera");
    cam.transform().setPosition({0, 0, -10});
    auto& camera = cam.addComponent<ks::Camera>();
    boxObject(*engine, "Left", {-3, 0, 0});
    boxObject(*engine, "Right", {3, 0, 0});
    ks::RaycastHit hit;
    ks::Vector3 onScreen = camera.worldToScreenPoint({3, 0, -0.5f});
    ASSERT_TRUE(world().raycast(camera.screenPointToRay({onScreen.x, onScreen.y}), 1000, hit));
    EXPECT_EQ(hit.collider->sceneObject().name(), "Right");
    EXPECT_FALSE(world().raycast(camera.screenPointToRay({400, 590}), 1000, hit));
}

TEST_F(Queries, ASphereOverlapFindsEveryColliderInsideInCreationOrderAndNoneOutside) {
    // Shapes of each kind, inside and outside a sphere of radius 3 about the origin.
    ks::SceneObject& ball = engine->createObject("Ball");
    ball.transform().setPosition({2.5f, 0, 0});
    ball.addComponent<ks::SphereCollider>().radius = 1;        // reaches in to 1.5
    boxObject(*engine, "Zone", {0, 0, 3.4f}, {1, 1, 1}, true); // its near face at 2.9
    boxObject(*engine, "Outside", {0, 0, -4}, {1, 1, 1});      // near face at 3.5
    ks::SceneObject& pill = engine->createObject("Pill");
    pill.transform().setPosition({0, 4.5f, 0});
    pill.addComponent<ks::CapsuleCollider>(); // height 2: its low end at 3.5
    ks::SceneObject& big = boxObject(*engine, "Big", {0, -5.9f, 0}, {2, 6, 2}); // its top at -2.9
    big.setLayer(3);
    boxObject(*engine, "Centre", {0, 0, 0}, {0.2f, 0.2f, 0.2f}); // wholly inside

    auto names = [&](std::uint32_t mask) {
        std::vector<std::string> out;
        for (ks::Collider* c : world().overlapSphere({0, 0, 0}, 3, mask))
            out.push_back(c->sceneObject().name());
        return out;
    };
    EXPECT_EQ(names(ks::kAllLayers), (std::vector<std::string>{"Ball", "Zone", "Big", "Centre"}));
    EXPECT_EQ(names(~(1u << 3)), (std::vector<std::string>{"Ball", "Zone", "Centre"}));
    EXPECT_TRUE(names(0).empty());
    EXPECT_TRUE(world().overlapSphere({100, 100, 100}, 1).empty());
    EXPECT_TRUE(world().overlapSphere({0, 0, 0}, -1).empty());
    // A collider switched off is not found.
    ball.getComponent<ks::SphereCollider>()->setEnabled(false);
    EXPECT_EQ(names(ks::kAllLayers), (std::vector<std::string>{"Zone", "Big", "Centre"}));
}

TEST_F(Queries, AMeshColliderOfAnUnknownMeshWarnsOnceAndHasNoShape) {
    ks::SceneObject& o = engine->createObject("Statue");
    o.addComponent<ks::MeshCollider>().mesh = "Teapot";
    steps(3);
    ks::RaycastHit hit;
    EXPECT_FALSE(world().linecast({0, 5, 0}, {0, -5, 0}, hit));
    int warnings = 0;
    for (const auto& line : engine->log().lines())
        if (line.text.find("Statue: MeshCollider: mesh \"Teapot\"") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
    // Named rightly, it is there at once.
    o.getComponent<ks::MeshCollider>()->mesh = "Cube";
    ASSERT_TRUE(world().linecast({0, 5, 0}, {0, -5, 0}, hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
}

TEST_F(Queries, BoundsFollowShapeScaleAndRotation) {
    ks::SceneObject& o = boxObject(*engine, "Box", {1, 2, 3}, {2, 4, 6});
    o.transform().setLocalScale({2, 1, 1});
    ks::Bounds b = o.getComponent<ks::BoxCollider>()->bounds();
    EXPECT_EQ(b.center, (ks::Vector3{1, 2, 3}));
    EXPECT_EQ(b.extents, (ks::Vector3{2, 2, 3}));
    o.transform().setEulerAngles({0, 90, 0});
    b = o.getComponent<ks::BoxCollider>()->bounds();
    EXPECT_NEAR(b.extents.x, 3, 1e-5f);
    EXPECT_NEAR(b.extents.z, 2, 1e-5f);
}

} // namespace
