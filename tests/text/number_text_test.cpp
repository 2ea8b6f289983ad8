// Numbers as the game shows them, and the half-to-even rounding behind its time texts.
#include "engine/text/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <limits>

namespace {

using engine::format_general;

struct GeneralCase {
  float value;
  const char* text;
};

TEST(FormatGeneral, ShowsAtMostSevenSignificantDigitsLikeGeneralFormat) {
  const float inf = std::numeric_limits<float>::infinity();
  const GeneralCase cases[] = {
      // values the game shows
      {200.0f, "200"},
      {45.5f, "45.5"},
      {0.05f, "0.05"},
      {1.2f, "1.2"},
      {35.5f, "35.5"},
      {15.2f, "15.2"},
      {300.0f, "300"},
      {0.5f, "0.5"},
      {-3.5f, "-3.5"},
      {0.0f, "0"},
      {-0.0f, "0"},
      {1.0f, "1"},
      {10.0f, "10"},
      {100.5f, "100.5"},
      {63.27f, "63.27"},
      // the seventh digit is the last; the eighth rounds it
      {1234567.0f, "1234567"},
      {123456.7f, "123456.7"},
      {1.0f / 3.0f, "0.3333333"},
      {2.0f / 3.0f, "0.6666667"},
      {3.14159265f, "3.141593"},
      {0.1f + 0.2f, "0.3"},
      {16777216.0f, "1.677722E+07"},
      // exponent above 6 or below -4: scientific, at least two exponent digits
      {12345678.0f, "1.234568E+07"},
      {10000000.0f, "1E+07"},
      {9999999.0f, "9999999"},
      {1e11f, "1E+11"},  // 99999997952: rounding carries into the exponent
      {-12345678.0f, "-1.234568E+07"},
      {0.0001f, "0.0001"},
      {0.00012345f, "0.00012345"},
      {0.00001f, "1E-05"},
      {0.000012345f, "1.2345E-05"},
      {1e-30f, "1E-30"},
      {3.4e38f, "3.4E+38"},
      {std::numeric_limits<float>::max(), "3.402823E+38"},
      {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
      // ties on the digits go away from zero, as the general form does
      {12345675.0f, "1.234568E+07"},
      {12345665.0f, "1.234567E+07"},
      {-12345665.0f, "-1.234567E+07"},
      {1234566.5f, "1234567"},
      // the .NET names of the special values
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {inf, "Infinity"},
      {-inf, "-Infinity"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_general(c.value), c.text) << "for " << std::hexfloat << c.value;
  }
}

struct RoundCase {
  float value;
  float expected;
};

void expect_same_float(float got, float expected, float input) {
  EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(expected))
      << "for " << input << ": got " << got << ", expected " << expected;
}

TEST(RoundHalfEven, ExactHalvesGoToTheEvenNeighbour) {
  const RoundCase cases[] = {
      {0.5f, 0.0f},
      {1.5f, 2.0f},
      {2.5f, 2.0f},
      {3.5f, 4.0f},
      {-0.5f, -0.0f},
      {-1.5f, -2.0f},
      {-2.5f, -2.0f},
      {-3.5f, -4.0f},
      {2.4999998f, 2.0f},
      {2.5000002f, 3.0f},
      {0.49999997f, 0.0f},
      {-2.5000002f, -3.0f},
      {7.0f, 7.0f},
      {0.0f, 0.0f},
      {-0.0f, -0.0f},
      {-0.3f, -0.0f},
      {8388607.5f, 8388608.0f},
      {8388606.5f, 8388606.0f},
      {16777216.0f, 16777216.0f},
  };
  for (const auto& c : cases)
    expect_same_float(engine::round_half_even(c.value), c.expected, c.value);
  EXPECT_TRUE(std::isnan(engine::round_half_even(std::numeric_limits<float>::quiet_NaN())));
  EXPECT_EQ(engine::round_half_even(std::numeric_limits<float>::infinity()),
            std::numeric_limits<float>::infinity());
}

TEST(RoundHalfEven, ToHundredthsInSinglePrecision) {
  const RoundCase cases[] = {
      // x * 100 is an exact half: the even hundredth wins
      {12.125f, 12.12f},
      {12.375f, 12.38f},
      {0.125f, 0.12f},
      {0.375f, 0.38f},
      {-12.125f, -12.12f},
      {1.005f, 1.0f},   // 1.005f is below 1.005, but times 100 in single precision is 100.5
      {1.015f, 1.02f},  // likewise 101.5 and up to even; in double it would be 1.01
      // no half: ordinary rounding
      {45.678f, 45.68f},
      {59.994f, 59.99f},
      {59.996f, 60.0f},
      {3.0f, 3.0f},
      {0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    expect_same_float(engine::round_hundredths_half_even(c.value), c.expected, c.value);
  }
}

TEST(RoundHalfEven, ToIntSendsHalvesToEvenAndSaturates) {
  const struct {
    float value;
    int expected;
  } cases[] = {
      {2.5f, 2},
      {3.5f, 4},
      {-2.5f, -2},
      {-3.5f, -4},
      {0.5f, 0},
      {1.4999999f, 1},
      {-0.6f, -1},
      {59.5f, 60},
      {2147483520.0f, 2147483520},  // the largest float below 2^31
      {-2147483648.0f, INT_MIN},
      // outside int: saturate instead of undefined behaviour; NaN reads 0
      {2147483648.0f, INT_MAX},
      {1e20f, INT_MAX},
      {-1e20f, INT_MIN},
      {std::numeric_limits<float>::infinity(), INT_MAX},
      {-std::numeric_limits<float>::infinity(), INT_MIN},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::round_to_int_half_even(c.value), c.expected) << "for " << c.value;
  }
}

}  // namespace
