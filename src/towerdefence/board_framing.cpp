#include "towerdefence/board_framing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/component_type.h"

namespace {
void gather(const ks::Transform& t, std::vector<ks::Vector3>& out) {
    out.push_back(t.position());
    for (const ks::Transform* c : t.children())
        gather(*c, out);
}
} // namespace

void BoardFraming::onStart() {
    ks::Camera* cam = getComponent<ks::Camera>();
    const ks::Input& in = engine().input();
    const float w = static_cast<float>(in.screenWidth()), h = static_cast<float>(in.screenHeight());
    if (!cam || w <= 0 || h <= 0) return;
    std::vector<ks::Vector3> centres;
    for (const auto& a : areas)
        if (const ks::Transform* t = a.get()) gather(*t, centres);
    if (centres.empty()) return;
    std::vector<ks::Vector3> points;
    ks::Vector3 lo{std::numeric_limits<float>::max(), 0, std::numeric_limits<float>::max()}, hi = -1 * lo;
    for (ks::Vector3 p : centres) {
        for (float dx : {-padding, padding})
            for (float dz : {-padding, padding})
                points.push_back({p.x + dx, p.y, p.z + dz});
        lo = {std::min(lo.x, p.x), 0, std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), 0, std::max(hi.z, p.z)};
    }
    const float unit = h / 720.0f;
    const float left = sideMargin * unit, right = w - sideMargin * unit;
    const float bottom = bottomReserved * unit, top = h - topReserved * unit;
    const ks::Vector3 forward = transform().forward();
    const ks::Vector3 centre{(lo.x + hi.x) * 0.5f, centres.front().y, (lo.z + hi.z) * 0.5f};

    // For a distance along the view line: slide the camera across the ground until the board's
    // projection is centred in the free band; report whether it then fits.
    auto place = [&](float distance) {
        ks::Vector3 pos = centre - forward * distance;
        for (int i = 0; i < 12; ++i) {
            transform().setPosition(pos);
            float y0 = std::numeric_limits<float>::max(), y1 = -y0, x0 = y0, x1 = -y0;
            for (const ks::Vector3& p : points) {
                ks::Vector3 s = cam->worldToScreenPoint(p);
                x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, s.y),
                y1 = std::max(y1, s.y);
            }
            const float offY = (y0 + y1) * 0.5f - (bottom + top) * 0.5f;
            const float offX = (x0 + x1) * 0.5f - (left + right) * 0.5f;
            // Pixels per world unit near the board's middle, to turn a pixel offset into a move.
            ks::Vector3 a = cam->worldToScreenPoint(centre),
                        b = cam->worldToScreenPoint(centre + ks::Vector3{1, 0, 1});
            const float pxX = std::max(std::fabs(b.x - a.x), 1e-3f),
                        pxZ = std::max(std::fabs(b.y - a.y), 1e-3f);
            pos.x += offX / pxX;
            pos.z += offY / pxZ;
            if (i == 11) return x0 >= left && x1 <= right && y0 >= bottom && y1 <= top;
        }
        return false;
    };
    // The nearest distance that fits, within the height limits.
    float nearD = 1, farD = 400;
    if (forward.y < 0) {
        // The camera's height is centre.y - forward.y * distance.
        nearD = std::max(nearD, (minY - centre.y) / -forward.y);
        farD = std::min(farD, (maxY - centre.y) / -forward.y);
    }
    if (!place(farD)) return; // nothing fits: leave the camera where the scene put it
    for (int i = 0; i < 24; ++i) {
        const float mid = (nearD + farD) * 0.5f;
        (place(mid) ? farD : nearD) = mid;
    }
    place(farD);
}

KS_COMPONENT(BoardFraming) {
    t.field("areas", &BoardFraming::areas);
    t.field("padding", &BoardFraming::padding);
    t.field("topReserved", &BoardFraming::topReserved);
    t.field("bottomReserved", &BoardFraming::bottomReserved);
    t.field("sideMargin", &BoardFraming::sideMargin);
    t.field("minY", &BoardFraming::minY);
    t.field("maxY", &BoardFraming::maxY);
}
