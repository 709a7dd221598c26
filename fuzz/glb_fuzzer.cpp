// Model files: any bytes as a .glb. The reader either gives a model whose every index stays inside its
// mesh and whose nodes form a tree, or refuses with one line.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "backends/gltf/glb_reader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto model = ks::readGlb(std::span<const std::uint8_t>(data, size), error);
    if (!model) {
        fuzz::require(!error.empty(), "glb reader: refused with no line");
        fuzz::require(error.find('\n') == std::string::npos,
                      "glb reader: a refusal over two lines: " + error);
        return 0;
    }
    for (std::size_t m = 0; m < model->meshes.size(); ++m) {
        for (const ks::ModelPrimitive& p : model->meshes[m].primitives) {
            fuzz::require(p.mesh.indices.size() % 3 == 0, "glb reader: a part of a triangle");
            for (std::uint32_t i : p.mesh.indices)
                fuzz::require(i < p.mesh.positions.size(), "glb reader: an index past the vertices");
            fuzz::require(p.material < static_cast<int>(model->materials.size()),
                          "glb reader: no such material");
        }
        const ks::MeshData flat = model->flatten(static_cast<int>(m));
        fuzz::require(flat.colors.size() == flat.positions.size(),
                      "glb reader: flattened colours do not match");
    }
    for (const ks::ModelNode& n : model->nodes)
        for (int c : n.children)
            fuzz::require(c >= 0 && static_cast<std::size_t>(c) < model->nodes.size(),
                          "glb reader: a lost child");
    return 0;
}
