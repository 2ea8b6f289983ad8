#pragma once
// A log of how a car is driven, one CSV row per physics step: where it is and where it
// points, how fast it goes, what the driver's controls and the gearbox do, and what each
// wheel stands on. It is what a player tuning a car, or a course maker checking a bend,
// reads (docs/telemetry.md describes the columns).
//
// Put one in the engine's services before a race: every CarController that loads then
// writes its steps to it. Each car that loads starts a new race number and its own clock,
// so one file holds every race of a run. The file is written through one buffered stream
// opened once: a step formats into a fixed buffer and makes no new memory.
#include <cstdio>
#include <string>

namespace vehicle {

class CarController;

class CarTelemetry {
 public:
  // Opens (replaces) `file` and writes the header row; ok() tells whether it opened.
  explicit CarTelemetry(const std::string& file);
  ~CarTelemetry();
  CarTelemetry(const CarTelemetry&) = delete;
  CarTelemetry& operator=(const CarTelemetry&) = delete;

  bool ok() const { return out_ != nullptr; }
  // A car was put on a course: its rows carry the next race number, from time 0.
  int start_race();
  // One physics step of `car` (of `seconds`) in the race `race`.
  void record(const CarController& car, int race, double time);
  // Writes out what is buffered and makes it last on the disk; false when any row so far
  // was not written whole, error() saying why (the first fault).
  bool flush();
  const std::string& error() const { return error_; }

  static const char* header();

 private:
  std::FILE* out_ = nullptr;
  int races_ = 0;
  std::string error_;
};

}  // namespace vehicle
