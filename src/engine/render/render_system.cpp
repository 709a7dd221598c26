#include "engine/render/render_system.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/subsystem_registry.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_data.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"

namespace ks {

namespace {
SubsystemRegistrar registrar(900, "render", [](Engine& e) { return std::make_unique<RenderSystem>(e); });

std::optional<Primitive> primitiveNamed(const std::string& n) {
    if (n == "Cube") return Primitive::Cube;
    if (n == "Sphere") return Primitive::Sphere;
    if (n == "Cylinder") return Primitive::Cylinder;
    if (n == "Plane") return Primitive::Plane;
    if (n == "Capsule") return Primitive::Capsule;
    if (n == "Quad") return Primitive::Quad;
    return std::nullopt;
}

Color colorOf(const nlohmann::json& j, Color fallback) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return fallback;
    for (const auto& x : j)
        if (!x.is_number()) return fallback;
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
            j.size() == 4 ? j[3].get<float>() : 1.0f};
}
} // namespace

MeshId RenderSystem::mesh(const std::string& name) {
    auto it = meshes_.find(name);
    if (it != meshes_.end()) return it->second;
    MeshId id = 0;
    if (auto p = primitiveNamed(name); p && renderer_) id = renderer_->uploadMesh(makePrimitive(*p));
    meshes_[name] = id;
    return id;
}

MeshId RenderSystem::modelMesh(const std::string& model, const std::string& name) {
    auto key = std::make_pair(model, name);
    if (auto it = modelMeshes_.find(key); it != modelMeshes_.end()) return it->second;
    MeshId id = 0;
    if (auto m = models_.get(model)) {
        const int index = m->findMesh(name);
        if (index < 0)
            engine_.log().error("models/" + model + ".glb has no mesh \"" + name + "\"");
        else if (renderer_)
            id = renderer_->uploadMesh(m->flatten(index));
    }
    modelMeshes_.emplace(std::move(key), id);
    return id;
}

TextureId RenderSystem::renderTarget(const std::string& name) {
    auto it = targets_.find(name);
    if (it != targets_.end()) return it->second;
    int w = 256, h = 256;
    if (auto at = name.find('@'); at != std::string::npos)
        std::sscanf(name.c_str() + at + 1, "%dx%d", &w, &h);
    w = std::clamp(w, 16, 4096);
    h = std::clamp(h, 16, 4096);
    TextureId id = renderer_ ? renderer_->createRenderTarget(w, h) : 0;
    targets_[name] = id;
    return id;
}

TextureId RenderSystem::texture(const std::string& name) {
    if (name.empty()) return 0;
    if (auto t = targets_.find(name); t != targets_.end()) return t->second;
    return textureInfo(name).id;
}

namespace {
// NAME.json beside a texture: {"border": [left, right, top, bottom], "pixelsPerUnit": p}, both optional.
void readTextureSettings(const std::filesystem::path& file, RenderSystem::TextureInfo& info, Log& log) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    std::ifstream in(file);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    const std::string where = file.filename().string();
    if (j.is_discarded() || !j.is_object()) {
        log.warning(where + ": not a JSON object; the texture is drawn unsliced");
        return;
    }
    if (j.contains("border")) {
        const auto& b = j["border"];
        bool ok = b.is_array() && b.size() == 4;
        for (std::size_t i = 0; ok && i < 4; ++i)
            ok = b[i].is_number() && b[i].get<float>() >= 0;
        if (!ok)
            log.warning(where + ": \"border\": expected [left, right, top, bottom], pixels of at least 0");
        else {
            info.borderLeft = b[0].get<float>(), info.borderRight = b[1].get<float>();
            info.borderTop = b[2].get<float>(), info.borderBottom = b[3].get<float>();
        }
    }
    if (j.contains("pixelsPerUnit")) {
        const auto& p = j["pixelsPerUnit"];
        if (p.is_number() && p.get<float>() > 0)
            info.pixelsPerUnit = p.get<float>();
        else
            log.warning(where + ": \"pixelsPerUnit\": expected a number above 0");
    }
}
} // namespace

RenderSystem::TextureInfo RenderSystem::textureInfo(const std::string& name) {
    if (name.empty()) return {};
    if (auto t = targets_.find(name); t != targets_.end()) return TextureInfo{t->second};
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    TextureInfo info;
    if (SceneManager::validName(name)) {
        const std::filesystem::path dir = engine_.assets() / "textures";
        readTextureSettings(dir / (name + ".json"), info, engine_.log());
        if (renderer_ && loadImage_) {
            std::string error;
            auto img = loadImage_((dir / (name + ".png")).string(), error);
            if (img) {
                info.id = renderer_->createTexture(*img, true);
                info.width = img->width, info.height = img->height;
            } else {
                engine_.log().warning("texture \"" + name + "\": " + error);
            }
        }
    }
    return textures_.emplace(name, info).first->second;
}

SceneDraw RenderSystem::buildScene() {
    SceneDraw d;
    const nlohmann::json& settings = engine_.scenes().settings();
    if (settings.contains("render") && settings["render"].is_object()) {
        const auto& r = settings["render"];
        if (r.contains("ambient")) d.ambient = colorOf(r["ambient"], d.ambient);
        if (r.contains("fog") && r["fog"].is_object()) {
            const auto& f = r["fog"];
            d.fog.enabled = true;
            d.fog.color = colorOf(f.value("color", nlohmann::json()), d.fog.color);
            if (f.contains("start") && f["start"].is_number()) d.fog.start = f["start"].get<float>();
            if (f.contains("end") && f["end"].is_number()) d.fog.end = f["end"].get<float>();
        }
    }
    if (const Environment* env = activeEnvironment()) {
        d.ambient = env->ambient;
        d.fog = {env->fog, env->fogColor, env->fogStart, env->fogEnd};
    }
    for (MeshRenderer* m : engine_.findComponents<MeshRenderer>()) {
        if (!m->isActiveAndEnabled()) continue;
        DrawItem item;
        item.mesh = m->model.empty() ? mesh(m->mesh) : modelMesh(m->model, m->mesh);
        item.model = m->transform().localToWorldMatrix();
        item.color = m->color;
        item.texture = texture(m->texture);
        item.uvScale = m->uvScale;
        item.lit = m->lit;
        item.castShadows = m->castShadows;
        d.items.push_back(item);
    }
    for (Light* l : engine_.findComponents<Light>()) {
        if (!l->isActiveAndEnabled()) continue;
        if (l->type == Light::Type::Directional) {
            if (d.directionalLight) continue;
            DirectionalLight dl;
            dl.direction = l->transform().forward();
            dl.color = l->color;
            dl.intensity = l->intensity;
            dl.shadows = l->shadows;
            dl.shadowDistance = l->shadowDistance;
            d.directionalLight = dl;
        } else if (static_cast<int>(d.pointLights.size()) < kMaxPointLights) {
            d.pointLights.push_back({l->transform().position(), l->color, l->intensity, l->range});
        }
    }
    for (LineRenderer* l : engine_.findComponents<LineRenderer>()) {
        if (!l->isActiveAndEnabled() || l->positionCount() < 2) continue;
        d.lines.push_back({l->worldPoints(), l->width, l->color});
    }
    for (ParticleSystem* p : engine_.findComponents<ParticleSystem>()) {
        if (!p->isActiveAndEnabled()) continue;
        for (const auto& pt : p->particles()) {
            float s = pt.lifetime > 0 ? pt.age / pt.lifetime : 1;
            Billboard b;
            b.position = p->worldPosition(pt);
            b.size = mathf::lerp(p->startSize, p->endSize, s);
            b.color = Color::lerp(p->startColor, p->endColor, s);
            b.additive = p->additive;
            d.billboards.push_back(b);
        }
    }
    return d;
}

const Environment* RenderSystem::activeEnvironment() {
    for (Environment* e : engine_.findComponents<Environment>())
        if (e->isActiveAndEnabled()) return e;
    return nullptr;
}

CameraView RenderSystem::viewOf(const Camera& c, int w, int h) {
    CameraView v;
    v.view = c.viewMatrix();
    v.projection = c.projectionMatrix(w, h);
    v.position = c.transform().position();
    v.viewport[0] = c.viewportPosition.x;
    v.viewport[1] = c.viewportPosition.y;
    v.viewport[2] = c.viewportSize.x;
    v.viewport[3] = c.viewportSize.y;
    switch (c.clearFlags) {
    case Camera::Clear::Skybox:
        v.clear = CameraView::Sky;
        break;
    case Camera::Clear::SolidColor:
        v.clear = CameraView::Color;
        break;
    case Camera::Clear::DepthOnly:
        v.clear = CameraView::DepthOnly;
        break;
    case Camera::Clear::Nothing:
        v.clear = CameraView::Nothing;
        break;
    }
    v.clearColor = c.backgroundColor;
    v.shadows = c.drawShadows;
    const nlohmann::json& settings = engine_.scenes().settings();
    if (settings.contains("render") && settings["render"].is_object()) {
        v.skyTop = colorOf(settings["render"].value("skyTop", nlohmann::json()), v.skyTop);
        v.skyHorizon = colorOf(settings["render"].value("skyHorizon", nlohmann::json()), v.skyHorizon);
    }
    if (const Environment* env = activeEnvironment()) {
        v.skyTop = env->skyTop;
        v.skyHorizon = env->skyHorizon;
    }
    return v;
}

RenderSystem::RenderSystem(Engine& engine)
    : engine_(engine), models_(engine.assets() / "models", engine.log()) {
    // Cameras switched on before the service was installed enlist now.
    for (Camera* c : engine.findComponents<Camera>())
        if (c->isActiveAndEnabled()) enlist(*c);
}

void RenderSystem::enlist(Camera& c) {
    // Serials grow with creation, and the engine lists objects, and an object's components, in the
    // order they were made.
    auto before = [](const Camera* a, const Camera* b) {
        const std::uint64_t oa = a->sceneObject().serial(), ob = b->sceneObject().serial();
        return oa != ob ? oa < ob : a->serial() < b->serial();
    };
    auto at = std::lower_bound(cameras_.begin(), cameras_.end(), &c, before);
    if (at == cameras_.end() || *at != &c) cameras_.insert(at, &c);
}

void RenderSystem::delist(Camera& c) {
    cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), &c), cameras_.end());
}

void RenderSystem::render(Engine&) {
    if (!renderer_) return;
    std::vector<Camera*> cams = cameras_;
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) {
        // Cameras that draw into textures go first, so the screen's cameras can show them.
        bool ta = !a->targetTexture.empty(), tb = !b->targetTexture.empty();
        if (ta != tb) return ta;
        return a->depth < b->depth;
    });
    renderer_->beginFrame(width_, height_);
    SceneDraw scene = buildScene();
    for (Camera* c : cams) {
        CameraView v;
        if (!c->targetTexture.empty()) {
            TextureId target = renderTarget(c->targetTexture);
            v = viewOf(*c, 256, 256);
            v.projection = c->projectionMatrix(1, 1);
            v.target = target;
        } else {
            v = viewOf(*c, width_, height_);
        }
        renderer_->drawView(v, scene);
    }
    if (ui_) renderer_->drawUi(ui_());
    renderer_->endFrame();
}

} // namespace ks
