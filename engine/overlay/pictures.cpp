/*
 * Paints the game's pedals, arrow buttons, camera button, choice panels and loading ring from
 * signed distance shapes, and hands them out as shared pictures. Each public function gives
 * `cached` a key, a size and a lambda; on the first request the lambda paints a Canvas from the
 * back layer to the front and finishes it into a Picture. Later requests with the same key get the
 * same object. While painting is switched off the lambda is not run, and a picture with only its
 * size is kept in a separate map.
 */
#include "engine/overlay/pictures.h"

#include <cmath>
#include <atomic>
#include <map>
#include <mutex>
#include <numbers>
#include <string>

#include "engine/overlay/canvas.h"

namespace engine::pictures {
namespace {

using glm::vec2;
using glm::vec4;
constexpr float kPi = std::numbers::pi_v<float>;

// The palette.
const vec4 kMetalTop = rgba(0x4a5a6e), kMetalBottom = rgba(0x1b2430);
const vec4 kPanelTop = rgba(0x2e3e52), kPanelBottom = rgba(0x18212c);
const vec4 kOrangeTop = rgba(0xffae52), kOrangeBottom = rgba(0xe2641c);
const vec4 kRed = rgba(0xe5484d);
const vec4 kWhite = rgba(0xffffff);
const vec4 kShadow = rgba(0x000000, 0.5f);

std::atomic<bool> painting{true};

// Each picture is made once, painted or (while pictures are not painted) at its size
// only; `width` x `height` is the size `make` paints it at.
PictureRef cached(const std::string& key, int width, int height, const std::function<Picture()>& make) {
  // The lock covers both maps and is held while `make` runs, so two threads cannot paint the same
  // picture twice. `make` must not call `cached` itself: the mutex is not recursive.
  static std::mutex mutex;
  static std::map<std::string, PictureRef> painted, sized;
  // Read once, so that the choice of map and the choice to paint agree even if another thread
  // flips the flag in between.
  const bool paint = painting.load();
  std::lock_guard lock(mutex);
  auto& slot = paint ? painted[key] : sized[key];
  // The size arguments are used only here, for unpainted pictures. They must equal the canvas size
  // inside `make`, or layouts would differ between the two modes.
  if (!slot) slot = std::make_shared<const Picture>(paint ? make() : Picture::unpainted(width, height));
  return slot;
}

// A light sheen over the upper part of a shape.
void gloss(Canvas& c, const Shape& s, float top, float bottom, float strength) {
  // `p.y - bottom` is negative above `bottom`, so the overlap keeps only that part of the shape.
  // The reference captures are enough because a Canvas stores pixels, not shapes.
  c.fill([&](vec2 p) { return shape::overlap(s(p), p.y - bottom); },
         paint_with::linear({0, top}, {0, bottom}, rgba(0xffffff, strength), rgba(0xffffff, 0.0f)));
}

// A chevron: two thick strokes meeting at the tip.
float chevron(vec2 p, vec2 tip, vec2 back, float spread, float thickness) {
  // `tip` and `back` must differ, or normalising the zero vector gives no direction. `side` is
  // `along` turned a quarter, so the strokes end `spread` to either side of `back`.
  vec2 along = glm::normalize(back - tip);
  vec2 side{-along.y, along.x};
  return shape::unite(shape::segment(p, tip, back + side * spread, thickness),
                      shape::segment(p, tip, back - side * spread, thickness));
}

// Paints shadow, glow, metal frame, pad, ribs, chevron and sheen in that order, each over the
// last. The centre sits 4 pixels above the middle to leave room for the shadow: at 160 x 256 with
// half height 114 the frame ends at y = 238, and the shadow, 6 lower with a blur of 7, at 251.
Picture make_pedal(int w, int h, vec2 half, int ribs, bool up, vec4 accent, bool pressed, const char* name) {
  Canvas c(w, h);
  vec2 centre{w * 0.5f, h * 0.5f - 4.0f};
  float frame_r = half.x * 0.42f;
  Shape frame = [=](vec2 p) { return shape::rounded_box(p, centre, half, frame_r); };
  c.glow([=](vec2 p) { return shape::rounded_box(p, centre + vec2(0, 6), half, frame_r); }, kShadow, 7);
  if (pressed) c.glow(frame, rgba(0xffa040, 0.9f), 6);
  c.fill(frame, paint_with::linear(centre - vec2(0, half.y), centre + vec2(0, half.y), kMetalTop, kMetalBottom));

  // A pressed pad moves down 3 pixels inside a frame that stays put. Ribs and chevron are placed
  // from `pad_c`, so they move with it.
  float sink = pressed ? 3.0f : 0.0f;
  vec2 pad_c = centre + vec2(0, sink);
  vec2 pad_half = half - vec2(12, 12);
  float pad_r = frame_r - 8;
  Shape pad = [=](vec2 p) { return shape::rounded_box(p, pad_c, pad_half, pad_r); };
  vec4 pad_top = pressed ? rgba(0xc4cbd4) : rgba(0xe3e8ee);
  vec4 pad_bottom = pressed ? rgba(0x7d8896) : rgba(0xa0aab8);
  c.fill(pad, paint_with::linear(pad_c - vec2(0, pad_half.y), pad_c + vec2(0, pad_half.y), pad_top, pad_bottom));

  // Rubber ribs across the pad, each with a lit lower lip.
  float chevron_room = pad_half.y * 0.42f;
  // The ribs give up the chevron's end of the pad. For the unpressed 160 x 256 pedal the pad spans
  // y = 22 to 226 and chevron_room is 42.84, so the ribs run from 74.84 to 208.
  float rib_top = up ? pad_c.y - pad_half.y + chevron_room + 10 : pad_c.y - pad_half.y + 18;
  float rib_bottom = up ? pad_c.y + pad_half.y - 18 : pad_c.y + pad_half.y - chevron_room - 10;
  for (int i = 0; i < ribs; ++i) {
    // A single rib goes in the middle, which also avoids dividing by ribs - 1 = 0.
    float y = rib_top + (rib_bottom - rib_top) * (ribs == 1 ? 0.5f : static_cast<float>(i) / (ribs - 1));
    vec2 rib_half{pad_half.x - 14, 3.5f};
    // The light bar goes first and 3 pixels lower, so the dark rib painted next leaves only its
    // lower edge showing.
    c.fill([=](vec2 p) { return shape::rounded_box(p, {pad_c.x, y + 3}, rib_half, 3.5f); }, rgba(0xffffff, 0.55f));
    c.fill([=](vec2 p) { return shape::rounded_box(p, {pad_c.x, y}, rib_half, 3.5f); }, rgba(0x3a4452, 0.85f));
  }

  // The chevron says which way the pedal drives.
  float cy = up ? pad_c.y - pad_half.y + chevron_room * 0.5f + 6 : pad_c.y + pad_half.y - chevron_room * 0.5f - 6;
  // The smaller limit wins, so the chevron fits both the pad's width and its reserved strip:
  // min(29.7, 19.28) = 19.28 for the 160 x 256 pedal.
  float size = std::min(pad_half.x * 0.55f, chevron_room * 0.45f);
  vec2 tip{pad_c.x, cy + (up ? -size * 0.6f : size * 0.6f)};
  vec2 back{pad_c.x, cy + (up ? size * 0.6f : -size * 0.6f)};
  float spread = size * 1.1f, thick = std::max(3.0f, size * 0.2f);
  c.fill([=](vec2 p) { return chevron(p - vec2(0, 2), tip, back, spread, thick); }, rgba(0x000000, 0.25f));
  c.fill([=](vec2 p) { return chevron(p, tip, back, spread, thick); },
         pressed ? paint_with::linear(tip, back, kWhite, rgba(0xffe3c2))
                 : paint_with::linear(tip, back, accent, accent * vec4(0.8f, 0.8f, 0.8f, 1.0f)));

  gloss(c, frame, centre.y - half.y, centre.y - half.y * 0.2f, pressed ? 0.10f : 0.22f);
  return c.finish(name);
}

// A round button: shadow, metal rim, a face (orange when pressed), a sheen.
void round_button(Canvas& c, vec2 centre, float radius, bool pressed) {
  c.glow([=](vec2 p) { return shape::circle(p, centre + vec2(0, 5), radius); }, kShadow, 7);
  if (pressed) c.glow([=](vec2 p) { return shape::circle(p, centre, radius); }, rgba(0xffa040, 0.9f), 6);
  c.fill([=](vec2 p) { return shape::circle(p, centre, radius); },
         paint_with::linear(centre - vec2(0, radius), centre + vec2(0, radius), kMetalTop, kMetalBottom));
  // Leaves a 10-pixel metal rim, so `radius` must be above 10. The radial paint is centred above
  // the middle to suggest light from the top.
  float face = radius - 10;
  c.fill([=](vec2 p) { return shape::circle(p, centre, face); },
         pressed ? paint_with::radial(centre - vec2(0, face * 0.4f), face * 1.5f, kOrangeTop, kOrangeBottom)
                 : paint_with::radial(centre - vec2(0, face * 0.4f), face * 1.5f, rgba(0x46607c), rgba(0x1c2a3a)));
  gloss(c, [=](vec2 p) { return shape::circle(p, centre, face); }, centre.y - face, centre.y, 0.22f);
}

float arrow_shape(vec2 p, vec2 centre, float size, Direction d) {
  // Drawn pointing right, then turned.
  float angle = d == Direction::right ? 0.0f : d == Direction::left ? kPi : d == Direction::up ? -kPi / 2 : kPi / 2;
  vec2 q = shape::turn(p, centre, -angle);
  float head = shape::triangle(q, centre + vec2(size, 0), centre + vec2(size * 0.05f, -size * 0.8f),
                               centre + vec2(size * 0.05f, size * 0.8f));
  // The shaft runs into the head so that no seam shows: at size 40 it ends 4.8 right of the
  // centre, and the head starts at 2.
  float shaft = shape::rounded_box(q, centre + vec2(-size * 0.38f, 0), vec2(size * 0.5f, size * 0.26f), size * 0.08f);
  // Subtracting 1 from a distance grows the shape by about a pixel and softens its corners.
  return shape::unite(head, shaft) - 1.0f;
}

// A path of short strokes along a circle from angle a0 to a1, with an arrowhead at a1.
float curved_arrow(vec2 p, vec2 centre, float radius, float a0, float a1, float thick) {
  // Starts far outside, so the first stroke replaces it.
  float d = 1e9f;
  constexpr int kSteps = 14;
  vec2 prev = centre + radius * vec2(std::cos(a0), std::sin(a0));
  for (int i = 1; i <= kSteps; ++i) {
    float a = a0 + (a1 - a0) * static_cast<float>(i) / kSteps;
    vec2 next = centre + radius * vec2(std::cos(a), std::sin(a));
    d = std::min(d, shape::segment(p, prev, next, thick));
    prev = next;
  }
  // `prev` now holds the point at a1. The tangent is flipped when the angle falls, so the head
  // points the way the path travels.
  vec2 tangent = glm::normalize(vec2(-std::sin(a1), std::cos(a1))) * (a1 > a0 ? 1.0f : -1.0f);
  vec2 normal{-tangent.y, tangent.x};
  vec2 tip = prev + tangent * thick * 3.2f;
  d = std::min(d, shape::triangle(p, tip, prev + normal * thick * 2.6f, prev - normal * thick * 2.6f));
  return d;
}

// A phone lying on its side: body, bezel and screen, turned by `tilt`.
struct Phone {
  // Body, screen and `local` all turn the point by the same `tilt` (radians) about `centre`, which
  // keeps the outline and the painted scene aligned.
  vec2 centre;
  vec2 half;
  float tilt;
  float body(vec2 p) const { return shape::rounded_box(shape::turn(p, centre, tilt), centre, half, half.y * 0.28f); }
  float screen(vec2 p) const {
    // The screen sits slightly right of the body's centre and is inset more at the sides than at
    // top and bottom. For half (250, 136) it shifts by 10 and has half size (210, 116.96).
    return shape::rounded_box(shape::turn(p, centre, tilt), centre + vec2(half.x * 0.04f, 0),
                              half - vec2(half.x * 0.16f, half.y * 0.14f), half.y * 0.08f);
  }
  vec2 local(vec2 p) const { return shape::turn(p, centre, tilt) - centre; }  // phone coordinates
};

void draw_phone(Canvas& c, const Phone& ph) {
  // Subtracting an offset from the sampled point moves the shape the other way, here 10 pixels
  // down.
  c.glow([&](vec2 p) { return ph.body(p - vec2(0, 10)); }, kShadow, 12);
  c.fill([&](vec2 p) { return ph.body(p); },
         paint_with::linear(ph.centre - vec2(0, ph.half.y), ph.centre + vec2(0, ph.half.y), rgba(0x3b4756), rgba(0x0d1218)));
  // Adding 4 to the distance shrinks the body by 4 pixels, so the first fill stays visible as a
  // rim.
  c.fill([&](vec2 p) { return ph.body(p) + 4.0f; }, paint_with::linear(ph.centre - vec2(0, ph.half.y), ph.centre + vec2(0, ph.half.y), rgba(0x1a222c), rgba(0x0b0f14)));
  // The screen shows a little road under a sky.
  auto screen_paint = [ph](vec2 p) {
    vec2 l = ph.local(p);
    // The same half height as `screen` uses, so t runs from 0 at the screen's top to 1 at its
    // bottom; change both together. Sky fills t below 0.45.
    float sh = ph.half.y - ph.half.y * 0.14f;
    float t = (l.y + sh) / (2 * sh);
    if (t < 0.45f) return glm::mix(rgba(0x5fb4ff), rgba(0xbfe3ff), t / 0.45f);
    // The road's half width grows from 0.08 to 0.74 of half.x at the bottom, which gives the
    // perspective: 20 to 185 pixels for half.x = 250.
    float road_half = 0.08f * ph.half.x + (t - 0.45f) * ph.half.x * 1.2f;
    if (std::abs(l.x - ph.half.x * 0.04f) < road_half) {
      // The 0.04 shift centres the road on the screen, not the body. t * 40 modulo 2 repeats every
      // 0.05 of the height, with the dash in the first half of each step.
      bool dash = std::abs(l.x - ph.half.x * 0.04f) < road_half * 0.05f + 1.0f &&
                  std::fmod(t * 40.0f, 2.0f) < 1.0f;
      return dash ? rgba(0xffffff) : rgba(0x3a3f47);
    }
    return glm::mix(rgba(0x6fbf5a), rgba(0x3f8a38), (t - 0.45f) / 0.55f);
  };
  c.fill([&](vec2 p) { return ph.screen(p); }, screen_paint);
  gloss(c, [&](vec2 p) { return ph.screen(p); }, ph.centre.y - ph.half.y, ph.centre.y, 0.18f);
}

Canvas panel(int w, int h, bool pressed) {
  Canvas c(w, h);
  vec2 centre{w * 0.5f, h * 0.5f};
  // The 14-pixel margin is exactly what the shadow needs below the frame: 6 of offset plus 8 of
  // blur.
  vec2 half{w * 0.5f - 14, h * 0.5f - 14};
  Shape frame = [=](vec2 p) { return shape::rounded_box(p, centre, half, 34); };
  c.glow([=](vec2 p) { return shape::rounded_box(p, centre + vec2(0, 6), half, 34); }, kShadow, 8);
  if (pressed) c.glow(frame, rgba(0xffa040, 0.85f), 8);
  c.fill(frame, paint_with::linear(centre - vec2(0, half.y), centre + vec2(0, half.y), kPanelTop, kPanelBottom));
  vec4 edge = pressed ? rgba(0xffa040) : rgba(0x6b84a3, 0.8f);
  // Negative only where the frame's distance lies between -4 and 0, so this is a 4-pixel border
  // just inside the edge. At -2 it gives -2, at 0 and -4 it gives 0.
  c.fill([=](vec2 p) { return std::abs(frame(p) + 2.0f) - 2.0f; }, edge);
  gloss(c, frame, centre.y - half.y, centre.y, 0.10f);
  return c;
}

}  // namespace

// Affects later requests only; pictures already handed out stay as they are.
void set_painting(bool on) { painting = on; }
bool is_painting() { return painting; }

PictureRef pedal(bool pressed) {
  return cached(pressed ? "pedal.down" : "pedal", 160, 256, [=] {
    return make_pedal(160, 256, {66, 114}, 6, true, kOrangeTop, pressed, pressed ? "pedal.down" : "pedal");
  });
}

PictureRef brake_pedal(bool pressed) {
  return cached(pressed ? "brake.down" : "brake", 192, 204, [=] {
    return make_pedal(192, 204, {82, 88}, 4, false, kRed, pressed, pressed ? "brake.down" : "brake");
  });
}

PictureRef arrow(Direction direction, bool pressed) {
  // The key doubles as the picture's name, and must differ for each direction and pressed state or
  // one picture would be returned for another.
  std::string key = "arrow." + std::to_string(static_cast<int>(direction)) + (pressed ? ".down" : "");
  return cached(key, 192, 192, [=] {
    Canvas c(192, 192);
    vec2 centre{96, 92};
    round_button(c, centre, 84, pressed);
    c.fill([=](vec2 p) { return arrow_shape(p - vec2(0, 3), centre, 40, direction); }, rgba(0x000000, 0.3f));
    c.fill([=](vec2 p) { return arrow_shape(p, centre, 40, direction); },
           paint_with::linear(centre - vec2(0, 40), centre + vec2(0, 40), kWhite, rgba(0xdfe6ee)));
    return c.finish(key);
  });
}

PictureRef camera_icon() {
  return cached("camera", 192, 192, [] {
    Canvas c(192, 192);
    vec2 centre{96, 92};
    round_button(c, centre, 84, false);
    auto body = [=](vec2 p) {
      float box = shape::rounded_box(p, centre + vec2(0, 8), {44, 30}, 10);
      float bump = shape::rounded_box(p, centre + vec2(-8, -26), {17, 9}, 5);
      float lens = shape::circle(p, centre + vec2(0, 9), 20);
      // The hole of radius 20 lets the button face show through. The glass painted below has
      // radius 13, which leaves a 7-pixel ring between.
      return shape::cut(shape::unite(box, bump), lens);
    };
    c.fill([=](vec2 p) { return body(p - vec2(0, 3)); }, rgba(0x000000, 0.3f));
    c.fill(body, paint_with::linear(centre - vec2(0, 36), centre + vec2(0, 38), kWhite, rgba(0xd6dde6)));
    c.fill([=](vec2 p) { return shape::circle(p, centre + vec2(0, 9), 13); },
           paint_with::radial(centre + vec2(-4, 5), 16, rgba(0xdff0ff), rgba(0x8fb3d9)));
    c.fill([=](vec2 p) { return shape::circle(p, centre + vec2(30, -8), 4.5f); }, kOrangeTop);
    return c.finish("camera");
  });
}

PictureRef panel_tilt(bool pressed) {
  return cached(pressed ? "panel.tilt.down" : "panel.tilt", 768, 428, [=] {
    Canvas c = panel(768, 428, pressed);
    Phone phone{{384, 220}, {170, 92}, -0.26f};
    draw_phone(c, phone);
    // Arrows round the phone: it turns like a steering wheel.
    vec4 arrow_colour = pressed ? rgba(0xffb862) : rgba(0xffa040);
    auto arrows = [](vec2 p) {
      // Angles grow clockwise on screen because y points down. The left arrow therefore climbs and
      // the right one descends, both going clockwise round the phone.
      float left = curved_arrow(p, {384, 220}, 250, kPi * 0.86f, kPi * 1.12f, 7);
      float right = curved_arrow(p, {384, 220}, 250, -kPi * 0.14f, kPi * 0.12f, 7);
      return shape::unite(left, right);
    };
    c.fill([&](vec2 p) { return arrows(p - vec2(0, 3)); }, rgba(0x000000, 0.35f));
    c.fill(arrows, arrow_colour);
    return c.finish(pressed ? "panel.tilt.down" : "panel.tilt");
  });
}

PictureRef panel_buttons(bool pressed) {
  return cached(pressed ? "panel.buttons.down" : "panel.buttons", 768, 428, [=] {
    Canvas c = panel(768, 428, pressed);
    Phone phone{{384, 214}, {250, 136}, 0.0f};
    draw_phone(c, phone);
    // Two arrow buttons at the lower left of the phone's screen, a pedal at the right.
    for (auto [x, side] : {std::pair{224.0f, Direction::left}, std::pair{292.0f, Direction::right}}) {
      // The fills below are laid out in canvas pixels over the untilted phone, so moving or
      // resizing the phone means moving these too.
      const Direction d = side;  // a plain copy: clang 14 cannot capture a structured binding
      vec2 centre{x, 282};
      c.fill([=](vec2 p) { return shape::circle(p, centre, 27); }, rgba(0x000000, 0.35f));
      // The absolute distance turns the disc into a ring 2.5 pixels to either side of radius 25.
      c.fill([=](vec2 p) { return std::abs(shape::circle(p, centre, 25)) - 2.5f; }, rgba(0xffffff, 0.9f));
      c.fill([=](vec2 p) { return arrow_shape(p, centre, 14, d); }, kWhite);
    }
    vec2 pedal_c{540, 262};
    // 2 pixels larger on each side than the pedal above it, so it shows as a dark rim.
    c.fill([=](vec2 p) { return shape::rounded_box(p, pedal_c, {20, 36}, 9); }, rgba(0x000000, 0.35f));
    c.fill([=](vec2 p) { return shape::rounded_box(p, pedal_c, {18, 34}, 8); },
           paint_with::linear(pedal_c - vec2(0, 34), pedal_c + vec2(0, 34), rgba(0xe3e8ee), rgba(0xa0aab8)));
    for (int i = 0; i < 3; ++i)
      c.fill([=](vec2 p) { return shape::rounded_box(p, pedal_c + vec2(0, -8 + 12.0f * i), {11, 2.5f}, 2.5f); },
             rgba(0x3a4452, 0.8f));
    // A fingertip resting on the right arrow.
    vec4 finger = pressed ? rgba(0xffa040, 0.75f) : rgba(0xffffff, 0.45f);
    // With radius 16 and blur 8 the spot is solid to 8 pixels from its centre and gone at 24.
    c.glow([=](vec2 p) { return shape::circle(p, {300, 270}, 16); }, finger, 8);
    return c.finish(pressed ? "panel.buttons.down" : "panel.buttons");
  });
}

PictureRef loading_icon() {
  return cached("loading", 256, 256, [] {
    Canvas c(256, 256);
    vec2 centre{128, 128};
    constexpr int kDashes = 12;
    for (int i = 0; i < kDashes; ++i) {
      // Starts at the top and goes clockwise in steps of 30 degrees.
      float a = -kPi / 2 + 2 * kPi * static_cast<float>(i) / kDashes;
      vec2 dir{std::cos(a), std::sin(a)};
      // Falls from 1 at the first dash to about 0.27 at the twelfth. It scales the shadow's alpha
      // as well as the dash's, so faint dashes do not keep a strong shadow.
      float fade = 1.0f - 0.8f * static_cast<float>(i) / kDashes;
      vec2 a0 = centre + dir * 62.0f, a1 = centre + dir * 100.0f;
      c.fill([=](vec2 p) { return shape::segment(p - vec2(0, 3), a0, a1, 11); }, rgba(0x000000, 0.3f * fade));
      c.fill([=](vec2 p) { return shape::segment(p, a0, a1, 11); },
             glm::mix(kOrangeBottom, kOrangeTop, fade) * vec4(1, 1, 1, fade));
    }
    return c.finish("loading");
  });
}

}  // namespace engine::pictures
