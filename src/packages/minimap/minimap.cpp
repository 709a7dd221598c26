#include "packages/minimap/minimap.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/scene/component_type.h"
#include "engine/ui/ui_image.h"

namespace minimap {

namespace {
// Heading in degrees of a direction in the x-z plane; 0 along +z, 90 along +x.
float headingOf(ks::Vector3 forward) {
    if (std::fabs(forward.x) < 1e-6f && std::fabs(forward.z) < 1e-6f) return 0;
    return std::atan2(forward.x, forward.z) * ks::mathf::Rad2Deg;
}
} // namespace

ks::Vector3 Minimap::centre() const {
    if (const ks::SceneObject* t = target.get()) return t->transform().position();
    if (const ks::Camera* c = mapCamera.get()) {
        ks::Vector3 p = c->transform().position();
        return {p.x, p.y - height, p.z};
    }
    return transform().position();
}

float Minimap::mapHeading() const {
    if (!rotateWithTarget) return 0;
    if (const ks::SceneObject* t = target.get()) return headingOf(t->transform().forward());
    return 0;
}

ks::Vector2 Minimap::toMap(ks::Vector3 world) const {
    // Computed from the target, not the camera, so markers placed before the camera moves agree with it.
    ks::Vector3 d = world - centre();
    float h = mapHeading() * ks::mathf::Deg2Rad;
    float c = std::cos(h), s = std::sin(h);
    // The map's up is the heading direction (sin h, 0, cos h); its right is (cos h, 0, -sin h).
    float right = d.x * c - d.z * s;
    float up = d.x * s + d.z * c;
    float r = viewRadius > 1e-3f ? viewRadius : 1e-3f;
    return {right / r, up / r};
}

void Minimap::onStart() {
    ks::Camera& cam = *mapCamera;
    cam.orthographic = true;
    cam.targetTexture = renderTexture;
    // Seen from the map's height the ground lies where shadows have faded out, and a second shadow
    // map a frame cost about 3.5 ms of the 28 ms rendered frame on a software rasteriser.
    cam.drawShadows = false;
    if (ks::UiImage* image = mapImage.get()) image->sprite = renderTexture;
    placeCamera();
}

void Minimap::onLateUpdate() {
    placeCamera();
}

void Minimap::placeCamera() {
    ks::Camera& cam = *mapCamera;
    cam.orthographicSize = viewRadius;
    if (cam.farClipPlane < height * 2) cam.farClipPlane = height * 2;
    ks::Vector3 c = centre();
    cam.transform().setPosition({c.x, c.y + height, c.z});
    // Pitch down first, then turn about the world's y: the camera's up becomes the map's up.
    cam.transform().setRotation(ks::Quaternion::euler(90, mapHeading(), 0));
}

} // namespace minimap

using minimap::Minimap;
KS_COMPONENT(Minimap) {
    t.field("target", &Minimap::target);
    t.field("mapCamera", &Minimap::mapCamera).required();
    t.field("mapImage", &Minimap::mapImage);
    t.field("renderTexture", &Minimap::renderTexture);
    t.field("height", &Minimap::height);
    t.field("viewRadius", &Minimap::viewRadius);
    t.field("rotateWithTarget", &Minimap::rotateWithTarget);
}
