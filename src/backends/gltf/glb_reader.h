#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "engine/render/model.h"

namespace ks {

// Reads a binary glTF 2.0 file (.glb): meshes of indexed or plain triangles with positions and
// optional normals and first uvs, their materials (base colour, metallic, roughness, emissive, and
// the "tint" extra that marks body paint) and the node hierarchy. The file's right-handed frame
// (x to the model's left) becomes the engine's left-handed one by mirroring x. Anything unusable is
// refused whole, with one line in `error`.
std::optional<Model> readGlb(std::span<const std::uint8_t> bytes, std::string& error);
std::optional<Model> readGlbFile(const std::filesystem::path& file, std::string& error);

// Files larger than this are refused before they are read.
constexpr std::uintmax_t kMaxGlbBytes = 32u << 20;

} // namespace ks
