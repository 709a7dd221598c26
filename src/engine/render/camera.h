#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace ks {

// A camera: what part of the screen it draws, with which projection. "The main camera" is the first
// live camera on an object tagged "MainCamera" (or else the first live camera, by depth).
class Camera : public Component {
public:
    enum class Clear { Skybox = 0, SolidColor = 1, DepthOnly = 2, Nothing = 3 };
    float fieldOfView = 60; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0; // higher draws later (on top)
    Clear clearFlags = Clear::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    Vector2 viewportPosition{0, 0}; // normalised viewport rect
    Vector2 viewportSize{1, 1};
    bool orthographic = false;
    float orthographicSize = 5; // half the view height in world units
    std::string targetTexture;  // a named render target instead of the screen
    int cullingMask = -1;       // layers drawn
    // Not saved: set by code for views where shadows cannot be made out, as each view with shadows
    // draws the sun's shadow map again.
    bool drawShadows = true;

private:
    float narrowWidening(float aspect) const;

public:
    static Camera* main(const Engine& engine);

    void onEnable() override;
    void onDisable() override;

    // Pixel rect of the viewport on a screen of the given size.
    void pixelRect(int screenW, int screenH, float& x, float& y, float& w, float& h) const;
    float aspect(int screenW, int screenH) const;
    // The tangent of half the vertical view drawn at `aspect` (width over height), and for an
    // orthographic camera half the view height. A view narrower than 4:3 (a phone held upright) is
    // widened to show at least what a 4:3 one shows across, so that what a scene frames stays in view.
    float tanHalfFov(float aspect) const;
    float viewHalfHeight(float aspect) const;
    Matrix4 viewMatrix() const;
    Matrix4 projectionMatrix(int screenW, int screenH) const;
    // Screen points are pixels from the bottom-left of the screen (the input service's screen size).
    Ray screenPointToRay(Vector2 screenPoint) const;
    // x, y in pixels; z the distance in front of the camera (negative behind it).
    Vector3 worldToScreenPoint(Vector3 world) const;
    Vector3 screenToWorldPoint(Vector3 screen) const;
};

} // namespace ks
