#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ks {

// An 8-bit RGBA picture, top row first.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    static Image filled(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                        std::uint8_t a = 255);
    // True when the size is positive and rgba holds exactly width * height pixels.
    bool valid() const;
    // The pixel's four bytes; x from the left, y from the top. The caller keeps x, y inside the image.
    const std::uint8_t* pixel(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
    std::uint8_t* pixel(int x, int y) { return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
};

// Implemented by the image-file backend. Both fill `error` with one line naming the file on failure.
bool writePng(const Image& image, const std::string& path, std::string& error);
std::optional<Image> readPng(const std::string& path, std::string& error);

} // namespace ks
