/*
 * Turns a loose list of copies into runs sorted by ground cell and rank, then answers per-cell
 * questions about them. make_instance_set fills the set once and returns it const; drawn_in relies
 * on its sort order to find a count by binary search.
 */
#include "engine/render/instance_set.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

uint32_t InstanceSet::drawn_in(const Cell& cell, float share) const {
  if (share >= 1.0f) return cell.count;
  const auto begin = ranks.begin() + cell.first;
  // Counts ranks strictly below the share: with ranks 0.2, 0.5, 0.7 a share of 0.5 draws one copy.
  return static_cast<uint32_t>(std::lower_bound(begin, begin + cell.count, share) - begin);
}

int InstanceSet::lod_at(float distance, float reach) const {
  // The first match wins, so up_to must rise along the list. With levels to 100 and 300 and reach
  // 2, distance 250 fails 200 and picks level 1.
  for (size_t i = 0; i < lods.size(); ++i)
    if (distance <= lods[i].up_to * reach) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<const InstanceSet> make_instance_set(std::vector<InstanceLod> lods, std::vector<Instance> instances,
                                                     float cell) {
  auto set = std::make_shared<InstanceSet>();
  set->lods = std::move(lods);
  float shape_radius = 0.0f;
  glm::vec3 shape_center(0.0f);
  if (!set->lods.empty() && set->lods.front().mesh) {
    const Bounds b = compute_bounds(*set->lods.front().mesh);
    shape_radius = b.radius;
    shape_center = b.center;
  }
  // Negating the whole test also drops NaN scales.
  std::erase_if(instances, [](const Instance& i) { return !(i.scale.x > 0.0f && i.scale.y > 0.0f && i.scale.z > 0.0f); });
  auto key = [cell](const Instance& i) {
    // floor keeps cells either side of zero apart; a plain cast would put -0.5 and 0.5 together.
    return std::pair<int, int>(static_cast<int>(std::floor(i.position.x / cell)), static_cast<int>(std::floor(i.position.z / cell)));
  };
  std::stable_sort(instances.begin(), instances.end(), [&](const Instance& a, const Instance& b) {
    const auto ka = key(a), kb = key(b);
    return ka != kb ? ka < kb : a.rank < b.rank;
  });
  set->placed.reserve(instances.size() * 2);
  set->ranks.reserve(instances.size());
  for (size_t begin = 0; begin < instances.size();) {
    size_t end = begin;
    glm::vec3 lo(1e30f), hi(-1e30f);
    float biggest = 0.0f;
    while (end < instances.size() && key(instances[end]) == key(instances[begin])) {
      const Instance& i = instances[end];
      lo = glm::min(lo, i.position);
      hi = glm::max(hi, i.position);
      biggest = std::max({biggest, i.scale.x, i.scale.y, i.scale.z});
      set->placed.emplace_back(i.position, i.yaw_radians);
      set->placed.emplace_back(i.scale, i.shade);
      set->ranks.push_back(i.rank);
      ++end;
    }
    InstanceSet::Cell c;
    // Counts copies, so the run starts at 2 * first in placed.
    c.first = static_cast<uint32_t>(begin);
    c.count = static_cast<uint32_t>(end - begin);
    c.center = 0.5f * (lo + hi) + glm::vec3(0.0f, shape_center.y * biggest, 0.0f);
    c.radius = 0.5f * glm::length(hi - lo) + (shape_radius + glm::length(shape_center)) * biggest;
    set->cells.push_back(c);
    begin = end;
  }
  return set;
}

}  // namespace engine
