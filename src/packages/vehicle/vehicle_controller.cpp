#include "packages/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "packages/vehicle/vehicle_scene_manager.h"
#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene/component_type.h"
#include "engine/sound/audio_source.h"

namespace vehicle {

namespace {
constexpr float kDeadZone = 0.05f;
// Below this speed (m/s) a press the other way reverses (or drives off) instead of braking.
constexpr float kTurnAroundSpeed = 0.5f;
// The share of a tyre's best grip the driver aids ask of it: the rest is kept for cornering and bumps.
constexpr float kGripShare = 0.8f;
constexpr float kAidRecovery = 3; // per second, back to full drive or brake once the tyre grips

float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}
// A torque for a wheel: never negative or NaN; an infinite one is the largest finite torque.
float torqueOf(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, std::numeric_limits<float>::max());
}
float clampUnit(float v) {
    return std::clamp(finiteOr(v, 0), -1.0f, 1.0f);
}
} // namespace

bool VehicleController::isPlayerVehicle() const {
    return VehicleSceneManager::instance().drivenByPlayer(*this);
}

Gearbox::Setup VehicleController::setup() const {
    Gearbox::Setup s;
    s.engineTorque = engineTorque;
    s.idleRpm = idleRpm;
    s.peakTorqueRpm = peakTorqueRpm;
    s.maxRpm = maxRpm;
    s.gearRatios = gearRatios;
    s.reverseRatio = reverseRatio;
    s.finalDrive = finalDrive;
    s.upshiftRpm = upshiftRpm;
    s.downshiftRpm = downshiftRpm;
    return s;
}

void VehicleController::gatherWheels() {
    gathered_ = true;
    wheels_.clear();
    auto add = [&](const std::vector<ks::Ref<ks::WheelCollider>>& list,
                   const std::vector<ks::Ref<ks::Transform>>& models, bool front) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            ks::WheelCollider* wc = list[i].get();
            if (!wc) continue;
            Wheel w;
            w.collider = wc;
            w.front = front;
            if (i < models.size()) w.model = models[i];
            wheels_.push_back(w);
        }
    };
    add(frontWheels, frontWheelModels, true);
    add(rearWheels, rearWheelModels, false);
    if (frontWheels.empty() && rearWheels.empty()) {
        // Found on the children: those ahead of the middle of the wheels are the front ones.
        std::vector<ks::WheelCollider*> found =
            sceneObject().getComponentsInChildren<ks::WheelCollider>(true);
        float meanZ = 0;
        for (ks::WheelCollider* wc : found)
            meanZ += transform().inverseTransformPoint(wc->transform().position()).z;
        if (!found.empty()) meanZ /= static_cast<float>(found.size());
        for (ks::WheelCollider* wc : found) {
            Wheel w;
            w.collider = wc;
            w.front = transform().inverseTransformPoint(wc->transform().position()).z > meanZ + 1e-3f;
            wheels_.push_back(w);
        }
    }
    for (Wheel& w : wheels_) {
        const ks::Transform& t = w.collider->transform();
        if (!w.model && t.childCount() > 0) w.model = ks::Ref<ks::Transform>(&t.child(0));
        w.driven = drive == Drive::AllWheels || (drive == Drive::FrontWheels) == w.front;
    }

    // Wheelbase and track, for the steering geometry.
    float frontZ = 0, rearZ = 0, frontTrack = 0;
    int nf = 0, nr = 0;
    for (const Wheel& w : wheels_) {
        ks::Vector3 p = transform().inverseTransformPoint(w.collider->transform().position());
        if (w.front) {
            frontZ += p.z;
            frontTrack += std::fabs(p.x) * 2;
            ++nf;
        } else {
            rearZ += p.z;
            ++nr;
        }
    }
    if (nf > 0 && nr > 0)
        wheelbase_ = std::max(0.5f, frontZ / static_cast<float>(nf) - rearZ / static_cast<float>(nr));
    if (nf > 0) track_ = std::max(0.2f, frontTrack / static_cast<float>(nf));
}

DriverInput VehicleController::readInput() const {
    const ks::Input& in = engine().input();
    const DriverInput& touch = VehicleSceneManager::instance().touchInput();
    DriverInput r;
    r.steer = clampUnit(in.getAxis("Horizontal") + touch.steer);
    r.drive = clampUnit(in.getAxis("Vertical") + touch.drive);
    r.handbrake = in.getKey(ks::Key::Space) || touch.handbrake;
    return r;
}

void VehicleController::onStart() {
    if (playerOnStart) VehicleSceneManager::instance().registerPlayerVehicle(*this, true);
    gatherWheels();
    if (setCenterOfMass)
        if (ks::Rigidbody* body = getComponent<ks::Rigidbody>()) body->setCenterOfMass(centerOfMass);
    ks::AudioSource* sound = engineSound.get() ? engineSound.get() : getComponent<ks::AudioSource>();
    if (sound && sound->clip && !sound->isPlaying()) {
        sound->loop = true;
        sound->play();
    }
}

void VehicleController::onPhysicsStep() {
    ks::Rigidbody* body = getComponent<ks::Rigidbody>();
    if (!body || body->isKinematic) return;
    if (!gathered_) gatherWheels();
    // A wheel destroyed since is dropped.
    std::erase_if(wheels_, [](const Wheel& w) { return !w.collider; });
    const float dt = engine().time().deltaTime();
    const ks::Vector3 velocity = body->velocity();
    const ks::Vector3 forward = transform().forward();
    forwardSpeed_ = finiteOr(ks::Vector3::dot(velocity, forward), 0);
    input_ = isPlayerVehicle() ? readInput() : DriverInput{};
    const float kmh = std::fabs(forwardSpeed_) * 3.6f;

    // Steering: full lock at parking speeds, narrowing towards the high-speed angle.
    float narrowing = highSpeedSteerSpeed > 0 ? ks::mathf::clamp01(kmh / highSpeedSteerSpeed) : 1;
    float lock = ks::mathf::lerp(maxSteerAngle, highSpeedSteerAngle, narrowing);
    const float v2 = forwardSpeed_ * forwardSpeed_;
    if (steerGrip > 0 && v2 > 1e-3f)
        lock = std::min(lock, std::atan(wheelbase_ * steerGrip * 9.81f / v2) * ks::mathf::Rad2Deg);
    steer_ = ks::mathf::moveTowards(steer_, clampUnit(input_.steer) * lock, std::max(steerSpeed, 0.0f) * dt);

    // Pedals: a press against the direction of travel brakes until the car has all but stopped.
    const float d = clampUnit(input_.drive);
    throttle_ = brake_ = 0;
    if (d > kDeadZone) {
        if (forwardSpeed_ < -kTurnAroundSpeed)
            brake_ = d;
        else {
            reversing_ = false;
            throttle_ = d;
        }
    } else if (d < -kDeadZone) {
        if (forwardSpeed_ > kTurnAroundSpeed)
            brake_ = -d;
        else {
            reversing_ = true;
            throttle_ = -d;
        }
    }
    // The drive fades out over the last few km/h before the limit, so the car settles on it.
    float limit = reversing_ ? maxReverseSpeed : topSpeed;
    float along = reversing_ ? -forwardSpeed_ * 3.6f : forwardSpeed_ * 3.6f;
    float fade = std::max(limit * 0.04f, 1.0f);
    throttle_ *= ks::mathf::clamp01((limit - along) / fade);

    int driven = 0;
    float wheelRpm = 0;
    for (const Wheel& w : wheels_)
        if (w.driven) {
            ++driven;
            wheelRpm += w.collider->rpm();
        }
    if (driven > 0) wheelRpm /= static_cast<float>(driven);
    Gearbox::Setup s = setup();
    gearbox_.update(s, wheelRpm, reversing_, throttle_, dt);
    const float perWheel = driven > 0 ? gearbox_.wheelTorque(s, throttle_) / static_cast<float>(driven) : 0;

    float wheelBrake = brake_ * torqueOf(brakeTorque);
    if (std::fabs(d) <= kDeadZone)
        wheelBrake = std::fabs(forwardSpeed_) < holdSpeed ? torqueOf(brakeTorque) : torqueOf(engineBraking);

    // Ackermann steering: the wheel on the inside of the turn steers more, so neither tyre scrubs.
    float inner = steer_, outer = steer_;
    if (std::fabs(steer_) > 0.01f) {
        float radius = wheelbase_ / std::tan(std::fabs(steer_) * ks::mathf::Deg2Rad);
        float half = track_ * 0.5f;
        if (radius > half + 0.05f) {
            inner = std::atan(wheelbase_ / (radius - half)) * ks::mathf::Rad2Deg * ks::mathf::sign(steer_);
            outer = std::atan(wheelbase_ / (radius + half)) * ks::mathf::Rad2Deg * ks::mathf::sign(steer_);
        }
    }
    const float restingLoad =
        wheels_.empty() ? 0 : std::max(body->mass, 0.0f) * 9.81f / static_cast<float>(wheels_.size());
    for (Wheel& w : wheels_) {
        ks::WheelCollider& wc = *w.collider;
        if (w.front) {
            bool onRight = transform().inverseTransformPoint(wc.transform().position()).x > 0;
            wc.steerAngle = (onRight == (steer_ > 0)) ? inner : outer;
        } else {
            wc.steerAngle = 0;
        }
        // Driver aids: never more torque than the tyre can put down under its load (from the last step),
        // and while it spins or locks all the same, less and less until it grips again.
        ks::WheelHit hit;
        const bool grounded = wc.getGroundHit(hit);
        const float peak = wc.forwardFriction.peak();
        // What cornering already asks of the tyre is not there for driving or braking (the grip along and
        // across the tyre share one budget).
        const float sidePeak = wc.sidewaysFriction.peak();
        const float cornering =
            sidePeak > 0 ? ks::mathf::clamp01(wc.sidewaysFriction.evaluate(hit.sidewaysSlip) / sidePeak) : 0;
        const float share =
            kGripShare * std::max(0.25f, std::sqrt(std::max(0.0f, 1 - cornering * cornering)));
        // A body at rest may sleep, and then its wheels report no load: take their share of its weight.
        const float load = hit.force > 0 ? hit.force : restingLoad;
        float grip = finiteOr(grounded ? load * peak * wc.radius * share : 0, 0);
        const float slipLimit = wc.forwardFriction.gripSlip();
        auto adapt = [&](float& pass, bool slipping) {
            pass = slipping ? pass * 0.5f : std::min(1.0f, pass + kAidRecovery * dt);
        };
        float motor = w.driven ? perWheel : 0;
        if (tractionControl && motor != 0) {
            adapt(w.drivePass, grounded && hit.forwardSlip * ks::mathf::sign(motor) > slipLimit);
            motor = std::clamp(motor, -grip, grip) * w.drivePass;
        }
        float brakeHere = torqueOf(wheelBrake);
        if (antiLockBrakes && brake_ > 0) {
            adapt(w.brakePass, grounded && std::fabs(hit.forwardSlip) > slipLimit);
            brakeHere = std::min(brakeHere, grip) * w.brakePass;
        }
        wc.motorTorque = motor;
        wc.brakeTorque = brakeHere;
        if (!w.front && input_.handbrake) {
            wc.motorTorque = 0;
            wc.brakeTorque = std::max(wc.brakeTorque, torqueOf(handbrakeTorque));
        }
    }

    const float speed2 = velocity.sqrMagnitude();
    if (std::isfinite(speed2) && speed2 > 1e-6f)
        body->addForce(velocity * (-std::sqrt(speed2) * std::max(airDrag, 0.0f)));
    // Downforce comes from air flowing along the body over the road: none in the air (it would pull a
    // falling car down ever faster), and only the speed along the road counts, shared by the wheels
    // that touch it.
    int touching = 0;
    for (const Wheel& w : wheels_) {
        ks::WheelHit hit;
        if (w.collider->getGroundHit(hit)) ++touching;
    }
    if (touching > 0) {
        const ks::Vector3 up = transform().up();
        const ks::Vector3 along = velocity - up * ks::Vector3::dot(velocity, up);
        const float road2 = along.sqrMagnitude();
        const float share = static_cast<float>(touching) / static_cast<float>(wheels_.size());
        if (std::isfinite(road2)) body->addForce(up * (-road2 * share * std::max(downforce, 0.0f)));
    }
    if (antiRoll > 0) applyAntiRoll(*body);
}

void VehicleController::applyAntiRoll(ks::Rigidbody& body) {
    // Each axle's left and right wheel: the more the one is extended beyond the other, the harder the
    // bar pulls its side down and pushes the other up, which keeps tall vehicles off their side.
    for (int axle = 0; axle < 2; ++axle) {
        ks::WheelCollider *left = nullptr, *right = nullptr;
        for (const Wheel& w : wheels_) {
            if (w.front != (axle == 0)) continue;
            bool onRight = transform().inverseTransformPoint(w.collider->transform().position()).x > 0;
            (onRight ? right : left) = w.collider.get();
        }
        if (!left || !right) continue;
        auto travel = [](const ks::WheelCollider& wc, bool& grounded) {
            ks::WheelHit hit;
            grounded = wc.getGroundHit(hit);
            if (!grounded || !(wc.suspensionDistance > 0)) return 1.0f;
            ks::Vector3 local = wc.transform().inverseTransformPoint(hit.point) - wc.center;
            return ks::mathf::clamp01((-local.y - wc.radius) / wc.suspensionDistance);
        };
        bool gl = false, gr = false;
        float tl = travel(*left, gl), tr = travel(*right, gr);
        float force = (tl - tr) * antiRoll;
        if (gl) body.addForceAtPosition(left->transform().up() * -force, left->transform().position());
        if (gr) body.addForceAtPosition(right->transform().up() * force, right->transform().position());
    }
}

void VehicleController::onUpdate() {
    ks::AudioSource* sound = engineSound.get() ? engineSound.get() : getComponent<ks::AudioSource>();
    if (!sound) return;
    float revs = gearbox_.revs(setup());
    sound->pitch = ks::mathf::lerp(idlePitch, maxPitch, revs);
    sound->setVolume(ks::mathf::lerp(idleVolume, maxVolume, throttle_ * 0.6f + revs * 0.4f));
}

void VehicleController::onLateUpdate() {
    for (const Wheel& w : wheels_) {
        ks::WheelCollider* wc = w.collider.get();
        ks::Transform* model = w.model.get();
        if (!wc || !model) continue;
        ks::Vector3 p;
        ks::Quaternion q;
        wc->getWorldPose(p, q);
        model->setPosition(p);
        model->setRotation(q);
    }
}

} // namespace vehicle

using vehicle::VehicleController;
KS_COMPONENT(VehicleController) {
    t.field("frontWheels", &VehicleController::frontWheels);
    t.field("rearWheels", &VehicleController::rearWheels);
    t.field("frontWheelModels", &VehicleController::frontWheelModels);
    t.field("rearWheelModels", &VehicleController::rearWheelModels);
    t.field("drive", &VehicleController::drive);
    t.field("playerOnStart", &VehicleController::playerOnStart);
    t.field("engineTorque", &VehicleController::engineTorque);
    t.field("idleRpm", &VehicleController::idleRpm);
    t.field("peakTorqueRpm", &VehicleController::peakTorqueRpm);
    t.field("maxRpm", &VehicleController::maxRpm);
    t.field("gearRatios", &VehicleController::gearRatios);
    t.field("reverseRatio", &VehicleController::reverseRatio);
    t.field("finalDrive", &VehicleController::finalDrive);
    t.field("upshiftRpm", &VehicleController::upshiftRpm);
    t.field("downshiftRpm", &VehicleController::downshiftRpm);
    t.field("topSpeed", &VehicleController::topSpeed);
    t.field("maxReverseSpeed", &VehicleController::maxReverseSpeed);
    t.field("brakeTorque", &VehicleController::brakeTorque);
    t.field("handbrakeTorque", &VehicleController::handbrakeTorque);
    t.field("engineBraking", &VehicleController::engineBraking);
    t.field("holdSpeed", &VehicleController::holdSpeed);
    t.field("tractionControl", &VehicleController::tractionControl);
    t.field("antiLockBrakes", &VehicleController::antiLockBrakes);
    t.field("maxSteerAngle", &VehicleController::maxSteerAngle);
    t.field("highSpeedSteerAngle", &VehicleController::highSpeedSteerAngle);
    t.field("highSpeedSteerSpeed", &VehicleController::highSpeedSteerSpeed);
    t.field("steerSpeed", &VehicleController::steerSpeed);
    t.field("steerGrip", &VehicleController::steerGrip);
    t.field("centerOfMass", &VehicleController::centerOfMass);
    t.field("setCenterOfMass", &VehicleController::setCenterOfMass);
    t.field("airDrag", &VehicleController::airDrag);
    t.field("downforce", &VehicleController::downforce);
    t.field("antiRoll", &VehicleController::antiRoll);
    t.field("bonnetCameraPoint", &VehicleController::bonnetCameraPoint);
    t.field("engineSound", &VehicleController::engineSound);
    t.field("idlePitch", &VehicleController::idlePitch);
    t.field("maxPitch", &VehicleController::maxPitch);
    t.field("idleVolume", &VehicleController::idleVolume);
    t.field("maxVolume", &VehicleController::maxVolume);
}
