#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "backends/gles/gles_renderer.h"
#include "backends/sdl/sdl_window.h"

namespace ks::test {

// One offscreen window and renderer for a suite: making GL contexts is slow.
class RenderFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 320, kHeight = 240;

    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0); // no display needed; an explicit choice is kept
        // The scene pass's own pixels: the anti-aliasing pass would blend the edges these tests measure at.
        setenv("KS_POST_AA", "0", 0);
        std::string error;
        window_ = SdlWindow::open("test", kWidth, kHeight, error);
        if (!window_) GTEST_FAIL() << error;
        renderer_ = makeGlesRenderer();
    }
    static void TearDownTestSuite() {
        renderer_.reset();
        window_.reset();
    }
    void SetUp() override {
        if (!renderer_) GTEST_SKIP() << "no window";
        EXPECT_EQ(window_->width(), kWidth);
        EXPECT_EQ(window_->height(), kHeight);
    }

    static CameraView camera(Vector3 eye, Vector3 target) {
        CameraView c;
        c.position = eye;
        c.view = Matrix4::lookAt(eye, target);
        c.projection = Matrix4::perspective(60, static_cast<float>(kWidth) / kHeight, 0.1f, 200);
        return c;
    }
    // The image pixel where a world point lands for this camera (top row first).
    static std::pair<int, int> pixelOf(const CameraView& c, Vector3 world) {
        Vector3 ndc = (c.projection * c.view).multiplyPoint(world);
        int x = static_cast<int>((ndc.x * 0.5f + 0.5f) * kWidth);
        int y = static_cast<int>((ndc.y * 0.5f + 0.5f) * kHeight);
        return {x, kHeight - 1 - y};
    }
    static float brightness(const Image& image, int x, int y) {
        const std::uint8_t* p = image.pixel(x, y);
        return (p[0] + p[1] + p[2]) / 3.0f;
    }

    static std::unique_ptr<SdlWindow> window_;
    static std::unique_ptr<Renderer> renderer_;
};

inline std::unique_ptr<SdlWindow> RenderFixture::window_;
inline std::unique_ptr<Renderer> RenderFixture::renderer_;

// Channels within `tolerance` of the expected 0..255 values.
inline ::testing::AssertionResult pixelNear(const Image& image, int x, int y, int r, int g, int b,
                                            int tolerance = 2) {
    const std::uint8_t* p = image.pixel(x, y);
    if (std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << "," << y << ") is " << int(p[0]) << "," << int(p[1]) << "," << int(p[2])
           << ", expected " << r << "," << g << "," << b;
}

} // namespace ks::test
