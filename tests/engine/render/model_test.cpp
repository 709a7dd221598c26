// Model files: a .glb reads as written (meshes, materials, node names and tree, in the engine's frame),
// a broken one is refused with one line, and scenes that name a model's meshes are checked as they load.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "backends/gltf/glb_reader.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "support/test_engine.h"

namespace {

// A .glb of one JSON chunk and one binary chunk.
std::vector<std::uint8_t> glb(const std::string& json, const std::vector<std::uint8_t>& bin) {
    std::string text = json;
    while (text.size() % 4)
        text += ' ';
    std::vector<std::uint8_t> data = bin;
    while (data.size() % 4)
        data.push_back(0);
    std::vector<std::uint8_t> out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    out.insert(out.end(), {'g', 'l', 'T', 'F'});
    u32(2);
    u32(static_cast<std::uint32_t>(12 + 8 + text.size() + (data.empty() ? 0 : 8 + data.size())));
    u32(static_cast<std::uint32_t>(text.size()));
    out.insert(out.end(), {'J', 'S', 'O', 'N'});
    out.insert(out.end(), text.begin(), text.end());
    if (!data.empty()) {
        u32(static_cast<std::uint32_t>(data.size()));
        out.insert(out.end(), {'B', 'I', 'N', 0});
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

// One triangle: positions (1,0,0) (0,1,0) (0,0,1), uvs, and indices 0 1 2 as shorts.
std::vector<std::uint8_t> triangleBuffer() {
    std::vector<std::uint8_t> b;
    auto f = [&](float v) {
        std::uint8_t x[4];
        std::memcpy(x, &v, 4);
        b.insert(b.end(), x, x + 4);
    };
    for (float v : {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f})
        f(v); // 0..35
    for (float v : {0.f, 0.f, 1.f, 0.f, 0.f, 1.f})
        f(v);                           // 36..59 uvs
    for (std::uint16_t i : {0, 1, 2}) { // 60..65
        b.push_back(static_cast<std::uint8_t>(i));
        b.push_back(0);
    }
    return b;
}

// A model with two meshes (the second with two primitives), two materials and a node tree;
// `accessors` and the rest can be swapped by the broken-file cases.
std::string
modelJson(const std::string& indexAccessor =
              R"({"bufferView": 2, "componentType": 5123, "count": 3, "type": "SCALAR"})",
          const std::string& nodes = R"([{"name": "Root", "children": [1, 2], "translation": [2, 0, 0]},
        {"name": "Door", "mesh": 0, "rotation": [0, 0.7071068, 0, 0.7071068]}, {"name": "Wheel", "mesh": 1}])",
          const std::string& buffer = R"({"byteLength": 66})") {
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
      "nodes": )" +
           nodes + R"(,
      "meshes": [{"name": "Body", "primitives": [{"attributes": {"POSITION": 0, "TEXCOORD_0": 1}, "indices": 2, "material": 0}]},
                 {"name": "Wheel", "primitives": [{"attributes": {"POSITION": 0}, "indices": 2, "material": 1},
                                                  {"attributes": {"POSITION": 0}, "indices": 2}]}],
      "materials": [{"name": "Paint", "pbrMetallicRoughness": {"baseColorFactor": [0.5, 0.25, 1, 1], "metallicFactor": 0.3,
                      "roughnessFactor": 0.2}, "extras": {"tint": true}},
                    {"name": "Lamp", "emissiveFactor": [1, 0.5, 0]}],
      "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"},
                    {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC2"},
                    )" +
           indexAccessor + R"(],
      "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 24},
                      {"buffer": 0, "byteOffset": 60, "byteLength": 6}],
      "buffers": [)" +
           buffer + "]}";
}

TEST(GlbReader, MeshesMaterialsAndNodesLoadAsWritten) {
    std::string error;
    auto model = ks::readGlb(glb(modelJson(), triangleBuffer()), error);
    ASSERT_TRUE(model) << error;

    ASSERT_EQ(model->meshes.size(), 2u);
    EXPECT_EQ(model->meshes[0].name, "Body");
    EXPECT_EQ(model->findMesh("Wheel"), 1);
    EXPECT_EQ(model->findMesh("Bonnet"), -1);
    ASSERT_EQ(model->meshes[1].primitives.size(), 2u);
    EXPECT_EQ(model->meshes[1].primitives[1].material, -1);

    // The file's frame is right-handed: x is mirrored, so each triangle's winding is turned round to
    // keep its front, and v runs up the image.
    const ks::MeshData& body = model->meshes[0].primitives[0].mesh;
    ASSERT_EQ(body.positions.size(), 3u);
    EXPECT_EQ(body.positions[0], (ks::Vector3{-1, 0, 0}));
    EXPECT_EQ(body.indices, (std::vector<std::uint32_t>{0, 2, 1}));
    ASSERT_EQ(body.uvs.size(), 3u);
    EXPECT_EQ(body.uvs[1], (ks::Vector2{1, 1}));

    ASSERT_EQ(model->materials.size(), 2u);
    const ks::ModelMaterial& paint = model->materials[0];
    EXPECT_EQ(paint.name, "Paint");
    EXPECT_EQ(paint.baseColor, (ks::Color{0.5f, 0.25f, 1, 1}));
    EXPECT_FLOAT_EQ(paint.metallic, 0.3f);
    EXPECT_FLOAT_EQ(paint.roughness, 0.2f);
    EXPECT_TRUE(paint.tinted);
    EXPECT_FALSE(model->materials[1].tinted);
    EXPECT_EQ(model->materials[1].emissive, (ks::Vector3{1, 0.5f, 0}));

    ASSERT_EQ(model->nodes.size(), 3u);
    EXPECT_EQ(model->findNode("Door"), 1);
    EXPECT_EQ(model->nodes[0].children, (std::vector<int>{1, 2}));
    EXPECT_EQ(model->nodes[2].parent, 0);
    EXPECT_EQ(model->nodes[2].mesh, 1);
    EXPECT_EQ(model->nodes[0].position, (ks::Vector3{-2, 0, 0}));
    // A quarter turn about y turns the other way once x is mirrored.
    EXPECT_TRUE(ks::Quaternion::approxEqual(model->nodes[1].rotation, ks::Quaternion::euler(0, -90, 0)));

    // Flattened, each vertex carries its primitive's material; a primitive without one is painted.
    const ks::MeshData wheel = model->flatten(1);
    ASSERT_EQ(wheel.positions.size(), 6u);
    EXPECT_EQ(wheel.indices, (std::vector<std::uint32_t>{0, 2, 1, 3, 5, 4}));
    EXPECT_EQ(wheel.surfaces[0].emissive, (ks::Vector3{1, 0.5f, 0}));
    EXPECT_FLOAT_EQ(wheel.surfaces[0].tint, 0.0f);
    EXPECT_FLOAT_EQ(wheel.surfaces[3].tint, 1.0f);
}

TEST(GlbReader, ABrokenFileIsOneLine) {
    const std::vector<std::uint8_t> good = glb(modelJson(), triangleBuffer());
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* says;
    } cases[] = {
        {"empty", {}, "no \"glTF\" header"},
        {"not glTF", {'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "no \"glTF\" header"},
        {"cut short", truncated, ""},
        {"index past the vertices",
         glb(modelJson(
                 R"({"bufferView": 2, "componentType": 5123, "count": 3, "type": "SCALAR", "byteOffset": 2})"),
             triangleBuffer()),
         "runs past the end"},
        {"float indices",
         glb(modelJson(R"({"bufferView": 0, "componentType": 5126, "count": 3, "type": "SCALAR"})"),
             triangleBuffer()),
         "indices must be"},
        {"node loop",
         glb(modelJson(R"({"bufferView": 2, "componentType": 5123, "count": 3, "type": "SCALAR"})",
                       R"([{"name": "A", "children": [1]}, {"name": "B", "children": [0]}])"),
             triangleBuffer()),
         "its own ancestor"},
        {"outside file",
         glb(modelJson(R"({"bufferView": 2, "componentType": 5123, "count": 3, "type": "SCALAR"})",
                       R"([{"name": "A"}])", R"({"byteLength": 66, "uri": "../../etc/passwd"})"),
             {}),
         ""},
    };
    for (const Case& c : cases) {
        std::string error;
        auto model = ks::readGlb(c.bytes, error);
        EXPECT_FALSE(model) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
}

TEST(ModelLibrary, ScenesNamingAModelAreCheckedAsTheyLoadAndShareIt) {
    kstest::TempAssets assets;
    const auto bytes = glb(modelJson(), triangleBuffer());
    assets.write("models/car.glb", std::string(bytes.begin(), bytes.end()));
    assets.write("models/broken.glb", "glTF but not really");
    auto object = [](const std::string& name, const std::string& fields) {
        return R"({"name": ")" + name + R"(", "components": [{"type": "MeshRenderer", "fields": )" + fields +
               "}]}";
    };
    assets.scene("Good", "[" + object("A", R"({"model": "car", "mesh": "Wheel"})") + ", " +
                             object("B", R"({"model": "car", "mesh": "Wheel", "color": "#ff0000"})") + "]");
    auto engine = kstest::makeEngine(assets);
    ASSERT_EQ(kstest::load(*engine, "Good"), "");
    auto* rs = engine->subsystem<ks::RenderSystem>();
    EXPECT_EQ(rs->models().get("car").get(), rs->models().get("car").get()); // read once, shared

    struct Case {
        const char* fields;
        const char* says;
    } cases[] = {
        {R"({"model": "car", "mesh": "Bonnet"})", "models/car.glb has no mesh \"Bonnet\""},
        {R"({"model": "broken", "mesh": "Body"})", "models/broken.glb:"},
        {R"({"model": "nowhere", "mesh": "Body"})", "models/nowhere.glb: cannot read the file"},
        {R"({"model": "../car", "mesh": "Body"})", "a model is named by"},
    };
    for (const Case& c : cases) {
        assets.scene("Bad", "[" + object("Part", c.fields) + "]");
        std::string error = kstest::load(*engine, "Bad");
        if (!error.empty() && error.back() == '\n') error.pop_back();
        EXPECT_EQ(error.rfind("scenes/Bad.json: Part: MeshRenderer.model: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

} // namespace
