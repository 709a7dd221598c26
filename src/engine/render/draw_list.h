#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/math/math.h"

// A library-free description of one frame: what each camera sees and the UI drawn over all of them.
// The scene layer fills these from its components; a renderer backend turns them into pixels.
namespace ks {

// Handles handed out by a Renderer. 0 means "none" (and, as a camera target, the screen).
using MeshId = std::uint32_t;
using TextureId = std::uint32_t;

struct CameraView {
    enum Clear { Color, Sky, DepthOnly, Nothing };

    Matrix4 view = Matrix4::identity();
    Matrix4 projection = Matrix4::identity();
    Vector3 position;
    float viewport[4] = {0, 0, 1, 1}; // x, y, w, h as fractions of the target, origin bottom-left
    Clear clear = Color;
    ks::Color clearColor{0.19f, 0.3f, 0.47f, 1};
    ks::Color skyTop{0.25f, 0.45f, 0.8f, 1};
    ks::Color skyHorizon{0.75f, 0.85f, 0.95f, 1};
    TextureId target = 0; // 0 the screen, else a render target from Renderer::createRenderTarget
    bool shadows = true;  // receives the sun's shadow map (which then is drawn for this view)
};

struct DrawItem {
    MeshId mesh = 0;
    Matrix4 model = Matrix4::identity();
    Color color = Color::white(); // alpha below 1 draws blended, after the opaque items
    TextureId texture = 0;
    Vector2 uvScale{1, 1};
    bool lit = true;
    bool castShadows = true;
};

struct DirectionalLight {
    Vector3 direction{0.3f, -1, 0.4f}; // the way the light travels
    Color color = Color::white();
    float intensity = 1;
    bool shadows = true;
    float shadowDistance = 60; // shadows are drawn up to this far from the camera
};

struct PointLight {
    Vector3 position;
    Color color = Color::white();
    float intensity = 1;
    float range = 10; // no light at all beyond this distance
};

struct Fog {
    bool enabled = false;
    Color color{0.75f, 0.85f, 0.95f, 1};
    float start = 30, end = 200;
};

// A camera-facing ribbon through the points, `width` world units wide.
struct LineItem {
    std::vector<Vector3> points;
    float width = 0.1f;
    Color color = Color::white();
};

// A camera-facing square `size` world units wide; with no texture it is a soft round spot.
struct Billboard {
    Vector3 position;
    float size = 1;
    Color color = Color::white();
    TextureId texture = 0;
    bool additive = false; // glows (fire, sparks) instead of covering (smoke, dust)
};

constexpr int kMaxPointLights = 8;

struct SceneDraw {
    std::vector<DrawItem> items;
    std::vector<LineItem> lines;
    std::vector<Billboard> billboards;
    std::optional<DirectionalLight> directionalLight;
    std::vector<PointLight> pointLights; // the first kMaxPointLights are used
    Fog fog;
    Color ambient{0.35f, 0.38f, 0.45f, 1};
};

// UI in pixels with the origin at the bottom-left of the screen.
struct UiQuad {
    float x = 0, y = 0, w = 0, h = 0;
    Color color = Color::white();
    TextureId texture = 0;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1; // v runs upwards: (u0, v0) is the bottom-left corner
    float rotation = 0;                   // degrees, counter-clockwise about the quad's centre
};

struct UiText {
    std::string text; // UTF-8; '\n' starts a new line
    float x = 0, y = 0, w = 0, h = 0;
    float size = 16; // line height in pixels
    Color color = Color::white();
    int alignH = 0; // 0 left, 1 centre, 2 right
    int alignV = 0; // 0 top, 1 middle, 2 bottom
    bool wrap = false;
    bool bold = false;
};

// Drawn in list order, so later commands cover earlier ones.
using UiCommand = std::variant<UiQuad, UiText>;

} // namespace ks
