// A save killed at any moment leaves prefs.json whole: the old content or the new one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>

#include "engine/prefs/pref_store.h"
#include "prefs_fixture.h"

namespace {

using engine::PrefStore;

// Two contents: a large common body, and keys that differ (in value, in type, and in which
// of them exist) at the start and at the end of the file, so a file torn, cut short or half
// overwritten shows up as neither. Switching between them is a handful of sets, so the
// saving process spends its time writing, where a kill can hurt.
void set_phase(PrefStore& store, int phase) {
  store.set_int("AAA_first", phase ? 1111 : 2222);
  if (phase) {
    store.set_float("AAA_type", 0.5f);
    store.delete_key("zzz_only_in_first");
    store.set_int("zzz_only_in_second", 2);
  } else {
    store.set_int("AAA_type", 5);
    store.delete_key("zzz_only_in_second");
    store.set_int("zzz_only_in_first", 1);
  }
  store.set_float("zzz_last", phase ? 0.25f : 0.75f);
}

void set_body(PrefStore& store) {
  for (int i = 0; i < 400; ++i) {
    const std::string key = "Level" + std::to_string(i) + (i % 2 ? "ST" : "Completed");
    if (i % 3 == 0) {
      store.set_float(key, static_cast<float>(i) + 0.1f);
    } else {
      store.set_int(key, i * 10);
    }
  }
}

engine::PrefMap content(int phase) {
  PrefStore store;
  set_body(store);
  set_phase(store, phase);
  return store.values();
}

[[noreturn]] void save_forever(const std::filesystem::path& file, int ready_fd) {
  PrefStore store(file);
  char byte = 'r';
  if (::write(ready_fd, &byte, 1) != 1) ::_exit(2);
  for (int i = 0;; ++i) {
    set_phase(store, (i + 1) % 2);
    store.save();
  }
}

class PrefCrash : public prefs_test::PrefsFolder {};

TEST_F(PrefCrash, AKilledSaveLeavesTheOldOrTheNewFileWhole) {
  const engine::PrefMap a = content(0), b = content(1);
  {
    PrefStore store(file);
    set_body(store);
    set_phase(store, 0);
    ASSERT_TRUE(store.save());
  }

  std::mt19937 rng(20240611);
  // Spread over several save cycles of the child, so kills land in every phase of a save.
  std::uniform_int_distribution<int> delay_us(0, 5000);
  int kills_mid_save = 0;
  int saw_a = 0, saw_b = 0;
  // At least 200 rounds, and on until kills have landed while a save was writing its
  // temporary file (most of a save's time), or a generous cap is reached.
  constexpr int min_rounds = 200, max_rounds = 3000;
  int rounds = 0;
  for (int round = 0; round < max_rounds && (round < min_rounds || kills_mid_save < 3); ++round) {
    rounds = round + 1;
    SCOPED_TRACE("round " + std::to_string(round));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      save_forever(file, ready[1]);
    }
    ::close(ready[1]);
    char byte = 0;
    const bool started = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    ::usleep(static_cast<useconds_t>(delay_us(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(started) << "the saving process did not start";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "it died on its own";

    for (const auto& name : prefs_test::folder_names(dir))
      if (name.starts_with("prefs.json.tmp-")) ++kills_mid_save;

    lines.clear();
    PrefStore store(file);
    ASSERT_TRUE(lines.empty()) << lines.front().text;
    const bool is_a = store.values() == a, is_b = store.values() == b;
    ASSERT_TRUE(is_a || is_b) << "a file that is neither the old nor the new content";
    saw_a += is_a;
    saw_b += is_b;
    ASSERT_EQ(prefs_test::folder_names(dir), std::vector<std::string>{"prefs.json"})
        << "temporaries are cleaned when the store opens";
  }
  std::printf("%d rounds: %d ended on the first content, %d on the second, %d killed mid-save\n",
              rounds, saw_a, saw_b, kills_mid_save);
  // Without a kill in the middle of a save the test would prove nothing about one.
  EXPECT_GE(kills_mid_save, 3);
  EXPECT_GT(saw_a, 0);
  EXPECT_GT(saw_b, 0);
}

}  // namespace
