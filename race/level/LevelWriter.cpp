/*
 * Turns a Level into JSON and then into the text of a level file. write_level has level_to_json
 * build an ordered JSON tree, and print lays that tree out with short containers on one line.
 * Floats pass through num, so the rounding in file_precision applies to them in one place. The
 * small helpers vec, color and placement fix the shape that repeated parts take, and fields that
 * still have their default value are mostly left out.
 */
#include "race/level/LevelWriter.h"

#include <cmath>

namespace levels {
namespace {

using json = nlohmann::ordered_json;

// Rounds first and tests for a whole number afterwards, so 11.9996 becomes 12 and is written as
// the integer 12, not 12.0. From a million upwards the value stays a floating-point number.
json num(float v) {
  float r = file_precision(v);
  // Whole numbers are written without a fraction.
  if (std::abs(r) < 1e6f && r == std::floor(r)) return static_cast<long long>(r);
  return static_cast<double>(r);
}
json vec(const glm::vec2& v) { return json::array({num(v.x), num(v.y)}); }
json vec(const glm::vec3& v) { return json::array({num(v.x), num(v.y), num(v.z)}); }
// Alpha is dropped when it is exactly 1, so an opaque colour has three numbers and another one has
// four.
json color(const glm::vec4& c) {
  json j = json::array({num(c.r), num(c.g), num(c.b)});
  if (c.a != 1.0f) j.push_back(num(c.a));
  return j;
}
json placement(const Placement& p) {
  return json{{"position", vec(p.position)}, {"yaw", num(p.yaw_degrees)}};
}

// Pretty printer: containers that fit on one short line stay on one line.
void print(const json& v, std::string& out, int indent) {
  // The compact text decides the layout: at indent 4 a container of up to 92 characters stays on
  // one line. The key in front of it is not counted. Scalars are written flat whatever their
  // length.
  std::string flat = v.dump();
  if (!v.is_structured() || flat.size() + static_cast<size_t>(indent) <= 96) {
    out += flat;
    return;
  }
  std::string pad(static_cast<size_t>(indent) + 2, ' ');
  if (v.is_object()) {
    out += "{\n";
    size_t i = 0;
    for (auto it = v.begin(); it != v.end(); ++it, ++i) {
      // The key goes through json again so that it gets its quotes and escapes.
      out += pad + json(it.key()).dump() + ": ";
      print(it.value(), out, indent + 2);
      out += i + 1 < v.size() ? ",\n" : "\n";
    }
    out += std::string(static_cast<size_t>(indent), ' ') + "}";
  } else {
    out += "[\n";
    for (size_t i = 0; i < v.size(); ++i) {
      out += pad;
      print(v[i], out, indent + 2);
      out += i + 1 < v.size() ? ",\n" : "\n";
    }
    out += std::string(static_cast<size_t>(indent), ' ') + "]";
  }
}

}  // namespace

// Rounds by way of whole thousandths: 12.3456 becomes 12345.6, then 12346, then 12.346.
float file_precision(float value) {
  float r = std::round(value * 1000.0f) / 1000.0f;
  return r == 0.0f ? 0.0f : r;  // no "-0"
}

// The ordered JSON type keeps fields in the order they are first assigned, so the order of the
// statements here is the order in the file.
json level_to_json(const Level& level) {
  json j;
  j["level"] = level.number;
  j["kind"] = level.kind;
  if (!level.title.empty()) j["title"] = level.title;
  j["setting"] = level.setting;
  j["sky"] = {{"preset", level.sky.preset}, {"top", color(level.sky.top)},
              {"horizon", color(level.sky.horizon)}};
  j["light"] = {{"sun_direction", vec(level.light.sun_direction)},
                {"sun_color", color(level.light.sun_color)},
                {"ambient", color(level.light.ambient)}};
  j["fog"] = {{"enabled", level.fog.enabled}, {"color", color(level.fog.color)},
              {"density", num(level.fog.density)}};
  j["rain"] = level.rain;
  // There is no enabled flag in the output: the presence of the field says that the level has a
  // sea.
  if (level.sea.enabled) j["sea"] = {{"level", num(level.sea.level)}, {"color", color(level.sea.color)}};

  // Lists start as json::array() because a default json is null; an empty list then comes out as
  // [] instead.
  json points = json::array();
  for (const RoadPoint& p : level.road.points) {
    json jp{{"position", vec(p.position)}, {"width", num(p.width)}};
    if (p.bank_degrees != 0.0f) jp["bank"] = num(p.bank_degrees);
    points.push_back(jp);
  }
  j["road"] = {{"color", color(level.road.color)},
               {"edge_color", color(level.road.edge_color)},
               {"kerb_color", color(level.road.kerb_color)},
               {"kerb_height", num(level.road.kerb_height)},
               {"points", points}};
  // Compared with a default Road, so changing that default also changes which roads get this
  // field. It lands after the points, being added last.
  if (level.road.surface != Road{}.surface) j["road"]["surface"] = vehicle::surface_name(level.road.surface);

  json bridges = json::array();
  for (const Bridge& b : level.bridges)
    bridges.push_back({{"start", num(b.start)}, {"end", num(b.end)}, {"depth", num(b.depth)},
                       {"railings", b.railings}});
  j["bridges"] = bridges;

  const Terrain& t = level.terrain;
  json terrain{{"cell_size", num(t.cell_size)}, {"shoulder", num(t.shoulder)},
               {"blend", num(t.blend)},         {"low_color", color(t.low_color)},
               {"high_color", color(t.high_color)}, {"verge_color", color(t.verge_color)}};
  // Explicit terrain writes its grid and heights; otherwise the generator's settings are written.
  // The two sets of fields do not appear together.
  if (t.is_explicit()) {
    terrain["origin"] = vec(t.origin);
    terrain["columns"] = t.columns;
    terrain["rows"] = t.rows;
    json h = json::array();
    for (float v : t.heights) h.push_back(num(v));
    terrain["heights"] = h;
  } else {
    terrain["seed"] = t.seed;
    terrain["margin"] = num(t.margin);
    terrain["amplitude"] = num(t.amplitude);
    terrain["wavelength"] = num(t.wavelength);
    terrain["octaves"] = t.octaves;
    terrain["base_height"] = num(t.base_height);
    terrain["border_rise"] = num(t.border_rise);
  }
  if (t.surface != Terrain{}.surface) terrain["surface"] = vehicle::surface_name(t.surface);
  if (t.verge_surface != Terrain{}.verge_surface)
    terrain["verge_surface"] = vehicle::surface_name(t.verge_surface);
  j["terrain"] = terrain;
  j["start"] = placement(level.start);

  json obstacles = json::array();
  for (const Obstacle& o : level.obstacles) {
    json jo{{"kind", to_string(o.kind)}, {"placement", placement(o.placement)},
            {"size", vec(o.size)},       {"direction", o.direction},
            {"speed", num(o.speed)},     {"distance", num(o.distance)},
            {"color", color(o.color)}};
    // The reset placement is optional and is read only when present.
    if (o.reset) jo["reset"] = placement(*o.reset);
    obstacles.push_back(jo);
  }
  j["obstacles"] = obstacles;

  json resets = json::array();
  for (const ResetZone& z : level.reset_zones)
    resets.push_back({{"placement", placement(z.placement)}, {"size", vec(z.size)},
                      {"look", to_string(z.look)}, {"reset", placement(z.reset)}});
  j["reset_zones"] = resets;

  json deadly = json::array();
  for (const DeadlyZone& z : level.deadly_zones)
    deadly.push_back({{"placement", placement(z.placement)}, {"size", vec(z.size)},
                      {"look", to_string(z.look)}});
  j["deadly_zones"] = deadly;
  j["finish"] = {{"placement", placement(level.finish.placement)},
                 {"size", vec(level.finish.size)}};

  json decorations = json::array();
  for (const Decoration& d : level.decorations) {
    json jd{{"kind", to_string(d.kind)}, {"at", vec(d.at)}};
    if (d.scale != 1.0f) jd["scale"] = num(d.scale);
    if (d.yaw_degrees != 0.0f) jd["yaw"] = num(d.yaw_degrees);
    decorations.push_back(jd);
  }
  j["decorations"] = decorations;
  // Unlike the bridges or obstacles, an empty list of grounds leaves the field out altogether.
  if (!level.grounds.empty()) {
    json grounds = json::array();
    for (const Ground& g : level.grounds)
      grounds.push_back({{"surface", vehicle::surface_name(g.surface)},
                         {"placement", placement(g.placement)},
                         {"size", vec(g.size)}});
    j["grounds"] = grounds;
  }
  return j;
}

std::string write_level(const Level& level) {
  std::string out;
  print(level_to_json(level), out, 0);
  out += "\n";
  return out;
}

}  // namespace levels
