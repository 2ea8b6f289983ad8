#pragma once
// The screen-space overlay: every frame (the overlay hook, after the GUI pass) it draws
// the enabled ScreenImage and ScreenText components of active objects into the GUI's
// lowest layer, so they appear over the 3D view and under the GUI. Pictures go to GL
// textures the first time they are drawn in a window; headless, nothing touches GL. A
// picture not drawn in the scene now showing nor in the one before gives its texture
// back (pictures are kept for the whole run; a screen left behind keeps no GL memory),
// and gets a new one if it shows again.
#include <cstdint>
#include <memory>
#include <vector>
#include <unordered_map>

#include "engine/overlay/picture.h"

namespace engine {

class Engine;
class Gui;
class ScreenImage;
class ScreenText;

class Overlay {
 public:
  Overlay() = default;
  Overlay(const Overlay&) = delete;
  Overlay& operator=(const Overlay&) = delete;
  ~Overlay();

  // Registers the service and its overlay hook (the Gui must be attached too, it draws
  // the layer). detach (also run by the destructor) undoes both and frees the textures.
  void attach(Engine& engine);
  void detach();
  // Deletes the GL textures (the window is closing and its context is still current).
  void release_gl();

  // Draws this frame's images and texts into the GUI's overlay layer.
  void build();

  int images_drawn() const { return images_drawn_; }
  int texts_drawn() const { return texts_drawn_; }
  int texture_count() const { return static_cast<int>(textures_.size()); }

 private:
  // Headless: the picture itself stands for its texture (nothing is rendered).
  void* texture_for(const PictureRef& picture);
  void forget_expired_textures();
  // A scene was loaded: textures not drawn in it or the scene before are given back.
  void next_scene();

  struct Texture {
    std::weak_ptr<const Picture> picture;
    unsigned id = 0;
    uint32_t scene = 0;  // the scene count when it was last drawn
  };
  struct Element {
    int depth;
    int order;  // in the world's creation order
    ScreenImage* image;
    ScreenText* text;
  };
  Engine* engine_ = nullptr;
  std::shared_ptr<Overlay*> hook_target_;
  std::unordered_map<const Picture*, Texture> textures_;
  uint32_t scenes_ = 0;  // scenes loaded since attach
  int images_drawn_ = 0;
  int texts_drawn_ = 0;
  uint64_t listed_version_ = ~uint64_t{0};
  std::vector<Element> listed_;    // every image and text, rebuilt when components change
  std::vector<Element> elements_;  // this frame's, by depth
};

}  // namespace engine
