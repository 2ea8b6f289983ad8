// The pictures drawn by code: sizes, anti-aliased edges, transparent surroundings, a
// pressed look that differs, and one shared copy of each.
#include <gtest/gtest.h>

#include <functional>

#include "engine/overlay/canvas.h"
#include "engine/overlay/pictures.h"

using namespace engine;
namespace pics = engine::pictures;

namespace {

// Runs the same checks over each picture the game draws by code, then tests the canvas and the
// halving of pictures by themselves. A row holds functions that fetch a picture, not the picture,
// so a test can ask for it again and compare the shared pointers, or ask while painting is
// switched off. That switch belongs to the pictures module and not to one test, so whoever turns
// it off has to turn it on again.
struct PictureCase {
  const char* name;
  std::function<PictureRef()> released;
  std::function<PictureRef()> pressed;  // empty: the picture has one look
  int width, height;
  float solid = 0.2f;  // at least this share of the picture is fully opaque
};

class ControlPicture : public testing::TestWithParam<PictureCase> {};

// Pixels are four bytes with alpha last, so the walk starts at byte 3 and steps by 4. Both bounds
// are inclusive.
int count_alpha(const Picture& p, int lo, int hi) {
  int n = 0;
  for (size_t i = 3; i < p.pixels().size(); i += 4) n += p.pixels()[i] >= lo && p.pixels()[i] <= hi;
  return n;
}

TEST_P(ControlPicture, IsAShapeWithSmoothEdgesOnClearGround) {
  const PictureCase& c = GetParam();
  PictureRef p = c.released();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->width(), c.width);
  EXPECT_EQ(p->height(), c.height);
  EXPECT_EQ(p->pixel(0, 0).a, 0) << "the corners are clear";
  EXPECT_EQ(p->pixel(c.width - 1, c.height - 1).a, 0);
  int total = c.width * c.height;
  // For the 160 by 256 pedal that is more than 0.2 * 40960 = 8192 opaque pixels. The loading
  // picture is mostly not solid, so its row lowers the share to 0.01.
  EXPECT_GT(count_alpha(*p, 250, 255), static_cast<int>(total * c.solid)) << "a solid body";
  EXPECT_GT(count_alpha(*p, 20, 235), c.width) << "soft edges and shadows, not jagged ones";
  // Compares the pointers, so an equal but newly made copy would fail.
  EXPECT_EQ(c.released(), p) << "made once and shared";
  if (c.pressed) {
    PictureRef down = c.pressed();
    ASSERT_TRUE(down);
    // Compares the pixel bytes, since two separate pictures with the same look would already
    // differ as pointers.
    EXPECT_NE(down->pixels(), p->pixels()) << "pressed looks different";
    EXPECT_EQ(down->width(), c.width);
  }
}

// Without a window the pictures are laid out but never shown: each keeps its size (buttons
// are placed and hit-tested by it) and is made without pixels; painting again gives the
// painted one back.
TEST_P(ControlPicture, UnpaintedKeepsItsSizeAndHasNoPixels) {
  const PictureCase& c = GetParam();
  // Fetched before painting is switched off and held, so the last check can tell that the very
  // same picture comes back.
  PictureRef painted = c.released();
  pics::set_painting(false);
  PictureRef sized = c.released();
  PictureRef sized_down = c.pressed ? c.pressed() : nullptr;
  // Switched back on before the first ASSERT: a failed one leaves the test at once, and painting
  // would stay off for the tests that run after it.
  pics::set_painting(true);
  ASSERT_TRUE(sized);
  EXPECT_EQ(sized->width(), c.width);
  EXPECT_EQ(sized->height(), c.height);
  EXPECT_FALSE(sized->painted());
  EXPECT_TRUE(sized->pixels().empty());
  EXPECT_EQ(sized->pixel(c.width / 2, c.height / 2).a, 0) << "reads as clear";
  EXPECT_TRUE(painted->painted());
  if (sized_down) {
    EXPECT_EQ(sized_down->width(), c.width);
    // Even without pixels the two looks are kept as separate pictures.
    EXPECT_NE(sized_down, sized);
  }
  EXPECT_EQ(c.released(), painted) << "painting again gives the painted picture";
}

TEST(Pictures, UnpaintedPicturesShrinkAndBleedWithoutPixels) {
  Picture p = Picture::unpainted(7, 5);
  // Neither call may touch pixel storage that does not exist; the picture simply stays empty.
  p.bleed_edges();
  p.set_pixel(1, 1, {255, 255, 255, 255});
  EXPECT_TRUE(p.pixels().empty());
  Picture half = p.half_size();
  // Halving drops the odd column and row: 7 becomes 3 and 5 becomes 2.
  EXPECT_EQ(half.width(), 3);
  EXPECT_EQ(half.height(), 2);
  EXPECT_FALSE(half.painted());
  EXPECT_TRUE(Picture(3, 2).painted());
}

// A nullptr for the pressed look becomes an empty function, which the tests check before calling.
// The row's name becomes part of the test's name, so it must be unique and contain only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    All, ControlPicture,
    testing::Values(
        PictureCase{"pedal", [] { return pics::pedal(false); }, [] { return pics::pedal(true); }, 160, 256},
        PictureCase{"brake", [] { return pics::brake_pedal(false); }, [] { return pics::brake_pedal(true); }, 192, 204},
        PictureCase{"left", [] { return pics::arrow(pics::Direction::left, false); },
                    [] { return pics::arrow(pics::Direction::left, true); }, 192, 192},
        PictureCase{"right", [] { return pics::arrow(pics::Direction::right, false); },
                    [] { return pics::arrow(pics::Direction::right, true); }, 192, 192},
        PictureCase{"camera", [] { return pics::camera_icon(); }, nullptr, 192, 192},
        PictureCase{"tilt", [] { return pics::panel_tilt(false); }, [] { return pics::panel_tilt(true); }, 768, 428},
        PictureCase{"buttons", [] { return pics::panel_buttons(false); }, [] { return pics::panel_buttons(true); }, 768, 428},
        PictureCase{"loading", [] { return pics::loading_icon(); }, nullptr, 256, 256, 0.01f}),
    [](const testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

TEST(Pictures, ArrowsPointTheirWay) {
  // More of a right arrow's white lies right of the middle, and the other way round.
  auto white_balance = [](const Picture& p) {
    long left = 0, right = 0;
    for (int y = 0; y < p.height(); ++y)
      for (int x = 0; x < p.width(); ++x) {
        glm::u8vec4 c = p.pixel(x, y);
        // Counts only nearly opaque, nearly white pixels, so the coloured and shaded parts of the
        // button do not disturb the balance.
        if (c.r > 230 && c.g > 230 && c.b > 230 && c.a > 200) (x < p.width() / 2 ? left : right)++;
      }
    return right - left;
  };
  EXPECT_GT(white_balance(*pics::arrow(pics::Direction::right, false)), 100);
  EXPECT_LT(white_balance(*pics::arrow(pics::Direction::left, false)), -100);
}

TEST(Canvas, FillsWithCoverageAtTheEdge) {
  Canvas c(20, 20);
  // The shape function returns a distance that is negative inside, and the canvas turns it into
  // coverage.
  c.fill([](glm::vec2 p) { return shape::circle(p, {10, 10}, 6); }, rgba(0xff0000));
  Picture p = c.finish("dot");
  EXPECT_EQ(p.pixel(10, 10), glm::u8vec4(255, 0, 0, 255));
  EXPECT_EQ(p.pixel(0, 0).a, 0);
  int partial = 0;
  // Row 10 runs through the circle's middle and crosses its edge twice, so at least one partly
  // covered pixel is due on each side.
  for (int x = 0; x < 20; ++x) partial += p.pixel(x, 10).a > 0 && p.pixel(x, 10).a < 255;
  EXPECT_GE(partial, 2) << "anti-aliased on both sides";
  // This pixel lies outside the radius of 6 and is clear, yet it holds red, so smoothing between
  // neighbours does not mix in a dark rim.
  EXPECT_EQ(p.pixel(2, 10).r, 255) << "clear pixels next to the shape carry its colour";
}

TEST(Canvas, PaintsOverWhatIsThere) {
  Canvas c(4, 4);
  // A distance of -10 everywhere puts every pixel deep inside the shape, so coverage is full and
  // only the colours' own alpha counts.
  auto all = [](glm::vec2) { return -10.0f; };
  c.fill(all, rgba(0x0000ff));
  c.fill(all, rgba(0xff0000, 0.5f));
  glm::u8vec4 px = c.finish("mix").pixel(1, 1);
  // Half-opaque red over solid blue leaves 127.5 of each, which rounding may move either way,
  // hence the tolerance of 1. The ground was opaque, so the result is too.
  EXPECT_EQ(px.a, 255);
  EXPECT_NEAR(px.r, 128, 1);
  EXPECT_NEAR(px.b, 127, 1);
}

TEST(Picture, HalfSizeAveragesEachBlockDownToOnePixel) {
  // A 5x3 picture: a white left column on black, alpha rising to the right.
  Picture p(5, 3);
  // Alpha by column is 0, 60, 120, 180 and 240.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      p.set_pixel(x, y, {x == 0 ? uint8_t{255} : uint8_t{0}, 0, 0, static_cast<uint8_t>(x * 60)});
  struct Level { int width, height; };
  const Level chain[] = {{2, 1}, {1, 1}};
  Picture level = p;
  // The side of 3 halves to 1 and then stays 1, so no level of a picture that has pixels shrinks
  // to nothing.
  for (const Level& want : chain) {
    level = level.half_size();
    EXPECT_EQ(level.width(), want.width);
    EXPECT_EQ(level.height(), want.height);
  }
  Picture half = p.half_size();
  // Colour is a plain mean, not weighted by alpha: 255 and 0 give 128 although the white column is
  // fully clear. Alpha is (0 + 60) / 2 = 30 here and (120 + 180) / 2 = 150 in the next block; the
  // fifth column is left out.
  EXPECT_EQ(half.pixel(0, 0), glm::u8vec4(128, 0, 0, 30)) << "mean of columns 0 and 1";
  EXPECT_EQ(half.pixel(1, 0), glm::u8vec4(0, 0, 0, 150)) << "mean of columns 2 and 3";
  EXPECT_TRUE(Picture().half_size().empty());
}

}  // namespace
