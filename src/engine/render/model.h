#pragma once

#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/mesh_data.h"

namespace ks {

// A model file as the engine keeps it: named materials, meshes and a node hierarchy, in the engine's
// left-handed frame (a file's own frame is turned into it by its reader). Colours are linear.
struct ModelMaterial {
    std::string name;
    Color baseColor = Color::white();
    float metallic = 0, roughness = 1;
    Vector3 emissive;
    // The mesh renderer's colour paints this material (body paint); other materials keep their own.
    bool tinted = false;
};

// Triangles drawn with one material (an index into Model::materials, or -1 for the default).
struct ModelPrimitive {
    MeshData mesh;
    int material = -1;
};

struct ModelMesh {
    std::string name;
    std::vector<ModelPrimitive> primitives;
};

struct ModelNode {
    std::string name;
    int parent = -1, mesh = -1; // indices, -1 for none
    std::vector<int> children;
    Vector3 position;
    Quaternion rotation = Quaternion::identity();
    Vector3 scale = Vector3::one();
};

struct Model {
    std::vector<ModelMaterial> materials;
    std::vector<ModelMesh> meshes;
    std::vector<ModelNode> nodes;

    // The index of the first mesh or node with that name, or -1.
    int findMesh(const std::string& name) const;
    int findNode(const std::string& name) const;
    // One mesh's primitives joined into one, each vertex carrying its primitive's material, so the
    // whole mesh is one draw.
    MeshData flatten(int mesh) const;
};

} // namespace ks
