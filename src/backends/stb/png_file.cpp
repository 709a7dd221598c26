// PNG files through stb. The implementations are compiled static into this file so they cannot clash
// with another copy of stb linked into the program.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image.h>
#include <stb_image_write.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>

#include "engine/core/read_all.h"
#include "engine/render/image.h"

namespace ks {
namespace {

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Pictures larger than this are refused before decoding: a corrupt header must not ask for gigabytes.
constexpr long long kMaxPixels = 64ll * 1024 * 1024;

} // namespace

bool writePng(const Image& image, const std::string& path, std::string& error) {
    if (!image.valid()) {
        error = path + ": cannot write a " + std::to_string(image.width) + "x" +
                std::to_string(image.height) + " image holding " + std::to_string(image.rgba.size()) +
                " bytes";
        return false;
    }
    std::vector<std::uint8_t> png;
    if (!stbi_write_png_to_func(appendBytes, &png, image.width, image.height, 4, image.rgba.data(),
                                image.width * 4)) {
        error = path + ": PNG encoding failed";
        return false;
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    out.close();
    if (!out) {
        error = path + ": cannot write the file: " + std::strerror(errno);
        return false;
    }
    return true;
}

std::optional<Image> readPng(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the file: " + std::strerror(errno);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes = readAll(in);
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = path + ": not a PNG file (size " + std::to_string(bytes.size()) + " bytes)";
        return std::nullopt;
    }
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels)) {
        error = path + ": not a readable PNG file (" + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    if (static_cast<long long>(w) * h > kMaxPixels) {
        error = path + ": image of " + std::to_string(w) + "x" + std::to_string(h) + " pixels is too large";
        return std::nullopt;
    }
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4);
    if (!pixels) {
        error = path + ": damaged PNG data (" + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return image;
}

} // namespace ks
