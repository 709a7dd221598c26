#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"

namespace ks {
class Rigidbody;
class WheelCollider;
} // namespace ks

// Which wheels take the motor torque, which wheels steer, and the unit of the top speed. Scenes store
// them as integers.
enum class CarDriveType { FrontWheelDrive = 0, RearWheelDrive = 1, FourWheelDrive = 2 };
enum class CarSteerType { FrontSteerWheels = 0, RearSteerWheels = 1, FourSteerWheels = 2 };
enum class SpeedType { MPH = 0, KPH = 1 };

// The drive model of a showcase vehicle: turns steering, accelerator, foot brake and handbrake into steer
// angles and torques on the wheel colliders, keeps the wheel meshes on the colliders' poses, caps the top
// speed, turns the velocity with the body's yaw, presses the body down with speed, cuts torque on wheel
// slip and runs a gearbox whose position gives the engine revolutions.
//
// Wheels 0 and 1 are the front pair and 2 and 3 the rear pair; steering, the handbrake, the steer helper,
// traction control and two-wheel drive use only those four. Wheels 4 and up (below colWheels) follow their
// colliders and take the four-wheel-drive share and the foot-brake and reverse torque.
class NewCarController : public ks::Component {
public:
    // Gears of every controller; read by the gearbox arithmetic.
    static int NoOfGears;

    NewCarController();

    void onStart() override;

    // One step of driving: steering -1..1, accel 0..1, footbrake -1..0 (a brake amount once negated),
    // handbrake 0..1; values outside are clamped.
    void Move(float steering, float accel, float footbrake, float handbrake);

    bool Skidding() const { return skidding_; }
    void setSkidding(bool on) { skidding_ = on; }
    float BrakeInput() const { return brakeInput_; }
    float CurrentSteerAngle() const { return m_SteerAngle; }
    // Miles per hour, whatever the unit of the top speed.
    float CurrentSpeed() const;
    float MaxSpeed() const { return m_Topspeed; }
    float Revs() const { return revs_; }
    float AccelInput() const { return accelInput_; }

    // The gearbox's pure helpers.
    static float CurveFactor(float factor);
    static float ULerp(float from, float to, float value);

    // Editor-set values (fields are registered under these names).
    int colWheels = 0;
    CarSteerType m_CarSteerType = CarSteerType::FrontSteerWheels;
    CarDriveType m_CarDriveType = CarDriveType::FourWheelDrive;
    std::vector<ks::Ref<ks::WheelCollider>> m_WheelColliders;
    std::vector<ks::Ref<ks::SceneObject>> m_WheelMeshes;
    ks::Vector3 m_CentreOfMassOffset;
    float m_MaximumSteerAngle = 0;
    float m_SteerHelper = 0;
    float m_TractionControl = 0;
    float m_FullTorqueOverAllWheels = 0;
    float m_ReverseTorque = 0;
    float m_MaxHandbrakeTorque = 0;
    float m_Downforce = 100;
    SpeedType m_SpeedType = SpeedType::MPH;
    float m_Topspeed = 200;
    float m_RevRangeBoundary = 1;
    float m_SlipLimit = 0;
    float m_BrakeTorque = 0;

    // Running state.
    float m_SteerAngle = 0;
    int m_GearNum = 0;
    float m_GearFactor = 0;
    float m_OldRotation = 0;
    float m_CurrentTorque = 0;
    ks::Ref<ks::Rigidbody> m_Rigidbody;

    // Backing of the properties, registered so the dump shows them.
    bool skidding_ = false;
    float brakeInput_ = 0;
    float revs_ = 0;
    float accelInput_ = 0;

private:
    void SteerHelper();
    void ApplyDrive(float accel, float footbrake);
    void CapSpeed();
    void CalculateRevs();
    void CalculateGearFactor();
    void GearChanging();
    void AddDownForce();
    void TractionControl();
    void AdjustTorque(float forwardSlip);

    ks::WheelCollider& wheel(int i) const;
    // False (with one logged line at start) when the wheel lists cannot carry the configuration.
    bool wheelsUsable() const;
    bool usable_ = true;
};
