#pragma once

// An engine with its services, and builders for the physics objects the tests put in its scene.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/wheel_collider.h"
#include "support/test_engine.h"

namespace kstest {

inline bool finite(ks::Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline ks::SceneObject& boxObject(ks::Engine& e, const std::string& name, ks::Vector3 position,
                                  ks::Vector3 size = {1, 1, 1}, bool trigger = false) {
    ks::SceneObject& o = e.createObject(name);
    o.transform().setPosition(position);
    auto& c = o.addComponent<ks::BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return o;
}

inline ks::Rigidbody& addBody(ks::SceneObject& o, float mass = 1, bool kinematic = false) {
    auto& rb = o.addComponent<ks::Rigidbody>();
    rb.mass = mass;
    rb.isKinematic = kinematic;
    return rb;
}

// A flat static ground, 200 by 200, its top at y = 0 (the built-in plane, as triangles).
inline ks::SceneObject& flatGround(ks::Engine& e) {
    ks::SceneObject& g = e.createObject("Ground");
    g.transform().setLocalScale({20, 1, 20});
    g.addComponent<ks::MeshCollider>().mesh = "Plane";
    return g;
}

// A four-wheeled car: a 1500 kg box 2 x 0.6 x 4 facing +z, a wheel of radius 0.4 on a child at each
// corner, 0.3 below the box's middle.
struct TestCar {
    ks::SceneObject* root = nullptr;
    ks::Rigidbody* body = nullptr;
    ks::WheelCollider* wheels[4] = {}; // front left, front right, rear left, rear right

    void motor(float t) {
        for (auto* w : wheels)
            w->motorTorque = t;
    }
    void brake(float t) {
        for (auto* w : wheels)
            w->brakeTorque = t;
    }
    void steer(float degrees) { wheels[0]->steerAngle = wheels[1]->steerAngle = degrees; }
    float forwardSpeed() const { return ks::Vector3::dot(body->velocity(), root->transform().forward()); }
    // Degrees from +z about the up axis; positive is to the right.
    float heading() const {
        ks::Vector3 f = root->transform().forward();
        return std::atan2(f.x, f.z) * ks::mathf::Rad2Deg;
    }
};

inline TestCar makeCar(ks::Engine& e, ks::Vector3 position, const std::string& name = "Car") {
    TestCar car;
    car.root = &e.createObject(name);
    car.root->transform().setPosition(position);
    car.root->addComponent<ks::BoxCollider>().size = {2, 0.6f, 4};
    car.body = &addBody(*car.root, 1500);
    car.body->setCenterOfMass({0, -0.3f, 0}); // low, as cars have it
    const ks::Vector3 corners[4] = {
        {-0.9f, -0.3f, 1.4f}, {0.9f, -0.3f, 1.4f}, {-0.9f, -0.3f, -1.4f}, {0.9f, -0.3f, -1.4f}};
    const char* names[4] = {"FL", "FR", "RL", "RR"};
    for (int i = 0; i < 4; ++i) {
        ks::SceneObject& w = e.createObject(names[i], &car.root->transform());
        w.transform().setLocalPosition(corners[i]);
        car.wheels[i] = &w.addComponent<ks::WheelCollider>();
        car.wheels[i]->radius = 0.4f;
    }
    return car;
}

class PhysicsTest : public ::testing::Test {
protected:
    ks::PhysicsWorld& world() { return ks::physics(*engine); }
    // One physics step per frame.
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            engine->frame(0.02);
    }

    TempAssets assets;
    std::unique_ptr<ks::Engine> engine = makeEngine(assets);
};

} // namespace kstest
