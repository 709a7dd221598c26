#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"

namespace ks {

void ParticleSystem::onCreate() {
    rng_ = static_cast<std::uint32_t>(seed) * 2654435761u + 1u;
    if (playOnAwake) play();
}

void ParticleSystem::play() {
    playing_ = true;
    elapsed_ = 0;
    emitAccumulator_ = 0;
    if (burst > 0) emit(burst);
}

void ParticleSystem::stop() {
    playing_ = false;
}
void ParticleSystem::clear() {
    particles_.clear();
}

float ParticleSystem::random01() {
    rng_ = rng_ * 1664525u + 1013904223u;
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::emit(int n) {
    const Transform& t = transform();
    for (int i = 0; i < n && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // A direction within the cone around forward.
        float yaw = (random01() * 2 - 1) * spreadAngle, pitch = (random01() * 2 - 1) * spreadAngle;
        Vector3 dir = Quaternion::euler(pitch, yaw, 0) * Vector3::forward();
        Particle p;
        p.lifetime = lifetime * (0.8f + 0.4f * random01());
        if (simulationSpace == Space::World) {
            p.position = t.position();
            p.velocity = t.rotation() * dir * speed;
        } else {
            p.velocity = dir * speed;
        }
        particles_.push_back(p);
    }
}

void ParticleSystem::onUpdate() {
    float dt = engine().time().deltaTime();
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = p.velocity + gravity * dt;
        p.position = p.position + p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!playing_) return;
    elapsed_ += dt;
    emitAccumulator_ += emissionRate * dt;
    int n = static_cast<int>(emitAccumulator_);
    emitAccumulator_ -= static_cast<float>(n);
    emit(n);
    if (!looping && elapsed_ >= duration) playing_ = false;
}

Vector3 ParticleSystem::worldPosition(const Particle& p) const {
    return simulationSpace == Space::World ? p.position : transform().transformPoint(p.position);
}

} // namespace ks
