// A vehicle that falls below the ground is put back where it started, with the parts it carries, at rest.
#include "showcase/fall_reset.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/physics/rigidbody.h"
#include "showcase/showcase_fixture.h"

namespace {

using nlohmann::json;

class FallResetTest : public kstest::ShowcaseFixture {};

TEST_F(FallResetTest, AVehicleBelowTheFloorIsPutBackAtItsStartWithItsPartsAndAtRest) {
    // Nothing under the body: it falls from 0.5 and passes -2 after about 0.7 s.
    const json objects = json::parse(R"([
        {"name": "Car", "position": [3, 0.5, -4], "rotation": [0, 30, 0],
          "components": [{"type": "Rigidbody", "fields": {"mass": 1000}}, {"type": "BoxCollider"}],
          "children": [{"name": "Fork", "position": [0, 0.2, 1]}]},
        {"name": "Standing", "position": [10, 0.5, 0]},
        {"name": "Guard", "components": [{"type": "FallReset", "fields": {"vehicles": ["Car", "Standing"]}}]}
    ])");
    loadRig(objects.dump());
    step();
    const ks::Quaternion startRotation = at("Car").rotation();

    bool putBack = false;
    float lowest = 1;
    for (int i = 0; i < 60 && !putBack; ++i) {
        const float before = at("Car").position().y;
        // The way a lift's world-height limits drag a part away as its vehicle falls.
        at("Car/Fork").setPosition({3, 0.2f, -3});
        step();
        lowest = std::min(lowest, at("Car").position().y);
        putBack = at("Car").position().y > before;
    }
    ASSERT_TRUE(putBack) << "it fell to " << lowest;
    EXPECT_GT(lowest, -2.5f); // never more than a step's fall below the floor
    EXPECT_TRUE(ks::Vector3::approxEqual(at("Car").position(), {3, 0.5f, -4}));
    EXPECT_TRUE(ks::Quaternion::approxEqual(at("Car").rotation(), startRotation));
    EXPECT_TRUE(ks::Vector3::approxEqual(at("Car/Fork").localPosition(), {0, 0.2f, 1}));
    EXPECT_LT(component<ks::Rigidbody>("Car").velocity().magnitude(), 0.5f);
    EXPECT_TRUE(ks::Vector3::approxEqual(at("Standing").position(), {10, 0.5f, 0})); // above: left alone
    EXPECT_EQ(problems(), 0u);
}

} // namespace
