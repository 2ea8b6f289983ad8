#pragma once
// The limits of the level format: how much one course may hold, so that every file the
// checker accepts loads in seconds and in bounded memory. docs/levels.md lists them; the
// reader checks them once the fields themselves are good, before anything is built.
#include <cstddef>
#include <string>
#include <vector>

#include "race/level/Level.h"

namespace levels {

inline constexpr std::size_t kMaxLevelFileBytes = 16u * 1024u * 1024u;
inline constexpr std::size_t kMaxRoadPoints = 1000;
inline constexpr float kMaxRoadLength = 20000.0f;  // metres along the centre line
inline constexpr std::size_t kMaxBridges = 50;
inline constexpr std::size_t kMaxObstacles = 100;
inline constexpr std::size_t kMaxResetZones = 100;
inline constexpr std::size_t kMaxDeadlyZones = 100;
inline constexpr std::size_t kMaxDecorations = 5000;
// Surface patches: every ground triangle looks through all of them.
inline constexpr std::size_t kMaxGroundPatches = 200;
// Ground corners (one mesh vertex each), explicit or generated: 1000 x 1000.
inline constexpr std::size_t kMaxGroundCorners = 1000u * 1000u;
// Vertices of any one mesh of the course (the ground is the largest).
inline constexpr std::size_t kMaxMeshVertices = 2u * 1000u * 1000u;

// Appends one message per limit passed ("Level7.json: decorations: 6000 items, at most
// 5000") to `errors`.
void check_format_limits(std::vector<std::string>& errors, const std::string& file,
                         const Level& level);

}  // namespace levels
