#include "showcase/new_car_controller.h"

#include <limits>
#include <string>

#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene/component_type.h"

namespace {
constexpr float kMph = 2.23693629f; // miles per hour in one scene unit per second
constexpr float kKph = 3.6f;
} // namespace

int NewCarController::NoOfGears = 5;

// Starts both lists with four unset entries, which wheelsUsable refuses until they are filled.
NewCarController::NewCarController() : m_WheelColliders(4), m_WheelMeshes(4) {}

// Checks neither range nor null; callers rely on wheelsUsable having passed.
ks::WheelCollider& NewCarController::wheel(int i) const {
    return *m_WheelColliders[static_cast<std::size_t>(i)];
}

// The first four colliders must be set even if colWheels is smaller, as steering and traction
// address them directly. Meshes are needed only below colWheels: with 2, colliders 0 to 3 and
// meshes 0 and 1 must be set.
bool NewCarController::wheelsUsable() const {
    const int colliders = static_cast<int>(m_WheelColliders.size());
    const int meshes = static_cast<int>(m_WheelMeshes.size());
    // A negative count poses and reaches no wheel, as 0 does: every loop over it runs no times.
    if (colliders < 4 || meshes < 4 || colWheels > colliders || colWheels > meshes) return false;
    for (int i = 0; i < colliders; ++i)
        if ((i < 4 || i < colWheels) && !m_WheelColliders[static_cast<std::size_t>(i)]) return false;
    for (int i = 0; i < colWheels; ++i)
        if (!m_WheelMeshes[static_cast<std::size_t>(i)]) return false;
    return true;
}

void NewCarController::onStart() {
    // This must come before the body check, which dereferences wheel 0.
    usable_ = wheelsUsable();
    if (!usable_) {
        engine().log().error(
            "NewCarController on " + ks::objectPath(sceneObject()) +
            ": needs at least 4 wheel colliders and 4 wheel meshes, all set, and colWheels (" +
            std::to_string(colWheels) + ") no larger than either list; it will not drive");
        return;
    }
    if (!getComponent<ks::Rigidbody>() || !wheel(0).attachedRigidbody()) {
        usable_ = false;
        engine().log().error(
            "NewCarController on " + ks::objectPath(sceneObject()) +
            ": needs a Rigidbody on its object carrying wheel collider 0; it will not drive");
        return;
    }
    wheel(0).attachedRigidbody()->setCenterOfMass(m_CentreOfMassOffset);
    // Replaces whatever value was registered for this field.
    m_MaxHandbrakeTorque = std::numeric_limits<float>::max();
    m_Rigidbody = ks::Ref<ks::Rigidbody>(getComponent<ks::Rigidbody>());
    // Traction control sets how much torque is held back at first: a full torque of 2000 with a
    // factor of 0.75 starts at 500, and a factor of 0 starts at 2000.
    m_CurrentTorque = m_FullTorqueOverAllWheels - (m_TractionControl * m_FullTorqueOverAllWheels);
}

float NewCarController::CurrentSpeed() const {
    return m_Rigidbody->velocity().magnitude() * kMph;
}

// Rises quickly at first and flattens towards 1: 0.5 gives 0.75.
float NewCarController::CurveFactor(float factor) {
    return 1 - (1 - factor) * (1 - factor);
}

// Not clamped, so a value outside 0..1 goes past the ends.
float NewCarController::ULerp(float from, float to, float value) {
    return (1.0f - value) * from + value * to;
}

void NewCarController::Move(float steering, float accel, float footbrake, float handbrake) {
    if (!usable_) return;
    for (int i = 0; i < colWheels; ++i) {
        ks::Vector3 position;
        ks::Quaternion rotation;
        // The meshes are posed before this call changes any steer angle or torque.
        wheel(i).getWorldPose(position, rotation);
        ks::Transform& mesh = m_WheelMeshes[static_cast<std::size_t>(i)]->transform();
        mesh.setPosition(position);
        mesh.setRotation(rotation);
    }

    steering = ks::mathf::clamp(steering, -1.0f, 1.0f);
    accelInput_ = accel = ks::mathf::clamp(accel, 0.0f, 1.0f);
    // Turns the pedal into a positive amount: -0.4 becomes 0.4, and any positive input becomes 0.
    // One signed axis can therefore feed both accel and footbrake.
    brakeInput_ = footbrake = -1 * ks::mathf::clamp(footbrake, -1.0f, 0.0f);
    handbrake = ks::mathf::clamp(handbrake, 0.0f, 1.0f);

    m_SteerAngle = steering * m_MaximumSteerAngle;
    switch (m_CarSteerType) {
    case CarSteerType::FrontSteerWheels:
        wheel(0).steerAngle = m_SteerAngle;
        wheel(1).steerAngle = m_SteerAngle;
        break;
    case CarSteerType::RearSteerWheels:
        // The same signed angle as the front would take: the vehicle turns the other way.
        wheel(2).steerAngle = m_SteerAngle;
        wheel(3).steerAngle = m_SteerAngle;
        break;
    case CarSteerType::FourSteerWheels:
        for (int i = 0; i < 4; ++i)
            wheel(i).steerAngle = m_SteerAngle;
        break;
    }

    SteerHelper();
    ApplyDrive(accel, footbrake);
    CapSpeed();

    // Nothing clears the handbrake here: the foot-brake loop of a later step overwrites it.
    if (handbrake > 0) {
        // The maximum is the largest float, so even a slight pull gives an enormous torque. It is
        // written after ApplyDrive so that it replaces the foot brake on the rear pair.
        const float handbrakeTorque = handbrake * m_MaxHandbrakeTorque;
        wheel(2).brakeTorque = handbrakeTorque;
        wheel(3).brakeTorque = handbrakeTorque;
    }

    // Revolutions are worked out before the shift, so a gear change reaches them on the next call.
    CalculateRevs();
    GearChanging();
    AddDownForce();
    TractionControl();
}

// Turns the velocity by a share of the body's yaw change since the last stored yaw, which makes
// the vehicle slide less through a bend. All four wheels must touch the ground.
void NewCarController::SteerHelper() {
    for (int i = 0; i < 4; ++i) {
        // Cleared for each wheel, so a normal left from the previous wheel cannot pass for
        // contact.
        ks::WheelHit hit{};
        wheel(i).getGroundHit(hit);
        // A wheel in the air: the velocity keeps its direction, and the old yaw is kept too.
        if (hit.normal == ks::Vector3::zero()) return;
    }
    const float yaw = m_Rigidbody->transform().eulerAngles().y;
    // Ten degrees or more in one step (crossing 0/360 among them) is not a turn to follow.
    if (ks::mathf::abs(m_OldRotation - yaw) < 10.0f) {
        // With a helper of 0.5, a yaw change from 30 to 34 degrees turns the velocity by 2. Its
        // speed is unchanged.
        const float turn = (yaw - m_OldRotation) * m_SteerHelper;
        const ks::Quaternion velocityTurn = ks::Quaternion::angleAxis(turn, ks::Vector3::up());
        m_Rigidbody->setVelocity(velocityTurn * m_Rigidbody->velocity());
    }
    // Stored even when the change was too large, so following resumes from the new yaw on the next
    // call.
    m_OldRotation = yaw;
}

// Sets the motor torque first, because the brake loop below may replace it with reverse torque.
void NewCarController::ApplyDrive(float accel, float footbrake) {
    switch (m_CarDriveType) {
    case CarDriveType::FourWheelDrive: {
        // A quarter each, however many wheels there are.
        const float thrust = 0.25f * m_CurrentTorque * accel;
        for (int i = 0; i < colWheels; ++i)
            wheel(i).motorTorque = thrust;
        break;
    }
    case CarDriveType::FrontWheelDrive: {
        // Each driven wheel gets half: 2000 of current torque at accel 0.5 gives 500 per wheel.
        const float thrust = 0.5f * m_CurrentTorque * accel;
        wheel(0).motorTorque = thrust;
        wheel(1).motorTorque = thrust;
        break;
    }
    case CarDriveType::RearWheelDrive: {
        const float thrust = 0.5f * m_CurrentTorque * accel;
        wheel(2).motorTorque = thrust;
        wheel(3).motorTorque = thrust;
        break;
    }
    }

    for (int i = 0; i < colWheels; ++i) {
        ks::Transform& body = m_Rigidbody->transform();
        // The limit is 5 miles per hour, and the velocity must lie within 50 degrees of forward.
        // If this fails and the pedal is up, neither torque is touched here.
        if (CurrentSpeed() > 5 && ks::Vector3::angle(body.forward(), m_Rigidbody->velocity()) < 50.0f) {
            // Also runs with the pedal up, where it writes 0 and so releases the brakes.
            wheel(i).brakeTorque = m_BrakeTorque * footbrake;
        } else if (footbrake > 0) {
            // Slow or not moving forward: the brake pedal reverses every wheel, whatever the drive type.
            wheel(i).brakeTorque = 0;
            wheel(i).motorTorque = -m_ReverseTorque * footbrake;
        }
    }
}

// Shortens the velocity but keeps its direction. The limit is converted back to scene units: 100
// miles per hour becomes about 44.7 per second.
void NewCarController::CapSpeed() {
    const ks::Vector3 velocity = m_Rigidbody->velocity();
    float speed = velocity.magnitude();
    switch (m_SpeedType) {
    case SpeedType::MPH:
        speed *= kMph;
        if (speed > m_Topspeed) m_Rigidbody->setVelocity(velocity.normalized() * (m_Topspeed / kMph));
        break;
    case SpeedType::KPH:
        speed *= kKph;
        if (speed > m_Topspeed) m_Rigidbody->setVelocity(velocity.normalized() * (m_Topspeed / kKph));
        break;
    }
}

void NewCarController::GearChanging() {
    const float f = ks::mathf::abs(CurrentSpeed() / MaxSpeed());
    // The cast keeps this from being an integer division, which would give 0 for more than one
    // gear.
    const float upGearLimit = (1 / static_cast<float>(NoOfGears)) * static_cast<float>(m_GearNum + 1);
    const float downGearLimit = (1 / static_cast<float>(NoOfGears)) * static_cast<float>(m_GearNum);
    if (m_GearNum > 0 && f < downGearLimit) m_GearNum--;
    if (f > upGearLimit && m_GearNum < NoOfGears - 1) m_GearNum++;
}

// Finds how far the speed is through the current gear's band and eases towards it, so revolutions
// don't jump on a shift. In gear 1 of 5, a speed ratio of 0.3 gives a target of 0.5; a 0.02 second
// step moves a tenth of the way there.
void NewCarController::CalculateGearFactor() {
    const float band = 1 / static_cast<float>(NoOfGears);
    const float target =
        ks::mathf::inverseLerp(band * static_cast<float>(m_GearNum), band * static_cast<float>(m_GearNum + 1),
                               ks::mathf::abs(CurrentSpeed() / MaxSpeed()));
    m_GearFactor = ks::mathf::lerp(m_GearFactor, target, engine().time().deltaTime() * 5.0f);
}

// Each gear has its own revolution range, and the gear factor picks the point within it. For gear
// 1 of 5 with a boundary of 0.7, the range is 0.252 to 0.76, and a factor of 0.5 gives 0.506.
void NewCarController::CalculateRevs() {
    CalculateGearFactor();
    const float gearNumFactor = static_cast<float>(m_GearNum) / static_cast<float>(NoOfGears);
    const float revsRangeMin = ULerp(0, m_RevRangeBoundary, CurveFactor(gearNumFactor));
    const float revsRangeMax = ULerp(m_RevRangeBoundary, 1, gearNumFactor);
    revs_ = ULerp(revsRangeMin, revsRangeMax, m_GearFactor);
}

void NewCarController::AddDownForce() {
    ks::Rigidbody& body = *wheel(0).attachedRigidbody();
    // Pushes along the vehicle's own down axis, in proportion to speed: with the default 100, a
    // speed of 20 gives 2000.
    body.addForce(-transform().up() * m_Downforce * body.velocity().magnitude());
}

// Only driven wheels are looked at, yet all adjust the one shared torque, so four-wheel drive can
// change it four times in a call.
void NewCarController::TractionControl() {
    auto adjust = [this](int i) {
        ks::WheelHit hit{};
        wheel(i).getGroundHit(hit);
        AdjustTorque(hit.forwardSlip);
    };
    switch (m_CarDriveType) {
    case CarDriveType::FourWheelDrive:
        for (int i = 0; i < 4; ++i)
            adjust(i);
        break;
    case CarDriveType::RearWheelDrive:
        adjust(2);
        adjust(3);
        break;
    case CarDriveType::FrontWheelDrive:
        adjust(0);
        adjust(1);
        break;
    }
}

// Slip at or over the limit cuts the torque by a fixed step; otherwise it climbs back towards the
// full torque. A factor of 1 makes the step 10. Once the torque is below 0, the next adjustment
// raises it even if the wheel still slips.
void NewCarController::AdjustTorque(float forwardSlip) {
    if (forwardSlip >= m_SlipLimit && m_CurrentTorque >= 0) {
        m_CurrentTorque -= 10 * m_TractionControl;
    } else {
        m_CurrentTorque += 10 * m_TractionControl;
        if (m_CurrentTorque > m_FullTorqueOverAllWheels) m_CurrentTorque = m_FullTorqueOverAllWheels;
    }
}

KS_COMPONENT(NewCarController) {
    using T = NewCarController;
    t.field("colWheels", &T::colWheels);
    t.field("m_CarSteerType", &T::m_CarSteerType);
    t.field("m_CarDriveType", &T::m_CarDriveType);
    t.field("m_WheelColliders", &T::m_WheelColliders);
    t.field("m_WheelMeshes", &T::m_WheelMeshes);
    t.field("m_CentreOfMassOffset", &T::m_CentreOfMassOffset);
    t.field("m_MaximumSteerAngle", &T::m_MaximumSteerAngle);
    t.field("m_SteerHelper", &T::m_SteerHelper);
    t.field("m_TractionControl", &T::m_TractionControl);
    t.field("m_FullTorqueOverAllWheels", &T::m_FullTorqueOverAllWheels);
    t.field("m_ReverseTorque", &T::m_ReverseTorque);
    t.field("m_MaxHandbrakeTorque", &T::m_MaxHandbrakeTorque);
    t.field("m_Downforce", &T::m_Downforce);
    t.field("m_SpeedType", &T::m_SpeedType);
    t.field("m_Topspeed", &T::m_Topspeed);
    t.field("m_RevRangeBoundary", &T::m_RevRangeBoundary);
    t.field("m_SlipLimit", &T::m_SlipLimit);
    t.field("m_BrakeTorque", &T::m_BrakeTorque);
    t.field("m_SteerAngle", &T::m_SteerAngle);
    t.field("m_GearNum", &T::m_GearNum);
    t.field("m_GearFactor", &T::m_GearFactor);
    t.field("m_OldRotation", &T::m_OldRotation);
    t.field("m_CurrentTorque", &T::m_CurrentTorque);
    t.field("m_Rigidbody", &T::m_Rigidbody);
    // These keys are the property names, not the member names.
    t.field("Skidding", &T::skidding_);
    t.field("BrakeInput", &T::brakeInput_);
    t.field("Revs", &T::revs_);
    t.field("AccelInput", &T::accelInput_);
    t.staticField("NoOfGears", &NewCarController::NoOfGears);
}
