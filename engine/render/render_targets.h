#pragma once
// The two offscreen targets the renderer draws into: the multisampled scene target
// (absent at the quality levels without multisampling, where the scene goes straight to
// the window's framebuffer) and the sun's shadow map.
#include <epoxy/gl.h>
#include <glm/glm.hpp>

namespace engine {

class SceneTarget {
 public:
  // Makes the target fit `size` with `samples` (0: none, the window's framebuffer is
  // used). Samples are capped at what the driver offers. Returns the samples in use.
  int ensure(glm::ivec2 size, int samples);
  // Binds the framebuffer the scene is drawn into (0 without multisampling).
  void bind() const;
  GLuint framebuffer() const { return fbo_; }
  // Copies the multisampled image into the window's framebuffer and leaves that bound.
  void resolve() const;
  void release();
  int samples() const { return samples_; }

 private:
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  int samples_ = 0;
  int failed_samples_ = 0;  // a count the driver refused: not asked for again
  glm::ivec2 size_{0};
};

// The sun's shadow map: two square layers of one depth texture, the near one fitted to the
// part of the view close to the camera (the car and the road round it, in fine texels),
// the far one covering the whole shadowed distance.
class ShadowMap {
 public:
  static constexpr int kLayers = 2;
  bool ensure(int size);  // 0 releases
  void release();
  int size() const { return size_; }
  GLuint framebuffer(int layer) const { return fbo_[static_cast<size_t>(layer)]; }
  GLuint texture() const { return texture_; }  // a GL_TEXTURE_2D_ARRAY

 private:
  GLuint fbo_[kLayers] = {};
  GLuint texture_ = 0;
  int size_ = 0;
  int failed_size_ = 0;
};

}  // namespace engine
