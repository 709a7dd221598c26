#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace ks {

// A simple CPU particle emitter: particles leave the object's position in a cone around its forward
// axis, live `lifetime` seconds, and blend size and colour from start to end. Deterministic: the
// random sequence depends only on `seed` and the frames.
class ParticleSystem : public Component {
public:
    struct Particle {
        Vector3 position, velocity;
        float age = 0, lifetime = 1;
    };
    enum class Space { Local = 0, World = 1 };

    bool playOnAwake = true;
    bool looping = true;
    float duration = 5;      // seconds of emission when not looping
    float emissionRate = 10; // particles per second
    int burst = 0;           // particles emitted at once on play
    float lifetime = 1;
    float speed = 2;
    float spreadAngle = 25; // degrees off the forward axis
    float startSize = 0.3f, endSize = 0.1f;
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    Vector3 gravity{0, 0, 0};
    Space simulationSpace = Space::World;
    bool additive = false;
    int maxParticles = 500;
    int seed = 1;

    void play();
    void stop(); // stops emitting; live particles fade out
    void clear();
    bool isPlaying() const { return playing_; }
    bool isAlive() const { return playing_ || !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    // World position of a particle as drawn.
    Vector3 worldPosition(const Particle& p) const;

    void onCreate() override;
    void onUpdate() override;

private:
    void emit(int n);
    float random01();
    std::vector<Particle> particles_;
    bool playing_ = false;
    float emitAccumulator_ = 0, elapsed_ = 0;
    std::uint32_t rng_ = 1;
};

} // namespace ks
