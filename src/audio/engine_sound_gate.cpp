#include "audio/engine_sound_gate.h"

#include "packages/vehicle/vehicle_controller.h"
#include "packages/vehicle/vehicle_scene_manager.h"
#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_manager.h"
#include "engine/sound/audio_source.h"
#include "progress/playerprefz.h"

void gateEngineSound(ks::Engine& engine) {
    // The pause flag outlives the run it belongs to (home from the complete panel leaves it set), so
    // it counts only where a level is played.
    if (engine.scenes().activeSceneName() != "Gameplay") return;
    vehicle::VehicleController* car = vehicle::VehicleSceneManager::instance().playerVehicle();
    if (!car || !car->isActiveAndEnabled()) return;
    ks::AudioSource* sound =
        car->engineSound.get() ? car->engineSound.get() : car->getComponent<ks::AudioSource>();
    if (!sound) return;
    if (Playerprefz::GamePause || engine.time().timeScale() <= 0.0f) {
        sound->setVolume(0);
        return;
    }
    const ks::Rigidbody* body = car->getComponent<ks::Rigidbody>();
    if (body && body->isKinematic) {
        sound->pitch = car->idlePitch;
        sound->setVolume(car->idleVolume);
    }
}
