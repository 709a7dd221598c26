#include "towerdefence/target_index.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_changes.h"
#include "towerdefence/squared_range.h"

namespace {

// Bumped whenever an object has been created since the last look: every object takes the next serial
// number, so a probe that does not follow the previous probe's number shows that others were made.
std::uint64_t creations() {
    static std::uint64_t lastProbe = 0;
    static std::uint64_t version = 0;
    const ks::Object probe;
    if (probe.serial() != lastProbe + 1) ++version;
    lastProbe = probe.serial();
    return version;
}

struct Entry {
    ks::SceneObject* object;
    ks::Vector3 position; // when gathered: the current one while nothing in the scene has changed since
};

struct Gathered {
    // What the set was taken from: a change of any of these takes it again.
    const ks::ObjectTable* table = nullptr;
    std::string tag;
    std::uint64_t frame = 0, version = 0;
    std::size_t live = 0;
    // The scene's change count when gathered: while it stands, every entry is still active, tagged and
    // where it was, and a search reads the entries alone instead of each object.
    std::uint64_t changes = 0;

    std::vector<Entry> entries; // in the order the engine lists them
    // Grid of the ground plane: the entries of cell c are byIndex[cellStart[c] .. cellStart[c + 1]),
    // in the engine's order; objects at non-finite positions are never the nearest and are left out.
    float minX = 0, minZ = 0, cell = 1;
    int nx = 0, nz = 0;
    std::vector<int> cellStart, byIndex;

    int cellX(float x) const { return cellOf((x - minX) / cell, nx); }
    int cellZ(float z) const { return cellOf((z - minZ) / cell, nz); }
    // Clamped before the conversion, so far-off, infinite or undefined values land in an edge cell.
    static int cellOf(float f, int n) {
        f = std::floor(f);
        if (!(f > 0)) return 0;
        return f >= static_cast<float>(n - 1) ? n - 1 : static_cast<int>(f);
    }
    void gather(ks::Engine& engine);
};

bool finite(ks::Vector3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

void Gathered::gather(ks::Engine& engine) {
    entries.clear();
    for (ks::SceneObject* o : engine.findAllWithTag(tag))
        entries.push_back({o, o->transform().position()});
    changes = ks::sceneChangeCount();

    float maxX = -std::numeric_limits<float>::infinity(), maxZ = maxX;
    minX = minZ = std::numeric_limits<float>::infinity();
    for (const Entry& e : entries)
        if (finite(e.position)) {
            minX = std::min(minX, e.position.x);
            maxX = std::max(maxX, e.position.x);
            minZ = std::min(minZ, e.position.z);
            maxZ = std::max(maxZ, e.position.z);
        }
    if (!(minX <= maxX)) minX = maxX = minZ = maxZ = 0;
    // Cells of about half a typical turret range, at most 256 a side.
    constexpr float kCell = 8;
    constexpr int kMaxCells = 256;
    const float extent = std::max(maxX - minX, maxZ - minZ);
    cell = std::isfinite(extent) ? std::max(kCell, extent / static_cast<float>(kMaxCells - 1)) : kCell;
    nx = cellOf((maxX - minX) / cell, kMaxCells) + 1;
    nz = cellOf((maxZ - minZ) / cell, kMaxCells) + 1;

    cellStart.assign(static_cast<std::size_t>(nx * nz + 1), 0);
    std::vector<int> cellIndex(entries.size(), -1);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (finite(entries[i].position)) {
            cellIndex[i] = cellZ(entries[i].position.z) * nx + cellX(entries[i].position.x);
            ++cellStart[static_cast<std::size_t>(cellIndex[i]) + 1];
        }
    for (std::size_t c = 1; c < cellStart.size(); ++c)
        cellStart[c] += cellStart[c - 1];
    byIndex.assign(static_cast<std::size_t>(cellStart.back()), 0);
    std::vector<int> fill(cellStart.begin(), cellStart.end() - 1);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (cellIndex[i] >= 0)
            byIndex[static_cast<std::size_t>(fill[static_cast<std::size_t>(cellIndex[i])]++)] =
                static_cast<int>(i);
}

Gathered& gatheredFor(ks::Engine& engine, const std::string& tag) {
    static std::vector<Gathered> all; // one per tag searched for
    const std::uint64_t version = creations();
    const std::uint64_t frame = engine.time().frameCount();
    const std::size_t live = engine.table().liveCount();
    auto it = std::find_if(all.begin(), all.end(), [&](const Gathered& g) { return g.tag == tag; });
    if (it == all.end()) {
        all.emplace_back();
        it = all.end() - 1;
        it->tag = tag;
    }
    Gathered& g = *it;
    if (g.table != &engine.table() || g.frame != frame || g.version != version || g.live != live) {
        g.gather(engine);
        g.table = &engine.table();
        g.frame = frame;
        g.version = version;
        g.live = live;
    }
    return g;
}

} // namespace

ks::SceneObject* TargetIndex::nearest(ks::Engine& engine, const std::string& tag, ks::Vector3 from,
                                      float range) {
    const Gathered& g = gatheredFor(engine, tag);
    ks::SceneObject* best = nullptr;
    float shortest = std::numeric_limits<float>::infinity();
    int bestIndex = -1;
    // Measured at its current position; a later object replaces the kept one only when strictly nearer.
    // One beyond the range is never the answer (the nearest within it is, or none), so the squared
    // distance against the exact bound sets it aside before the root and the other checks.
    const float inRange = squaredRange(range);
    const bool unchanged = g.changes == ks::sceneChangeCount();
    auto consider = [&](int i) {
        const Entry& e = g.entries[static_cast<std::size_t>(i)];
        ks::SceneObject* o = e.object;
        const ks::Vector3 p = unchanged ? e.position : o->transform().position();
        const float squared = ks::Vector3{from.x - p.x, from.y - p.y, from.z - p.z}.sqrMagnitude();
        if (!(squared <= inRange)) return;
        if (!unchanged && (!o->activeInHierarchy() || o->tag() != tag)) return;
        const float d = std::sqrt(squared);
        if (d < shortest || (d == shortest && best && i < bestIndex)) {
            shortest = d;
            best = o;
            bestIndex = i;
        }
    };
    // Room for the rounding of the distance against the coordinates: more objects are measured, never fewer.
    const float pad = 1 + 1e-5f * (std::fabs(from.x) + std::fabs(from.z) + std::fabs(range));
    const bool windowed = finite(from) && range >= 0 && range < 1e6f && !g.cellStart.empty();
    if (!windowed) {
        for (std::size_t i = 0; i < g.entries.size(); ++i)
            consider(static_cast<int>(i));
    } else {
        const int x0 = g.cellX(from.x - range - pad), x1 = g.cellX(from.x + range + pad);
        const int z0 = g.cellZ(from.z - range - pad), z1 = g.cellZ(from.z + range + pad);
        for (int z = z0; z <= z1; ++z)
            for (int c = z * g.nx + x0; c <= z * g.nx + x1; ++c)
                for (int k = g.cellStart[static_cast<std::size_t>(c)];
                     k < g.cellStart[static_cast<std::size_t>(c) + 1]; ++k)
                    consider(g.byIndex[static_cast<std::size_t>(k)]);
    }
    return best && shortest <= range ? best : nullptr;
}
