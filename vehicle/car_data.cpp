/*
 * Turns the car list in a JSON file into CarData records and answers torque questions about a
 * record's engine. Each known key has a reader in one table; the loader looks up a car's keys
 * there, and the reader either stores the value or returns a message saying what is wrong. A
 * refused value leaves the default in place and is logged, so one bad field does not cost the rest
 * of the car. Rules that tie two fields together are checked once the car's keys have been read.
 * The shared list is loaded on first use, topped up to at least four cars, and kept for the rest
 * of the run.
 */
#include "vehicle/car_data.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/prefs/atomic_file.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"

namespace vehicle {

// Looks only at the curve's points, which is enough because engine_torque_at draws straight lines
// between them and so never rises above the highest one. Points beyond the redline count here too.
// An empty curve gives 0.
float CarData::max_engine_torque() const {
  float best = 0.0f;
  for (auto& [rpm, nm] : torque_curve) best = std::max(best, nm);
  return best;
}

// Below the first point the first torque holds, past the last point the last torque holds, and
// above redline_rpm the engine gives nothing; exactly at the redline it still pulls.
float CarData::engine_torque_at(float rpm) const {
  if (torque_curve.empty() || rpm > redline_rpm) return 0.0f;
  if (rpm <= torque_curve.front().first) return torque_curve.front().second;
  for (size_t i = 1; i < torque_curve.size(); ++i) {
    auto [r1, t1] = torque_curve[i];
    if (rpm <= r1) {
      auto [r0, t0] = torque_curve[i - 1];
      // Linear interpolation between neighbouring points: with 100 N m at 1000 rpm and 200 N m at
      // 3000 rpm, 2000 rpm gives 100 + 100 * 1000 / 2000 = 150 N m. The divisor is held at 1 or
      // more, so points closer than 1 rpm cannot blow up the slope.
      return t0 + (t1 - t0) * (rpm - r0) / std::max(r1 - r0, 1.0f);
    }
  }
  return torque_curve.back().second;
}

namespace {

using nlohmann::json;

// One field reader per key: it takes the JSON value and reports what is wrong with it.
using Reader = std::function<std::string(const json&, CarData&)>;

// Builds a reader for one float field with both limits included. The returned lambda captures the
// member pointer and limits by value, as it outlives this call in the table. An empty result means
// the value was stored.
Reader number(float CarData::*field, float low, float high) {
  return [=](const json& v, CarData& s) -> std::string {
    if (!v.is_number()) return "must be a number";
    float x = v.get<float>();
    // Written as a negated "inside" test so that NaN, which fails both comparisons, is refused as
    // well.
    if (!(x >= low && x <= high))
      return "must lie in " + std::to_string(low) + " .. " + std::to_string(high);
    s.*field = x;
    return {};
  };
}

// Takes only JSON true or false; 1 or "true" in quotes is refused and the field keeps its value.
Reader flag(bool CarData::*field) {
  return [=](const json& v, CarData& s) -> std::string {
    if (!v.is_boolean()) return "must be true or false";
    s.*field = v.get<bool>();
    return {};
  };
}

Reader vec3(glm::vec3 CarData::*field, float low, float high) {
  return [=](const json& v, CarData& s) -> std::string {
    if (!v.is_array() || v.size() != 3) return "must be an array of three numbers";
    // Collected in a local first, so a bad third number cannot leave the field with two new
    // components and one old one. The same limits apply to all three.
    glm::vec3 out;
    for (int i = 0; i < 3; ++i) {
      if (!v[i].is_number()) return "must be an array of three numbers";
      out[i] = v[i].get<float>();
      if (!(out[i] >= low && out[i] <= high))
        return "values must lie in " + std::to_string(low) + " .. " + std::to_string(high);
    }
    s.*field = out;
    return {};
  };
}

// The engine's make: {"firing_order": [1, 3, 4, 2], "near_bank": [...], "far_bank": 0.7,
// "exhaust_hz": 420, "ring": 0.5, "rasp": 0.3, "knock": 0, "roughness": 0.15, "turbo": 0}; every
// cylinder from 1 up fires once in the order, the near bank names some of them.
std::string read_engine_sound(const json& v, CarData& s) {
  // Keys that are left out keep the value the car already has, since the work starts from a copy
  // of its current sound. That copy is written back only at the very end, so a fault in any key
  // discards the whole object's changes.
  if (!v.is_object()) return "must be an object";
  engine::synth::MotorCharacter m = s.engine_sound;
  // Accepts up to 16 different whole numbers from 1 to 16, and fills the target only when the
  // entire list is good. An empty list passes here; the firing order refuses it separately, while
  // the near bank may be empty.
  auto cylinders = [](const json& list, std::vector<int>& into) -> bool {
    if (!list.is_array() || list.size() > 16) return false;
    std::vector<int> out;
    for (const json& c : list) {
      if (!c.is_number_integer() || c.get<int>() < 1 || c.get<int>() > 16) return false;
      if (std::find(out.begin(), out.end(), c.get<int>()) != out.end()) return false;
      out.push_back(c.get<int>());
    }
    into = std::move(out);
    return true;
  };
  // The contains test has to come before the lookup: v is const, and operator[] on a const json
  // must not be given a key that is absent.
  if (v.contains("firing_order")) {
    std::vector<int> order;
    if (!cylinders(v["firing_order"], order) || order.empty())
      return "firing_order must list cylinders 1 .. 16, each once";
    // With no repeats and no number above the list's length, the list must hold each cylinder from
    // 1 up exactly once. [1, 3, 4, 2] passes; [1, 3, 5] fails because 5 is greater than 3.
    for (int c : order)
      if (c > static_cast<int>(order.size())) return "firing_order must name cylinders 1 .. its length";
    m.firing_order = std::move(order);
    // The old bank named cylinders of the previous order and may not fit the new one, so it is
    // dropped. A near_bank in the same object is read afterwards and fills it again.
    m.near_bank.clear();
  }
  if (v.contains("near_bank")) {
    std::vector<int> bank;
    if (!cylinders(v["near_bank"], bank)) return "near_bank must list cylinders, each once";
    // Must stay after the firing_order block, since the check asks m, which by now holds any new
    // order.
    for (int c : bank)
      if (c > m.cylinders()) return "near_bank names a cylinder the engine does not have";
    m.near_bank = std::move(bank);
  }
  const struct {
    const char* key;
    float engine::synth::MotorCharacter::*field;
    float low, high;
  } numbers[] = {{"far_bank", &engine::synth::MotorCharacter::far_bank, 0, 1},
                 {"exhaust_hz", &engine::synth::MotorCharacter::exhaust_hz, 40, 4000},
                 {"ring", &engine::synth::MotorCharacter::ring, 0, 1},
                 {"rasp", &engine::synth::MotorCharacter::rasp, 0, 1},
                 {"knock", &engine::synth::MotorCharacter::knock, 0, 1},
                 {"roughness", &engine::synth::MotorCharacter::roughness, 0, 1},
                 {"turbo", &engine::synth::MotorCharacter::turbo, 0, 1}};
  for (const auto& n : numbers) {
    if (!v.contains(n.key)) continue;
    const json& x = v[n.key];
    if (!x.is_number() || !(x.get<double>() >= n.low && x.get<double>() <= n.high))
      return std::string(n.key) + " must lie in " + std::to_string(n.low) + " .. " + std::to_string(n.high);
    m.*(n.field) = x.get<float>();
  }
  if (v.contains("seed")) {
    // Negative numbers and numbers written with a decimal point are refused: 5 passes, -5 and 5.0
    // do not.
    if (!v["seed"].is_number_unsigned()) return "seed must be a whole number";
    m.seed = v["seed"].get<unsigned>();
  }
  s.engine_sound = std::move(m);
  return {};
}

// The table is built on the first call and shared from then on. A new field needs an entry here,
// otherwise load_car_data warns about its key and ignores it. A reader sees one value at a time
// and should not rely on another field having been read already.
const std::map<std::string, Reader>& readers() {
  static const std::map<std::string, Reader> table = {
      {"name",
       [](const json& v, CarData& s) -> std::string {
         if (!v.is_string()) return "must be a string";
         s.name = v.get<std::string>();
         return {};
       }},
      {"mass", number(&CarData::mass, 50, 50000)},
      {"body_size", vec3(&CarData::body_size, 0.1f, 20)},
      {"cabin_size", vec3(&CarData::cabin_size, 0.0f, 20)},
      {"cabin_z", number(&CarData::cabin_z, -10, 10)},
      {"ground_clearance", number(&CarData::ground_clearance, 0, 3)},
      {"center_of_mass_height", number(&CarData::center_of_mass_height, 0, 5)},
      {"center_of_mass_z", number(&CarData::center_of_mass_z, -5, 5)},
      {"wheelbase", number(&CarData::wheelbase, 0.5f, 15)},
      {"track", number(&CarData::track, 0.3f, 5)},
      {"wheel_radius", number(&CarData::wheel_radius, 0.05f, 2)},
      {"wheel_width", number(&CarData::wheel_width, 0.02f, 2)},
      {"wheel_inertia", number(&CarData::wheel_inertia, 0.05f, 100)},
      {"suspension_length", number(&CarData::suspension_length, 0.02f, 2)},
      {"suspension_travel", number(&CarData::suspension_travel, 0.01f, 2)},
      {"spring_frequency", number(&CarData::spring_frequency, 0.3f, 6)},
      {"damping_ratio", number(&CarData::damping_ratio, 0.0f, 2)},
      {"anti_roll", number(&CarData::anti_roll, 0, 1e6f)},
      {"roll_influence", number(&CarData::roll_influence, 0, 1)},
      {"grip", number(&CarData::grip, 0.05f, 3)},
      {"front_grip", number(&CarData::front_grip, 0.1f, 3)},
      {"rear_grip", number(&CarData::rear_grip, 0.1f, 3)},
      {"peak_slip_ratio", number(&CarData::peak_slip_ratio, 0.01f, 0.5f)},
      {"peak_slip_angle_degrees", number(&CarData::peak_slip_angle_degrees, 1, 30)},
      {"rolling_resistance", number(&CarData::rolling_resistance, 0, 0.5f)},
      {"max_steer_degrees", number(&CarData::max_steer_degrees, 1, 60)},
      {"min_steer_degrees", number(&CarData::min_steer_degrees, 0.5f, 60)},
      {"steer_speed_reference", number(&CarData::steer_speed_reference, 0.5f, 100)},
      {"steer_slip_degrees", number(&CarData::steer_slip_degrees, 0.0f, 20)},
      {"steer_rate", number(&CarData::steer_rate, 0.5f, 100)},
      {"torque_curve",
       [](const json& v, CarData& s) -> std::string {
         if (!v.is_array() || v.empty()) return "must be a list of [rpm, N m] pairs";
         std::vector<std::pair<float, float>> curve;
         for (const json& p : v) {
           if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
             return "must be a list of [rpm, N m] pairs";
           // Read as doubles and bounded before they become floats: a number past float
           // range would be an infinite torque.
           double rpm_in = p[0].get<double>(), nm_in = p[1].get<double>();
           if (!(rpm_in > 0 && rpm_in <= 30000) || !(nm_in >= 0 && nm_in <= 20000))
             return "needs rpm in 0 .. 30000 and torque in 0 .. 20000 N m";
           float rpm = static_cast<float>(rpm_in), nm = static_cast<float>(nm_in);
           // engine_torque_at walks the points in order and stops at the first one at or above the
           // asked rpm, so the list must rise strictly. The comparison uses the narrowed floats,
           // so two values that round to the same float are refused too.
           if (!curve.empty() && rpm <= curve.back().first) return "rpm must rise along the list";
           curve.emplace_back(rpm, nm);
         }
         s.torque_curve = std::move(curve);
         return {};
       }},
      {"idle_rpm", number(&CarData::idle_rpm, 100, 5000)},
      {"redline_rpm", number(&CarData::redline_rpm, 1000, 20000)},
      {"launch_rpm", number(&CarData::launch_rpm, 100, 10000)},
      {"engine_braking", number(&CarData::engine_braking, 0, 1)},
      {"gears",
       [](const json& v, CarData& s) -> std::string {
         if (!v.is_array() || v.empty()) return "must be a list of gear ratios";
         std::vector<float> g;
         for (const json& r : v) {
           if (!r.is_number() || !(r.get<double>() > 0 && r.get<double>() <= 50))
             return "ratios must be numbers in 0 .. 50";
           // Strictly falling ratios, first gear the largest: 3.5, 2.1, 1.4 passes, while a
           // repeated 2.1 is refused.
           if (!g.empty() && r.get<float>() >= g.back()) return "ratios must fall gear by gear";
           g.push_back(r.get<float>());
         }
         s.gears = std::move(g);
         return {};
       }},
      {"reverse_gear", number(&CarData::reverse_gear, 0.1f, 20)},
      {"final_drive", number(&CarData::final_drive, 0.1f, 20)},
      {"efficiency", number(&CarData::efficiency, 0.1f, 1)},
      {"shift_up_rpm", number(&CarData::shift_up_rpm, 500, 20000)},
      {"shift_down_rpm", number(&CarData::shift_down_rpm, 300, 20000)},
      {"shift_time", number(&CarData::shift_time, 0, 2)},
      {"drive",
       [](const json& v, CarData& s) -> std::string {
         // A value that is not a string ends in the same error as an unknown word, and the drive
         // stays as it was.
         std::string d = v.is_string() ? v.get<std::string>() : "";
         if (d == "front")
           s.drive = Drive::front;
         else if (d == "rear")
           s.drive = Drive::rear;
         else if (d == "all")
           s.drive = Drive::all;
         else
           return "must be \"front\", \"rear\" or \"all\"";
         return {};
       }},
      {"front_torque_share", number(&CarData::front_torque_share, 0, 1)},
      {"brake_torque", number(&CarData::brake_torque, 0, 1e6f)},
      {"brake_front_share", number(&CarData::brake_front_share, 0, 1)},
      {"handbrake_torque", number(&CarData::handbrake_torque, 0, 1e6f)},
      {"drag_area", number(&CarData::drag_area, 0, 20)},
      {"downforce", number(&CarData::downforce, 0, 100)},
      {"abs", flag(&CarData::abs)},
      {"tc", flag(&CarData::tc)},
      {"esp", flag(&CarData::esp)},
      {"style",
       [](const json& v, CarData& s) -> std::string {
         std::string st = v.is_string() ? v.get<std::string>() : "";
         if (st != "van" && st != "suv" && st != "military" && st != "sports")
           return "must be \"van\", \"suv\", \"military\" or \"sports\"";
         s.style = st;
         return {};
       }},
      {"engine_sound", read_engine_sound},
      {"body_color", vec3(&CarData::body_color, 0, 1)},
      {"trim_color", vec3(&CarData::trim_color, 0, 1)},
  };
  return table;
}

}  // namespace

// An unreadable file, broken JSON or a missing "cars" list gives an empty result and a log entry.
// Otherwise the result has one record per list entry, in file order.
std::vector<CarData> load_car_data(const std::filesystem::path& file) {
  const std::string where = file.string();
  std::string text, error;
  if (!engine::read_whole_file(file, 1u << 20, text, error)) {
    engine::Log::error("cars", where + ": cannot be read (" + error + ")");
    return {};
  }
  // The last argument turns exceptions off, so a syntax error comes back as a discarded value,
  // which is tested next.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    engine::Log::error("cars", where + ": not valid JSON");
    return {};
  }
  if (!doc.is_object() || !doc.contains("cars") || !doc["cars"].is_array()) {
    engine::Log::error("cars", where + ": needs a \"cars\" list");
    return {};
  }
  std::vector<CarData> out;
  for (size_t i = 0; i < doc["cars"].size(); ++i) {
    const json& car = doc["cars"][i];
    CarData spec;
    const std::string at = where + ": cars[" + std::to_string(i) + "]";
    if (!car.is_object()) {
      engine::Log::error("cars", at + " must be an object");
      // A default car takes the place of the bad entry, so the cars after it keep their index:
      // cars[2] in the file is still element 2 of the result.
      out.push_back(spec);
      continue;
    }
    // The keys arrive in the JSON object's own sorted order, not as written in the file, which is
    // why checks between fields wait until this loop is done.
    for (auto it = car.begin(); it != car.end(); ++it) {
      auto r = readers().find(it.key());
      if (r == readers().end()) {
        engine::Log::warn("cars", at + "." + it.key() + ": unknown field, ignored");
        continue;
      }
      std::string fault = r->second(it.value(), spec);
      if (!fault.empty()) engine::Log::error("cars", at + "." + it.key() + " " + fault);
    }
    // Relations between fields.
    if (spec.min_steer_degrees > spec.max_steer_degrees) {
      engine::Log::error("cars", at + ".min_steer_degrees is above max_steer_degrees");
      spec.min_steer_degrees = spec.max_steer_degrees;
    }
    // When the shift points do not fit together, both are replaced with values derived from the
    // redline: 6000 rpm gives 5400 up and 2430 down. Even the lowest redline the table accepts,
    // 1000, gives 900 and 405, still within the limits of both fields.
    if (spec.shift_down_rpm >= spec.shift_up_rpm || spec.shift_up_rpm > spec.redline_rpm) {
      engine::Log::error("cars", at + ": needs shift_down_rpm < shift_up_rpm <= redline_rpm");
      spec.shift_up_rpm = spec.redline_rpm * 0.9f;
      spec.shift_down_rpm = spec.shift_up_rpm * 0.45f;
    }
    out.push_back(std::move(spec));
  }
  return out;
}

// The file is read once, on the first call; later edits to it are not seen until the program
// restarts. The returned reference stays good for the run, and the list has at least four entries
// even when loading failed. With two cars in the file, elements 2 and 3 are defaults; cars beyond
// four are kept.
const std::vector<CarData>& car_data_list() {
  static const std::vector<CarData> cars = [] {
    std::vector<CarData> list = load_car_data(engine::content_path("cars.json"));
    if (list.size() < 4) {
      engine::Log::error("cars", "fewer than four cars in cars.json; default cars fill the list");
      while (list.size() < 4) list.emplace_back();
    }
    return list;
  }();
  return cars;
}

}  // namespace vehicle
