#pragma once

#include <vector>

#include "packages/vehicle/driver_input.h"
#include "packages/vehicle/gearbox.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"

namespace ks {
class AudioSource;
class Rigidbody;
class WheelCollider;
} // namespace ks

namespace vehicle {

// The car controller: on a vehicle's root, with a Rigidbody, and WheelColliders on children. It drives
// the wheels from the driver's input through an engine with an automatic gearbox, brakes, a handbrake
// on the rear wheels and steering that narrows with speed. Only the registered, controllable player
// vehicle (VehicleSceneManager) takes the player's input; any other vehicle holds still.
//
// Pulling back brakes while the car rolls forwards, then reverses; pushing forward brakes while it
// rolls backwards. Let go and the car slows on engine braking and then holds, so it stops where the
// player leaves it. The wheels are found on the children when both lists are left empty (those ahead
// of the root are steered); a wheel's model is its first child unless the model lists say otherwise.
class VehicleController : public ks::Component {
public:
    enum class Drive { FrontWheels = 0, RearWheels = 1, AllWheels = 2 };

    std::vector<ks::Ref<ks::WheelCollider>> frontWheels; // steered
    std::vector<ks::Ref<ks::WheelCollider>> rearWheels;  // take the handbrake
    std::vector<ks::Ref<ks::Transform>> frontWheelModels, rearWheelModels;
    Drive drive = Drive::RearWheels;
    // Registers this vehicle as the controllable player vehicle when it starts (for scenes where no level
    // controller does it).
    bool playerOnStart = false;

    // Engine and gearbox.
    float engineTorque = 260; // N·m at the peak
    float idleRpm = 900;
    float peakTorqueRpm = 4200;
    float maxRpm = 6500;
    std::vector<float> gearRatios{3.5f, 2.1f, 1.45f, 1.1f, 0.87f};
    float reverseRatio = 3.3f;
    float finalDrive = 3.9f;
    float upshiftRpm = 5600;
    float downshiftRpm = 2400;
    float topSpeed = 180;       // km/h: no drive beyond it
    float maxReverseSpeed = 22; // km/h

    // Brakes.
    float brakeTorque = 1600;     // N·m on each wheel at full brake
    float handbrakeTorque = 4000; // N·m on each rear wheel
    float engineBraking = 120;    // N·m on each wheel while coasting
    float holdSpeed = 0.3f;       // m/s: below it, with nothing pressed, the brakes hold the car still
    // Driver aids: no wheel is driven or braked harder than its tyre can grip the road with, so the
    // wheels neither spin up nor lock (the handbrake still locks the rear ones).
    bool tractionControl = true;
    bool antiLockBrakes = true;

    // Steering.
    float maxSteerAngle = 36;        // degrees at walking pace
    float highSpeedSteerAngle = 9;   // degrees at `highSpeedSteerSpeed` and above
    float highSpeedSteerSpeed = 110; // km/h
    float steerSpeed = 140;          // degrees per second the front wheels turn at
    // At speed the lock is also kept to what turns the car at this many g, so full lock never asks
    // the front tyres for more than they have (which spins or ploughs a real car).
    float steerGrip = 1.2f;

    // Body.
    ks::Vector3 centerOfMass{0, 0.35f, 0}; // in the root's frame; low keeps the car on its wheels
    bool setCenterOfMass = true;
    float airDrag = 0.42f;  // newtons per (m/s)²
    float downforce = 1.0f; // newtons per (m/s)², pressing the car onto the road at speed
    float antiRoll = 6000;  // newtons per unit of compression difference across an axle
    ks::Vector3 bonnetCameraPoint{0, 1.25f, 0.4f}; // where a bonnet view sits, in the root's frame

    // Engine sound: the AudioSource given, or the one on this object.
    ks::Ref<ks::AudioSource> engineSound;
    float idlePitch = 0.7f, maxPitch = 2.0f;
    float idleVolume = 0.35f, maxVolume = 0.9f;

    // The car's speed along its own forward axis (negative backwards).
    float forwardSpeed() const { return forwardSpeed_; } // m/s
    float speedKmh() const { return forwardSpeed_ * 3.6f; }
    int gear() const { return gearbox_.gear(); }
    float engineRpm() const { return gearbox_.engineRpm(); }
    float currentSteerAngle() const { return steer_; }
    // What the driver asked for in the last physics step (zero unless this is the player's vehicle).
    const DriverInput& input() const { return input_; }
    // The throttle and brake applied in the last physics step, 0..1.
    float throttle() const { return throttle_; }
    float braking() const { return brake_; }
    bool isPlayerVehicle() const;

    void onStart() override;
    void onPhysicsStep() override;
    void onUpdate() override;
    void onLateUpdate() override;

private:
    struct Wheel {
        ks::Ref<ks::WheelCollider> collider;
        ks::Ref<ks::Transform> model;
        bool front = false;
        bool driven = false;
        float drivePass = 1; // the share of the drive (and of the brake) the driver aids let through
        float brakePass = 1;
    };
    void gatherWheels();
    DriverInput readInput() const;
    Gearbox::Setup setup() const;
    void applyAntiRoll(ks::Rigidbody& body);

    std::vector<Wheel> wheels_;
    ks::Vector3 wheelbaseCentre_;
    float wheelbase_ = 2.6f, track_ = 1.5f;
    Gearbox gearbox_;
    DriverInput input_;
    float forwardSpeed_ = 0, steer_ = 0, throttle_ = 0, brake_ = 0;
    bool reversing_ = false;
    bool gathered_ = false;
};

} // namespace vehicle
