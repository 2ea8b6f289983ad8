#pragma once
// Picks the graphics quality level a machine sustains, from the frames it draws. It starts
// on a cheap level (whatever was set before), so the first frames a player sees are quick
// on any machine, and times some frames there (after a few to settle: a new level builds
// its targets). Too slow, it steps down a level. Quick enough, it climbs a level only when
// the frames it timed, scaled by what the next level is known to cost more, still fit the
// budget: a level the machine clearly cannot sustain is never drawn, not even for the
// frames it would take to find that out. It never keeps a level whose frames missed the
// budget, and the budget it judges by leaves room (half the frame, by default). The game
// runs it once, on the first run, on the frames' own work (not the wait for the display),
// and stores what it chose.
#include <vector>

namespace engine {

struct RenderSettings;

class QualityProbe {
 public:
  struct Options {
    double frame_budget = 1.0 / 60.0;  // seconds: 60 frames a second
    // A level is kept when its frames take at most this share of the budget: the menu's
    // first seconds on a quiet machine are not a race on a busy or warm one, and a
    // level that only just keeps 60 frames there drops below it in play.
    double headroom = 0.5;
    double slack = 1.15;               // timing noise on the frames measured
    int settle_frames = 12;            // not timed after each change of level
    int timed_frames = 30;
    int start = 1;                     // the level it draws its first frames at
    int highest = 4;                   // it climbs no higher than this
  };

  // Sets the start level at once, so no frame is drawn at the level set before.
  QualityProbe(RenderSettings& settings, Options options);
  explicit QualityProbe(RenderSettings& settings) : QualityProbe(settings, Options{}) {}

  // One drawn frame of `seconds` wall time; true once the level is chosen (it is then set).
  bool add_frame(double seconds);
  bool done() const { return done_; }
  int chosen() const { return chosen_; }
  // The 90th percentile of the frames timed at each level tried, in the order tried.
  struct Trial {
    int level;
    double p90;
  };
  const std::vector<Trial>& trials() const { return trials_; }
  // What a frame at `level` is expected to take, from one timed at `from` (the levels'
  // relative costs).
  static double predicted(double seconds, int from, int level);

 private:
  void set_level(int level);
  void finish(int level);

  RenderSettings& settings_;
  Options options_;
  int level_ = 0;
  int good_ = -1;           // the best level known to sustain the budget
  bool stepped_down_ = false;
  int settle_left_ = 0;
  std::vector<double> times_;
  std::vector<Trial> trials_;
  bool done_ = false;
  int chosen_ = 0;
};

}  // namespace engine
