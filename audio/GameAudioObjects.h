#pragma once
// Ready-made sound objects for the scene builders: the race (or tutorial) music player,
// the menu music template, and the rain object, each with the game's own clips.
#include "engine/core/world.h"

namespace game_audio {

// The object "AudioHandlerV" with AudioHandlerV (race) or HowToPlayAudio (tutorial), its
// opening clip and five songs set.
engine::GameObject& make_race_music(engine::World& world, bool tutorial);

// The menu music template: an object "MenuMusic" tagged "MenuMusic" carrying
// MenuMusicDestroyer with the menu track.
engine::ObjectTemplate menu_music_template();
// Creates the menu music from the template only when no object tagged "MenuMusic" exists;
// returns the one there is.
engine::GameObject& ensure_menu_music(engine::World& world);
// Removes the object tagged "MenuMusic", when there is one.
void remove_menu_music(engine::World& world);

// The object "LightRain" with RainSound (the rain loop) and RainController.
engine::GameObject& make_light_rain(engine::World& world, const glm::vec3& position = glm::vec3(0));

}  // namespace game_audio
