// Registration of the rendering components, so scenes set them and the dump shows them.
#include "engine/core/engine.h"
#include "engine/render/animation_curve_codec.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/scene/component_type.h"

using ks::Environment;
using ks::Light;
using ks::LineRenderer;
using ks::MeshRenderer;
using ks::ParticleSystem;

KS_COMPONENT(MeshRenderer) {
    // A model's mesh is checked as the scene loads: a missing or broken file, or a mesh it does not
    // hold, refuses the scene with one line.
    t.field("model", &MeshRenderer::model)
        .check([](const MeshRenderer& m, ks::Engine& engine) -> std::string {
            auto* rs = engine.subsystem<ks::RenderSystem>();
            std::string error;
            if (m.model.empty() || !rs || rs->models().hasMesh(m.model, m.mesh, error)) return {};
            return error;
        });
    t.field("mesh", &MeshRenderer::mesh);
    t.field("color", &MeshRenderer::color);
    t.field("texture", &MeshRenderer::texture);
    t.field("uvScale", &MeshRenderer::uvScale);
    t.field("lit", &MeshRenderer::lit);
    t.field("castShadows", &MeshRenderer::castShadows);
}

KS_COMPONENT(Environment) {
    t.field("skyTop", &Environment::skyTop);
    t.field("skyHorizon", &Environment::skyHorizon);
    t.field("ambient", &Environment::ambient);
    t.field("fog", &Environment::fog);
    t.field("fogColor", &Environment::fogColor);
    t.field("fogStart", &Environment::fogStart);
    t.field("fogEnd", &Environment::fogEnd);
}

KS_COMPONENT(Light) {
    t.field("type", &Light::type);
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
    t.field("range", &Light::range);
    t.field("shadows", &Light::shadows);
    t.field("shadowDistance", &Light::shadowDistance);
}

KS_COMPONENT(LineRenderer) {
    t.field("positions", &LineRenderer::positions);
    t.field("width", &LineRenderer::width);
    t.field("color", &LineRenderer::color);
    t.field("useWorldSpace", &LineRenderer::useWorldSpace);
}

KS_COMPONENT(ParticleSystem) {
    t.field("playOnAwake", &ParticleSystem::playOnAwake);
    t.field("looping", &ParticleSystem::looping);
    t.field("duration", &ParticleSystem::duration);
    t.field("emissionRate", &ParticleSystem::emissionRate);
    t.field("burst", &ParticleSystem::burst);
    t.field("lifetime", &ParticleSystem::lifetime);
    t.field("speed", &ParticleSystem::speed);
    t.field("spreadAngle", &ParticleSystem::spreadAngle);
    t.field("startSize", &ParticleSystem::startSize);
    t.field("endSize", &ParticleSystem::endSize);
    t.field("startColor", &ParticleSystem::startColor);
    t.field("endColor", &ParticleSystem::endColor);
    t.field("gravity", &ParticleSystem::gravity);
    t.field("simulationSpace", &ParticleSystem::simulationSpace);
    t.field("additive", &ParticleSystem::additive);
    t.field("maxParticles", &ParticleSystem::maxParticles);
    t.field("seed", &ParticleSystem::seed);
}
