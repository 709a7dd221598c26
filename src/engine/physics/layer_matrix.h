#pragma once

#include <array>
#include <cstdint>

namespace ks {

constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr int kLayerCount = 32;

// Which pairs of the 32 layers collide; every pair does until told otherwise. Symmetric.
class LayerMatrix {
public:
    LayerMatrix() { rows_.fill(kAllLayers); }
    static bool valid(int layer) { return layer >= 0 && layer < kLayerCount; }
    // A layer outside 0..31 counts as layer 0.
    static int clampLayer(int layer) { return valid(layer) ? layer : 0; }
    static std::uint32_t bit(int layer) { return 1u << clampLayer(layer); }

    bool collides(int a, int b) const { return (rows_[clampLayer(a)] & bit(b)) != 0; }
    void set(int a, int b, bool collide) {
        if (!valid(a) || !valid(b)) return;
        if (collide) {
            rows_[a] |= bit(b);
            rows_[b] |= bit(a);
        } else {
            rows_[a] &= ~bit(b);
            rows_[b] &= ~bit(a);
        }
    }
    void reset() { rows_.fill(kAllLayers); }
    bool operator==(const LayerMatrix&) const = default;

private:
    std::array<std::uint32_t, kLayerCount> rows_;
};

} // namespace ks
