/*
 * Assembles the game's sound objects, each a world object with its player component and clips
 * already assigned. The menu music is handled by tag: the template sets the tag, and the ensure
 * and remove functions find the object through it, so the three must agree on the string.
 */
#include "audio/GameAudioObjects.h"

#include "audio/AudioHandlerV.h"
#include "audio/GameClips.h"
#include "audio/HowToPlayAudio.h"
#include "audio/MenuMusicDestroyer.h"
#include "audio/RainController.h"
#include "audio/RainSound.h"

namespace game_audio {

namespace {
// A template because the two players are filled alike; a player type needs only the members D and
// Song1 to Song5.
template <class Player>
void fill(Player& p) {
  p.D = clips::RaceIntro();
  p.Song1 = clips::Song(1);
  p.Song2 = clips::Song(2);
  p.Song3 = clips::Song(3);
  p.Song4 = clips::Song(4);
  p.Song5 = clips::Song(5);
}
}  // namespace

engine::GameObject& make_race_music(engine::World& world, bool tutorial) {
  engine::GameObject& o = world.create("AudioHandlerV");
  if (tutorial)
    fill(o.add<HowToPlayAudio>());
  else
    fill(o.add<AudioHandlerV>());
  return o;
}

engine::ObjectTemplate menu_music_template() {
  return [](engine::World& world, const glm::vec3& position, const glm::quat& rotation) -> engine::GameObject& {
    // Captures nothing, so the template can outlive this call; the menu clip is requested only
    // when an object is instantiated.
    engine::GameObject& o = world.create("MenuMusic", position, rotation);
    o.set_tag("MenuMusic");
    o.add<MenuMusicDestroyer>().D = clips::MenuTrack();
    return o;
  };
}

engine::GameObject& ensure_menu_music(engine::World& world) {
  // An existing object is returned as it stands, without resetting its position or clip.
  if (engine::GameObject* existing = world.find_with_tag("MenuMusic")) return *existing;
  return world.instantiate(menu_music_template(), glm::vec3(0), glm::quat(1, 0, 0, 0));
}

void remove_menu_music(engine::World& world) {
  if (engine::GameObject* o = world.find_with_tag("MenuMusic")) world.destroy(*o);
}

engine::GameObject& make_light_rain(engine::World& world, const glm::vec3& position) {
  engine::GameObject& o = world.create("LightRain", position);
  o.add<RainSound>().D = clips::Rain();
  o.add<RainController>();
  return o;
}

}  // namespace game_audio
