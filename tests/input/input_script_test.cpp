// Reading input scripts: every verb, both kinds of coordinates, ordering, and the
// reporting of malformed lines with their line numbers.
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input_script.h"

using namespace engine;
using Kind = ScriptEvent::Kind;

// The first line of the text is a comment and the fourth is blank. Neither makes an event, so
// twelve lines give ten events.
TEST(InputScript, ReadsEveryVerb) {
  auto script = parse_input_script(
      "# a short drive\n"
      "0.5 down 1 0.8 0.2\n"
      "1.0 move 1 0.7 0.2   # slide left\n"
      "\n"
      "2 up 1\n"
      "2.5 key down Left\n"
      "3.0 key up left\n"
      "3.25 key tap Esc\n"
      "3.5 accel 0.5 0 -0.8\n"
      "4 tap 3 512px 0.5\n"
      "4.5 cancel 3\n"
      "9 quit\n");
  // The streamed text is evaluated only when the assertion fails, so errors[0] is not touched
  // while the list is empty.
  ASSERT_TRUE(script.errors.empty()) << script.errors[0].text();
  ASSERT_EQ(script.events.size(), 10u);
  const auto& e = script.events;
  EXPECT_EQ(e[0].kind, Kind::touch_down);
  EXPECT_DOUBLE_EQ(e[0].time, 0.5);
  EXPECT_EQ(e[0].finger, 1);
  EXPECT_EQ(e[0].line, 2);
  // Bare numbers are fractions of the screen: 0.8 of 1000 is 800 and 0.2 of 500 is 100.
  EXPECT_EQ(e[0].point.to_pixels(1000, 500), glm::vec2(800, 100));
  EXPECT_EQ(e[1].kind, Kind::touch_move);
  EXPECT_EQ(e[2].kind, Kind::touch_up);
  EXPECT_EQ(e[3].kind, Kind::key_down);
  EXPECT_EQ(e[3].key, Key::left);
  EXPECT_EQ(e[4].key, Key::left) << "key names ignore case";
  EXPECT_EQ(e[5].kind, Kind::key_tap);
  EXPECT_EQ(e[5].key, Key::escape);
  EXPECT_EQ(e[6].kind, Kind::accel);
  EXPECT_EQ(e[6].acceleration, glm::vec3(0.5f, 0.0f, -0.8f));
  EXPECT_EQ(e[7].kind, Kind::touch_tap);
  // The px suffix is decided per coordinate: 512px stays 512 whatever the width, while 0.5 of a
  // height of 500 is 250.
  EXPECT_EQ(e[7].point.to_pixels(1000, 500), glm::vec2(512, 250)) << "pixels and fractions mix";
  EXPECT_EQ(e[8].kind, Kind::touch_cancel);
  EXPECT_EQ(e[9].kind, Kind::quit);
}

TEST(InputScript, SortsByTimeKeepingFileOrderWithinATime) {
  auto script = parse_input_script(
      "2 up 1\n"
      "1 down 1 0.5 0.5\n"
      "2 down 2 0.1 0.1\n"
      "1 move 1 0.6 0.5\n");
  ASSERT_EQ(script.events.size(), 4u);
  EXPECT_EQ(script.events[0].line, 2);
  EXPECT_EQ(script.events[1].line, 4);
  EXPECT_EQ(script.events[2].line, 1);
  EXPECT_EQ(script.events[3].line, 3);
}

// A wait splits the script into sections that are sorted apart. Sorted as one list, C at 0 and B
// at 0.5 would come before A at 2.
TEST(InputScript, AWaitStartsANewCountOfTimeForTheLinesBelowIt) {
  auto script = parse_input_script(
      "2 key tap A\n"
      "1 wait Menu\n"
      "0.5 key tap B\n"  // half a second after the menu is on, whatever came before
      "0 key tap C\n");
  ASSERT_TRUE(script.errors.empty()) << script.errors[0].text();
  ASSERT_EQ(script.events.size(), 4u);
  EXPECT_EQ(script.events[0].key, Key::a) << "above the wait: before it, as written";
  EXPECT_EQ(script.events[1].kind, Kind::wait_scene);
  EXPECT_EQ(script.events[1].scene, "Menu");
  // The wait is written at 1 but takes the later time 2 of the line above it, so it cannot
  // overtake that line.
  EXPECT_DOUBLE_EQ(script.events[1].time, 2.0) << "the wait comes after the line above it";
  EXPECT_EQ(script.events[2].key, Key::c) << "below it, sorted among themselves";
  EXPECT_EQ(script.events[3].key, Key::b);
}

struct BadLine {
  const char* line;
  const char* message_part;
};

class MalformedLine : public testing::TestWithParam<BadLine> {};

TEST_P(MalformedLine, IsReportedWithItsNumberAndSkipped) {
  // The bad line is the third of four, between good ones and after a comment, so its number shows
  // that comments are counted and that reading goes on after a fault.
  std::string text = std::string("0 down 1 0.5 0.5\n# fine so far\n") + GetParam().line +
                     "\n1 up 1\n";
  auto script = parse_input_script(text);
  ASSERT_EQ(script.errors.size(), 1u) << GetParam().line;
  EXPECT_EQ(script.errors[0].line, 3);
  EXPECT_NE(script.errors[0].message.find(GetParam().message_part), std::string::npos)
      << script.errors[0].message;
  // Searching backwards from position 0 can match only at the start, so this tests the prefix of
  // the message.
  EXPECT_EQ(script.errors[0].text().rfind("line 3: ", 0), 0u);
  EXPECT_EQ(script.events.size(), 2u) << "the good lines around it still play";
}

// The second string is only a part of the message. Too few and too many arguments expect the same
// usage text, and a number of the wrong kind (finger 100 or 1.5) is refused like a word.
INSTANTIATE_TEST_SUITE_P(
    Lines, MalformedLine,
    testing::Values(BadLine{"soon down 1 0.5 0.5", "time"},
                    BadLine{"-1 down 1 0.5 0.5", "negative"},
                    BadLine{"0.5", "verb"},
                    BadLine{"0.5 jump 1", "unknown verb 'jump'"},
                    BadLine{"0.5 down 1 0.5", "<finger> <x> <y>"},
                    BadLine{"0.5 down 1 0.5 0.5 0.5", "<finger> <x> <y>"},
                    BadLine{"0.5 down x 0.5 0.5", "finger"},
                    BadLine{"0.5 down 100 0.5 0.5", "finger"},
                    BadLine{"0.5 down 1.5 0.5 0.5", "finger"},
                    BadLine{"0.5 move 1 left 0.5", "x coordinate"},
                    BadLine{"0.5 move 1 0.5 12pt", "y coordinate"},
                    BadLine{"0.5 up", "<finger>"},
                    BadLine{"0.5 key press Left", "down, up or tap"},
                    BadLine{"0.5 key down Hyper", "unknown key"},
                    BadLine{"0.5 accel 1 0", "<x> <y> <z>"},
                    BadLine{"0.5 accel 1 nan 0", "acceleration"},
                    BadLine{"0.5 quit now", "quit"}));

TEST(InputScript, UnreadableFileIsOneErrorWithoutALine) {
  auto script = load_input_script("/nonexistent/quendal/script.txt");
  ASSERT_EQ(script.errors.size(), 1u);
  EXPECT_EQ(script.errors[0].line, 0);
  EXPECT_TRUE(script.events.empty());
}

// An endless device, a pipe no one writes to, a file past the limit: one error at once,
// saying why, never a hang or all of memory.
TEST(InputScript, OnlyARegularFileWithinTheLimitIsRead) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // directory.
  const auto dir = std::filesystem::temp_directory_path() / ("quendal_script_kinds_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Opening a pipe to read normally blocks until a writer opens it, so a loader that just opened
  // this one would never return.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  // One byte past the limit, and all of it one long comment, so nothing but the size can be at
  // fault. The temporary stream closes at the end of the statement, before the file is loaded.
  std::ofstream(dir / "long") << std::string(engine::kMaxInputScriptBytes + 1, '#');
  const std::pair<std::filesystem::path, const char*> cases[] = {
      {"/dev/zero", "not a regular file"}, {dir / "fifo", "not a regular file"}, {dir / "long", "larger than 4 MiB"}};
  for (const auto& [file, why] : cases) {
    auto script = load_input_script(file);
    ASSERT_EQ(script.errors.size(), 1u) << file;
    EXPECT_EQ(script.errors[0].line, 0);
    EXPECT_EQ(script.errors[0].message, "cannot read " + file.string() + ": " + why);
  }
  std::filesystem::remove_all(dir);
}

TEST(InputScript, LoadsFromAFile) {
  auto path = std::filesystem::temp_directory_path() / "quendal_input_script_test.txt";
  {
    // The inner block closes the stream, so the text is written out before the file is loaded.
    std::ofstream out(path);
    out << "0 down 1 10px 20px\r\n0.1 up 1\r\n";  // Windows line ends are fine too
  }
  auto script = load_input_script(path);
  // Removed before the assertions, which can leave the test early and would then leave the file
  // behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(script.errors.empty()) << script.errors[0].text();
  ASSERT_EQ(script.events.size(), 2u);
  EXPECT_EQ(script.events[0].point.to_pixels(1, 1), glm::vec2(10, 20));
}

// The last key name is split into two literals because a hex escape takes in every hex digit after
// it: the B and e of Bell would otherwise become part of the escape.
TEST(InputScript, ErrorsQuoteOutsideTextAsOnePrintableBoundedLine) {
  // A terminal escape, a carriage return and a word of 100,000 letters: the error line
  // shows neither the control bytes nor the whole word.
  std::string text = "1.0 jump\x1b[2J\r\n2.0 " + std::string(100000, 'w') + "\n3.0 key down \x07" "Bell\n";
  engine::InputScript script = engine::parse_input_script(text);
  ASSERT_EQ(script.errors.size(), 3u);
  for (const auto& e : script.errors) {
    std::string line = e.text();
    EXPECT_LT(line.size(), 300u);
    // The cast matters where char is signed: a byte from 0x80 up would be negative there and pass
    // for a control byte.
    for (char c : line) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << line;
  }
  // The escape byte turns into one question mark, its printable rest stays, and the carriage
  // return before the line end is not quoted.
  EXPECT_EQ(script.errors[0].text(), "line 1: unknown verb 'jump?[2J'");
}

TEST(LogLines, AreOnePrintableLineOfBoundedLength) {
  std::vector<std::string> lines;
  // The sink holds a reference to the local list above, and the one it replaces is kept to be put
  // back.
  auto old = engine::Log::set_sink([&](engine::LogLevel, std::string_view, std::string_view m) {
    lines.emplace_back(m);
  });
  engine::Log::warn("test", "name: \x1b]0;owned\x07\nsecond line " + std::string(20000, 'x'));
  // Put back before any assertion can return early, or later log lines would go to a list that no
  // longer exists.
  engine::Log::set_sink(old);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_LE(lines[0].size(), 4003u);
  // Each control byte becomes its own question mark, so the bell and the line break after it give
  // two.
  EXPECT_EQ(lines[0].rfind("name: ?]0;owned??second line xxx", 0), 0u) << lines[0].substr(0, 60);
}
