/*
 * Keeps the named scene definitions and changes from one scene to another. Requests are only
 * recorded when made; apply_pending carries them out later, while load_now does so within the
 * call. Each route ends in swap_in, which hands the result of the scene's prepare step to its
 * build step. Preparation may run in the background, for a requested load or ahead of one, and its
 * future then sits in async_, ahead_ or dropped_.
 */
#include "engine/core/scene_manager.h"

#include "engine/core/engine.h"
#include "engine/core/jobs.h"
#include "engine/core/log.h"

namespace engine {

void SceneCatalogue::add(const std::string& name, SceneDefinition definition) {
  scenes_[name] = std::move(definition);
}

const SceneDefinition* SceneCatalogue::get(const std::string& name) const {
  auto it = scenes_.find(name);
  return it == scenes_.end() ? nullptr : &it->second;
}

std::vector<std::string> SceneCatalogue::names() const {
  std::vector<std::string> out;
  for (auto& [name, def] : scenes_) out.push_back(name);
  return out;
}

// An empty result means that neither the name nor the fallback exists; callers then leave the
// current scene alone.
std::string SceneManager::resolve(const std::string& name) const {
  if (catalogue.has(name)) return name;
  if (!fallback_.empty() && catalogue.has(fallback_)) {
    Log::warn("scene", "no scene named \"" + name + "\"; loading " + fallback_ + " instead");
    return fallback_;
  }
  Log::error("scene", "no scene named \"" + name + "\"");
  return {};
}

// The name is resolved only in apply_pending, so listeners hear it as asked for, and a second call
// before then replaces the first.
void SceneManager::load(const std::string& name) {
  pending_ = name;
  for (auto& f : on_requested) f(name);
}

std::shared_ptr<AsyncLoad> SceneManager::load_async(const std::string& name) {
  for (auto& f : on_requested) f(name);
  auto op = std::make_shared<AsyncLoad>();
  op->scene_ = resolve(name);
  if (op->scene_.empty()) return op;  // never completes: the current scene stays
  op->prepared_ = start_preparing(op->scene_, true);
  async_ = op;
  return op;
}

// Hands over the result prepared ahead if it is for this scene, and clears its name so that it is
// not claimed twice. Otherwise the name must be in the catalogue, as the entry is used unchecked.
std::future<std::shared_ptr<void>> SceneManager::start_preparing(const std::string& name, bool in_background) {
  if (prepared_ahead(name)) {
    ahead_name_.clear();
    return std::move(ahead_);
  }
  // Copied into the task, so the work does not depend on a catalogue entry that add() may replace
  // meanwhile.
  auto prepare = catalogue.get(name)->prepare;
  auto work = [prepare]() -> std::shared_ptr<void> { return prepare ? prepare() : nullptr; };
  if (in_background) return jobs::start(std::move(work));
  return std::async(std::launch::deferred, std::move(work));
}

std::shared_ptr<void> SceneManager::prepare_here(const std::string& name) {
  if (!prepared_ahead(name)) {
    const SceneDefinition* def = catalogue.get(name);
    return def->prepare ? def->prepare() : nullptr;
  }
  // get() rethrows what the background work threw; it is logged, and the scene is then built with
  // null.
  try {
    auto prepared = start_preparing(name, false);
    jobs::wait(prepared);
    return prepared.get();
  } catch (const std::exception& e) {
    Log::error("scene", "preparing " + name + " failed: " + e.what());
    return nullptr;
  }
}

// An unknown name is ignored here, without the fallback; asking again for the scene already being
// prepared keeps that work.
void SceneManager::prepare_ahead(const std::string& name) {
  std::string resolved = catalogue.has(name) ? name : std::string();
  if (resolved.empty() || prepared_ahead(resolved)) return;
  drop_ahead();
  // Started before the name is recorded, because start_preparing itself asks prepared_ahead
  // whether a result is there to take.
  ahead_ = start_preparing(resolved, true);
  ahead_name_ = resolved;
}

void SceneManager::drop_ahead() {
  ahead_name_.clear();
  // A running preparation cannot be stopped: it is kept (its future would wait for it
  // when destroyed) until it has finished, then let go at a frame boundary.
  if (ahead_.valid()) dropped_.push_back(std::move(ahead_));
  ahead_ = {};
}

// Makes at most one swap per call: a pending load goes first, and a finished background load then
// waits for a later call.
void SceneManager::apply_pending(Engine& engine) {
  std::erase_if(dropped_, [](const std::future<std::shared_ptr<void>>& f) { return jobs::ready(f); });
  if (!pending_.empty()) {
    std::string name = resolve(pending_);
    // Cleared before the swap, so that a load() made by the new scene's build or by a listener
    // survives until the next call.
    pending_.clear();
    if (!name.empty()) swap_in(engine, name, prepare_here(name));
    return;
  }
  // With await_background set, the swap comes in this call whatever the speed of the background
  // work.
  if (async_ && await_background) jobs::wait(async_->prepared_);
  if (async_ && jobs::ready(async_->prepared_)) {
    auto op = async_;
    // Released before swap_in, so that a load_async() made during the build is not wiped out
    // afterwards.
    async_.reset();
    std::shared_ptr<void> prepared;
    try {
      prepared = op->prepared_.get();
    } catch (const std::exception& e) {
      Log::error("scene", "preparing " + op->scene_ + " failed: " + e.what());
    }
    swap_in(engine, op->scene_, std::move(prepared));
    op->done_ = true;
  }
}

void SceneManager::load_now(Engine& engine, const std::string& name) {
  std::string resolved = resolve(name);
  if (resolved.empty()) return;
  swap_in(engine, resolved, prepare_here(resolved));
}

// Results for async_ and ahead_ stay available after the wait; only the dropped ones are
// discarded.
void SceneManager::wait_for_background() {
  if (async_) jobs::wait(async_->prepared_);
  jobs::wait(ahead_);
  for (auto& f : dropped_) jobs::wait(f);
  dropped_.clear();
}

void SceneManager::swap_in(Engine& engine, const std::string& name,
                           std::shared_ptr<void> prepared) {
  engine.world.unload_scene_objects();
  // A new scene starts its physics steps afresh, so a scene plays the same however many
  // frames its background preparation took.
  engine.clock.fixed_accumulator = 0.0;
  // Scene time counts from here: what moves by the clock in the new scene starts in the
  // same phase however long the menus and the load before it took.
  engine.clock.restart_scene_time();
  // Listeners get the incoming scene's name, while current_ still holds the outgoing one.
  for (auto& f : on_unloaded) f(name);
  current_ = name;
  Log::info("scene", name);
  const SceneDefinition* def = catalogue.get(name);
  if (def && def->build) {
    // A build that throws a standard exception is logged, and the steps below still run on
    // whatever it had made.
    try {
      def->build(engine, std::move(prepared));
    } catch (const std::exception& e) {
      Log::error("scene", "building " + name + " failed: " + e.what());
    }
  }
  engine.world.initialize_pending();
  for (auto& f : on_loaded) f(name);
}

}  // namespace engine
