#pragma once
// Which rig a level's course gets, by the level's kind. The level builder lays the course
// (ground, road, scenery, hazards) and then hands it to the rig registered for the level's
// kind: the standard race rig for "race", the tutorial's own for "tutorial". The program
// fills the table, so the level builder depends on no rig it does not know.
#include <functional>
#include <map>
#include <string>

#include "engine/core/engine.h"
#include "race/level/LevelGeometry.h"

namespace levels {

using LevelRigBuilder = std::function<void(engine::Engine&, const LevelGeometry&)>;
// What a rig's first frames would otherwise make on the main thread and that can be made
// on any (its pictures, its sounds): run with the level's background preparation when
// the level is built to be drawn.
using LevelRigPreparer = std::function<void()>;

class LevelRigs {
 public:
  void add(const std::string& kind, LevelRigBuilder builder, LevelRigPreparer prepare = {}) {
    rigs_[kind] = {std::move(builder), std::move(prepare)};
  }
  // nullptr for a kind nobody registered.
  const LevelRigBuilder* find(const std::string& kind) const {
    auto it = rigs_.find(kind);
    return it == rigs_.end() ? nullptr : &it->second.build;
  }
  // nullptr for a kind nobody registered or one with nothing to prepare.
  const LevelRigPreparer* preparer(const std::string& kind) const {
    auto it = rigs_.find(kind);
    return it == rigs_.end() || !it->second.prepare ? nullptr : &it->second.prepare;
  }

 private:
  struct Rig {
    LevelRigBuilder build;
    LevelRigPreparer prepare;
  };
  std::map<std::string, Rig> rigs_;
};

// The rig of every race: the finish flag, the controller with the car and camera, the
// clock, the countdown, the buttons and the rain.
void add_race_level_rig(engine::Engine& engine, const LevelGeometry& geometry);

// A table holding the race rig under "race"; the program adds the other kinds.
LevelRigs race_level_rigs();

}  // namespace levels
