#pragma once

namespace ks::shaders {

// GLSL ES 3.00 bodies, without the version line (GlProgram adds it and the variant defines).
// Colours: the scene shader lights in linear light, tone-maps lit colours and writes gamma-encoded
// colour (gamma 2: a square root per pixel is far cheaper than sRGB's curve and looks the same); the
// others draw colours as given.

// Meshes, drawn instanced with each item's model matrix, normal matrix, colour and uv scale per
// instance (instance_attributes.h). Variants: LIT (directional and point lights), TEXTURED, SHADOWS
// (needs LIT).
extern const char* const kSceneVertex;
extern const char* const kSceneFragment;
// Depth only, for the shadow map; the model matrix per instance as above.
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
// A full-screen gradient from the horizon colour to the top colour, with a glow around the sun.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// The anti-aliasing pass over the finished scene, for a screen without multisampling.
extern const char* const kPostVertex;
extern const char* const kFxaaFragment;
// World-space ribbons and billboards with per-vertex colour.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
// Pixel-space UI: images and text in one batch.
extern const char* const kUiVertex;
extern const char* const kUiFragment;

} // namespace ks::shaders
