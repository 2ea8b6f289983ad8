#include "race/GhostRun.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <zlib.h>

#include "engine/core/log.h"
#include "engine/prefs/atomic_file.h"

namespace quendal {

namespace {

// File layout, little-endian: "QGHO", version, car, pose count (u32), race time (f32),
// body length (u32), the body's deflated length (u32), the deflated body, then an FNV-1a
// hash of everything before it (u32).
constexpr char kMagic[4] = {'Q', 'G', 'H', 'O'};
constexpr uint8_t kPlacementOnly = 1;  // the first layout: the car's placement alone
constexpr uint8_t kVersion = 2;        // placement, steering and the wheels' roll
constexpr size_t kHeader = 4 + 1 + 1 + 4 + 4 + 4 + 4;
constexpr size_t kMaxBody = GhostRun::kMaxPoses * 48;  // a step never takes more
constexpr size_t kMaxFile = 4u << 20;
constexpr float kPositionUnit = 0.005f;       // metres
constexpr float kRotationUnit = 1.0f / 2048;  // of a quaternion component
constexpr float kSteerUnit = 1.0f / 1024;     // rad
constexpr float kRollUnit = 1.0f / 256;       // rad
// Each stored number may lie this many units from the true one (a centimetre, about a
// fifth of a degree, half a degree of a wheel's roll): within that, the packer keeps to
// the steady motion wherever it can, so most steps need no change at all.
constexpr double kTolerance = 2.0;
// x, y, z, the quaternion's x, y, z, w (the placement: the first layout's channels), then
// the steering and the four wheels' roll.
constexpr int kPlacementChannels = 7;
constexpr int kChannels = 12;
// The body is a run of steps. A step starts with a byte: 0x80 + n for n (1 to 127) steps
// that follow a steady motion exactly, or a mask of the placement channels whose change
// from the steady motion is not zero; in the second layout a byte with the mask of the
// wheel channels follows (the two are never both zero). Each change is then a zigzag varint.
constexpr uint8_t kSteadyRun = 0x80;
// No stored number of a real run comes near this (a position of 10,000 km, a rotation a
// million times a unit quaternion's): a file whose numbers grow past it is not a run, and
// the steady motion's sums stay far inside 64 bits.
constexpr int64_t kChannelLimit = int64_t(1) << 31;
// The race clock and the physics steps go on together from the start of the clock; the
// clock may run ahead of the steps (a stalled frame), never behind them by more than this.
constexpr float kClockBehindSteps = 1.0f;

uint32_t fnv1a(std::string_view bytes) {
  uint32_t h = 2166136261u;
  for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
  return h;
}

void put_u32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}
uint32_t get_u32(std::string_view in, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(in[at + size_t(i)])) << (8 * i);
  return v;
}
void put_varint(std::string& out, int64_t v) {
  uint64_t z = (uint64_t(v) << 1) ^ uint64_t(v >> 63);
  while (z >= 0x80) {
    out.push_back(char(z | 0x80));
    z >>= 7;
  }
  out.push_back(char(z));
}

using Channels = std::array<int64_t, kChannels>;

using Exact = std::array<double, kChannels>;

Exact in_units(const GhostPose& p) {
  return {p.position.x / kPositionUnit, p.position.y / kPositionUnit, p.position.z / kPositionUnit,
          p.rotation.x / kRotationUnit, p.rotation.y / kRotationUnit, p.rotation.z / kRotationUnit,
          p.rotation.w / kRotationUnit, p.steer / kSteerUnit, p.roll[0] / kRollUnit,
          p.roll[1] / kRollUnit, p.roll[2] / kRollUnit, p.roll[3] / kRollUnit};
}

// The whole number within the tolerance of `exact` that lies nearest to `guess`.
int64_t nearest_allowed(double exact, int64_t guess) {
  const auto lo = int64_t(std::ceil(exact - kTolerance));
  const auto hi = int64_t(std::floor(exact + kTolerance));
  return std::clamp(guess, lo, hi);
}

GhostPose pose_of(const Channels& c) {
  GhostPose p;
  p.position = glm::vec3(float(c[0]), float(c[1]), float(c[2])) * kPositionUnit;
  glm::quat q(float(c[6]) * kRotationUnit, float(c[3]) * kRotationUnit, float(c[4]) * kRotationUnit,
              float(c[5]) * kRotationUnit);
  const float len = glm::length(q);
  p.rotation = len > 1e-3f ? q / len : glm::quat(1, 0, 0, 0);
  p.steer = float(c[7]) * kSteerUnit;
  for (size_t w = 0; w < p.roll.size(); ++w) p.roll[w] = float(c[8 + w]) * kRollUnit;
  return p;
}

// Where a steady motion would put the next step: on from the last two at the same pace.
Channels predicted(const Channels& last, const Channels& before) {
  Channels p{};
  for (int i = 0; i < kChannels; ++i) p[size_t(i)] = 2 * last[size_t(i)] - before[size_t(i)];
  return p;
}

}  // namespace

std::string GhostRun::pack() const {
  std::string body;
  Channels last{}, before{};
  glm::quat previous(1, 0, 0, 0);
  int steady = 0;
  auto flush = [&] {
    while (steady > 0) {
      const int n = std::min(steady, 127);
      body.push_back(char(kSteadyRun + n));
      steady -= n;
    }
  };
  for (size_t k = 0; k < poses.size(); ++k) {
    GhostPose p = poses[k];
    // q and -q are the same turn: keep to the side of the last one, so the numbers glide.
    if (glm::dot(p.rotation, previous) < 0.0f) p.rotation = -p.rotation;
    previous = p.rotation;
    const Exact exact = in_units(p);
    const Channels guess = k == 0 ? Channels{} : k == 1 ? last : predicted(last, before);
    Channels now{}, change{};
    unsigned mask = 0;
    for (int i = 0; i < kChannels; ++i) {
      now[size_t(i)] = nearest_allowed(exact[size_t(i)], guess[size_t(i)]);
      change[size_t(i)] = now[size_t(i)] - guess[size_t(i)];
      if (change[size_t(i)] != 0) mask |= 1u << i;
    }
    if (mask == 0) {
      ++steady;
    } else {
      flush();
      body.push_back(char(mask & 0x7f));
      body.push_back(char(mask >> kPlacementChannels));
      for (int i = 0; i < kChannels; ++i)
        if (change[size_t(i)] != 0) put_varint(body, change[size_t(i)]);
    }
    before = last;
    last = now;
  }
  flush();

  std::string out(kMagic, 4);
  out.push_back(char(kVersion));
  out.push_back(char(uint8_t(car)));
  put_u32(out, uint32_t(poses.size()));
  uint32_t time_bits = 0;
  std::memcpy(&time_bits, &time, 4);
  put_u32(out, time_bits);
  put_u32(out, uint32_t(body.size()));
  // Most steps are a steady motion or a centimetre off it: the bytes repeat, and deflate
  // halves them again.
  uLongf packed_size = compressBound(uLong(body.size()));
  std::string packed(packed_size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
                reinterpret_cast<const Bytef*>(body.data()), uLong(body.size()), Z_BEST_SPEED) != Z_OK)
    packed_size = 0;
  packed.resize(packed_size);
  put_u32(out, uint32_t(packed.size()));
  out += packed;
  put_u32(out, fnv1a(out));
  return out;
}

std::optional<GhostRun> GhostRun::unpack(std::string_view in, std::string& error) {
  if (in.size() < kHeader + 4) {
    error = "too short";
    return std::nullopt;
  }
  if (std::memcmp(in.data(), kMagic, 4) != 0) {
    error = "not a ghost";
    return std::nullopt;
  }
  const uint8_t version = uint8_t(in[4]);
  if (version != kVersion && version != kPlacementOnly) {
    error = "version " + std::to_string(version);
    return std::nullopt;
  }
  const uint32_t count = get_u32(in, 6);
  uint32_t time_bits = get_u32(in, 10);
  const uint32_t body_size = get_u32(in, 14);
  const uint32_t packed_size = get_u32(in, 18);
  if (size_t(packed_size) != in.size() - kHeader - 4) {
    error = "cut short or too long";
    return std::nullopt;
  }
  if (get_u32(in, in.size() - 4) != fnv1a(in.substr(0, in.size() - 4))) {
    error = "damaged";
    return std::nullopt;
  }
  GhostRun run;
  run.car = uint8_t(in[5]);
  run.wheels = version != kPlacementOnly;
  std::memcpy(&run.time, &time_bits, 4);
  if (!std::isfinite(run.time) || run.time <= 0.0f || count == 0 || count > kMaxPoses) {
    error = "no run in it";
    return std::nullopt;
  }
  if (run.time < float(count - 1) * kStepSeconds - kClockBehindSteps) {
    error = "its time is shorter than its run";
    return std::nullopt;
  }
  if (body_size == 0 || body_size > kMaxBody) {
    error = "damaged";
    return std::nullopt;
  }
  std::string unpacked(body_size, '\0');
  uLongf unpacked_size = body_size;
  if (uncompress(reinterpret_cast<Bytef*>(unpacked.data()), &unpacked_size,
                 reinterpret_cast<const Bytef*>(in.data() + kHeader), packed_size) != Z_OK ||
      unpacked_size != body_size) {
    error = "damaged";
    return std::nullopt;
  }
  run.poses.reserve(count);
  std::string_view body = unpacked;
  size_t at = 0;
  Channels last{}, before{};
  // Every number is kept within kChannelLimit, so the guesses and sums below never leave
  // the range of 64 bits, whatever the file holds.
  auto step = [&](const Channels& change) {
    const size_t k = run.poses.size();
    const Channels guess = k == 0 ? Channels{} : k == 1 ? last : predicted(last, before);
    Channels now{};
    for (int i = 0; i < kChannels; ++i) {
      now[size_t(i)] = guess[size_t(i)] + change[size_t(i)];
      if (now[size_t(i)] > kChannelLimit || now[size_t(i)] < -kChannelLimit) return false;
    }
    run.poses.push_back(pose_of(now));
    before = last;
    last = now;
    return true;
  };
  while (at < body.size()) {
    const uint8_t head = uint8_t(body[at++]);
    if (head > kSteadyRun) {
      const int n = head - kSteadyRun;
      if (run.poses.size() + size_t(n) > count) break;
      for (int i = 0; i < n; ++i)
        if (!step(Channels{})) {
          error = "damaged";
          return std::nullopt;
        }
      continue;
    }
    unsigned mask = head;
    if (run.wheels) {
      if (at >= body.size() || uint8_t(body[at]) >> (kChannels - kPlacementChannels) != 0) {
        error = "damaged";
        return std::nullopt;
      }
      mask |= unsigned(uint8_t(body[at++])) << kPlacementChannels;
    }
    if (mask == 0 || head == kSteadyRun || run.poses.size() >= count) {
      error = "damaged";
      return std::nullopt;
    }
    Channels change{};
    for (int i = 0; i < kChannels; ++i) {
      if (!(mask & (1u << i))) continue;
      uint64_t z = 0;
      int shift = 0;
      for (;;) {
        if (at >= body.size() || shift > 42) {
          error = "damaged";
          return std::nullopt;
        }
        const uint8_t b = uint8_t(body[at++]);
        z |= uint64_t(b & 0x7f) << shift;
        shift += 7;
        if (!(b & 0x80)) break;
      }
      change[size_t(i)] = int64_t(z >> 1) ^ -int64_t(z & 1);
    }
    if (!step(change)) {
      error = "damaged";
      return std::nullopt;
    }
  }
  if (run.poses.size() != count || at != body.size()) {
    error = "damaged";
    return std::nullopt;
  }
  return run;
}

void GhostRun::derive_wheels(float wheel_radius, float wheelbase, float max_steer) {
  if (poses.empty() || !(wheel_radius > 0.0f)) return;
  constexpr float kEase = 0.3f;        // of the way to the lock the bend needs, per step
  constexpr float kRollingMin = 0.01f;  // metres a step (half a metre a second)
  std::array<float, 4> roll{};
  float steer = 0.0f;
  for (size_t k = 0; k < poses.size(); ++k) {
    poses[k].roll = roll;
    poses[k].steer = steer;
    if (k + 1 == poses.size()) break;
    const GhostPose &now = poses[k], &next = poses[k + 1];
    const glm::vec3 forward = now.rotation * glm::vec3(0, 0, 1);
    const float along = glm::dot(next.position - now.position, forward);
    for (float& r : roll) r += along / wheel_radius;
    // The heading's turn over the step in the car's own frame, + to the right as steering is.
    const glm::vec3 heading = glm::inverse(now.rotation) * (next.rotation * glm::vec3(0, 0, 1));
    const float turn = std::atan2(heading.x, heading.z);
    if (std::abs(along) > kRollingMin) {
      const float lock = std::clamp(std::atan(wheelbase * turn / along), -max_steer, max_steer);
      steer += (lock - steer) * kEase;
    }
  }
  wheels = true;
}

std::filesystem::path GhostRun::file_for(const std::filesystem::path& data_dir,
                                         const std::string& scene) {
  return data_dir / "ghosts" / (scene + ".ghost");
}

std::optional<GhostRun> GhostRun::load(const std::filesystem::path& file) {
  std::string bytes, error;
  const engine::ReadStatus status = engine::read_small_file(file, kMaxFile, bytes, error);
  if (status == engine::ReadStatus::missing) return std::nullopt;
  std::optional<GhostRun> run;
  if (status == engine::ReadStatus::ok) run = unpack(bytes, error);
  else if (error.empty()) error = "cannot be read";
  if (!run)
    engine::Log::warn("ghost", file.filename().string() + " is not a ghost we can use (" + error +
                                   "): racing without it");
  return run;
}

bool GhostRun::save(const std::filesystem::path& file) const {
  std::string error;  // the folder is made on the way, and its own fault named
  if (!engine::replace_file_atomically(file, pack(), error)) {
    engine::Log::warn("ghost", file.filename().string() + " not kept: " + error);
    return false;
  }
  return true;
}

}  // namespace quendal
