// The shipped showcase yard, driven in process the way a visitor drives it: each of the nine vehicles
// forward, steered right and left at speed, then in reverse; the van and the forklift for a minute in
// reverse and a minute at full lock. Every vehicle turns the way it is steered, reverses no faster than
// it drives, and nothing leaves the yard or sinks below the ground.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/subsystem_registry.h"
#include "engine/input/input_event.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_manager.h"
#include "showcase/select_vehicle.h"

namespace {

struct Vehicle {
    ks::Key key;
    const char* name;
};
const Vehicle kVehicles[] = {
    {ks::Key::Alpha1, "ForkLift"},
    {ks::Key::Alpha2, "Van"},
    {ks::Key::Alpha3, "Truck"},
    {ks::Key::Alpha4, "TruckRef"},
    {ks::Key::Alpha5, "TruckBoards"},
    {ks::Key::Alpha6, "Truck4x4"},
    {ks::Key::Alpha7, "HeavyTruck"},
    {ks::Key::Alpha8, "TruckKenw"},
    {ks::Key::Alpha9, "TelehandlerForklift"},
};

// The inner faces of the yard's walls.
constexpr float kYardMinX = -43.5f, kYardMaxX = 59, kYardMinZ = -67, kYardMaxZ = 39;

class ShowcaseDrive : public ::testing::Test {
protected:
    // A fresh engine on the shipped scene.
    void start() {
        engine.reset(); // the old engine hands "current" back before the new one takes it
        ks::EngineConfig cfg;
        cfg.assets = KS_SOURCE_ASSETS;
        cfg.logToStderr = false;
        engine = std::make_unique<ks::Engine>(std::move(cfg));
        ks::installSubsystems(*engine);
        std::vector<std::string> errors;
        ASSERT_TRUE(engine->scenes().loadNow("Showcase", errors));
        for (const std::string& e : errors)
            ADD_FAILURE() << e;
        frames(2);
    }
    // Any warning or error line fails the run.
    void checkLog() {
        for (const auto& l : engine->log().lines())
            if (l.level != ks::LogLevel::Info) ADD_FAILURE() << "logged: " << l.text;
    }

    void choose(ks::Key k) {
        key(ks::InputEventType::KeyDown, k);
        frames(1);
        key(ks::InputEventType::KeyUp, k);
        frames(1);
    }
    void key(ks::InputEventType type, ks::Key k) {
        ks::InputEvent e;
        e.type = type;
        e.key = k;
        engine->input().queue(e);
    }
    void axes(float horizontal, float vertical) {
        engine->input().setAxisOverride("Horizontal", horizontal);
        engine->input().setAxisOverride("Vertical", vertical);
    }
    // Runs for `seconds`, checking after every frame that every vehicle is in the yard and above ground.
    // Returns how far the driven vehicle turned, summed frame by frame (so a spin is not read as less).
    float drive(float seconds) {
        const int n = static_cast<int>(std::lround(seconds * 60));
        float turned = 0;
        for (int i = 0; i < n; ++i) {
            const float before = yaw(driven);
            frames(1);
            turned += turn(before, yaw(driven));
            for (const Vehicle& v : kVehicles) {
                const ks::Vector3 p = at(v.name).position();
                if (p.x < kYardMinX || p.x > kYardMaxX || p.z < kYardMinZ || p.z > kYardMaxZ || p.y < -0.5f) {
                    ADD_FAILURE() << v.name << " left the yard at (" << p.x << ", " << p.y << ", " << p.z
                                  << ") after " << engine->time().time() << " s";
                    escaped = true;
                    return turned;
                }
            }
        }
        return turned;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->frame(1.0 / 60.0);
    }
    ks::Transform& at(const std::string& path) const {
        ks::SceneObject* o = engine->findByPath(path);
        if (!o) throw std::runtime_error("no object " + path);
        return o->transform();
    }
    float speed(const std::string& path) const {
        return at(path).sceneObject().getComponent<ks::Rigidbody>()->velocity().magnitude();
    }
    // Signed speed along the vehicle's own forward axis.
    float forwardSpeed(const std::string& path) const {
        const ks::Transform& t = at(path);
        return ks::Vector3::dot(t.sceneObject().getComponent<ks::Rigidbody>()->velocity(), t.forward());
    }
    float yaw(const std::string& path) const { return at(path).eulerAngles().y; }
    static float turn(float from, float to) { return std::remainder(to - from, 360.0f); }

    std::unique_ptr<ks::Engine> engine;
    std::string driven;
    bool escaped = false;
};

TEST_F(ShowcaseDrive, EveryVehicleTurnsAsSteeredAndReversesNoFasterThanItDrives) {
    for (const Vehicle& v : kVehicles) {
        SCOPED_TRACE(v.name);
        start();
        choose(v.key);
        driven = v.name;
        ASSERT_EQ(engine->findComponent<SelectVehicle>()->currentVehicle->name(), v.name);

        axes(0, 1);
        drive(3);
        const float forward = forwardSpeed(v.name);
        axes(1, 1);
        const float right = drive(1.5f);
        axes(-1, 1);
        const float left = drive(1.5f);
        axes(0, -1);
        drive(3);
        const float reverse = forwardSpeed(v.name);
        std::cout << v.name << ": forward " << forward << " m/s, right " << right << " deg, left " << left
                  << " deg, reverse " << reverse << " m/s\n";

        EXPECT_GT(forward, 2.0f) << "it hardly moves";
        EXPECT_GT(right, 5.0f) << "Right turns it " << right << " degrees";
        EXPECT_LT(left, -5.0f) << "Left turns it " << left << " degrees";
        EXPECT_LT(reverse, -0.5f) << "it hardly backs up";
        EXPECT_LE(-reverse, forward + 1.0f);
        if (std::string(v.name) == "ForkLift") {
            EXPECT_LT((at("ForkLift/Fork").position() - at("ForkLift").position()).magnitude(), 3.0f);
        }
        checkLog();
        if (escaped) return;
    }
}

TEST_F(ShowcaseDrive, TheVanAndTheForkliftStayInTheYardForAMinuteEachWay) {
    for (const Vehicle& v : {kVehicles[1], kVehicles[0]}) {
        SCOPED_TRACE(v.name);
        start();
        choose(v.key);
        driven = v.name;
        axes(0, -1);
        drive(60);
        axes(1, 1);
        drive(60);
        const ks::Vector3 p = at(v.name).position();
        std::cout << v.name << " ends at (" << p.x << ", " << p.y << ", " << p.z << ")\n";
        checkLog();
        if (escaped) return;
    }
}

TEST_F(ShowcaseDrive, TheCameraFramesEachDrivenVehicleFromBehindAndVShowsTheWholeYard) {
    start();
    auto view = [this](const std::string& vehicle) {
        const ks::Transform& cam = at("Main Camera");
        const ks::Transform& v = at(vehicle);
        const ks::Vector3 toVehicle = v.position() - cam.position();
        struct View {
            float distance, behind, facing;
        };
        // How far, how far behind the vehicle's tail (along its heading), and how straight at it.
        return View{toVehicle.magnitude(), ks::Vector3::dot(toVehicle.normalized(), v.forward()),
                    ks::Vector3::dot(toVehicle.normalized(), cam.forward())};
    };
    const auto forklift = view("ForkLift");
    EXPECT_GT(forklift.distance, 6.0f);
    EXPECT_LT(forklift.distance, 16.0f);
    EXPECT_GT(forklift.behind, 0.7f);
    EXPECT_GT(forklift.facing, 0.99f);

    choose(ks::Key::Alpha3);
    axes(0, 1);
    frames(300); // the camera glides after the truck as it drives off
    const auto truck = view("Truck");
    EXPECT_GT(truck.distance, forklift.distance * 1.5f) << "a truck with its trailer needs more room";
    EXPECT_LT(truck.distance, 45.0f);
    EXPECT_GT(truck.behind, 0.7f);
    EXPECT_GT(truck.facing, 0.99f);

    choose(ks::Key::V);
    frames(300);
    EXPECT_GT(at("Main Camera").position().y, 40.0f);
    EXPECT_GT(view("Truck").facing, 0.99f); // still turned towards the vehicle being driven
    choose(ks::Key::V);
    frames(300);
    EXPECT_LT(view("Truck").distance, 45.0f);
    checkLog();
}

} // namespace
