#include "engine/render/render_targets.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {

// The colour format of the multisampled image. OpenGL ES resolves a multisampled image
// only into a window buffer of the same format, so there it follows the window's (whose
// buffer may have no alpha); desktop GL converts as it copies.
GLenum scene_color_format() {
  if (epoxy_is_desktop_gl()) return GL_RGBA8;
  GLint alpha = 0;
  // GL_BACK names a buffer of the window's framebuffer, so that one has to be bound for the query.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
  return alpha > 0 ? GL_RGBA8 : GL_RGB8;
}

}  // namespace

int SceneTarget::ensure(glm::ivec2 size, int samples) {
  if (samples > 0) {
    GLint max_samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
    samples = std::min(samples, static_cast<int>(max_samples));
    // Clamping comes first so the failed count matches what was really tried: with a maximum of 4,
    // a request for 8 becomes 4 and is refused if 4 failed before. One sample smooths nothing, so
    // it counts as none.
    if (samples < 2 || samples == failed_samples_) samples = 0;
  }
  if (samples == samples_ && size == size_ && (samples == 0 || fbo_ != 0)) return samples_;
  release();
  size_ = size;
  samples_ = samples;
  if (samples == 0 || size.x <= 0 || size.y <= 0) return samples_;

  glGenRenderbuffers(1, &color_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, scene_color_format(), size.x, size.y);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::warn("render", std::to_string(samples) + "x multisampling is not available here; drawing without it");
    release();
    // Set after release, which clears the size and sample count. Keeping the size lets the next
    // identical request return early.
    failed_samples_ = samples;
    size_ = size;
    samples_ = 0;
  }
  return samples_;
}

// With no multisampled target fbo_ is 0, so this binds the window itself.
void SceneTarget::bind() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo_); }

void SceneTarget::resolve() const {
  if (!fbo_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Source and destination rectangles are equal because a multisampled resolve cannot scale. Only
  // colour is copied; depth stays behind.
  glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneTarget::release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  // Zeroed names make a second release harmless.
  fbo_ = color_ = depth_ = 0;
  samples_ = 0;
  size_ = glm::ivec2(0);
}

bool ShadowMap::ensure(int size) {
  if (size == size_ && (size == 0 || fbo_[0])) return fbo_[0] != 0;
  if (size > 0 && size == failed_size_) return false;  // asked again: the answer stays no
  release();
  if (size <= 0) return false;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
  // 16 bits of depth: over the 600 m the sun's view spans a step is under a centimetre, less
  // than the look-up's own offset off the surface, and the two layers take the memory one
  // 24-bit map took (32 MB at 2048 would be a phone's whole budget for pictures).
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_DEPTH_COMPONENT16, size, size, kLayers, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_SHORT, nullptr);
  // Linear with the comparison: each look-up is already a blend of four texels' answers.
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
  bool complete = true;
  for (int layer = 0; layer < kLayers; ++layer) {
    GLuint& fbo = fbo_[static_cast<size_t>(layer)];
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, texture_, 0, layer);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    Log::warn("render", "shadow map not available here; drawing without sun shadows");
    release();
    failed_size_ = size;
    return false;
  }
  size_ = size;
  return true;
}

void ShadowMap::release() {
  for (GLuint& fbo : fbo_) {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    fbo = 0;
  }
  if (texture_) glDeleteTextures(1, &texture_);
  texture_ = 0;
  size_ = 0;
}

}  // namespace engine
