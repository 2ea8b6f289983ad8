/*
 * Turns the JSON text of a course into a Level, or into a list of messages saying what is wrong
 * with it. The text is parsed while repeated keys are noted, then walked section by section
 * through one Reader, which gathers faults and lets reading go on past them. The format's limits
 * are checked once that list is empty, and the checks that lay out the road follow if it still is.
 * The Level is handed over only when no fault was recorded. Loads of the same path that overlap
 * share one reading under a mutex.
 */
#include "race/level/LevelParser.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <initializer_list>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/outside_text.h"
#include "engine/prefs/atomic_file.h"
#include "engine/core/paths.h"
#include "race/level/CourseSafety.h"
#include "race/level/LevelLimits.h"
#include "race/level/RoadPath.h"

namespace levels {
namespace {

using nlohmann::json;

constexpr float kWorldReach = 5000.0f;  // no coordinate of a course lies farther out

// An empty path means the top of the file, so its fields are named "sky" and not ".sky". Deeper
// down, "road.points[3]" and "width" give "road.points[3].width".
std::string join(const std::string& path, const std::string& key) {
  return path.empty() ? key : path + "." + key;
}
std::string item(const std::string& path, size_t i) {
  return path + "[" + std::to_string(i) + "]";
}
std::string range_text(float lo, float hi) {
  std::ostringstream s;
  s << "out of range (" << lo << " to " << hi << ")";
  return s.str();
}

// Walks the JSON tree, collecting one message per fault. Every read names its field by
// its full path so the message leads straight to the place in the file.
class Reader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}
  const std::string& file() const { return file_; }

  // Records the fault and returns, so the caller decides whether to go on. An empty path stands
  // for the file as a whole: "Level7.json: (top): expected an object".
  void fail(const std::string& path, const std::string& what) {
    errors_.push_back(file_ + ": " + (path.empty() ? std::string("(top)") : path) + ": " + what);
  }
  // Handed out for writing: check_format_limits appends to this list and parse_level moves it into
  // the result. An empty list is what lets the later checks run and the level be returned.
  std::vector<std::string>& errors() { return errors_; }

  // The member `key` of `obj`, or null (and a fault when required).
  const json* member(const json& obj, const std::string& path, const char* key, bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
      if (required) fail(join(path, key), "missing");
      return nullptr;
    }
    // Points into the parsed tree, not to a copy, so it is good only as long as the tree lives
    // unchanged.
    return &*it;
  }

  bool expect_object(const json& v, const std::string& path) {
    if (v.is_object()) return true;
    fail(path, "expected an object");
    return false;
  }

  // Unknown names are faults: a misspelt optional field would otherwise be dropped silently.
  void only(const json& obj, const std::string& path, std::initializer_list<const char*> names) {
    // Goes through the whole object, so each unknown name gets its own message. A field added to a
    // section must also be added to that section's list, or files using it are refused.
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool known = false;
      for (const char* n : names) known = known || it.key() == n;
      if (!known) fail(join(path, engine::outside_text(it.key(), 40)), "unknown field");
    }
  }

  // Writes `out` on success only, so an optional field that is absent keeps the default its struct
  // gave it. False therefore does not always mean a fault: an absent optional field returns false
  // without a message.
  bool number(const json& obj, const std::string& path, const char* key, float& out, float lo,
              float hi, bool required = true) {
    const json* v = member(obj, path, key, required);
    if (!v) return false;
    if (!v->is_number()) {
      fail(join(path, key), "expected a number");
      return false;
    }
    // The range is tested on the double, before narrowing: a value such as 1e300 is refused here
    // instead of being cast to a float that cannot hold it.
    double d = v->get<double>();
    if (!std::isfinite(d) || d < lo || d > hi) {
      fail(join(path, key), range_text(lo, hi));
      return false;
    }
    out = static_cast<float>(d);
    return true;
  }

  bool integer(const json& obj, const std::string& path, const char* key, int& out, int lo,
               int hi, bool required = true) {
    const json* v = member(obj, path, key, required);
    if (!v) return false;
    if (!v->is_number()) {
      fail(join(path, key), "expected a number");
      return false;
    }
    // Read as a double so that a whole number written with a fraction passes: 7.0 is taken as 7,
    // while 7.5 is a fault. A double holds each 32-bit int exactly, so nothing is lost on the way,
    // and the range test below keeps the cast from overflowing.
    double d = v->get<double>();
    if (!std::isfinite(d) || std::floor(d) != d) {
      fail(join(path, key), "expected a whole number");
      return false;
    }
    if (d < lo || d > hi) {
      fail(join(path, key), range_text(static_cast<float>(lo), static_cast<float>(hi)));
      return false;
    }
    out = static_cast<int>(d);
    return true;
  }

  bool boolean(const json& obj, const std::string& path, const char* key, bool& out,
               bool required = true) {
    const json* v = member(obj, path, key, required);
    if (!v) return false;
    if (!v->is_boolean()) {
      fail(join(path, key), "expected true or false");
      return false;
    }
    out = v->get<bool>();
    return true;
  }

  bool text(const json& obj, const std::string& path, const char* key, std::string& out,
            bool required = true) {
    const json* v = member(obj, path, key, required);
    if (!v) return false;
    if (!v->is_string()) {
      fail(join(path, key), "expected a string");
      return false;
    }
    out = v->get<std::string>();
    return true;
  }

  // A string that must be one of `names`; returns its index, or -1.
  int choice(const json& obj, const std::string& path, const char* key,
             std::initializer_list<const char*> names, bool required = true) {
    // The explicit vector selects the overload below; that one also serves lists put together at
    // run time, such as the decoration kinds and the settings.
    return choice(obj, path, key, std::vector<const char*>(names), required);
  }
  // The index counts in the order of `names`, and callers turn it into an enum value or a string,
  // so both orders have to change together. -1 covers an absent optional field as well as a wrong
  // type or an unknown name; the last two have left a message.
  int choice(const json& obj, const std::string& path, const char* key,
             const std::vector<const char*>& names, bool required = true) {
    std::string s;
    if (!text(obj, path, key, s, required)) return -1;
    int i = 0;
    std::string list;
    for (const char* n : names) {
      if (s == n) return i;
      // Collected while searching, so the list is complete exactly when nothing matched and the
      // message needs it: "expected one of race, tutorial".
      list += (i ? ", " : "") + std::string(n);
      ++i;
    }
    fail(join(path, key), "expected one of " + list);
    return -1;
  }

  // One of the ground's surface names (see vehicle/surface.h).
  bool surface(const json& obj, const std::string& path, const char* key, vehicle::Surface& out,
               bool required = false) {
    // Works like choice, but asks the vehicle code for the names, so the surfaces accepted here
    // and listed in the message follow the ones defined there.
    std::string s;
    if (!text(obj, path, key, s, required)) return false;
    if (auto kind = vehicle::surface_from_name(s)) {
      out = *kind;
      return true;
    }
    std::string list;
    for (int i = 0; i < vehicle::kSurfaceCount; ++i)
      list += (i ? ", " : "") + std::string(vehicle::surface_name(vehicle::Surface(i)));
    fail(join(path, key), "expected one of " + list);
    return false;
  }

  // Reads a fixed-length array into `out`, which needs room for the larger of `count` and
  // `alt_count`; an `alt_count` of 0 means there is no second length. Elements ahead of a bad one
  // have been written by the time it returns false, which is why the callers read into a local
  // buffer and copy it on success.
  bool numbers(const json& obj, const std::string& path, const char* key, float* out,
               size_t count, float lo, float hi, bool required = true, size_t alt_count = 0) {
    const json* v = member(obj, path, key, required);
    if (!v) return false;
    std::string p = join(path, key);
    bool size_ok = v->is_array() && (v->size() == count || (alt_count && v->size() == alt_count));
    if (!size_ok) {
      fail(p, alt_count ? "expected " + std::to_string(count) + " or " +
                              std::to_string(alt_count) + " numbers"
                        : "expected " + std::to_string(count) + " numbers");
      return false;
    }
    for (size_t i = 0; i < v->size(); ++i) {
      const json& e = (*v)[i];
      if (!e.is_number()) {
        fail(item(p, i), "expected a number");
        return false;
      }
      double d = e.get<double>();
      if (!std::isfinite(d) || d < lo || d > hi) {
        fail(item(p, i), range_text(lo, hi));
        return false;
      }
      out[i] = static_cast<float>(d);
    }
    return true;
  }

  bool vec3(const json& obj, const std::string& path, const char* key, glm::vec3& out, float lo,
            float hi, bool required = true) {
    // Left unset on purpose of the call below: it is read only after numbers has filled all three.
    float f[3];
    if (!numbers(obj, path, key, f, 3, lo, hi, required)) return false;
    out = glm::vec3(f[0], f[1], f[2]);
    return true;
  }

  bool vec2(const json& obj, const std::string& path, const char* key, glm::vec2& out, float lo,
            float hi, bool required = true) {
    float f[2];
    if (!numbers(obj, path, key, f, 2, lo, hi, required)) return false;
    out = glm::vec2(f[0], f[1]);
    return true;
  }

  // [r, g, b] or [r, g, b, a], each 0 to 1.
  bool color(const json& obj, const std::string& path, const char* key, glm::vec4& out,
             bool required = false) {
    // Alpha starts at 1 because numbers writes as many values as the array holds: [0.2, 0.4, 0.6]
    // leaves f[3] alone and gives an opaque colour.
    float f[4] = {0, 0, 0, 1};
    if (!numbers(obj, path, key, f, 3, 0.0f, 1.0f, required, 4)) return false;
    out = glm::vec4(f[0], f[1], f[2], f[3]);
    return true;
  }

  bool placement(const json& obj, const std::string& path, const char* key, Placement& out,
                 bool required = true) {
    const json* v = member(obj, path, key, required);
    if (!v) return false;
    std::string p = join(path, key);
    if (!expect_object(*v, p)) return false;
    only(*v, p, {"position", "yaw"});
    // The result tells whether the position was read. A bad yaw is still recorded as a fault but
    // does not change the return value, and an absent one keeps the default.
    bool ok = vec3(*v, p, "position", out.position, -kWorldReach, kWorldReach);
    number(*v, p, "yaw", out.yaw_degrees, -360.0f, 360.0f, false);
    return ok;
  }

  // Calls each(element, path, index) for every element of an array member.
  template <class F>
  void array(const json& obj, const std::string& path, const char* key, bool required, F each) {
    const json* v = member(obj, path, key, required);
    if (!v) return;
    std::string p = join(path, key);
    if (!v->is_array()) {
      fail(p, "expected an array");
      return;
    }
    // An element that is not an object gets a message and is skipped, so `each` sees the index in
    // the file, not the number of elements stored so far. The two agree once the list of faults is
    // empty, and check_course relies on that when it names zones and obstacles by their place in
    // the level's vectors.
    for (size_t i = 0; i < v->size(); ++i) {
      const json& e = (*v)[i];
      std::string ip = item(p, i);
      if (!expect_object(e, ip)) continue;
      each(e, ip, i);
    }
  }

 private:
  std::string file_;
  std::vector<std::string> errors_;
};

// The case numbers follow the order "water, mud, drop, plain" of the lists in read_hazards. -1
// from choice ends in the default branch, so the zone gets a usable look although its fault is
// already recorded.
ZoneLook look_from(int i, ZoneLook fallback) {
  switch (i) {
    case 0: return ZoneLook::water;
    case 1: return ZoneLook::mud;
    case 2: return ZoneLook::drop;
    case 3: return ZoneLook::plain;
    default: return fallback;
  }
}

void read_sky_light_fog(Reader& r, const json& top, Level& level) {
  if (const json* sky = r.member(top, "", "sky", true); sky && r.expect_object(*sky, "sky")) {
    r.only(*sky, "sky", {"preset", "top", "horizon"});
    r.text(*sky, "sky", "preset", level.sky.preset);
    r.color(*sky, "sky", "top", level.sky.top, true);
    r.color(*sky, "sky", "horizon", level.sky.horizon, true);
  }
  if (const json* light = r.member(top, "", "light", true);
      light && r.expect_object(*light, "light")) {
    r.only(*light, "light", {"sun_direction", "sun_color", "ambient"});
    // Each component may lie in range while the vector is still too short to give a direction: (0,
    // 0.005, 0) has length 0.005 and is refused. It need not have length 1. The length is looked
    // at only if the vector was read.
    if (r.vec3(*light, "light", "sun_direction", level.light.sun_direction, -1.0f, 1.0f) &&
        glm::length(level.light.sun_direction) < 0.01f)
      r.fail("light.sun_direction", "must not be zero");
    r.color(*light, "light", "sun_color", level.light.sun_color, true);
    r.color(*light, "light", "ambient", level.light.ambient, true);
  }
  if (const json* fog = r.member(top, "", "fog", true); fog && r.expect_object(*fog, "fog")) {
    r.only(*fog, "fog", {"enabled", "color", "density"});
    r.boolean(*fog, "fog", "enabled", level.fog.enabled);
    r.color(*fog, "fog", "color", level.fog.color, true);
    r.number(*fog, "fog", "density", level.fog.density, 0.0f, 0.2f);
  }
}

void read_road(Reader& r, const json& top, Level& level) {
  const json* road = r.member(top, "", "road", true);
  if (!road || !r.expect_object(*road, "road")) return;
  r.only(*road, "road", {"points", "color", "edge_color", "kerb_color", "kerb_height", "surface"});
  r.surface(*road, "road", "surface", level.road.surface);
  r.color(*road, "road", "color", level.road.color);
  r.color(*road, "road", "edge_color", level.road.edge_color);
  r.color(*road, "road", "kerb_color", level.road.kerb_color);
  r.number(*road, "road", "kerb_height", level.road.kerb_height, 0.0f, 1.0f, false);
  const json* points = r.member(*road, "road", "points", true);
  if (!points) return;
  if (!points->is_array()) {
    r.fail("road.points", "expected an array");
    return;
  }
  // Tested before the elements are read, so a road with no points or one gives this single
  // message.
  if (points->size() < 2) {
    r.fail("road.points", "expected at least 2 points");
    return;
  }
  // Points are stored in file order, and that order is the course of the road.
  r.array(*road, "road", "points", true, [&](const json& e, const std::string& p, size_t i) {
    r.only(e, p, {"position", "width", "bank"});
    RoadPoint pt;
    r.vec3(e, p, "position", pt.position, -kWorldReach, kWorldReach);
    r.number(e, p, "width", pt.width, 4.0f, 40.0f);
    r.number(e, p, "bank", pt.bank_degrees, -30.0f, 30.0f, false);
    // Compares with the last stored point in three dimensions, height included. Points at (0, 0,
    // 0) and (0.3, 0, 0.3) are about 0.42 apart and count as a repeat; a pair 0.5 apart passes.
    if (!level.road.points.empty() &&
        glm::length(pt.position - level.road.points.back().position) < 0.5f)
      r.fail(p + ".position", "repeats the point before it");
    (void)i;
    // Stored even when a field was bad, so the next point still has a neighbour to be compared
    // with. Such a level is not returned, because the fault list is no longer empty.
    level.road.points.push_back(pt);
  });
}

void read_terrain(Reader& r, const json& top, Level& level) {
  const json* t = r.member(top, "", "terrain", true);
  if (!t || !r.expect_object(*t, "terrain")) return;
  const std::string p = "terrain";
  Terrain& terrain = level.terrain;
  r.only(*t, p,
         {"seed", "cell_size", "margin", "amplitude", "wavelength", "octaves", "base_height",
          "border_rise", "shoulder", "blend", "low_color", "high_color", "verge_color",
          "surface", "verge_surface", "origin", "columns", "rows", "heights"});
  // The fields from here to blend and the colours serve both kinds of ground, so they are read
  // before the two ways part.
  r.surface(*t, p, "surface", terrain.surface);
  r.surface(*t, p, "verge_surface", terrain.verge_surface);
  r.number(*t, p, "cell_size", terrain.cell_size, 1.0f, 50.0f);
  r.number(*t, p, "shoulder", terrain.shoulder, 0.0f, 50.0f, false);
  r.number(*t, p, "blend", terrain.blend, 1.0f, 200.0f, false);
  r.color(*t, p, "low_color", terrain.low_color);
  r.color(*t, p, "high_color", terrain.high_color);
  r.color(*t, p, "verge_color", terrain.verge_color);
  // The presence of "heights" alone decides the kind of ground. With it, origin, columns and rows
  // are required and the generator's fields are not read; without it, the generator's fields below
  // are read instead.
  if (t->contains("heights")) {
    // Explicit ground.
    r.vec2(*t, p, "origin", terrain.origin, -kWorldReach, kWorldReach);
    bool dims = r.integer(*t, p, "columns", terrain.columns, 2, 2000);
    // The call stands before `&& dims` so that rows is read, and its own fault reported, even when
    // columns was bad.
    dims = r.integer(*t, p, "rows", terrain.rows, 2, 2000) && dims;
    const json& h = (*t)["heights"];
    // The corner limit for explicit ground is held here, as check_format_limits counts the corners
    // of generated ground only. Each side may reach 2000, but 2000 x 2000 is 4,000,000 corners
    // against 1,000,000 allowed. The product is taken as size_t, and it is tested before any
    // height is copied.
    if (dims && static_cast<size_t>(terrain.columns) * static_cast<size_t>(terrain.rows) > kMaxGroundCorners) {
      r.fail("terrain.heights", std::to_string(terrain.columns) + " x " + std::to_string(terrain.rows) +
                                    " ground corners, at most " + std::to_string(kMaxGroundCorners));
      return;
    }
    if (!h.is_array()) {
      r.fail("terrain.heights", "expected an array");
      return;
    }
    // Without good dimensions there is no length to compare with, so the heights are then checked
    // one by one only.
    if (dims && h.size() != static_cast<size_t>(terrain.columns) * terrain.rows) {
      r.fail("terrain.heights", "expected columns x rows = " +
                                    std::to_string(terrain.columns * terrain.rows) + " numbers");
      return;
    }
    for (size_t i = 0; i < h.size(); ++i) {
      // is_number has to come first, since get<double> throws on a string or an array. The loop
      // stops at the first bad height, so a broken list gives one message instead of up to a
      // million.
      if (!h[i].is_number() || !std::isfinite(h[i].get<double>()) ||
          std::abs(h[i].get<double>()) > kWorldReach) {
        r.fail(item("terrain.heights", i), "expected a number");
        return;
      }
      terrain.heights.push_back(h[i].get<float>());
    }
    return;
  }
  r.integer(*t, p, "seed", terrain.seed, 0, 2147483647);
  r.number(*t, p, "margin", terrain.margin, 0.0f, 1000.0f);
  r.number(*t, p, "amplitude", terrain.amplitude, 0.0f, 200.0f);
  r.number(*t, p, "wavelength", terrain.wavelength, 5.0f, 5000.0f);
  r.integer(*t, p, "octaves", terrain.octaves, 1, 8);
  r.number(*t, p, "base_height", terrain.base_height, -kWorldReach, kWorldReach, false);
  r.number(*t, p, "border_rise", terrain.border_rise, 0.0f, 500.0f, false);
}

void read_hazards(Reader& r, const json& top, Level& level) {
  r.array(top, "", "obstacles", false, [&](const json& e, const std::string& p, size_t) {
    r.only(e, p, {"kind", "placement", "size", "direction", "speed", "distance", "reset", "color"});
    Obstacle o;
    int kind = r.choice(e, p, "kind", {"moving", "gliding"});
    // A bad kind (-1) falls to moving. That value stays inside the reader, as the fault keeps the
    // level from being returned.
    o.kind = kind == 1 ? ObstacleKind::gliding : ObstacleKind::moving;
    r.placement(e, p, "placement", o.placement);
    r.vec3(e, p, "size", o.size, 0.1f, 100.0f);
    r.integer(e, p, "direction", o.direction, 0, 3);
    r.number(e, p, "speed", o.speed, 0.0f, 50.0f);
    r.number(e, p, "distance", o.distance, 0.0f, 500.0f);
    r.color(e, p, "color", o.color);
    // The reset is optional, but once given it must be complete: placement is called as for a
    // required field. o.reset stays empty unless a position was read, and check_course tests it
    // only when it is set.
    if (e.contains("reset")) {
      Placement reset;
      if (r.placement(e, p, "reset", reset)) o.reset = reset;
    }
    level.obstacles.push_back(o);
  });
  r.array(top, "", "reset_zones", false, [&](const json& e, const std::string& p, size_t) {
    r.only(e, p, {"placement", "size", "look", "reset"});
    ResetZone z;
    r.placement(e, p, "placement", z.placement);
    r.vec3(e, p, "size", z.size, 0.1f, 2000.0f);
    // Look is required, so the fallback covers a missing or misspelt name that already has its
    // message.
    z.look = look_from(r.choice(e, p, "look", {"water", "mud", "drop", "plain"}), ZoneLook::water);
    r.placement(e, p, "reset", z.reset);  // a reset zone without its checkpoint is a fault
    level.reset_zones.push_back(z);
  });
  r.array(top, "", "deadly_zones", false, [&](const json& e, const std::string& p, size_t) {
    r.only(e, p, {"placement", "size", "look"});
    DeadlyZone z;
    r.placement(e, p, "placement", z.placement);
    r.vec3(e, p, "size", z.size, 0.1f, 4000.0f);
    z.look = look_from(r.choice(e, p, "look", {"water", "mud", "drop", "plain"}), ZoneLook::drop);
    level.deadly_zones.push_back(z);
  });
  if (const json* f = r.member(top, "", "finish", true); f && r.expect_object(*f, "finish")) {
    r.only(*f, "finish", {"placement", "size"});
    r.placement(*f, "finish", "placement", level.finish.placement);
    r.vec3(*f, "finish", "size", level.finish.size, 0.5f, 100.0f);
  }
}

void read_sea(Reader& r, const json& top, Level& level) {
  const json* sea = r.member(top, "", "sea", false);
  if (!sea || !r.expect_object(*sea, "sea")) return;
  r.only(*sea, "sea", {"level", "color"});
  // Giving the section is what turns the sea on; there is no field for it. The level is then
  // required, the colour is not.
  level.sea.enabled = true;
  r.number(*sea, "sea", "level", level.sea.level, -kWorldReach, kWorldReach);
  r.color(*sea, "sea", "color", level.sea.color);
}

void read_bridges(Reader& r, const json& top, Level& level) {
  r.array(top, "", "bridges", false, [&](const json& e, const std::string& p, size_t) {
    r.only(e, p, {"start", "end", "depth", "railings"});
    Bridge b;
    // Start and end are distances along the road. The upper bound is only a coarse one, since the
    // road's length is not known yet; check_course compares the end with the measured length.
    r.number(e, p, "start", b.start, 0.0f, 100000.0f);
    r.number(e, p, "end", b.end, 0.0f, 100000.0f);
    r.number(e, p, "depth", b.depth, 2.0f, 500.0f);
    r.boolean(e, p, "railings", b.railings, false);
    if (b.end <= b.start) r.fail(p + ".end", "must be beyond start");
    level.bridges.push_back(b);
  });
}

void read_decorations(Reader& r, const json& top, Level& level) {
  r.array(top, "", "decorations", false, [&](const json& e, const std::string& p, size_t) {
    r.only(e, p, {"kind", "at", "scale", "yaw"});
    Decoration d;
    std::vector<const char*> kinds;
    // Names come from the enum itself, in order from 0, so the index that choice returns is the
    // enum's value. A new kind needs its to_string name and a higher kDecorationKindCount to be
    // readable here.
    for (int i = 0; i < kDecorationKindCount; ++i) kinds.push_back(to_string(static_cast<DecorationKind>(i)));
    int k = r.choice(e, p, "kind", kinds);
    if (k >= 0) d.kind = static_cast<DecorationKind>(k);
    r.vec2(e, p, "at", d.at, -kWorldReach, kWorldReach);
    r.number(e, p, "scale", d.scale, 0.05f, 20.0f, false);
    r.number(e, p, "yaw", d.yaw_degrees, -360.0f, 360.0f, false);
    level.decorations.push_back(d);
  });
}

void read_grounds(Reader& r, const json& top, Level& level) {
  r.array(top, "", "grounds", false, [&](const json& e, const std::string& p, size_t) {
    r.only(e, p, {"surface", "placement", "size"});
    Ground g;
    // Required here, unlike the surface fields of the road and the terrain.
    r.surface(e, p, "surface", g.surface, true);
    r.placement(e, p, "placement", g.placement);
    r.vec2(e, p, "size", g.size, 0.5f, 4000.0f);
    level.grounds.push_back(g);
  });
}

// A course that reads well may still be unfair to race: blocks sweeping through zones,
// checkpoints in harm's way, no room to stop after the finish, solids beside the road.
void check_fair_course(Reader& r, const Level& level, const RoadPath& path) {
  // The checks all run, whatever the others found, and their messages appear in the order of this
  // list.
  for (const auto& faults : {road_shape_faults(level, path), obstacle_sweep_faults(level), checkpoint_faults(level),
                             checkpoint_order_faults(level, path), finish_run_out_faults(level, path),
                             run_off_faults(level, path)})
    for (const CourseFault& f : faults) r.fail(f.field, f.what);
}

// Checks that need the whole level: the road's length, where the bridges lie.
void check_course(Reader& r, const Level& level) {
  // A road needs two points to have a length. read_road has already refused shorter lists, so this
  // guards the function for itself.
  if (level.road.points.size() < 2) return;
  RoadPath path(level.road, {});
  if (path.length() < 20.0f) r.fail("road.points", "road shorter than 20 m");
  for (size_t i = 0; i < level.bridges.size(); ++i) {
    // The centimetre of slack absorbs rounding, so a bridge may be written to end just where the
    // road ends.
    if (level.bridges[i].end > path.length() + 0.01f)
      r.fail(item("bridges", i) + ".end", "beyond the end of the road");
  }
  // The car must be put down on the road: at the start and at every checkpoint.
  auto on_road = [&](const Placement& p, const std::string& field) {
    // The point is projected onto the centre line, then compared with the road's width at that
    // distance. On a road 10 m wide, 5 m to the side passes and 5.2 m does not. The height may be
    // from half a metre below the surface to 4 m above it.
    RoadProjection q = path.project(p.position);
    RoadSample s = path.at(q.distance);
    if (std::abs(q.lateral) > s.width * 0.5f || q.height_above < -0.5f || q.height_above > 4.0f)
      r.fail(field + ".position", "not on the road");
  };
  on_road(level.start, "start");
  for (size_t i = 0; i < level.reset_zones.size(); ++i)
    on_road(level.reset_zones[i].reset, item("reset_zones", i) + ".reset");
  for (size_t i = 0; i < level.obstacles.size(); ++i)
    if (level.obstacles[i].reset) on_road(*level.obstacles[i].reset, item("obstacles", i) + ".reset");
  // Water, drops and deadly zones must leave the road itself clear; only mud may lie on it.
  // (The zone's turn is worked out once, not for each of the road's thousands of points.)
  auto inside = [](const glm::quat& into_zone, const Placement& p, const glm::vec3& size, const glm::vec3& q) {
    // Turning the offset by the zone's inverse rotation makes the box axis-aligned, so comparing
    // with half sizes is enough. For size (10, 2, 4), a local point (4.9, 0.9, 1.9) is inside and
    // (5, 0, 0), on the face, is not.
    glm::vec3 local = into_zone * (q - p.position);
    return std::abs(local.x) < size.x * 0.5f && std::abs(local.y) < size.y * 0.5f &&
           std::abs(local.z) < size.z * 0.5f;
  };
  auto keeps_road_clear = [&](const Placement& p, const glm::vec3& size, const std::string& field) {
    const glm::quat into_zone = glm::inverse(p.rotation());
    // Tests three points across each road sample, half a metre above the surface: on a road 10 m
    // wide they lie at -4.5, 0 and 4.5 m. A level zone under a level road may thus reach up to
    // that half metre. The first hit ends the search, so a zone gives one message, not one per
    // sample.
    for (const RoadSample& s : path.samples())
      for (float f : {-0.45f, 0.0f, 0.45f})
        if (inside(into_zone, p, size, s.position + s.right * (s.width * f) + s.up * 0.5f)) {
          r.fail(field, "covers the road at " + std::to_string(static_cast<int>(s.distance)) + " m");
          return;
        }
  };
  for (size_t i = 0; i < level.reset_zones.size(); ++i)
    if (level.reset_zones[i].look != ZoneLook::mud)
      keeps_road_clear(level.reset_zones[i].placement, level.reset_zones[i].size, item("reset_zones", i));
  // The exception for mud does not apply here: a deadly zone must stay clear of the road whatever
  // its look.
  for (size_t i = 0; i < level.deadly_zones.size(); ++i)
    keeps_road_clear(level.deadly_zones[i].placement, level.deadly_zones[i].size, item("deadly_zones", i));
  // Half the road and half the finish are added, so the two need only meet: with a road 10 m wide
  // and a finish 8 m wide, the finish's centre may lie up to 9 m from the centre line.
  RoadProjection f = path.project(level.finish.placement.position);
  if (std::abs(f.lateral) > path.at(f.distance).width * 0.5f + level.finish.size.x * 0.5f)
    r.fail("finish.placement.position", "not across the road");
  check_fair_course(r, level, path);
}

}  // namespace

std::string LevelResult::summary() const {
  // An empty list alone is not success: a result that was never filled has no errors and no level
  // either.
  if (errors.empty()) return ok() ? "ok" : "no level";
  std::string s = errors.front();
  // With three errors this gives the first one and "(and 2 more)".
  if (errors.size() > 1) s += " (and " + std::to_string(errors.size() - 1) + " more)";
  return s;
}

namespace {

// The JSON reader's own message without its "[json.exception...] " prefix, as one
// printable line of bounded length (it may quote text from the file).
std::string json_fault(const nlohmann::json::exception& e) {
  std::string what = e.what();
  // rfind with position 0 matches at the start only, so a message without the prefix stays whole
  // even if it contains "] " somewhere. With it, "[json.exception.parse_error.101] parse error"
  // becomes "parse error".
  if (size_t end = what.find("] "); what.rfind("[json.exception", 0) == 0 && end != std::string::npos)
    what.erase(0, end + 2);
  return engine::outside_text(what);
}

// Watches the JSON reader go through the file and notes every key that an object already
// has, by its full path ("road.points[3].width"), in the order met.
struct DuplicateKeys {
  // One frame per object or array still open, outermost first. An array uses `index`, the element
  // being read; an object uses `key`, the latest key met, and `keys`, those it has had so far.
  struct Frame {
    bool array = false;
    size_t index = 0;
    std::set<std::string> keys;
    std::string key;
  };
  std::vector<Frame> frames;
  std::vector<std::string> found;

  // Strings the open frames together. An object at "road", one at "points", an array at index 1
  // and an object at "width" give "road.points[1].width". Keys come from the file, so they pass
  // through outside_text.
  std::string path() const {
    std::string p;
    for (const Frame& f : frames) {
      if (f.array) p += "[" + std::to_string(f.index) + "]";
      else p += (p.empty() ? "" : ".") + engine::outside_text(f.key, 40);
    }
    return p;
  }
  void next_element() {
    if (!frames.empty() && frames.back().array) ++frames.back().index;
  }
  // Called by the parser for each event. It returns true throughout, because false would make the
  // parser drop the value from the tree.
  bool operator()(int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
        frames.push_back({});
        break;
      case json::parse_event_t::array_start:
        frames.push_back({true});
        break;
      case json::parse_event_t::key:
        if (!frames.empty() && parsed.is_string()) {
          Frame& f = frames.back();
          f.key = parsed.get<std::string>();
          // The key is stored in the frame before path() is called, so the path ends in the
          // repeated key itself. A key given three times is noted twice. The cap of 20 bounds the
          // list for a file full of repeats.
          if (!f.keys.insert(f.key).second && found.size() < 20) found.push_back(path());
        }
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        // A closed object or array was itself an element of its parent, so the pop comes first and
        // the parent's index then moves on. The other way round, the index of the closed frame
        // would move and the second object of an array would still be reported as [0].
        if (!frames.empty()) frames.pop_back();
        next_element();
        break;
      case json::parse_event_t::value:
        next_element();
        break;
    }
    return true;
  }
};

// "Level12.json" asks for level 12: the digits of the name against the level's number,
// compared as text so no name is too long to read.
bool name_matches(const std::string& digits, int number) {
  // Leading zeros are dropped, so "007" matches 7. A name of zeros alone becomes "0", which no
  // level number from 1 to 999 equals.
  size_t first = digits.find_first_not_of('0');
  std::string plain = first == std::string::npos ? "0" : digits.substr(first);
  return plain == std::to_string(number);
}

void read_level(Reader& r, const json& top, Level& level, std::string_view file_name) {
  r.only(top, "",
         {"level", "kind", "title", "setting", "sky", "light", "fog", "rain", "sea", "road", "bridges",
          "terrain", "start", "obstacles", "reset_zones", "deadly_zones", "finish", "decorations",
          "grounds"});
  if (r.integer(top, "", "level", level.number, 1, 999)) {
    static const std::regex name_pattern(R"(^Level([0-9]+)\.json$)");
    // The folder is cut off first. A name that does not fit the pattern, such as "draft.json", is
    // not compared at all, so text may be read under another name.
    std::string base = std::filesystem::path(std::string(file_name)).filename().string();
    std::smatch m;
    if (std::regex_match(base, m, name_pattern) && !name_matches(m[1].str(), level.number))
      r.fail("level", "is " + std::to_string(level.number) + " but the file is for level " +
                          engine::outside_text(m[1].str(), 20));
  }
  int kind = r.choice(top, "", "kind", {"race", "tutorial"});
  if (kind >= 0) level.kind = kind == 0 ? "race" : "tutorial";
  r.text(top, "", "title", level.title, false);
  r.boolean(top, "", "rain", level.rain, false);
  {
    // The index from choice counts in the order of setting_names(), so it is used on that same
    // list below. The setting is optional and keeps its default when absent.
    std::vector<const char*> names;
    for (const std::string& s : setting_names()) names.push_back(s.c_str());
    int setting = r.choice(top, "", "setting", names, false);
    if (setting >= 0) level.setting = setting_names()[static_cast<size_t>(setting)];
  }
  read_sea(r, top, level);
  read_sky_light_fog(r, top, level);
  read_road(r, top, level);
  read_bridges(r, top, level);
  read_terrain(r, top, level);
  r.placement(top, "", "start", level.start);
  read_hazards(r, top, level);
  read_decorations(r, top, level);
  read_grounds(r, top, level);
  // Limits come before check_course because that one builds the road and goes through its samples
  // for each zone; past the limits that work would have no bound. The list is asked again on the
  // next line, so a limit passed also stops the course checks, which need complete fields.
  if (r.errors().empty()) check_format_limits(r.errors(), r.file(), level);
  if (r.errors().empty()) check_course(r, level);
}

}  // namespace

LevelResult parse_level(std::string_view json_text, std::string_view file_name) {
  LevelResult result;
  const std::string file = engine::outside_text(file_name, 80);
  Reader r{file};
  // Tested before parsing, so an oversized text costs no tree. Text can arrive here without going
  // through read_level_file, which has the same limit.
  if (json_text.size() > kMaxLevelFileBytes) {
    r.fail("", "file larger than " + std::to_string(kMaxLevelFileBytes / (1024 * 1024)) + " MB");
    result.errors = std::move(r.errors());
    return result;
  }
  json top;
  DuplicateKeys duplicates;
  try {
    // std::ref matters: the parser keeps its callback by value, and a copied DuplicateKeys would
    // collect its findings where this function cannot see them.
    top = json::parse(json_text.begin(), json_text.end(), std::ref(duplicates));
  } catch (const json::parse_error& e) {
    // Say where the syntax breaks.
    r.fail("", "not valid JSON (byte " + std::to_string(e.byte) + ")");
  } catch (const json::exception& e) {
    // Numbers beyond what a double holds (1e400) and the like.
    r.fail("", "not valid JSON: " + json_fault(e));
  }
  // A key given twice would silently take the second value (a second "finish"): the
  // writer meant one of them, and the file does not say which.
  for (const std::string& where : duplicates.found) r.fail(where, "given twice");
  // Asked only after a good parse; otherwise `top` is still null and a second, misleading message
  // would follow the syntax fault.
  if (r.errors().empty() && !top.is_object()) r.fail("", "expected an object");
  if (!r.errors().empty()) {
    result.errors = std::move(r.errors());
    return result;
  }

  Level level;
  try {
    // Gets the file name as given, not the cleaned and shortened one used in messages, because the
    // name is matched against the level's number.
    read_level(r, top, level, file_name);
  } catch (const std::exception& e) {
    // No fault in a file may end the program: whatever the reader did not foresee is
    // one more message.
    r.fail("", std::string("cannot be read: ") + engine::outside_text(e.what()));
  }
  result.errors = std::move(r.errors());
  // Tests the list in the result, since the reader's own has just been moved from. A level with
  // even one fault is dropped, so callers do not meet half-read fields.
  if (result.errors.empty()) result.level = std::move(level);
  return result;
}

namespace {

LevelResult read_level_file(const std::filesystem::path& path) {
  const std::string name = engine::outside_text(path.filename().string(), 80);
  LevelResult result;
  // A regular file of at most the format's size, read as it is: a device or a pipe put in
  // a level's place is refused at once instead of filling memory or hanging the loading.
  std::string text, error;
  switch (engine::read_small_file(path, kMaxLevelFileBytes, text, error)) {
    case engine::ReadStatus::ok:
      // Passes the plain file name, as parse_level cleans it for messages itself.
      return parse_level(text, path.filename().string());
    case engine::ReadStatus::too_large:
      // No Reader exists on these paths, so "(top)" is written out to match the form that
      // Reader::fail gives.
      error = "(top): file larger than " + std::to_string(kMaxLevelFileBytes / (1024 * 1024)) + " MB";
      break;
    case engine::ReadStatus::not_regular:
      error = "(top): not a regular file";
      break;
    case engine::ReadStatus::missing:
      error = "cannot be read (missing)";
      break;
    case engine::ReadStatus::error:
      error = "cannot be read (" + error + ")";
      break;
  }
  result.errors.push_back(name + ": " + error);
  return result;
}

}  // namespace

// A demo drive reads its level twice at the same moment: the autopilot reads the road to
// plan its line while the level is built from the same file. Whoever asks second waits
// for the first reading and gets a copy of what it found; a file is read again once no
// reading of it is under way (a changed file is seen at the next read).
LevelResult load_level_file(const std::filesystem::path& path) {
  // The order of the members matters: `result` is made from `done`, which must exist first. A
  // shared_future lets several callers take the same result, each getting a copy.
  struct Reading {
    std::promise<LevelResult> done;
    std::shared_future<LevelResult> result = done.get_future().share();
  };
  static std::mutex mutex;
  static std::map<std::filesystem::path, std::shared_ptr<Reading>> under_way;
  std::shared_ptr<Reading> reading;
  bool first = false;
  {
    std::lock_guard lock(mutex);
    // The subscript creates an empty slot when the path is not there, and whoever finds it empty
    // does the reading. The key is the path as given, so two spellings of one file are read
    // separately.
    auto& slot = under_way[path];
    if (!slot) {
      slot = std::make_shared<Reading>();
      first = true;
    }
    // This copy of the pointer keeps the Reading alive after the slot is erased, for those still
    // waiting on it.
    reading = slot;
  }
  // Waits with the mutex released, so a slow file does not hold up loads of other paths, and the
  // first caller can take the lock again to clear the slot.
  if (!first) return reading->result.get();
  try {
    reading->done.set_value(read_level_file(path));
  } catch (...) {
    // An exception goes to the waiting callers too. Were it to escape here, the slot would stay in
    // the map with its promise unfulfilled, and later loads of that path would wait for ever.
    reading->done.set_exception(std::current_exception());
  }
  {
    std::lock_guard lock(mutex);
    // Erased after the result is set: a caller arriving in between gets the finished result at
    // once, and one arriving later starts a new reading.
    under_way.erase(path);
  }
  // The first caller takes its result the same way as the others, so a stored exception is thrown
  // again here.
  return reading->result.get();
}

std::filesystem::path level_file_path(int number) {
  // The number is written without leading zeros: 7 gives "Level7.json", the form read_level
  // compares with the level's number.
  return engine::content_dir() / "levels" / ("Level" + std::to_string(number) + ".json");
}

}  // namespace levels
