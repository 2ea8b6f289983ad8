// The device service without a window: screen size, sleep, frame rate, capture refusals,
// PNG writing, main-thread posting.
#include <cstring>

#include <stb_image.h>

#include "device_fixture.h"
#include "engine/device/file_names.h"
#include "tests/fixtures/FileSizeLimit.h"

namespace {

TEST_F(DeviceTest, RegistersItselfAndHasADefaultHeadlessScreen) {
  EXPECT_EQ(engine_.services.get<engine::Device>(), &device_);
  EXPECT_FALSE(device_.has_window());
  EXPECT_EQ(device_.screen_width(), 1024);
  EXPECT_EQ(device_.screen_height(), 768);
  // Both values differ from the defaults, 1024 and 768, so a setter that ignored or swapped an
  // axis would show here.
  device_.set_headless_screen_size(959, 540);
  EXPECT_EQ(device_.screen_width(), 959);
  EXPECT_EQ(device_.screen_height(), 540);
  device_.set_headless_screen_size(0, -5);  // a screen is never empty
  EXPECT_EQ(device_.screen_width(), 1);
  EXPECT_EQ(device_.screen_height(), 1);
}

// This test builds its own engine instead of using the fixture, because the device has to die
// while the engine lives on. The inner braces end the device's life before the lookup, which must
// then give null and not a pointer to the destroyed object.
TEST(DeviceLifetime, LeavesTheServicesWhenDestroyed) {
  engine::Engine e;
  { engine::Device d(e); }
  EXPECT_EQ(e.services.get<engine::Device>(), nullptr);
  e.run_frame(1.0 / 60);  // its frame hook outlived it harmlessly
}

TEST_F(DeviceTest, RemembersSleepAndFrameRate) {
  EXPECT_TRUE(device_.sleep_allowed());
  device_.set_sleep_allowed(false);
  EXPECT_FALSE(device_.sleep_allowed());
  device_.set_sleep_allowed(true);
  EXPECT_TRUE(device_.sleep_allowed());

  // Here -1 stands for no target rate. Zero and anything below it read back as -1, so -20 is not
  // kept as given, while positive rates come back unchanged.
  EXPECT_EQ(device_.target_frame_rate(), -1);
  struct Case {
    int set, read;
  } cases[] = {{60, 60}, {30, 30}, {-1, -1}, {0, -1}, {-20, -1}, {144, 144}};
  // The cases run in sequence on one device, so the -1 that follows 30 also shows that a rate once
  // set can be taken back.
  for (auto c : cases) {
    device_.set_target_frame_rate(c.set);
    EXPECT_EQ(device_.target_frame_rate(), c.read) << c.set;
  }
}

// Two dots in a row are refused anywhere in a name, even in "x..y.png", where they climb to no
// folder. Backslashes count as separators on every platform, and control characters are refused
// too, while a space or a leading dot is fine.
TEST(FileNames, OnlyPlainNamesAreAccepted) {
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {
      {"screenshot.png", true},   {"shot 2.png", true},        {".hidden.png", true},  {"a", true},
      {"", false},                {".", false},                {"..", false},          {"../prefs.json", false},
      {"sub/shot.png", false},    {"/tmp/shot.png", false},    {"..\\shot.png", false}, {"a\\b.png", false},
      {"x..y.png", false},        {"new\nline.png", false},    {"tab\t.png", false},
  };
  for (auto c : cases) EXPECT_EQ(engine::is_plain_file_name(c.name), c.ok) << '"' << c.name << '"';
  // The length 8 is passed so that the string keeps its embedded NUL; built from the literal alone
  // it would stop at "nul" and test an ordinary name.
  EXPECT_FALSE(engine::is_plain_file_name(std::string("nul\0byte", 8)));
  // These two lines pin the limit from both sides: 255 characters pass and 256 do not, which is
  // the usual longest file name on Linux.
  EXPECT_FALSE(engine::is_plain_file_name(std::string(256, 'a')));
  EXPECT_TRUE(engine::is_plain_file_name(std::string(255, 'a')));
}

TEST(FileNames, OnlyWebAddressesMayBeOpened) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://example.org/quendal", true},
      {"http://example.org", true},
      {"HTTPS://Example.org/Page?id=1&x=2", true},
      {"https://example.org/a;b$(id)`c`", true},  // odd, but only ever one literal argument
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.org", false},
      {"mailto:someone@example.org", false},
      {"-v https://example.org", false},
      {"https://", false},
      {"https:///path", false},
      {"http:example.org", false},
      {"example.org", false},
      {"", false},
      {"https://exa mple.org", false},
      {"https://example.org/\nrm -rf", false},
      {" https://example.org", false},
  };
  for (auto c : cases) EXPECT_EQ(engine::is_web_address(c.url), c.ok) << '"' << c.url << '"';
}

TEST_F(DeviceTest, HeadlessCaptureWritesNothingAndSaysSoOnce) {
  EXPECT_FALSE(device_.capture_screenshot("screenshot.png"));
  // Several frames pass so that a late write or a repeated log line would show up in the checks
  // below.
  for (int i = 0; i < 5; ++i) engine_.run_frame(1.0 / 60);
  EXPECT_TRUE(files().empty());
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("screenshot.png not written"), std::string::npos) << log_[0];
  auto report = device_.last_capture();
  EXPECT_EQ(report.state, engine::CaptureState::not_written);
  // The report names the full path the picture would have had, even though no file was made.
  EXPECT_EQ(report.path, data_ / "screenshot.png");

  EXPECT_FALSE(device_.capture_to_path(root_ / "out.png"));
  EXPECT_FALSE(engine_.quit_requested);
  EXPECT_TRUE(files().empty());
}

TEST_F(DeviceTest, CaptureNamesFromOutsideCannotLeaveTheDataFolder) {
  for (const char* name : {"../escape.png", "sub/x.png", "/tmp/x.png", "..", ""}) {
    // Clearing the log on each pass makes the count of one below belong to this name alone.
    log_.clear();
    EXPECT_FALSE(device_.capture_screenshot(name)) << name;
    // This device has no window either, yet the state is rejected and not not_written: the bad
    // name decides the outcome first.
    EXPECT_EQ(device_.last_capture().state, engine::CaptureState::rejected) << name;
    ASSERT_EQ(log_.size(), 1u) << name;
    EXPECT_NE(log_[0].find("not a plain file name"), std::string::npos) << log_[0];
  }
  EXPECT_TRUE(files().empty());
}

TEST_F(DeviceTest, PngIsWrittenWholeAndOpaque) {
  const int w = 3, h = 2;
  // Rows from the top; alpha deliberately not 255, as a GUI can leave it.
  std::vector<uint8_t> rgba = {255, 0, 0, 10,  0, 255, 0, 128, 0, 0, 255, 0,
                               10, 20, 30, 255, 40, 50, 60, 1, 70, 80, 90, 200};
  auto path = data_ / "shot.png";
  ASSERT_TRUE(engine::write_png_atomically(path, rgba, w, h));
  EXPECT_EQ(files(), std::vector<std::string>{"data/shot.png"});  // no temporary left behind
  int rw = 0, rh = 0, channels = 0;
  // The last argument makes stb return four channels whatever the file holds, filling in 255 where
  // it has no alpha. The alpha check below therefore accepts a file without alpha as well as an
  // opaque one.
  unsigned char* px = stbi_load(path.c_str(), &rw, &rh, &channels, 4);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(rw, w);
  EXPECT_EQ(rh, h);
  for (int i = 0; i < w * h; ++i) {
    // Only the three colour bytes are compared, since alpha is meant to change: the first pixel
    // goes in as 255, 0, 0, 10 and comes back as 255, 0, 0, 255.
    EXPECT_EQ(std::memcmp(px + i * 4, rgba.data() + i * 4, 3), 0) << i;
    EXPECT_EQ(px[i * 4 + 3], 255) << i;
  }
  stbi_image_free(px);

  // The writer does not create the parent folder; it fails instead.
  EXPECT_FALSE(engine::write_png_atomically(root_ / "missing-folder" / "x.png", rgba, w, h));
  // A 4 by 4 picture needs 64 bytes and the buffer has 24, so the size must be checked before
  // pixels are read.
  EXPECT_FALSE(engine::write_png_atomically(data_ / "short.png", rgba, 4, 4));  // too few pixels
  EXPECT_EQ(files(), std::vector<std::string>{"data/shot.png"});
}

// A disk that fills up while the picture is written: a failure that says why, and neither
// the picture nor a piece of it is left (stb's own writer would have said "written" over a
// cut file).
TEST_F(DeviceTest, APngTheDiskCannotHoldIsAFailureAndLeavesNothing) {
  // The raw pixels take 65536 bytes, and noise hardly shrinks, so the PNG is sure to pass the
  // 4096-byte limit below.
  const int w = 128, h = 128;
  std::vector<uint8_t> rgba(size_t(w) * h * 4);
  uint32_t noise = 2463534242u;  // xorshift: pixels deflate cannot pack
  for (uint8_t& b : rgba) noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5, b = uint8_t(noise);
  std::string error;
  {
    // The limit lasts until the closing brace, so the last write in this test runs without it.
    quendal::testing::FileSizeLimit full(4096);
    EXPECT_FALSE(engine::write_png_atomically(data_ / "full.png", rgba, w, h, &error));
  }
  EXPECT_EQ(error, "write: File too large");
  EXPECT_TRUE(files().empty());
  EXPECT_TRUE(engine::write_png_atomically(data_ / "full.png", rgba, w, h, &error)) << "room again: " << error;
}

TEST_F(DeviceTest, PostedTasksRunAtTheStartOfTheNextFrame) {
  std::vector<int> order;
  struct Probe : engine::Component {
    std::vector<int>* order;
    void update() override { order->push_back(2); }
  };
  // The probe writes to the same vector as the posted tasks, which puts tasks and component
  // updates in one sequence.
  engine_.world.create("probe").add<Probe>().order = &order;
  device_.post([&] {
    order.push_back(1);
    device_.post([&] { order.push_back(3); });  // posted while running: the frame after
  });
  EXPECT_TRUE(order.empty());
  engine_.run_frame(1.0 / 60);
  // The 1 before the 2 shows that posted tasks run ahead of component updates.
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  engine_.run_frame(1.0 / 60);
  // The second frame adds 3, from the task posted during the first, and then 2 from the probe
  // again. Running the inner task at once would have given 1, 3, 2 after the first frame.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 2}));
}

}  // namespace
