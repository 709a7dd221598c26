#include <cstdlib>

#include "backends/gles/gles_renderer_impl.h"

namespace ks {

GLuint GlesRenderer::screenFramebuffer() {
    return postAa_ && ensureSceneTarget() ? sceneFramebuffer_.get() : 0;
}

bool GlesRenderer::ensureSceneTarget() {
    if (sceneTargetBroken_) return false;
    if (sceneFramebuffer_ && sceneWidth_ == frameWidth_ && sceneHeight_ == frameHeight_) return true;
    sceneColor_ = GlObject::make(GlObject::Kind::Texture);
    glBindTexture(GL_TEXTURE_2D, sceneColor_.get());
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, frameWidth_, frameHeight_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    sceneDepth_ = GlObject::make(GlObject::Kind::Renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_.get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, frameWidth_, frameHeight_);
    sceneFramebuffer_ = GlObject::make(GlObject::Kind::Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer_.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_.get(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              sceneDepth_.get());
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // The views then draw straight to the screen, unsmoothed.
        fail("anti-aliasing: the scene framebuffer is incomplete (status " + std::to_string(status) + ")");
        sceneFramebuffer_.reset();
        sceneColor_.reset();
        sceneDepth_.reset();
        sceneTargetBroken_ = true;
        return false;
    }
    sceneWidth_ = frameWidth_;
    sceneHeight_ = frameHeight_;
    return true;
}

void GlesRenderer::finishScene() {
    if (!sceneDrawn_) return;
    sceneDrawn_ = false;
    if (!fxaaProgram_ || !sceneFramebuffer_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frameWidth_, frameHeight_);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(fxaaProgram_->get());
    glUniform1i(fxaaProgram_->uniform("uScene"), 0);
    glUniform2f(fxaaProgram_->uniform("uTexel"), 1.0f / static_cast<float>(frameWidth_),
                1.0f / static_cast<float>(frameHeight_));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneColor_.get());
    glBindVertexArray(emptyVao_.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDepthMask(GL_TRUE);
    checkGlAfterPass("anti-aliasing");
}

} // namespace ks
