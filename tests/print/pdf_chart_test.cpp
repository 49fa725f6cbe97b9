// Charts drawn into a PDF page, rendered by poppler and read back pixel by
// pixel: a point stands where its value and date say, a study without a
// value leaves a gap in the line, and the value axis covers what it shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "print/chart_layout.h"
#include "print/pdf_document.h"
#include "support/temp_dir.h"

namespace kv::test {
namespace {

struct Rgb {
  int r, g, b;
};

// A PPM image (P6, 8 bits) as pdftoppm writes it.
struct Image {
  int width = 0, height = 0;
  std::string pixels;
  Rgb at(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return {static_cast<unsigned char>(pixels[i]), static_cast<unsigned char>(pixels[i + 1]),
            static_cast<unsigned char>(pixels[i + 2])};
  }
};

Image renderAt72(const std::filesystem::path& pdf, const std::filesystem::path& stem) {
  const std::string cmd =
      "pdftoppm -r 72 -f 1 -l 1 -singlefile '" + pdf.string() + "' '" + stem.string() + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(stem.string() + ".ppm", std::ios::binary);
  std::string magic;
  Image img;
  int max = 0;
  in >> magic >> img.width >> img.height >> max;
  in.get();
  img.pixels.assign(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(magic, "P6");
  EXPECT_EQ(img.pixels.size(), static_cast<size_t>(img.width) * img.height * 3);
  return img;
}

bool near(Rgb p, ChartColour c) {
  return std::abs(p.r - c.r * 255) < 40 && std::abs(p.g - c.g * 255) < 40 &&
         std::abs(p.b - c.b * 255) < 40;
}

// The page and area pdfDocument gives a panel at `row` of an A4 page whose
// grid is 8 inches wide: the grid scaled to the paper less a quarter inch.
ChartBox areaOf(const ChartPanel& panel, int row) {
  const double w = 210 / 25.4 * 72, h = 297 / 25.4 * 72;
  const double scale = std::min((w - 36) / (8 * 72), (h - 36) / (11 * 72));
  const double left = (w - 8 * 72 * scale) / 2, top = h - (h - 11 * 72 * scale) / 2;
  const double line = 12 * scale;
  return {left, top - row * line - panel.rows * line, 8 * 72 * scale, panel.rows * line};
}

TEST(PdfChart, APointStandsWhereItsValueSaysAndAMissingValueLeavesAGap) {
  ChartPanel panel;
  panel.rows = 24;
  panel.columns = 2;
  panel.x = {0, 30, 60};
  panel.x_low = -10, panel.x_high = 70;
  panel.x_ticks = {{0, "JAN 26"}, {31, "FEB 26"}};
  // The first chart holds the points; the gap is the study in the middle.
  panel.charts = {{"spKt/V", {{"spKt/V", {1.0, std::nullopt, 1.6}}}, {{1.2, 1.2}}},
                  {"URR %", {{"URR", {60.0, 66.0, 70.0}}}, {{65, 65}}}};
  const int row = 10;
  PrintedPage page;
  page.charts.push_back({row, 0, std::make_shared<const ChartPanel>(panel)});
  TempDir dir(false);
  const std::filesystem::path pdf = dir.path() / "chart.pdf";
  std::ofstream(pdf, std::ios::binary) << pdfDocument({page}, PaperSize::A4);
  const Image img = renderAt72(pdf, dir.path() / "page");
  ASSERT_GT(img.width, 590);

  const std::vector<ChartFrame> frames = chartLayout(panel, areaOf(panel, row));
  ASSERT_EQ(frames.size(), 2u);
  // The axis covers the values and the threshold in round steps.
  EXPECT_LE(frames[0].y_low, 1.0);
  EXPECT_GE(frames[0].y_high, 1.6);
  EXPECT_LT(frames[0].y_high - frames[0].y_low, 1.5);
  EXPECT_LE(frames[1].y_low, 60.0);
  EXPECT_GE(frames[1].y_high, 70.0);

  auto pixel = [&](const ChartFrame& f, double x, double y) {
    return img.at(static_cast<int>(std::lround(chartX(panel, f, x))),
                  static_cast<int>(std::lround(img.height - chartY(f, y))));
  };
  const ChartColour blue = seriesColour(0);
  // The two points of the first chart, and the first and last of the second.
  EXPECT_TRUE(near(pixel(frames[0], 0, 1.0), blue));
  EXPECT_TRUE(near(pixel(frames[0], 60, 1.6), blue));
  EXPECT_TRUE(near(pixel(frames[1], 0, 60.0), blue));
  EXPECT_TRUE(near(pixel(frames[1], 60, 70.0), blue));
  // A thin line is smoothed into its neighbours: one of the pixels around
  // the place is the line's colour, paler.
  auto lineNear = [&](const ChartFrame& f, double x, double y) {
    const int cx = static_cast<int>(std::lround(chartX(panel, f, x)));
    const int cy = static_cast<int>(std::lround(img.height - chartY(f, y)));
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const Rgb p = img.at(cx + dx, cy + dy);
        if (p.b - p.r > 50 && p.b - p.g > 30) return true;
      }
    return false;
  };
  // In the second chart the line joins its neighbours; in the first, no
  // line crosses the gap.
  EXPECT_TRUE(lineNear(frames[1], 15, 63.0));
  EXPECT_TRUE(lineNear(frames[1], 45, 68.0));
  EXPECT_FALSE(lineNear(frames[0], 30, 1.3));
  // A place with no point is no point: above the first one.
  EXPECT_FALSE(near(pixel(frames[0], 0, 1.45), blue));
}

// The value axis of a chart: every value and threshold on it, round steps,
// a handful of ticks, and no small wobble blown up to the chart's height.
TEST(PdfChart, ValueAxisCoversItsValuesInRoundStepsAndItsLeastSpan) {
  struct Case {
    const char* what;
    std::vector<std::optional<double>> y;
    std::vector<ChartThreshold> thresholds;
    double least_span;
    double low, high;  // what the axis must cover
  };
  const std::vector<Case> cases = {
      {"weights 0.15 kg apart", {80.75, 80.9}, {}, 4, 78.8, 82.8},
      {"one value", {1.25}, {}, 0, 1.25, 1.25},
      {"values below their threshold", {1.0, 1.05}, {{1.2, 1.2}, {1.4, 1.4}}, 0.5, 1.0, 1.4},
      {"a band wider than the values", {1.1}, {{0.8, 1.4}}, 0, 0.8, 1.4},
      {"no value at all", {std::nullopt}, {{65, 65}}, 10, 60, 70},
      {"large values", {8000, 12000}, {}, 0, 8000, 12000},
  };
  for (const Case& c : cases) {
    ChartPanel panel;
    panel.rows = 20;
    panel.charts = {{"t", {{"s", c.y}}, c.thresholds, c.least_span}};
    const ChartFrame f = chartLayout(panel, {0, 0, 540, 240}).at(0);
    EXPECT_LE(f.y_low, c.low) << c.what;
    EXPECT_GE(f.y_high, c.high) << c.what;
    EXPECT_GE(f.y_high - f.y_low, c.least_span) << c.what;
    const double ticks = (f.y_high - f.y_low) / f.y_step;
    EXPECT_NEAR(ticks, std::round(ticks), 1e-6) << c.what;
    EXPECT_GE(ticks, 3) << c.what;
    EXPECT_LE(ticks, 7) << c.what;
    const double mantissa = f.y_step / std::pow(10.0, std::floor(std::log10(f.y_step)));
    EXPECT_TRUE(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 ||
                std::abs(mantissa - 2.5) < 1e-9 || std::abs(mantissa - 5) < 1e-9)
        << c.what << " step " << f.y_step;
    EXPECT_NEAR(std::fmod(f.y_low / f.y_step, 1.0) * f.y_step, 0, 1e-6 * f.y_step) << c.what;
  }
}

}  // namespace
}  // namespace kv::test
