#pragma once
// The small good level the level format's tests start from and spoil one field at a time:
// a straight road north over a bridge, then a right-hand bend; one sliding block with its
// checkpoint, a pond beside the road, a drop under the bridge, the finish and a tree.
#include <nlohmann/json.hpp>

namespace levels_test {

inline nlohmann::json good_level() {
  return nlohmann::json::parse(R"({
    "level": 7, "kind": "race", "title": "Test",
    "sky": {"preset": "noon", "top": [0.2, 0.4, 0.8], "horizon": [0.7, 0.8, 0.9]},
    "light": {"sun_direction": [-0.3, -1, 0.2], "sun_color": [1, 1, 0.9], "ambient": [0.4, 0.4, 0.4]},
    "fog": {"enabled": true, "color": [0.5, 0.5, 0.6], "density": 0.01},
    "rain": false,
    "road": {"points": [
      {"position": [0, 0, 0], "width": 12},
      {"position": [0, 0, 100], "width": 12},
      {"position": [0, 0, 200], "width": 12},
      {"position": [60, 0, 260], "width": 12, "bank": 4},
      {"position": [160, 0, 280], "width": 12},
      {"position": [265, 0, 290], "width": 12}]},
    "bridges": [{"start": 120, "end": 180, "depth": 25, "railings": true}],
    "terrain": {"seed": 3, "cell_size": 8, "margin": 60, "amplitude": 5, "wavelength": 120, "octaves": 3},
    "start": {"position": [0, 0.6, 10], "yaw": 0},
    "obstacles": [{"kind": "moving", "placement": {"position": [-8, 1, 60], "yaw": 0},
                   "size": [3, 1.8, 2.4], "direction": 1, "speed": 3, "distance": 16,
                   "reset": {"position": [0, 0.6, 30], "yaw": 0}}],
    "reset_zones": [{"placement": {"position": [20, -2, 90], "yaw": 0}, "size": [14, 3, 30],
                     "look": "water", "reset": {"position": [0, 0.6, 50], "yaw": 0}}],
    "deadly_zones": [{"placement": {"position": [0, -24, 150], "yaw": 0}, "size": [40, 6, 70], "look": "drop"}],
    "finish": {"placement": {"position": [150, 3, 279], "yaw": 90}, "size": [18, 6, 3]},
    "decorations": [{"kind": "tree", "at": [40, 40], "scale": 1.2}]
  })");
}

}  // namespace levels_test
