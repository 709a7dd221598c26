#pragma once

#include <memory>

#include "engine/physics/physics_backend.h"

namespace ks {

// The rigid-body simulation behind the physics world, on Bullet 3: one discrete world, stepped exactly
// once per physics step with the fixed step, so that a run repeats bit for bit.
std::unique_ptr<PhysicsBackend> makeBulletBackend();

} // namespace ks
