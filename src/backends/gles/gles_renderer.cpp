#include "backends/gles/gles_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "backends/gles/gles_renderer_impl.h"
#include "backends/gles/instance_attributes.h"
#include "backends/gles/shaders.h"
#include "backends/gles/software_rasteriser.h"

namespace ks {
namespace {

constexpr const char* kRegularFont = "DejaVuSans.ttf";
constexpr const char* kBoldFont = "DejaVuSans-Bold.ttf";

std::vector<std::string> fontDirectories(const std::string& preferred) {
    if (!preferred.empty()) return {preferred};
    std::vector<std::string> dirs = {"assets/fonts"};
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) dirs.push_back((exe.parent_path() / "assets/fonts").string());
#ifdef KS_SOURCE_ASSETS
    dirs.push_back(std::string(KS_SOURCE_ASSETS) + "/fonts");
#endif
    dirs.push_back("/usr/share/fonts/truetype/dejavu");
    return dirs;
}

bool hasExtension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (e && std::strcmp(e, name) == 0) return true;
    }
    return false;
}

} // namespace

std::unique_ptr<Renderer> makeGlesRenderer(const std::string& fontDirectory) {
    return std::make_unique<GlesRenderer>(fontDirectory);
}

GlesRenderer::GlesRenderer(const std::string& fontDirectory) {
    std::string fontError;
    for (const std::string& dir : fontDirectories(fontDirectory)) {
        std::string regular = dir + "/" + kRegularFont, bold = dir + "/" + kBoldFont;
        std::error_code ec;
        if (!std::filesystem::exists(regular, ec)) {
            if (fontError.empty()) fontError = regular + ": no such font";
            continue;
        }
        faces_[0] = FontFace::load(regular, fontError);
        if (!faces_[0]) continue;
        std::string boldError;
        faces_[1] = FontFace::load(bold, boldError); // without it, bold text uses the regular face
        break;
    }
    if (!faces_[0]) fail("text: " + fontError);

    // Anisotropic filtering keeps ground textures sharp at a low angle for free on a GPU, but it took
    // four fifths of the Gameplay frame on a software rasteriser, where plain trilinear filtering is used
    // (KS_ANISOTROPY=4 forces it, =1 turns it off anywhere).
    if (hasExtension("GL_EXT_texture_filter_anisotropic")) {
        glGetFloatv(kGlMaxTextureMaxAnisotropy, &maxAnisotropy_);
        const char* forced = std::getenv("KS_ANISOTROPY");
        float wanted = forced && *forced        ? static_cast<float>(std::atof(forced))
                       : isSoftwareRasteriser() ? 1.0f
                                                : 4.0f;
        maxAnisotropy_ = std::clamp(wanted, 1.0f, std::max(maxAnisotropy_, 1.0f));
    }

    // Clearing and filling a 2048 map took a fifth of the rendered Gameplay frame on a software
    // rasteriser; at 1024 a texel is still about a tenth of a metre across the 60 m the sun's shadows
    // cover, and the filtered lookups soften the steps (KS_SHADOW_MAP=N picks the size anywhere).
    const char* shadowSize = std::getenv("KS_SHADOW_MAP");
    shadowResolution_ = shadowSize && *shadowSize ? std::clamp(std::atoi(shadowSize), 256, 8192)
                        : isSoftwareRasteriser()  ? 1024
                                                  : 2048;

    whiteTexture_ = GlObject::make(GlObject::Kind::Texture);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, whiteTexture_.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    emptyVao_ = GlObject::make(GlObject::Kind::VertexArray);
    sceneInstances_ = GlObject::make(GlObject::Kind::Buffer);
    shadowInstances_ = GlObject::make(GlObject::Kind::Buffer);

    std::string error;
    depthProgram_ = GlProgram::build("depth", shaders::kDepthVertex, shaders::kDepthFragment, "", error);
    skyProgram_ = GlProgram::build("sky", shaders::kSkyVertex, shaders::kSkyFragment, "", error);
    particleProgram_ =
        GlProgram::build("particle", shaders::kParticleVertex, shaders::kParticleFragment, "", error);
    uiProgram_ = GlProgram::build("ui", shaders::kUiVertex, shaders::kUiFragment, "", error);
    fxaaProgram_ = GlProgram::build("fxaa", shaders::kPostVertex, shaders::kFxaaFragment, "", error);
    if (!error.empty()) fail(error);
    setDefaultSurfaceAttributes();

    // Edges are smoothed by the screen's own multisampling where the context has it (nearly free on a
    // phone's GPU), else by the FXAA pass over the finished scene (KS_POST_AA=0 turns the pass off).
    GLint samples = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetIntegerv(GL_SAMPLES, &samples);
    const char* post = std::getenv("KS_POST_AA");
    postAa_ = samples < 2 && fxaaProgram_ && !(post && std::strcmp(post, "0") == 0);

    // Effects: position, uv, colour.
    particleVao_ = GlObject::make(GlObject::Kind::VertexArray);
    particleBuffer_ = GlObject::make(GlObject::Kind::Buffer);
    glBindVertexArray(particleVao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_.get());
    const GLsizei pstride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, pstride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, pstride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, pstride,
                          reinterpret_cast<const void*>(5 * sizeof(float)));

    // UI: position, uv, colour, text flag.
    uiVao_ = GlObject::make(GlObject::Kind::VertexArray);
    uiBuffer_ = GlObject::make(GlObject::Kind::Buffer);
    glBindVertexArray(uiVao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_.get());
    const GLsizei ustride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, ustride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ustride,
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ustride,
                          reinterpret_cast<const void*>(4 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, ustride,
                          reinterpret_cast<const void*>(8 * sizeof(float)));
    glBindVertexArray(0);
    checkGl("start-up");
}

void GlesRenderer::fail(std::string message) {
    // A fault in a scene repeats every frame; the log gets it once.
    if (message != printed_) {
        std::fprintf(stderr, "renderer: %s\n", message.c_str());
        printed_ = message;
    }
    error_ = std::move(message);
}

void GlesRenderer::checkGl(const char* where) {
    GLenum e = glGetError();
    if (e == GL_NO_ERROR) return;
    while (glGetError() != GL_NO_ERROR) {
    }
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", e);
    fail(std::string(where) + ": OpenGL error " + code);
}

void GlesRenderer::beginFrame(int width, int height) {
    error_.clear();
    ++frameSerial_;
    frameWidth_ = std::max(0, width);
    frameHeight_ = std::max(0, height);
    if (frameWidth_ == 0 || frameHeight_ == 0) {
        fail("beginFrame: frame size " + std::to_string(width) + "x" + std::to_string(height) + " is empty");
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frameWidth_, frameHeight_);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    sceneDrawn_ = false;
    if (GLuint scene = screenFramebuffer()) {
        glBindFramebuffer(GL_FRAMEBUFFER, scene);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

Image GlesRenderer::readPixels() {
    finishScene();
    Image image;
    if (frameWidth_ <= 0 || frameHeight_ <= 0) return image;
    image.width = frameWidth_;
    image.height = frameHeight_;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(frameWidth_) * frameHeight_ * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, frameWidth_, frameHeight_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    checkGl("readPixels");
    // GL reads bottom row first; the screen is opaque whatever the buffer's alpha says.
    image.rgba.resize(rows.size());
    const std::size_t stride = static_cast<std::size_t>(frameWidth_) * 4;
    for (int y = 0; y < frameHeight_; ++y)
        std::memcpy(image.rgba.data() + static_cast<std::size_t>(y) * stride,
                    rows.data() + static_cast<std::size_t>(frameHeight_ - 1 - y) * stride, stride);
    for (std::size_t i = 3; i < image.rgba.size(); i += 4)
        image.rgba[i] = 255;
    return image;
}

} // namespace ks
