#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/render_system.h"
#include "engine/scene/component_type.h"

namespace ks {

Camera* Camera::main(const Engine& engine) {
    Camera* best = nullptr;
    Camera* anyBest = nullptr;
    const RenderSystem* render = engine.subsystem<RenderSystem>();
    std::vector<Camera*> searched; // only for an engine without the render service
    if (!render) searched = engine.findComponents<Camera>();
    for (Camera* c : render ? render->cameras() : searched) {
        if (!c->isActiveAndEnabled() || !c->targetTexture.empty()) continue;
        if (c->sceneObject().compareTag("MainCamera") && (!best || c->depth < best->depth)) best = c;
        if (!anyBest || c->depth < anyBest->depth) anyBest = c;
    }
    return best ? best : anyBest;
}

void Camera::onEnable() {
    if (auto* render = engine().subsystem<RenderSystem>()) render->enlist(*this);
}

void Camera::onDisable() {
    if (auto* render = engine().subsystem<RenderSystem>()) render->delist(*this);
}

void Camera::pixelRect(int sw, int sh, float& x, float& y, float& w, float& h) const {
    float x0 = std::clamp(viewportPosition.x, 0.0f, 1.0f), y0 = std::clamp(viewportPosition.y, 0.0f, 1.0f);
    float x1 = std::clamp(viewportPosition.x + viewportSize.x, 0.0f, 1.0f);
    float y1 = std::clamp(viewportPosition.y + viewportSize.y, 0.0f, 1.0f);
    x = x0 * static_cast<float>(sw);
    y = y0 * static_cast<float>(sh);
    w = (x1 - x0) * static_cast<float>(sw);
    h = (y1 - y0) * static_cast<float>(sh);
}

float Camera::aspect(int sw, int sh) const {
    float x, y, w, h;
    pixelRect(sw, sh, x, y, w, h);
    return h > 0 ? w / h : 1.0f;
}

Matrix4 Camera::viewMatrix() const {
    // Cameras look along their +z; scale is ignored.
    return Matrix4::trs(transform().position(), transform().rotation(), Vector3::one()).inverse();
}

// How much taller a whole-screen view narrower than 4:3 is made, so that it is as wide as a 4:3 one. A
// view into a texture or a part of the screen keeps the shape it was made for (the minimap).
float Camera::narrowWidening(float a) const {
    constexpr float kNarrowest = 4.0f / 3.0f;
    const bool wholeScreen = targetTexture.empty() && viewportPosition.x <= 0 && viewportPosition.y <= 0 &&
                             viewportSize.x >= 1 && viewportSize.y >= 1;
    return wholeScreen && a > 0 && a < kNarrowest ? kNarrowest / a : 1.0f;
}

float Camera::tanHalfFov(float a) const {
    return std::tan(fieldOfView * 0.5f * mathf::Deg2Rad) * narrowWidening(a);
}

float Camera::viewHalfHeight(float a) const {
    return orthographicSize * narrowWidening(a);
}

Matrix4 Camera::projectionMatrix(int sw, int sh) const {
    float a = aspect(sw, sh);
    if (orthographic) {
        const float half = viewHalfHeight(a);
        return Matrix4::orthographic(-half * a, half * a, -half, half, nearClipPlane, farClipPlane);
    }
    const float fov = 2.0f * std::atan(tanHalfFov(a)) * mathf::Rad2Deg;
    return Matrix4::perspective(fov, a, nearClipPlane, farClipPlane);
}

Ray Camera::screenPointToRay(Vector2 p) const {
    const Input& in = engine().input();
    float x, y, w, h;
    pixelRect(in.screenWidth(), in.screenHeight(), x, y, w, h);
    float nx = w > 0 ? (p.x - x) / w * 2 - 1 : 0;
    float ny = h > 0 ? (p.y - y) / h * 2 - 1 : 0;
    const Transform& t = transform();
    if (orthographic) {
        float a = h > 0 ? w / h : 1;
        const float half = viewHalfHeight(a);
        Vector3 origin = t.position() + t.right() * (nx * half * a) + t.up() * (ny * half);
        return {origin, t.forward()};
    }
    float a = h > 0 ? w / h : 1;
    float tanHalf = tanHalfFov(a);
    Vector3 local{nx * tanHalf * a, ny * tanHalf, 1};
    return {t.position(), (t.rotation() * local).normalized()};
}

Vector3 Camera::worldToScreenPoint(Vector3 world) const {
    const Input& in = engine().input();
    float x, y, w, h;
    pixelRect(in.screenWidth(), in.screenHeight(), x, y, w, h);
    Vector3 local = transform().rotation().inverse() * (world - transform().position());
    float a = h > 0 ? w / h : 1;
    float nx, ny;
    if (orthographic) {
        const float half = viewHalfHeight(a);
        nx = local.x / (half * a);
        ny = local.y / half;
    } else {
        float tanHalf = tanHalfFov(a);
        float z = std::fabs(local.z) > 1e-6f ? local.z : 1e-6f;
        nx = local.x / (z * tanHalf * a);
        ny = local.y / (z * tanHalf);
    }
    return {x + (nx + 1) * 0.5f * w, y + (ny + 1) * 0.5f * h, local.z};
}

Vector3 Camera::screenToWorldPoint(Vector3 screen) const {
    Ray r = screenPointToRay({screen.x, screen.y});
    if (orthographic) return r.origin + r.direction * screen.z;
    // screen.z is the distance along the camera's forward axis.
    float along = Vector3::dot(r.direction, transform().forward());
    return r.origin + r.direction * (along > 1e-6f ? screen.z / along : screen.z);
}

} // namespace ks

using ks::Camera;
KS_COMPONENT(Camera) {
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClipPlane", &Camera::nearClipPlane);
    t.field("farClipPlane", &Camera::farClipPlane);
    t.field("depth", &Camera::depth);
    t.field("clearFlags", &Camera::clearFlags);
    t.field("backgroundColor", &Camera::backgroundColor);
    t.field("viewportPosition", &Camera::viewportPosition);
    t.field("viewportSize", &Camera::viewportSize);
    t.field("orthographic", &Camera::orthographic);
    t.field("orthographicSize", &Camera::orthographicSize);
    t.field("targetTexture", &Camera::targetTexture);
    t.field("cullingMask", &Camera::cullingMask);
}
