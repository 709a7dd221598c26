#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "backends/gles/gles_renderer_impl.h"
#include "backends/gles/instance_attributes.h"
#include "backends/gles/shaders.h"

namespace ks {
namespace {

// Colours arrive gamma-encoded (as picked on screen); lighting adds and multiplies linear light. The
// shaders encode with gamma 2, so this must decode with it.
float toLinear(float c) {
    return std::max(c, 0.0f) * std::max(c, 0.0f);
}
Vector3 linear(Color c) {
    return {toLinear(c.r), toLinear(c.g), toLinear(c.b)};
}

// Rows of the upper 3x3 that turn normals: the cofactor matrix, which is the inverse transpose up to a
// positive scale (normals are renormalised per pixel), so it stays finite for flattened objects.
void normalMatrix(const Matrix4& m, float out[9]) {
    Vector3 a{m(0, 0), m(1, 0), m(2, 0)}, b{m(0, 1), m(1, 1), m(2, 1)}, c{m(0, 2), m(1, 2), m(2, 2)};
    Vector3 cols[3] = {Vector3::cross(b, c), Vector3::cross(c, a), Vector3::cross(a, b)};
    float sign = Vector3::dot(a, cols[0]) < 0 ? -1.0f : 1.0f;
    for (int i = 0; i < 3; ++i) {
        out[i * 3 + 0] = cols[i].x * sign;
        out[i * 3 + 1] = cols[i].y * sign;
        out[i * 3 + 2] = cols[i].z * sign;
    }
}

// A mirrored transform turns the winding round.
bool mirrors(const Matrix4& m) {
    Vector3 a{m(0, 0), m(1, 0), m(2, 0)}, b{m(0, 1), m(1, 1), m(2, 1)}, c{m(0, 2), m(1, 2), m(2, 2)};
    return Vector3::dot(a, Vector3::cross(b, c)) < 0;
}

struct EffectVertex {
    float x, y, z, u, v, r, g, b, a;
};

struct EffectBatch {
    GLint first = 0;
    GLsizei count = 0;
    GLuint texture = 0;
    int mode = 0; // as the particle shader's uMode
    bool additive = false;
};

void pushQuad(std::vector<EffectVertex>& out, const Vector3 p[4], Color c) {
    static constexpr float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k : {0, 1, 2, 0, 2, 3})
        out.push_back({p[k].x, p[k].y, p[k].z, uv[k][0], uv[k][1], c.r, c.g, c.b, c.a});
}

InstanceRecord sceneRecord(const DrawItem& item) {
    InstanceRecord r{};
    std::copy_n(item.model.m, 16, r.model);
    normalMatrix(item.model, r.normalMatrix);
    Vector3 c = linear(item.color);
    r.color[0] = c.x;
    r.color[1] = c.y;
    r.color[2] = c.z;
    r.color[3] = std::clamp(item.color.a, 0.0f, 1.0f);
    r.uvScale[0] = item.uvScale.x;
    r.uvScale[1] = item.uvScale.y;
    return r;
}

// Leaves the buffer bound to GL_ARRAY_BUFFER. Fresh storage each time, so draws still queued from the
// last fill keep theirs.
void uploadRecords(GLuint buffer, const std::vector<InstanceRecord>& records) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(records.size() * sizeof(InstanceRecord)),
                 records.data(), GL_STREAM_DRAW);
}

} // namespace

GlesRenderer::SceneProgram* GlesRenderer::sceneProgram(int variant) {
    auto it = scenePrograms_.find(variant);
    if (it != scenePrograms_.end()) return &it->second;
    if (brokenPrograms_.count(variant)) return nullptr;
    std::string defines;
    if (variant & kLit) defines += "#define LIT\n";
    if (variant & kTextured) defines += "#define TEXTURED\n";
    if (variant & kShadows) defines += "#define SHADOWS\n";
    std::string error;
    auto built = GlProgram::build("scene", shaders::kSceneVertex, shaders::kSceneFragment, defines, error);
    if (!built) {
        brokenPrograms_[variant] = true;
        fail(error);
        return nullptr;
    }
    SceneProgram p{std::move(*built)};
    auto u = [&](const char* name) { return p.program.uniform(name); };
    p.viewProj = u("uViewProj");
    p.cameraPos = u("uCameraPos");
    p.fogColor = u("uFogColor");
    p.fog = u("uFog");
    p.texture = u("uTexture");
    p.lightDir = u("uLightDir");
    p.lightColor = u("uLightColor");
    p.ambient = u("uAmbient");
    p.skyTop = u("uSkyTop");
    p.skyHorizon = u("uSkyHorizon");
    p.pointCount = u("uPointCount");
    p.pointPosition = u("uPointPosition");
    p.pointColor = u("uPointColor");
    p.shadowMatrix = u("uShadowMatrix");
    p.normalOffset = u("uNormalOffset");
    p.shadowMap = u("uShadowMap");
    p.shadowTexel = u("uShadowTexel");
    p.shadowFade = u("uShadowFade");
    glUseProgram(p.program.get());
    glUniform1i(p.texture, 0);
    glUniform1i(p.shadowMap, 1);
    return &scenePrograms_.emplace(variant, std::move(p)).first->second;
}

void GlesRenderer::loadViewUniforms(SceneProgram& p, const ViewState& view) {
    if (p.viewSerial == view.serial) return;
    p.viewSerial = view.serial;
    const SceneDraw& scene = *view.scene;
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, view.viewProj.m);
    const Vector3 eye = view.camera->position;
    glUniform3f(p.cameraPos, eye.x, eye.y, eye.z);
    Vector3 fogColor = linear(scene.fog.color);
    glUniform3f(p.fogColor, fogColor.x, fogColor.y, fogColor.z);
    float span = std::max(scene.fog.end - scene.fog.start, 1e-3f);
    glUniform3f(p.fog, scene.fog.start, 1.0f / span, scene.fog.enabled ? 1.0f : 0.0f);

    Vector3 towardsLight{0, 1, 0}, lightColor;
    if (scene.directionalLight) {
        const DirectionalLight& l = *scene.directionalLight;
        Vector3 d = (-l.direction).normalized();
        if (d != Vector3::zero()) towardsLight = d;
        lightColor = linear(l.color) * std::max(l.intensity, 0.0f);
    }
    glUniform3f(p.lightDir, towardsLight.x, towardsLight.y, towardsLight.z);
    glUniform3f(p.lightColor, lightColor.x, lightColor.y, lightColor.z);
    Vector3 ambient = linear(scene.ambient);
    glUniform3f(p.ambient, ambient.x, ambient.y, ambient.z);
    // The sky is drawn with its colours as given, so what a surface mirrors is their linear light.
    const Vector3 top = linear(view.camera->skyTop), horizon = linear(view.camera->skyHorizon);
    glUniform3f(p.skyTop, top.x, top.y, top.z);
    glUniform3f(p.skyHorizon, horizon.x, horizon.y, horizon.z);

    float positions[kMaxPointLights * 4] = {}, colors[kMaxPointLights * 3] = {};
    int count = 0;
    for (const PointLight& pl : scene.pointLights) {
        if (count == kMaxPointLights) break;
        if (!(pl.range > 0) || !(pl.intensity > 0)) continue;
        positions[count * 4 + 0] = pl.position.x;
        positions[count * 4 + 1] = pl.position.y;
        positions[count * 4 + 2] = pl.position.z;
        positions[count * 4 + 3] = 1.0f / (pl.range * pl.range);
        Vector3 c = linear(pl.color) * pl.intensity;
        colors[count * 3 + 0] = c.x;
        colors[count * 3 + 1] = c.y;
        colors[count * 3 + 2] = c.z;
        ++count;
    }
    glUniform1i(p.pointCount, count);
    if (count > 0) {
        glUniform4fv(p.pointPosition, count, positions);
        glUniform3fv(p.pointColor, count, colors);
    }

    if (view.shadow) {
        // Clip space -1..1 to texture space 0..1.
        Matrix4 bias = Matrix4::identity();
        bias(0, 0) = bias(1, 1) = bias(2, 2) = 0.5f;
        bias(0, 3) = bias(1, 3) = bias(2, 3) = 0.5f;
        Matrix4 shadowMatrix = bias * view.shadow->viewProjection;
        glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, shadowMatrix.m);
        glUniform1f(p.normalOffset, view.shadow->texelSize * 1.5f);
        glUniform2f(p.shadowTexel, 1.0f / static_cast<float>(shadowResolution_),
                    1.0f / static_cast<float>(shadowResolution_));
        float distance = scene.directionalLight->shadowDistance;
        glUniform2f(p.shadowFade, distance * 0.85f, 1.0f / (distance * 0.15f));
    }
}

bool GlesRenderer::ensureShadowMap() {
    if (shadowFramebuffer_) return true;
    if (shadowMapBroken_) return false;
    shadowTexture_ = GlObject::make(GlObject::Kind::Texture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_.get());
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT24, shadowResolution_, shadowResolution_);
    // Filtered comparisons: each lookup blends four depth tests, which softens the edges for free.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    shadowFramebuffer_ = GlObject::make(GlObject::Kind::Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_.get(), 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        fail("shadows: the shadow-map framebuffer is incomplete (status " + std::to_string(status) + ")");
        shadowFramebuffer_.reset();
        shadowTexture_.reset();
        shadowMapBroken_ = true;
        return false;
    }
    return true;
}

void GlesRenderer::renderShadowMap(const ShadowFit& fit,
                                   const std::vector<std::pair<const DrawItem*, const GpuMesh*>>& casters) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_.get());
    glViewport(0, 0, shadowResolution_, shadowResolution_);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Only faces turned to the light cast, which halves the filling for closed shapes (a plane casts
    // from its front); the slope-scaled offset and the receiver's normal offset keep those faces clear of
    // their own shadow.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(depthProgram_->get());
    glUniformMatrix4fv(depthProgram_->uniform("uViewProj"), 1, GL_FALSE, fit.viewProjection.m);
    Frustum box = Frustum::fromViewProjection(fit.viewProjection);
    // Depths come out the same in any order, so casters are gathered by mesh and winding alone.
    struct Caster {
        const GpuMesh* mesh;
        bool mirrored;
        const Matrix4* model;
    };
    std::vector<Caster> drawn;
    drawn.reserve(casters.size());
    for (const auto& [item, m] : casters)
        if (box.intersects(transformSphere(m->bounds, item->model)))
            drawn.push_back({m, mirrors(item->model), &item->model});
    std::sort(drawn.begin(), drawn.end(), [](const Caster& a, const Caster& b) {
        return a.mesh != b.mesh ? std::less<>{}(a.mesh, b.mesh) : a.mirrored < b.mirrored;
    });
    std::vector<InstanceRecord> records(drawn.size()); // the depth shader reads the model matrix only
    for (std::size_t i = 0; i < drawn.size(); ++i)
        std::copy_n(drawn[i].model->m, 16, records[i].model);
    uploadRecords(shadowInstances_.get(), records);
    bool mirrored = false;
    for (std::size_t i = 0, end = 0; i < drawn.size(); i = end) {
        const Caster& first = drawn[i];
        for (end = i + 1; end < drawn.size(); ++end)
            if (drawn[end].mesh != first.mesh || drawn[end].mirrored != first.mirrored) break;
        drawRun(*first.mesh, first.mirrored, i, end - i, mirrored);
    }
    glFrontFace(GL_CCW);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlesRenderer::drawSky(const CameraView& camera, const SceneDraw& scene, const Matrix4& viewProj) {
    // Drawn after the opaque items at the far plane, so only pixels they left empty are shaded.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(skyProgram_->get());
    Matrix4 inverse = viewProj.inverse();
    glUniformMatrix4fv(skyProgram_->uniform("uInverseViewProj"), 1, GL_FALSE, inverse.m);
    glUniform3f(skyProgram_->uniform("uTop"), camera.skyTop.r, camera.skyTop.g, camera.skyTop.b);
    glUniform3f(skyProgram_->uniform("uHorizon"), camera.skyHorizon.r, camera.skyHorizon.g,
                camera.skyHorizon.b);
    Vector3 sunDir{0, 1, 0}, glow;
    if (scene.directionalLight) {
        sunDir = (-scene.directionalLight->direction).normalized();
        Color c = scene.directionalLight->color;
        float k = std::clamp(scene.directionalLight->intensity, 0.0f, 1.5f);
        glow = Vector3{c.r, c.g, c.b} * k;
    }
    glUniform3f(skyProgram_->uniform("uSunDir"), sunDir.x, sunDir.y, sunDir.z);
    glUniform3f(skyProgram_->uniform("uSunGlow"), glow.x, glow.y, glow.z);
    glBindVertexArray(emptyVao_.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

// One draw of `count` instances of `mesh`, their records from `first` of the bound instance buffer;
// `wound` is the front-face winding set now, changed only when this run's differs.
void GlesRenderer::drawRun(const GpuMesh& mesh, bool mirrored, std::size_t first, std::size_t count,
                           bool& wound) {
    if (mirrored != wound) {
        wound = mirrored;
        glFrontFace(mirrored ? GL_CW : GL_CCW);
    }
    glBindVertexArray(mesh.vao.get());
    pointInstanceAttributes(first);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
}

bool GlesRenderer::alike(const Visible& a, const Visible& b) {
    return a.variant == b.variant && a.mesh == b.mesh && a.texture == b.texture && a.mirrored == b.mirrored;
}

void GlesRenderer::gatherAlike(std::vector<Visible>& items) {
    // Each group takes the place of its first item, so groups go in the order of their first items
    // and keep their items' order.
    std::map<std::tuple<int, const GpuMesh*, GLuint, bool>, std::size_t> groups;
    std::vector<std::pair<std::size_t, std::size_t>> order; // group, then place in `items`
    order.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Visible& v = items[i];
        auto it = groups.try_emplace({v.variant, v.mesh, v.texture, v.mirrored}, groups.size()).first;
        order.emplace_back(it->second, i);
    }
    std::sort(order.begin(), order.end());
    std::vector<Visible> gathered;
    gathered.reserve(items.size());
    for (const auto& [group, i] : order)
        gathered.push_back(items[i]);
    items = std::move(gathered);
}

void GlesRenderer::drawItems(const std::vector<Visible>& items, std::size_t firstRecord,
                             const ViewState& view) {
    int current = -1;
    SceneProgram* p = nullptr;
    bool mirrored = false;
    glFrontFace(GL_CCW);
    glBindBuffer(GL_ARRAY_BUFFER, sceneInstances_.get());
    for (std::size_t i = 0, end = 0; i < items.size(); i = end) {
        const Visible& v = items[i];
        for (end = i + 1; end < items.size(); ++end)
            if (!alike(items[end], v)) break;
        if (v.variant != current) {
            current = v.variant;
            p = sceneProgram(v.variant);
            if (p) {
                glUseProgram(p->program.get());
                loadViewUniforms(*p, view);
            }
        }
        if (!p) continue;
        if (v.variant & kTextured) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, v.texture);
        }
        drawRun(*v.mesh, v.mirrored, firstRecord + i, end - i, mirrored);
    }
    glFrontFace(GL_CCW);
}

void GlesRenderer::drawEffects(const CameraView& camera, const SceneDraw& scene, const Matrix4& viewProj) {
    if (scene.lines.empty() && scene.billboards.empty()) return;
    const Matrix4& view = camera.view;
    const Vector3 right{view(0, 0), view(0, 1), view(0, 2)}, up{view(1, 0), view(1, 1), view(1, 2)},
        forward{view(2, 0), view(2, 1), view(2, 2)};
    std::vector<EffectVertex> vertices;
    std::vector<EffectBatch> batches;
    auto batchFor = [&](GLuint tex, int mode, bool additive) {
        if (batches.empty() || batches.back().texture != tex || batches.back().mode != mode ||
            batches.back().additive != additive) {
            EffectBatch b;
            b.first = static_cast<GLint>(vertices.size());
            b.texture = tex;
            b.mode = mode;
            b.additive = additive;
            batches.push_back(b);
        }
    };
    auto close = [&] {
        if (!batches.empty())
            batches.back().count = static_cast<GLsizei>(vertices.size()) - batches.back().first;
    };

    // Lines: a ribbon turned towards the camera along its length.
    for (const LineItem& line : scene.lines) {
        const auto& pts = line.points;
        if (pts.size() < 2 || !(line.width > 0)) continue;
        close();
        batchFor(whiteTexture_.get(), 0, false);
        Vector3 lastSide = right;
        std::vector<Vector3> left(pts.size()), rightSide(pts.size());
        for (std::size_t i = 0; i < pts.size(); ++i) {
            Vector3 tangent = pts[std::min(i + 1, pts.size() - 1)] - pts[i == 0 ? 0 : i - 1];
            Vector3 toCamera = camera.position - pts[i];
            Vector3 side = Vector3::cross(tangent, toCamera).normalized();
            if (side == Vector3::zero()) side = lastSide;
            lastSide = side;
            left[i] = pts[i] - side * (line.width * 0.5f);
            rightSide[i] = pts[i] + side * (line.width * 0.5f);
        }
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
            Vector3 q[4] = {left[i], rightSide[i], rightSide[i + 1], left[i + 1]};
            pushQuad(vertices, q, line.color);
        }
    }

    // Billboards: covering ones back to front, then glowing ones (their order does not matter).
    std::vector<const Billboard*> order;
    for (const Billboard& b : scene.billboards)
        if (b.size > 0) order.push_back(&b);
    auto depth = [&](const Billboard* b) { return Vector3::dot(b->position - camera.position, forward); };
    std::stable_sort(order.begin(), order.end(), [&](const Billboard* a, const Billboard* b) {
        if (a->additive != b->additive) return !a->additive;
        return !a->additive && depth(a) > depth(b);
    });
    for (const Billboard* b : order) {
        const GpuTexture* t = texture(b->texture);
        close();
        batchFor(t ? t->texture.get() : whiteTexture_.get(), t ? 1 : 2, b->additive);
        Vector3 r = right * (b->size * 0.5f), u = up * (b->size * 0.5f);
        Vector3 q[4] = {b->position - r - u, b->position + r - u, b->position + r + u, b->position - r + u};
        pushQuad(vertices, q, b->color);
    }
    close();
    if (vertices.empty()) return;

    glUseProgram(particleProgram_->get());
    glUniformMatrix4fv(particleProgram_->uniform("uViewProj"), 1, GL_FALSE, viewProj.m);
    glUniform1i(particleProgram_->uniform("uTexture"), 0);
    GLint mode = particleProgram_->uniform("uMode");
    glBindVertexArray(particleVao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(EffectVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    for (const EffectBatch& b : batches) {
        if (b.count <= 0) continue;
        if (b.additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUniform1i(mode, b.mode);
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

std::optional<GlesRenderer::Target> GlesRenderer::viewTarget(const CameraView& camera) {
    Target t;
    int targetWidth = frameWidth_, targetHeight = frameHeight_;
    if (camera.target != 0) {
        const GpuTexture* tex = texture(camera.target);
        if (!tex || !tex->renderTarget) {
            fail("drawView: texture " + std::to_string(camera.target) + " is not a render target");
            return std::nullopt;
        }
        t.framebuffer = tex->framebuffer.get();
        targetWidth = tex->width;
        targetHeight = tex->height;
    } else {
        t.framebuffer = screenFramebuffer();
    }
    const float* vp = camera.viewport;
    t.x0 = std::clamp(static_cast<int>(std::lround(vp[0] * targetWidth)), 0, targetWidth);
    t.y0 = std::clamp(static_cast<int>(std::lround(vp[1] * targetHeight)), 0, targetHeight);
    t.x1 = std::clamp(static_cast<int>(std::lround((vp[0] + vp[2]) * targetWidth)), 0, targetWidth);
    t.y1 = std::clamp(static_cast<int>(std::lround((vp[1] + vp[3]) * targetHeight)), 0, targetHeight);
    if (t.x1 <= t.x0 || t.y1 <= t.y0) return std::nullopt;
    return t;
}

void GlesRenderer::drawShadows(ViewState& view, const Frustum& frustum) {
    const CameraView& camera = *view.camera;
    const SceneDraw& scene = *view.scene;
    const DirectionalLight* light = scene.directionalLight ? &*scene.directionalLight : nullptr;
    if (!light || !light->shadows || !(light->intensity > 0) || !camera.shadows) return;
    const Vector3 forward{camera.view(2, 0), camera.view(2, 1), camera.view(2, 2)};
    std::vector<std::pair<const DrawItem*, const GpuMesh*>> casters;
    std::vector<Sphere> spheres;
    for (const DrawItem& item : scene.items) {
        const GpuMesh* m = item.castShadows && item.color.a > 0.5f ? mesh(item.mesh) : nullptr;
        if (!m) continue;
        casters.emplace_back(&item, m);
        spheres.push_back(transformSphere(m->bounds, item.model));
    }
    if (casters.empty() || !ensureShadowMap()) return;
    view.shadow = fitShadow(camera.view, camera.projection, light->direction, light->shadowDistance,
                            shadowResolution_, spheres);
    if (!view.shadow) return;
    const ShadowFit& fit = *view.shadow;
    const Vector3 along = light->direction.normalized();
    // The light's orthographic depth row is scaled by 2 / (far - near): no shadow reaches further than that.
    const float depthScale =
        Vector3{fit.viewProjection(2, 0), fit.viewProjection(2, 1), fit.viewProjection(2, 2)}.magnitude();
    const float reach = depthScale > 0 ? 2.0f / depthScale : 0;
    // Receivers look the map up a little off their surface and blend neighbouring texels.
    const float margin = 6.0f * fit.texelSize;
    // Only casters whose shadow can fall where this camera sees shadows are drawn; the fit above still
    // saw them all, so the map's depths are the same.
    std::vector<std::pair<const DrawItem*, const GpuMesh*>> seen;
    for (std::size_t i = 0; i < casters.size(); ++i) {
        Sphere swept{spheres[i].centre, spheres[i].radius + margin};
        const float length = reach + swept.radius;
        if (!frustum.intersectsSwept(swept, along, length)) continue;
        // Shadows fade out by the shadow distance, and every pixel that far in front of the camera is at
        // least that far from it.
        const float start = Vector3::dot(swept.centre - camera.position, forward);
        const float end = start + length * Vector3::dot(along, forward);
        if (std::min(start, end) - swept.radius > light->shadowDistance) continue;
        seen.push_back(casters[i]);
    }
    renderShadowMap(fit, seen);
}

void GlesRenderer::clearView(const CameraView& camera, const Target& target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(target.x0, target.y0, target.x1 - target.x0, target.y1 - target.y0);
    glScissor(target.x0, target.y0, target.x1 - target.x0, target.y1 - target.y0);
    glEnable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    // Stencil is cleared with depth though nothing uses it: the two share each 32-bit value, and a
    // software rasteriser fills both with a plain store but depth alone by reading and masking each one.
    switch (camera.clear) {
    case CameraView::Color:
        glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, camera.clearColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        break;
    case CameraView::Sky: // drawn after the opaque items
    case CameraView::DepthOnly:
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        break;
    case CameraView::Nothing:
        break;
    }
}

void GlesRenderer::sortVisible(const ViewState& view, const Frustum& frustum, std::vector<Visible>& opaque,
                               std::vector<Visible>& blended) {
    const CameraView& camera = *view.camera;
    const SceneDraw& scene = *view.scene;
    const Vector3 forward{camera.view(2, 0), camera.view(2, 1), camera.view(2, 2)};
    for (const DrawItem& item : scene.items) {
        const GpuMesh* m = mesh(item.mesh);
        if (!m || !(item.color.a > 0)) continue;
        Sphere s = transformSphere(m->bounds, item.model);
        if (!frustum.intersects(s)) continue;
        // Shadows have faded out by the shadow distance, so items wholly beyond it skip the lookups.
        const bool shadowed = view.shadow && Vector3::distance(s.centre, camera.position) - s.radius <=
                                                 scene.directionalLight->shadowDistance;
        const GpuTexture* t = texture(item.texture);
        int variant = (item.lit ? kLit : 0) | (t ? kTextured : 0) | (item.lit && shadowed ? kShadows : 0);
        const float depth = Vector3::dot(s.centre - camera.position, forward);
        Visible v{&item, m, variant, depth, t ? t->texture.get() : 0, mirrors(item.model)};
        (item.color.a < 0.999f ? blended : opaque).push_back(v);
    }
    // Opaque near to far so hidden pixels fail the depth test before shading, grouped by shader; then
    // alike items are gathered into one draw, which keeps that order inside each draw and puts the
    // draws in the order of their nearest items.
    std::sort(opaque.begin(), opaque.end(), [](const Visible& a, const Visible& b) {
        return a.variant != b.variant ? a.variant < b.variant : a.depth < b.depth;
    });
    gatherAlike(opaque);
    // Blended strictly far to near: only neighbours share a draw.
    std::stable_sort(blended.begin(), blended.end(),
                     [](const Visible& a, const Visible& b) { return a.depth > b.depth; });
}

void GlesRenderer::drawVisible(const ViewState& view, const std::vector<Visible>& opaque,
                               const std::vector<Visible>& blended) {
    std::vector<InstanceRecord> records;
    records.reserve(opaque.size() + blended.size());
    for (const auto* list : {&opaque, &blended})
        for (const Visible& v : *list)
            records.push_back(sceneRecord(*v.item));
    uploadRecords(sceneInstances_.get(), records);

    if (view.shadow) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTexture_.get());
        glActiveTexture(GL_TEXTURE0);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    drawItems(opaque, 0, view);
    if (view.camera->clear == CameraView::Sky) {
        drawSky(*view.camera, *view.scene, view.viewProj);
        glEnable(GL_CULL_FACE);
    }
    if (!blended.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        drawItems(blended, opaque.size(), view);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    drawEffects(*view.camera, *view.scene, view.viewProj);
    if (view.shadow) {
        // Unbind so the next shadow pass is not writing a texture that is still bound for sampling.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
    }
}

// A view: the sun's shadow map (its own framebuffer, so first), the target cleared, the visible items
// sorted, then drawn with the sky, the blended items and the effects.
void GlesRenderer::drawView(const CameraView& camera, const SceneDraw& scene) {
    if (frameWidth_ <= 0 || frameHeight_ <= 0) return;
    if (!depthProgram_ || !skyProgram_ || !particleProgram_) return;
    const std::optional<Target> target = viewTarget(camera);
    if (!target) return;
    ViewState view{&camera, &scene, camera.projection * camera.view, std::nullopt, ++viewSerial_};
    const Frustum frustum = Frustum::fromViewProjection(view.viewProj);
    drawShadows(view, frustum);
    clearView(camera, *target);
    std::vector<Visible> opaque, blended;
    sortVisible(view, frustum, opaque, blended);
    drawVisible(view, opaque, blended);
    if (camera.target == 0 && postAa_) sceneDrawn_ = true;

    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frameWidth_, frameHeight_);
    checkGlAfterPass("drawView");
}

} // namespace ks
