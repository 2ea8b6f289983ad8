#pragma once
// One-line wiring of the social components into the game's scenes.
namespace engine {
class GameObject;
}

namespace quendal {
class ShareGame;
class LeaderboardRanking;
class RateGame;
class GameLocalNotification;
}  // namespace quendal

namespace quendal::social {

// The share component of a race, on its "Main" object (the finish box's "Share and
// Continue" sends that object "ShareGameNow"). Returns the one already there, if any.
ShareGame& add_share_component(engine::GameObject& main);

// The rank text, in the upper right corner of the screen. It stays empty until the
// object receives the message "CallMeRanking".
LeaderboardRanking& add_rank_text(engine::GameObject& object);

// The frame-rate cap and the analytics event, reporting the levels completed so far
// ("QuendalHighwayLevel" as the scene is built).
RateGame& add_rate_game(engine::GameObject& object);

// The two-day reminder.
GameLocalNotification& add_reminder(engine::GameObject& object);

}  // namespace quendal::social
