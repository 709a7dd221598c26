#include "backends/gltf/glb_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include <tiny_gltf.h>

#include "engine/core/one_line.h"

namespace ks {
namespace {

constexpr std::size_t kMaxVertices = 1u << 22;

// The library's messages may run over several lines.
std::string joined(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    for (std::size_t at; (at = text.find('\n')) != std::string::npos;)
        text.replace(at, 1, "; ");
    return oneLine(text);
}

bool finite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

class Reader {
public:
    explicit Reader(const tinygltf::Model& g) : g_(g) {}

    std::optional<Model> read(std::string& error) {
        Model out;
        for (const tinygltf::Material& m : g_.materials)
            out.materials.push_back(material(m));
        for (std::size_t i = 0; i < g_.meshes.size(); ++i) {
            ModelMesh mesh;
            mesh.name = g_.meshes[i].name;
            for (std::size_t k = 0; k < g_.meshes[i].primitives.size(); ++k) {
                where_ =
                    "mesh " + std::to_string(i) + " (\"" + mesh.name + "\") primitive " + std::to_string(k);
                auto p = primitive(g_.meshes[i].primitives[k]);
                if (!p) {
                    error = oneLine(where_ + ": " + error_);
                    return std::nullopt;
                }
                mesh.primitives.push_back(std::move(*p));
            }
            out.meshes.push_back(std::move(mesh));
        }
        if (!nodes(out, error)) return std::nullopt;
        return out;
    }

private:
    static ModelMaterial material(const tinygltf::Material& m) {
        ModelMaterial out;
        out.name = m.name;
        const auto& pbr = m.pbrMetallicRoughness;
        auto unit = [](double v) {
            return std::isfinite(v) ? static_cast<float>(std::clamp(v, 0.0, 1.0)) : 0.0f;
        };
        if (pbr.baseColorFactor.size() == 4)
            out.baseColor = {unit(pbr.baseColorFactor[0]), unit(pbr.baseColorFactor[1]),
                             unit(pbr.baseColorFactor[2]), unit(pbr.baseColorFactor[3])};
        out.metallic = unit(pbr.metallicFactor);
        out.roughness = unit(pbr.roughnessFactor);
        if (m.emissiveFactor.size() == 3)
            out.emissive = {unit(m.emissiveFactor[0]), unit(m.emissiveFactor[1]), unit(m.emissiveFactor[2])};
        if (m.extras.IsObject() && m.extras.Has("tint")) {
            const tinygltf::Value& t = m.extras.Get("tint");
            out.tinted = t.IsBool() ? t.Get<bool>() : (t.IsNumber() && t.GetNumberAsDouble() != 0);
        }
        return out;
    }

    // Where accessor `index`'s `count` elements of `size` bytes start, and the distance between them;
    // false with error_ set when any of them would lie outside its buffer.
    bool locate(int index, int componentType, int type, std::size_t size, const std::uint8_t*& data,
                std::size_t& stride, std::size_t& count) {
        if (index < 0 || static_cast<std::size_t>(index) >= g_.accessors.size())
            return fail("accessor " + std::to_string(index) + " does not exist");
        const tinygltf::Accessor& a = g_.accessors[static_cast<std::size_t>(index)];
        const std::string name = "accessor " + std::to_string(index);
        if (a.sparse.isSparse) return fail(name + " is sparse, which is not supported");
        if (a.componentType != componentType || a.type != type)
            return fail(name + " has the wrong element type");
        if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= g_.bufferViews.size())
            return fail(name + " has no buffer view");
        const tinygltf::BufferView& v = g_.bufferViews[static_cast<std::size_t>(a.bufferView)];
        if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= g_.buffers.size())
            return fail(name + "'s buffer view has no buffer");
        const std::vector<unsigned char>& buffer = g_.buffers[static_cast<std::size_t>(v.buffer)].data;
        count = a.count;
        if (count == 0) return fail(name + " is empty");
        if (count > kMaxVertices)
            return fail(name + " has more than " + std::to_string(kMaxVertices) + " elements");
        stride = v.byteStride ? v.byteStride : size;
        if (stride < size) return fail(name + "'s stride is shorter than its elements");
        // Each step is checked, so no sum can wrap round.
        const std::size_t span = stride * (count - 1) + size;
        if (a.byteOffset > v.byteLength || span > v.byteLength - a.byteOffset)
            return fail(name + " runs past the end of its buffer view");
        if (v.byteOffset > buffer.size() || v.byteLength > buffer.size() - v.byteOffset)
            return fail(name + "'s buffer view runs past the end of its buffer");
        data = buffer.data() + v.byteOffset + a.byteOffset;
        return true;
    }

    template <int N> bool floats(int index, std::vector<std::array<float, N>>& out) {
        const std::uint8_t* data = nullptr;
        std::size_t stride = 0, count = 0;
        if (!locate(index, TINYGLTF_COMPONENT_TYPE_FLOAT, N == 2 ? TINYGLTF_TYPE_VEC2 : TINYGLTF_TYPE_VEC3,
                    N * sizeof(float), data, stride, count))
            return false;
        out.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            std::memcpy(out[i].data(), data + i * stride, N * sizeof(float));
            if (!finite(out[i].data(), N))
                return fail("accessor " + std::to_string(index) + " holds a number that is not finite");
        }
        return true;
    }

    bool indices(int index, std::size_t vertices, std::vector<std::uint32_t>& out) {
        if (index < 0 || static_cast<std::size_t>(index) >= g_.accessors.size())
            return fail("accessor " + std::to_string(index) + " does not exist");
        const int type = g_.accessors[static_cast<std::size_t>(index)].componentType;
        std::size_t size = type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE    ? 1
                           : type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2
                           : type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT   ? 4
                                                                            : 0;
        if (size == 0) return fail("indices must be unsigned bytes, shorts or ints");
        const std::uint8_t* data = nullptr;
        std::size_t stride = 0, count = 0;
        if (!locate(index, type, TINYGLTF_TYPE_SCALAR, size, data, stride, count)) return false;
        if (count % 3 != 0) return fail(std::to_string(count) + " indices do not make whole triangles");
        out.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* p = data + i * stride;
            std::uint32_t v = 0;
            if (size == 1)
                v = p[0];
            else if (size == 2) {
                std::uint16_t s;
                std::memcpy(&s, p, 2);
                v = s;
            } else
                std::memcpy(&v, p, 4);
            if (v >= vertices)
                return fail("index " + std::to_string(i) + " refers to vertex " + std::to_string(v) + " of " +
                            std::to_string(vertices));
            out[i] = v;
        }
        // Mirroring x turns every triangle's winding round; turning it back keeps front faces in front.
        for (std::size_t i = 0; i < count; i += 3)
            std::swap(out[i + 1], out[i + 2]);
        return true;
    }

    std::optional<ModelPrimitive> primitive(const tinygltf::Primitive& p) {
        if (p.mode != TINYGLTF_MODE_TRIANGLES) {
            fail("only triangles are supported (mode " + std::to_string(p.mode) + ")");
            return std::nullopt;
        }
        if (p.material < -1 || p.material >= static_cast<int>(g_.materials.size())) {
            fail("material " + std::to_string(p.material) + " does not exist");
            return std::nullopt;
        }
        auto attribute = [&](const char* name) {
            auto it = p.attributes.find(name);
            return it == p.attributes.end() ? -1 : it->second;
        };
        ModelPrimitive out;
        out.material = p.material;
        MeshData& m = out.mesh;
        std::vector<std::array<float, 3>> v3;
        if (attribute("POSITION") < 0) {
            fail("it has no POSITION");
            return std::nullopt;
        }
        if (!floats<3>(attribute("POSITION"), v3)) return std::nullopt;
        for (const auto& v : v3)
            m.positions.push_back({-v[0], v[1], v[2]});
        if (int n = attribute("NORMAL"); n >= 0) {
            if (!floats<3>(n, v3)) return std::nullopt;
            if (v3.size() != m.positions.size()) {
                fail("NORMAL and POSITION differ in count");
                return std::nullopt;
            }
            for (const auto& v : v3)
                m.normals.push_back({-v[0], v[1], v[2]});
        }
        if (int t = attribute("TEXCOORD_0"); t >= 0) {
            std::vector<std::array<float, 2>> v2;
            if (!floats<2>(t, v2)) return std::nullopt;
            if (v2.size() != m.positions.size()) {
                fail("TEXCOORD_0 and POSITION differ in count");
                return std::nullopt;
            }
            for (const auto& v : v2)
                m.uvs.push_back({v[0], 1.0f - v[1]}); // the file's v runs down the image
        }
        if (p.indices >= 0) {
            if (!indices(p.indices, m.positions.size(), m.indices)) return std::nullopt;
        } else {
            if (m.positions.size() % 3 != 0) {
                fail(std::to_string(m.positions.size()) + " vertices do not make whole triangles");
                return std::nullopt;
            }
            for (std::uint32_t i = 0; i < m.positions.size(); i += 3)
                m.indices.insert(m.indices.end(), {i, i + 2, i + 1});
        }
        return out;
    }

    bool nodes(Model& out, std::string& error) {
        const std::size_t n = g_.nodes.size();
        out.nodes.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const tinygltf::Node& src = g_.nodes[i];
            ModelNode& node = out.nodes[i];
            const std::string where = "node " + std::to_string(i) + " (\"" + src.name + "\")";
            node.name = src.name;
            if (src.mesh < -1 || src.mesh >= static_cast<int>(g_.meshes.size())) {
                error = oneLine(where + ": mesh " + std::to_string(src.mesh) + " does not exist");
                return false;
            }
            node.mesh = src.mesh;
            std::array<double, 10> trs{0, 0, 0, 0, 0, 0, 1, 1, 1, 1};
            if (src.matrix.size() == 16) {
                error =
                    oneLine(where + ": a node matrix is not supported; give translation, rotation and scale");
                return false;
            }
            if (src.translation.size() == 3) std::copy_n(src.translation.begin(), 3, trs.begin());
            if (src.rotation.size() == 4) std::copy_n(src.rotation.begin(), 4, trs.begin() + 3);
            if (src.scale.size() == 3) std::copy_n(src.scale.begin(), 3, trs.begin() + 7);
            for (double v : trs)
                if (!std::isfinite(v) || std::fabs(v) > 1e6) {
                    error = oneLine(where + ": a transform number is not finite or is out of range");
                    return false;
                }
            auto f = [](double v) { return static_cast<float>(v); };
            // Mirroring x: positions change the sign of x, rotations that of their y and z axes.
            node.position = {-f(trs[0]), f(trs[1]), f(trs[2])};
            node.rotation = Quaternion{f(trs[3]), -f(trs[4]), -f(trs[5]), f(trs[6])}.normalized();
            node.scale = {f(trs[7]), f(trs[8]), f(trs[9])};
            for (int c : src.children) {
                if (c < 0 || static_cast<std::size_t>(c) >= n || static_cast<std::size_t>(c) == i) {
                    error = oneLine(where + ": child " + std::to_string(c) + " does not exist");
                    return false;
                }
                ModelNode& child = out.nodes[static_cast<std::size_t>(c)];
                if (child.parent >= 0) {
                    error = oneLine("node " + std::to_string(c) + " has two parents");
                    return false;
                }
                child.parent = static_cast<int>(i);
                node.children.push_back(c);
            }
        }
        // With one parent each, a loop is the only way a walk up the tree never ends.
        for (std::size_t i = 0; i < n; ++i) {
            int at = out.nodes[i].parent;
            for (std::size_t steps = 0; at >= 0; ++steps) {
                if (steps > n) {
                    error = oneLine("node " + std::to_string(i) + " is its own ancestor");
                    return false;
                }
                at = out.nodes[static_cast<std::size_t>(at)].parent;
            }
        }
        return true;
    }

    bool fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

    const tinygltf::Model& g_;
    std::string where_, error_;
};

// Models carry no pictures: an image is accepted and left undecoded.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*) {
    return true;
}

} // namespace

std::optional<Model> readGlb(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.size() > kMaxGlbBytes) {
        error = "the file is larger than " + std::to_string(kMaxGlbBytes >> 20) + " MB";
        return std::nullopt;
    }
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "glTF", 4) != 0) {
        error = "not a binary glTF file (no \"glTF\" header)";
        return std::nullopt;
    }
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(skipImage, nullptr);
    tinygltf::Model g;
    std::string err, warn;
    if (!loader.LoadBinaryFromMemory(&g, &err, &warn, bytes.data(), static_cast<unsigned>(bytes.size()))) {
        error = joined(err.empty() ? "the glTF could not be read" : err);
        return std::nullopt;
    }
    return Reader(g).read(error);
}

std::optional<Model> readGlbFile(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = "cannot read the file (" + ec.message() + ")";
        return std::nullopt;
    }
    if (size > kMaxGlbBytes) {
        error = "the file is larger than " + std::to_string(kMaxGlbBytes >> 20) + " MB";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        error = "cannot read the file";
        return std::nullopt;
    }
    return readGlb(bytes, error);
}

} // namespace ks
