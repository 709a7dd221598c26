#pragma once

namespace ks {
class SceneObject;
class Transform;
} // namespace ks

// What the player sees of a car that failed by contact: the level controller deactivates the car, so a
// copy of its look (its meshes only: no body, no colliders, no controller) is left where it stopped,
// with a copy of its cut-scene camera circling it, so the failed panel shows the car and what it hit.
// One per scene: later calls leave the first.
void leaveCarStandIn(const ks::SceneObject& car);

// A camera like the car's cut-scene camera (its lens and its orbit) circling `target`, so a result card
// shows the car beside it. One per scene: later calls leave the first.
void showResultCamera(const ks::SceneObject& car, ks::Transform& target);
