/*
 * Pins down how numbers are turned into text and back: shortest seven-digit form, print form with
 * blanks, pictures with fixed positions, print zones and quoted comma-separated lines, plus
 * reading and rounding. Most tests are tables of input and exact expected text, because blanks,
 * signs and missing leading zeros are part of the result. Values that do not fit must raise a
 * Failure with the overflow number, which one shared helper checks.
 */
#include "text/numtext.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "base/failure.h"

namespace kv {
namespace {

// Passes only if the call throws a Failure numbered kOverflow. Returning normally is reported as a
// failure of its own, so a missing range check cannot go unnoticed.
template <typename F>
void expectOverflow(F f) {
  try {
    f();
    ADD_FAILURE() << "no failure raised";
  } catch (const Failure& e) {
    EXPECT_EQ(e.number, kOverflow);
  }
}

struct FloatCase {
  float v;
  const char* text;
};

// No zero stands before the point, trailing zeros are dropped, and negative zero loses its sign.
// The eighth digit decides the rounding: 0.99999994 becomes .9999999.
TEST(NumberText, ShortestSevenDigitForm) {
  const FloatCase cases[] = {
      {0.0f, "0"},
      {-0.0f, "0"},
      {0.5f, ".5"},
      {-0.5f, "-.5"},
      {3.0f, "3"},
      {-12.0f, "-12"},
      {450.0f, "450"},
      {512.5f, "512.5"},
      {0.1f, ".1"},
      {41.87f, "41.87"},
      {41.9f, "41.9"},
      {1.17f, "1.17"},
      {1.0f / 3.0f, ".3333333"},
      {2.0f / 3.0f, ".6666667"},
      {123456.7f, "123456.7"},
      {9999999.0f, "9999999"},
      {1234567.5f, "1234568"},  // exact half, away from zero
      {1234568.5f, "1234569"},  // not to even
      {-1234568.5f, "-1234569"},
      {0.99999994f, ".9999999"},
      {-0.001f, "-.001"},
  };
  for (const auto& c : cases) EXPECT_EQ(numberText(c.v), c.text) << c.v;
}

// Small values stay in plain form while their rounded digits need at most seven decimal places:
// .0123457 fits, but 0.01234567 would need eight and moves to an exponent, as does 1E-08.
TEST(NumberText, ExponentFormFromTenMillionAndForSmallValuesThatDoNotFit) {
  const FloatCase cases[] = {
      {1.5e7f, "1.5E+07"},
      {1e7f, "1E+07"},
      {9999999.5f, "1E+07"},  // the float is ten million
      {16777216.0f, "1.677722E+07"},
      {-2.5e9f, "-2.5E+09"},
      {FLT_MAX, "3.402823E+38"},
      {0.0001f, ".0001"},
      {0.0123457f, ".0123457"},  // one zero + six digits = seven places
      {0.01234567f, "1.234567E-02"},
      {1e-7f, ".0000001"},
      {1e-8f, "1E-08"},
      {-1.5e-8f, "-1.5E-08"},
      {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
  };
  for (const auto& c : cases) EXPECT_EQ(numberText(c.v), c.text) << c.v;
}

TEST(NumberText, NonFiniteIsOverflow) {
  expectOverflow([] { numberText(std::numeric_limits<float>::infinity()); });
  expectOverflow([] { numberText(std::numeric_limits<float>::quiet_NaN()); });
}

// Exact decimal digits of a float, to tell true ties from ordinary values.
bool isTieAtEighthDigit(float f) {
  char buf[800];
  // Enough digits to write a float out exactly, and the buffer holds them with point, exponent and
  // terminator. A tie is then exactly eight significant digits ending in 5: 1234567.5 gives
  // 12345675.
  std::snprintf(buf, sizeof buf, "%.767e", static_cast<double>(std::fabs(f)));
  std::string d = std::string(1, buf[0]) + std::string(buf + 2, std::strchr(buf, 'e'));
  while (!d.empty() && d.back() == '0') d.pop_back();
  return d.size() == 8 && d.back() == '5';
}

TEST(NumberText, AgreesWithSevenDigitRoundingAcrossTheFloatRange) {
  std::uint32_t seed = 12345;
  int checked = 0;
  for (int n = 0; n < 20000; ++n) {
    // Unsigned wraparound with a fixed seed gives the same sequence on each run, so a failure can
    // be repeated.
    seed = seed * 1664525u + 1013904223u;
    float f;
    // Random bits taken as a float spread the values over all exponents, very small ones included.
    std::memcpy(&f, &seed, sizeof f);
    // Exact ties are left out because printf and numberText settle them differently: for 1234568.5
    // printf rounds to the even 1234568, numberText away from zero to 1234569.
    if (!std::isfinite(f) || isTieAtEighthDigit(f)) continue;
    char ref[40];
    std::snprintf(ref, sizeof ref, "%.6e", static_cast<double>(f));
    const std::string text = numberText(f);
    // Compared by value, as the spellings differ: .5 against 5.000000e-01.
    ASSERT_EQ(std::strtod(text.c_str(), nullptr), std::strtod(ref, nullptr))
        << text << " vs " << ref;
    int sig = 0;
    // Counts digits in front of the exponent only; without an 'E' the whole text is taken.
    for (char c : text.substr(0, text.find('E'))) sig += (c >= '0' && c <= '9');
    ASSERT_LE(sig, 7) << text;
    ++checked;
  }
  // Guards against a loop that skips nearly everything and so passes without testing much.
  EXPECT_GT(checked, 15000);
}

TEST(NumberText, WholeNumbers) {
  EXPECT_EQ(numberText(3), "3");
  EXPECT_EQ(numberText(-12), "-12");
  EXPECT_EQ(numberText(0), "0");
  EXPECT_EQ(numberText(-32768), "-32768");
}

TEST(PlainNumber, BlankOrMinusThenTextThenBlank) {
  EXPECT_EQ(plainNumber(3), " 3 ");
  EXPECT_EQ(plainNumber(-3), "-3 ");
  EXPECT_EQ(plainNumber(150), " 150 ");
  EXPECT_EQ(plainNumber(0.5f), " .5 ");
  EXPECT_EQ(plainNumber(-0.5f), "-.5 ");
  EXPECT_EQ(plainNumber(-0.0f), " 0 ");
  EXPECT_EQ(plainNumber(1.5e7f), " 1.5E+07 ");
  // Export times: whole minutes x 1.666667, rounded, divided by 100.
  const float factor = 1.666667f;
  // 240 x 1.666667 is 400.00008, rounded 400, and a hundredth of that is 4 hours; 255 minutes give
  // 425 and so 4.25.
  EXPECT_EQ(plainNumber(static_cast<float>(roundWhole(240 * factor)) / 100), " 4 ");
  EXPECT_EQ(plainNumber(static_cast<float>(roundWhole(255 * factor)) / 100), " 4.25 ");
  EXPECT_EQ(plainNumber(static_cast<float>(roundWhole(2640 * factor)) / 100), " 44 ");
  // VD of 41.87 litres in ml, to litres with one decimal.
  EXPECT_EQ(plainNumber(static_cast<float>(roundWhole(41870.0f / 100)) / 10), " 41.9 ");
}

struct ValueCase {
  const char* text;
  double value;
};

// Blanks are skipped even inside a number, D works like E, and reading stops at the first
// character that does not fit. An exponent without digits is ignored, so "1E+" is 1, and text
// without a leading number is 0.
TEST(NumericValue, ReadsTheLeadingNumber) {
  const ValueCase cases[] = {
      {"1 2.5", 12.5}, {"12X", 12},   {"X", 0},      {"", 0},        {"   ", 0},
      {"-.5e1", -5},   {"1D2", 100},  {"1d2", 100},  {"1E", 1},      {"1E+", 1},
      {"1EX", 1},      {" - 3", -3},  {"+7", 7},     {"1.2.3", 1.2}, {"--1", 0},
      {"1e-2", 0.01},  {"0.40", 0.4}, {".45", 0.45}, {"3 E 2", 300}, {"5.", 5},
      {".", 0},        {"-", 0},      {"E5", 0},     {"12,5", 12},   {"\t8", 8},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(numericValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumericValue, BeyondSingleRangeIsOverflow) {
  expectOverflow([] { numericValue("1E39"); });
  expectOverflow([] { numericValue("-1E999"); });
  // Only the upper end is limited: a value too small for single precision is still returned as a
  // double.
  EXPECT_DOUBLE_EQ(numericValue("1E-60"), 1e-60);
}

// Blank text counts as a number, with value 0.
TEST(IsNumberText, AcceptsOneWholeNumber) {
  const ValueCase cases[] = {
      {" 12 ", 12},    {"", 0},   {"   ", 0},        {"1E3", 1000}, {"-.5", -0.5},
      {"1 000", 1000}, {"5.", 5}, {"+2.5D-1", 0.25}, {"0", 0},
  };
  for (const auto& c : cases) {
    // The preset -99 proves that the value is really written, which a preset of 0 would hide for
    // the blank texts.
    double v = -99;
    EXPECT_TRUE(isNumberText(c.text, &v)) << '"' << c.text << '"';
    EXPECT_DOUBLE_EQ(v, c.value) << '"' << c.text << '"';
  }
  EXPECT_TRUE(isNumberText("7", nullptr));
}

// Stricter than numericValue, which reads "12X" as 12. Too large a value such as 1E39 is refused
// here instead of raising overflow, and the caller's variable must stay untouched.
TEST(IsNumberText, RefusesAnythingElse) {
  for (const char* text :
       {"12X", "1.2.3", "--1", "-", ".", "1E", "1E+", "X", "1E39", "1,5", "E3", "3-"}) {
    double v = -99;
    EXPECT_FALSE(isNumberText(text, &v)) << '"' << text << '"';
    EXPECT_EQ(v, -99) << "value written for refused \"" << text << '"';
  }
}

TEST(RoundWhole, NearestWithHalvesAwayFromZero) {
  EXPECT_EQ(roundWhole(2.5), 3);
  EXPECT_EQ(roundWhole(-2.5), -3);
  // The largest double below one half. Adding 0.5 and taking the floor would give 1, since that
  // sum rounds up to 1.0.
  EXPECT_EQ(roundWhole(0.49999999999999994), 0);
  EXPECT_EQ(roundWhole(1.4), 1);    // menu answers: 1.4 is entry 1,
  EXPECT_EQ(roundWhole(11.6), 12);  // 11.6 is entry 12
  // The 16-bit range applies to the rounded result: 32767.4 still fits, while 32767.5 would become
  // 32768.
  EXPECT_EQ(roundWhole(32767.4), 32767);
  EXPECT_EQ(roundWhole(-32768.4), -32768);
  expectOverflow([] { roundWhole(32767.5); });
  expectOverflow([] { roundWhole(-32768.5); });
  expectOverflow([] { roundWhole(1e10); });
  expectOverflow([] { roundWhole(std::nan("")); });
}

// Rounds toward minus infinity, so -0.5 gives -1. The range is checked on the result: 32767.9 fits
// as 32767, but -32768.1 would be -32769.
TEST(WholePart, Floor) {
  EXPECT_EQ(wholePart(2.9), 2);
  EXPECT_EQ(wholePart(-0.5), -1);
  EXPECT_EQ(wholePart(-32768.0), -32768);
  EXPECT_EQ(wholePart(32767.9), 32767);
  expectOverflow([] { wholePart(-32768.1); });
  expectOverflow([] { wholePart(32768.0); });
  expectOverflow([] { wholePart(std::nan("")); });
}

struct PictureCase {
  const char* pic;
  double v;
  const char* text;
};

// Rounding comes before the layout, so 9.96 in "##.#" carries into the second position as 10.0.
// Ties are judged on the exact double, not on the decimal as written.
TEST(Picture, RoundsAndRightAligns) {
  const PictureCase cases[] = {
      {"##.##", 0.5, " 0.50"},     {"#.##", 0.5, "0.50"},
      {"###", 2.5, "  3"},         {"###", 45, " 45"},
      {"###", 0, "  0"},           {"###", 0.2, "  0"},
      {"#.##", 1.17f, "1.17"},     {"#.##", 0.125, "0.13"},  // exact half away from zero
      {"#.##", 0.005, "0.01"},     {"#.##", 0.004, "0.00"},
      {"###.##", 1.005, "  1.00"},  // the double is just below the half
      {"##.#", 9.96, "10.0"},      {"##.#", 0.04, " 0.0"},
      {".##", 0.5, ".50"},         {"###.#", 70.0f, " 70.0"},
      {"##", 3.5, " 4"},           {"#", 3, "3"},
      {"##.", 3, " 3."},           {"###.##", 41.87f, " 41.87"},
  };
  for (const auto& c : cases) EXPECT_EQ(picture(c.pic, c.v), c.text) << c.pic << " of " << c.v;
}

// The sign is decided after rounding: -0.001 in "#.##" becomes 0.00 without a minus.
TEST(Picture, MinusTakesADigitPosition) {
  const PictureCase cases[] = {
      {"###", -5, " -5"},       {"##.##", -0.5, "-0.50"},
      {"#.##", -0.5, "-.50"},                              // no position left for the 0
      {"#.##", -0.125, "-.13"}, {"#.##", -0.001, "0.00"},  // rounds to zero: no minus
      {"###", -0.4, "  0"},
  };
  for (const auto& c : cases) EXPECT_EQ(picture(c.pic, c.v), c.text) << c.pic << " of " << c.v;
}

// The decimals still follow the picture, so 1234.56 in "##.#" gives %1234.6. Rounding alone can
// cause the overflow: 999.5 fits three positions only until it becomes 1000.
TEST(Picture, TooWideIsWrittenInFullBehindPercent) {
  const PictureCase cases[] = {
      {"##.#", 1234.5, "%1234.5"}, {"##.#", 1234.56, "%1234.6"},
      {"#.##", 10.5, "%10.50"},  // a PCR of 10 or more in the export
      {"###", 999.5, "%1000"},     {"###", 1234, "%1234"},
      {"###", -123, "%-123"},      {"#", -1, "%-1"},
      {".##", -0.5, "%-.50"},
  };
  for (const auto& c : cases) EXPECT_EQ(picture(c.pic, c.v), c.text) << c.pic << " of " << c.v;
}

TEST(Picture, NonFiniteIsOverflow) {
  expectOverflow([] { picture("###", std::numeric_limits<double>::infinity()); });
  expectOverflow([] { picture("#.##", std::nan("")); });
}

// The field is as wide as the picture, both backslashes included: six blanks between them make
// eight columns.
TEST(TextPicture, LeftAlignedCutOrPadded) {
  EXPECT_EQ(textPicture("\\      \\", "CF-15"), "CF-15   ");
  EXPECT_EQ(textPicture("\\     \\", "CF-15ABCD"), "CF-15AB");
  EXPECT_EQ(textPicture("\\                 \\", ""), std::string(19, ' '));
  EXPECT_EQ(textPicture("\\             \\", "ABCDEFGHIJKLMNOPQ"), "ABCDEFGHIJKLMNO");
}

// Zones start at columns 1, 15, 29 and so on. The result is always past the given column, so 15
// moves on to 29.
TEST(PrintZones, NextFourteenColumnZone) {
  const int cases[][2] = {{1, 15},  {5, 15},  {14, 15}, {15, 29}, {28, 29},
                          {43, 57}, {70, 71}, {71, 85}, {84, 85}, {85, 99}};
  for (const auto& c : cases) EXPECT_EQ(nextZoneColumn(c[0]), c[1]) << c[0];
}

TEST(QuotedLine, DialyzerLineBytes) {
  const std::string line = QuotedLine().add("CF-15").add(450.0f).line();
  const unsigned char expected[] = {0x22, 0x43, 0x46, 0x2D, 0x31, 0x35, 0x22,
                                    0x2C, 0x34, 0x35, 0x30, 0x0D, 0x0A};
  // Fatal on a mismatch, because the loop below indexes the expected bytes by the line's length.
  ASSERT_EQ(line.size(), sizeof expected);
  for (std::size_t i = 0; i < line.size(); ++i)
    EXPECT_EQ(static_cast<unsigned char>(line[i]), expected[i]) << "byte " << i;
}

// The argument type decides about quotes: the text ".40" gets them, the number 0.5 does not.
// Backslashes pass through unchanged, an empty text still leaves its pair of quotes, and a line
// without items is just the line end.
TEST(QuotedLine, ItemsNumbersAndEmptyTexts) {
  EXPECT_EQ(QuotedLine().add("X").add(512.5f).line(), "\"X\",512.5\r\n");
  EXPECT_EQ(QuotedLine().add("X").add(0.5f).line(), "\"X\",.5\r\n");
  EXPECT_EQ(QuotedLine().add("A:\\DATA\\").add(".40").add("").line(),
            "\"A:\\DATA\\\",\".40\",\"\"\r\n");
  EXPECT_EQ(QuotedLine().add("").line(), "\"\"\r\n");
  EXPECT_EQ(QuotedLine().add(-3).add(7).line(), "-3,7\r\n");
  EXPECT_EQ(QuotedLine().line(), "\r\n");
  EXPECT_EQ(quoteText("A,B"), "\"A,B\"");
}

// Raw items get the separating comma but no quotes, and the blanks that plainNumber puts around 3
// are kept.
TEST(QuotedLine, RawItemsForPlainNumbersAndPictures) {
  const std::string row =
      QuotedLine().add("DOE J   ").addRaw(plainNumber(3)).addRaw(picture("#.##", 1.17f)).line();
  EXPECT_EQ(row, "\"DOE J   \", 3 ,1.17\r\n");
}

}  // namespace
}  // namespace kv
