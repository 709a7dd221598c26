#pragma once

#include <GLES3/gl3.h>

#include <cstddef>

namespace ks {

// What the scene and depth shaders read once per instance rather than once per vertex, so that one
// instanced draw covers every item of a run that shares a mesh and its state. Mesh VAOs take attributes
// 0-2 from the mesh and these from an instance buffer, one record per item; the shaders declare the
// same locations.
struct InstanceRecord {
    float model[16];       // locations 3-6, a column each
    float normalMatrix[9]; // locations 7-9, a column each
    float color[4];        // location 10: linear, with alpha
    float uvScale[2];      // location 11
};

constexpr GLuint kFirstInstanceLocation = 3, kInstanceLocationCount = 9;

// The per-vertex material of a model's mesh (see the scene shader), after the instance attributes.
constexpr GLuint kBaseColorLocation = 12, kSurfaceLocation = 13, kEmissiveLocation = 14;
// What a mesh without them reads: white, not metallic, roughness 0.6, painted by the item's colour.
void setDefaultSurfaceAttributes();

// Turns the instance attributes of the bound VAO on, advancing once per instance.
void enableInstanceAttributes();
// Points the bound VAO's instance attributes at record `first` of the buffer bound to GL_ARRAY_BUFFER.
void pointInstanceAttributes(std::size_t first);

} // namespace ks
