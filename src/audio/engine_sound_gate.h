#pragma once

namespace ks {
class Engine;
}

// Keeps the player vehicle's engine sound in step with the run: silent while the run stands still
// (paused, failed, complete, or the clock stopped after a time-out), idling while the car is frozen
// in the finish. Otherwise the vehicle's own revs set it. Runs after the frame's updates, so it has
// the last word on the engine's volume.
void gateEngineSound(ks::Engine& engine);
