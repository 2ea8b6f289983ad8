#pragma once
// The scene catalogue (a name maps to a builder) and the manager that swaps scenes at
// frame boundaries, either at the end of the frame that asked, or after a background
// preparation while the current scene keeps running.
#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;

struct SceneDefinition {
  // Work that may run off the main thread (parsing files, building meshes and physics
  // shapes). It must not touch the world. May be empty.
  std::function<std::shared_ptr<void>()> prepare;
  // Creates the scene's objects on the main thread from what prepare returned.
  std::function<void(Engine&, std::shared_ptr<void> prepared)> build;
};

class SceneCatalogue {
 public:
  void add(const std::string& name, SceneDefinition definition);
  bool has(const std::string& name) const { return scenes_.count(name) != 0; }
  const SceneDefinition* get(const std::string& name) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, SceneDefinition> scenes_;
};

// The progress of a background load; done once the new scene has been swapped in.
class AsyncLoad {
 public:
  bool done() const { return done_.load(); }
  const std::string& scene() const { return scene_; }

 private:
  friend class SceneManager;
  std::string scene_;
  std::atomic<bool> done_{false};
  std::future<std::shared_ptr<void>> prepared_;
};

enum class LoadPriority { low, below_normal, normal, high };

class SceneManager {
 public:
  SceneCatalogue catalogue;

  // Replaces the current scene at the end of this frame.
  void load(const std::string& name);
  // Prepares the scene in the background and swaps it in at the first frame boundary
  // after the preparation has finished.
  std::shared_ptr<AsyncLoad> load_async(const std::string& name);

  const std::string& current() const { return current_; }
  bool change_pending() const { return !pending_.empty() || async_ != nullptr; }

  // The scene loaded instead of a name that is not in the catalogue.
  void set_fallback(const std::string& name) { fallback_ = name; }
  void set_background_priority(LoadPriority p) { priority_ = p; }
  // When set, a background preparation is awaited at the first frame boundary after it
  // was asked for, so a load takes the same frames (none) on every machine and run. Runs
  // without a window set it: their frames are not tied to the wall clock, and a load
  // that took a varying number of them would make the same input give another game.
  bool await_background = false;
  LoadPriority background_priority() const { return priority_; }

  // Called when a scene change is asked for (load or load_async), with the name asked for.
  std::vector<std::function<void(const std::string&)>> on_requested;
  // Called when a scene has been built and started (for logging and services).
  std::vector<std::function<void(const std::string&)>> on_loaded;
  // Called after the old scene's objects are gone and before the new scene is built.
  std::vector<std::function<void(const std::string&)>> on_unloaded;

  // Frame-boundary work, called by the engine's frame function.
  void apply_pending(Engine& engine);
  // Loads a scene at once (start-up, tests).
  void load_now(Engine& engine, const std::string& name);
  // Starts the background preparation of a scene that is known to come (the race of a
  // demo drive, the level a player is choosing a car for) while others still play. The
  // next load of that scene, of any kind, takes what this made instead of preparing it
  // again; a scene's build must not depend on when its preparation ran. Asking for
  // another scene, or drop_ahead, lets the first go: nothing waits for it, and what it
  // made is freed once it has finished.
  void prepare_ahead(const std::string& name);
  void drop_ahead();
  bool prepared_ahead(const std::string& name) const { return ahead_.valid() && ahead_name_ == name; }
  // Blocks until a background preparation is finished (shutdown, tests).
  void wait_for_background();

 private:
  std::string resolve(const std::string& name) const;
  void swap_in(Engine& engine, const std::string& name, std::shared_ptr<void> prepared);
  // The preparation of `name`: what prepare_ahead started for it, or else a new one.
  std::future<std::shared_ptr<void>> start_preparing(const std::string& name, bool in_background);
  std::shared_ptr<void> prepare_here(const std::string& name);

  std::string current_;
  std::string pending_;
  std::string fallback_;
  std::shared_ptr<AsyncLoad> async_;
  std::string ahead_name_;
  std::future<std::shared_ptr<void>> ahead_;
  std::vector<std::future<std::shared_ptr<void>>> dropped_;  // still running, let go
  LoadPriority priority_ = LoadPriority::normal;
};

}  // namespace engine
