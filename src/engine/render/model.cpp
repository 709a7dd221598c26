#include "engine/render/model.h"

namespace ks {

int Model::findMesh(const std::string& name) const {
    for (std::size_t i = 0; i < meshes.size(); ++i)
        if (meshes[i].name == name) return static_cast<int>(i);
    return -1;
}

int Model::findNode(const std::string& name) const {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

MeshData Model::flatten(int index) const {
    MeshData out;
    if (index < 0 || static_cast<std::size_t>(index) >= meshes.size()) return out;
    for (const ModelPrimitive& p : meshes[static_cast<std::size_t>(index)].primitives) {
        const MeshData& m = p.mesh;
        const auto first = static_cast<std::uint32_t>(out.positions.size());
        const std::size_t n = m.positions.size();
        ModelMaterial material;
        if (p.material >= 0 && static_cast<std::size_t>(p.material) < materials.size())
            material = materials[static_cast<std::size_t>(p.material)];
        else
            material.tinted = true; // a mesh with no material takes the renderer's colour, as primitives do
        out.positions.insert(out.positions.end(), m.positions.begin(), m.positions.end());
        // A primitive without normals or uvs gets flat up-normals and zero uvs here; the renderer only
        // computes normals for a whole mesh that has none.
        if (m.normals.size() == n)
            out.normals.insert(out.normals.end(), m.normals.begin(), m.normals.end());
        else
            out.normals.insert(out.normals.end(), n, Vector3::up());
        if (m.uvs.size() == n)
            out.uvs.insert(out.uvs.end(), m.uvs.begin(), m.uvs.end());
        else
            out.uvs.insert(out.uvs.end(), n, Vector2{});
        out.colors.insert(out.colors.end(), n, material.baseColor);
        out.surfaces.insert(out.surfaces.end(), n,
                            VertexSurface{material.metallic, material.roughness,
                                          material.tinted ? 1.0f : 0.0f, material.emissive});
        if (m.indices.empty()) {
            for (std::size_t i = 0; i + 2 < n; i += 3)
                for (std::size_t k = 0; k < 3; ++k)
                    out.indices.push_back(first + static_cast<std::uint32_t>(i + k));
        } else {
            for (std::uint32_t i : m.indices)
                out.indices.push_back(first + i);
        }
    }
    return out;
}

} // namespace ks
