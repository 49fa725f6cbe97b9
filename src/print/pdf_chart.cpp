/*
 * Turns a panel of charts into paths and text on a PDF page. chartLayout divides the area into
 * cells and has valueAxis fit each chart's axis; drawChartPanel then hands each frame, with the
 * chart at the same index, to drawChart. Data points, ticks and thresholds are placed through
 * chartX and chartY, which depend only on the panel's x range and the frame. Colours and line
 * width are state of the page, so drawChart sets them through Painter before the shapes that use
 * them. Later paint covers earlier paint, which fixes the order: bands, grid, thresholds, series,
 * frame.
 */
#include "print/pdf_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace kv {

namespace {

// Sizes in points on a page printed at full size; the page's scale shrinks
// them alike.
constexpr double kTitleSize = 8.5;
constexpr double kLabelSize = 7;
constexpr double kTitleRoom = 13;      // above the plot: the title and the legend
constexpr double kTickLabelRoom = 30;  // left of the plot: the value labels
constexpr double kDateRoom = 12;       // below the plot: the date labels
constexpr double kCellGap = 10;        // right of the plot, to the next chart
constexpr double kRowGap = 6;          // below the date labels, to the next row
constexpr double kMarkSize = 2.6;      // half the side of a point's mark
// Bounds the palette, the clamp in seriesColour and the loops in drawChart, which leave out later
// series. A fourth would need a colour and also a shape in mark, which draws unknown numbers as
// squares.
constexpr int kMaxSeries = 3;

constexpr ChartColour kSeriesColours[kMaxSeries] = {
    {0.0, 0.25, 0.75},  // blue
    {0.85, 0.4, 0.0},   // orange
    {0.1, 0.5, 0.1},    // green
};

// Rounds a step up to 1, 2, 2.5 or 5 times a power of ten.
double roundStep(double raw) {
  // The power of ten at or below raw: for 2.24 it is 1, and the first multiple that reaches 2.24
  // is 2.5; for 0.23 it is 0.1, giving 0.25.
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  // The tiny allowance keeps a raw step that rounding left just above a multiple from jumping to
  // the next one.
  for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (raw <= m * power * (1 + 1e-9)) return m * power;
  return 10 * power;
}

// The fewest decimals, up to 4, that write the step exactly: 2.5 fails with none, but 25 is whole,
// so it gets 1; 0.25 gets 2.
int decimalsOf(double step) {
  for (int d = 0; d < 4; ++d) {
    const double scaled = step * std::pow(10.0, d);
    if (std::abs(scaled - std::round(scaled)) < 1e-6) return d;
  }
  return 4;
}

// The value axis of one chart: its values and thresholds in round steps.
void valueAxis(const Chart& chart, ChartFrame& frame) {
  // Infinities stand for "nothing found yet": any finite value replaces them, and if low is still
  // infinite after both loops the axis falls back to 0 to 1.
  double low = INFINITY, high = -INFINITY;
  for (const ChartSeries& s : chart.series)
    for (const std::optional<double>& y : s.y)
      if (y && std::isfinite(*y)) low = std::min(low, *y), high = std::max(high, *y);
  for (const ChartThreshold& t : chart.thresholds)
    low = std::min(low, t.low), high = std::max(high, t.high);
  if (!std::isfinite(low)) low = 0, high = 1;
  if (high - low < chart.least_span) {
    // Half of the shortfall goes to each side: 99 to 101 with a least span of 10 grows by 4 each
    // way, to 95 to 105.
    const double grow = (chart.least_span - (high - low)) / 2;
    low -= grow, high += grow;
  }
  if (high - low < 1e-9) {
    // One value alone: a span around it that still shows its size.
    const double half = std::max(std::abs(low) * 0.1, 0.5);
    // 50 alone becomes 45 to 55; 2 alone gets the minimum half of 0.5 and becomes 1.5 to 2.5.
    // Without this the step would be taken from a span of zero.
    low -= half, high += half;
  }
  const double margin = (high - low) * 0.06;  // no point on the frame
  low -= margin, high += margin;
  // For 45 to 55 the margin gives 44.4 to 55.6, a fifth of that is 2.24 and the step 2.5; the ends
  // then move outwards to 42.5 and 57.5.
  const double step = roundStep((high - low) / 5);
  frame.y_step = step;
  // Both ends become whole multiples of the step. The 1e-9 keeps a quotient that rounding left
  // just off a whole number from adding an empty step.
  frame.y_low = std::floor(low / step + 1e-9) * step;
  frame.y_high = std::ceil(high / step - 1e-9) * step;
  frame.y_decimals = decimalsOf(step);
}

// Wraps the page's drawing calls. Coordinates arrive in page points and are used as they are,
// while line widths, type sizes, dashes and marks are multiplied by the scale here.
class Painter {
 public:
  Painter(HPDF_Doc pdf, HPDF_Page page, double scale)
      : page_(page), scale_(scale), regular_(HPDF_GetFont(pdf, "Helvetica", "WinAnsiEncoding")),
        bold_(HPDF_GetFont(pdf, "Helvetica-Bold", "WinAnsiEncoding")) {}

  void stroke(ChartColour c, double width) {
    HPDF_Page_SetRGBStroke(page_, f(c.r), f(c.g), f(c.b));
    HPDF_Page_SetLineWidth(page_, f(width * scale_));
  }
  void fill(ChartColour c) { HPDF_Page_SetRGBFill(page_, f(c.r), f(c.g), f(c.b)); }
  void line(double x0, double y0, double x1, double y1) {
    HPDF_Page_MoveTo(page_, f(x0), f(y0));
    HPDF_Page_LineTo(page_, f(x1), f(y1));
    HPDF_Page_Stroke(page_);
  }
  // A dashed line drawn as its dashes, so no dash pattern is needed.
  void dashedLine(double x0, double y, double x1) {
    const double dash = 3 * scale_, gap = 2 * scale_;
    for (double x = x0; x < x1; x += dash + gap) {
      HPDF_Page_MoveTo(page_, f(x), f(y));
      HPDF_Page_LineTo(page_, f(std::min(x + dash, x1)), f(y));
    }
    HPDF_Page_Stroke(page_);
  }
  void rectangle(const ChartBox& b, bool filled) {
    HPDF_Page_Rectangle(page_, f(b.left), f(b.bottom), f(b.width), f(b.height));
    if (filled)
      HPDF_Page_Fill(page_);
    else
      HPDF_Page_Stroke(page_);
  }
  // Series 0 a square, 1 a circle, 2 a diamond, so they part in grey too.
  void mark(int series, double x, double y) {
    const double h = kMarkSize * scale_;
    // The factors 1.1 and 1.3 bring the areas near the square's: with h as half its side, 4 h² for
    // the square, about 3.8 for the circle and 3.4 for the diamond.
    if (series == 1) {
      HPDF_Page_Circle(page_, f(x), f(y), f(h * 1.1));
    } else if (series == 2) {
      HPDF_Page_MoveTo(page_, f(x), f(y + h * 1.3));
      HPDF_Page_LineTo(page_, f(x + h * 1.3), f(y));
      HPDF_Page_LineTo(page_, f(x), f(y - h * 1.3));
      HPDF_Page_LineTo(page_, f(x - h * 1.3), f(y));
      HPDF_Page_ClosePath(page_);
    } else {
      HPDF_Page_Rectangle(page_, f(x - h), f(y - h), f(2 * h), f(2 * h));
    }
    HPDF_Page_Fill(page_);
  }
  enum class Align { Left, Centre, Right };
  void text(const std::string& s, double x, double y, double size, Align align, bool bold = false) {
    HPDF_Page_BeginText(page_);
    HPDF_Page_SetFontAndSize(page_, bold ? bold_ : regular_, f(size * scale_));
    // The page's own text may have left another horizontal scaling set, which would stretch the
    // labels.
    HPDF_Page_SetHorizontalScalling(page_, 100);
    // The width is measured in the page's current font and size, so both must be set before this
    // call.
    const double width = HPDF_Page_TextWidth(page_, s.c_str());
    const double left = align == Align::Left     ? x
                        : align == Align::Centre ? x - width / 2
                                                 : x - width;
    HPDF_Page_TextOut(page_, f(left), f(y), s.c_str());
    HPDF_Page_EndText(page_);
  }
  double textWidth(const std::string& s, double size) {
    HPDF_Page_BeginText(page_);
    HPDF_Page_SetFontAndSize(page_, regular_, f(size * scale_));
    const double width = HPDF_Page_TextWidth(page_, s.c_str());
    HPDF_Page_EndText(page_);
    return width;
  }
  double scale() const { return scale_; }
  HPDF_Page page() const { return page_; }

 private:
  static HPDF_REAL f(double v) { return static_cast<HPDF_REAL>(v); }
  HPDF_Page page_;
  double scale_;
  HPDF_Font regular_;
  HPDF_Font bold_;
};

constexpr ChartColour kFrameColour{0.35, 0.35, 0.35};
constexpr ChartColour kGridColour{0.85, 0.85, 0.85};
constexpr ChartColour kTextColour{0, 0, 0};
constexpr ChartColour kThresholdColour{0.75, 0.1, 0.1};
constexpr ChartColour kBandColour{0.86, 0.95, 0.86};

std::string tickLabel(double v, int decimals) {
  char buf[64];
  // A tick meant to be zero can come out as a minute negative number, which would print with a
  // minus sign.
  std::snprintf(buf, sizeof buf, "%.*f", decimals, std::abs(v) < 1e-12 ? 0.0 : v);
  return buf;
}

void drawChart(Painter& p, const ChartPanel& panel, const Chart& chart, const ChartFrame& frame) {
  const ChartBox& plot = frame.plot;
  const double s = p.scale();
  const double right = plot.left + plot.width, top = plot.bottom + plot.height;

  // Bands under everything, clipped to the axis.
  for (const ChartThreshold& t : chart.thresholds) {
    // A threshold with a single value has no band; it gets only its dashed line further down.
    if (t.high <= t.low) continue;
    const double y0 = chartY(frame, std::max(t.low, frame.y_low));
    const double y1 = chartY(frame, std::min(t.high, frame.y_high));
    p.fill(kBandColour);
    p.rectangle({plot.left, y0, plot.width, y1 - y0}, true);
  }

  // Grid and value labels.
  p.fill(kTextColour);
  p.stroke(kGridColour, 0.4);
  // Rounded, not truncated: a quotient of 4.9999999 would otherwise lose the top tick.
  const int ticks = static_cast<int>(std::lround((frame.y_high - frame.y_low) / frame.y_step));
  for (int i = 0; i <= ticks; ++i) {
    const double v = frame.y_low + i * frame.y_step;
    const double y = chartY(frame, v);
    // The lowest and highest ticks get no grid line, as the frame runs there.
    if (i > 0 && i < ticks) p.line(plot.left, y, right, y);
    p.text(tickLabel(v, frame.y_decimals), plot.left - 2.5 * s, y - 2.4 * s, kLabelSize,
           Painter::Align::Right);
  }

  // Date ticks and labels, each label kept clear of the one before.
  double last_label_end = -INFINITY;
  for (const ChartTick& tick : panel.x_ticks) {
    if (tick.at < panel.x_low || tick.at > panel.x_high) continue;
    const double x = chartX(panel, frame, tick.at);
    p.stroke(kFrameColour, 0.6);
    p.line(x, plot.bottom, x, plot.bottom - 2.5 * s);
    const double width = p.textWidth(tick.label, kLabelSize);
    // The tick mark is already drawn, so only the label is dropped. At scale 1 with labels 20
    // wide, one centred at 100 ends at 110, and the next needs its centre at 123 or more. This
    // relies on ticks coming from left to right.
    if (x - width / 2 < last_label_end + 3 * s) continue;
    p.fill(kTextColour);
    p.text(tick.label, x, plot.bottom - 9 * s, kLabelSize, Painter::Align::Centre);
    last_label_end = x + width / 2;
  }

  // Threshold lines, dashed, their value at the right end.
  for (const ChartThreshold& t : chart.thresholds) {
    for (const double v :
         t.high > t.low ? std::vector<double>{t.low, t.high} : std::vector<double>{t.low}) {
      if (v < frame.y_low || v > frame.y_high) continue;
      const double y = chartY(frame, v);
      p.stroke(kThresholdColour, 0.8);
      p.dashedLine(plot.left, y, right);
      p.fill(kThresholdColour);
      // Decimals follow the threshold itself, not the axis: 7.25 on an axis in whole steps still
      // prints as 7.25.
      p.text(tickLabel(v, decimalsOf(v)), right - 1.5 * s, y + 1.5 * s, kLabelSize - 1,
             Painter::Align::Right);
    }
  }

  // The series: lines between neighbours that both have a value, then marks.
  for (std::size_t k = 0; k < chart.series.size() && k < kMaxSeries; ++k) {
    const ChartSeries& series = chart.series[k];
    const ChartColour colour = seriesColour(static_cast<int>(k));
    // The shorter of the two lists sets the count, so neither is read past its end.
    const std::size_t n = std::min(series.y.size(), panel.x.size());
    p.stroke(colour, 1.0);
    for (std::size_t i = 1; i < n; ++i) {
      // A missing value breaks the line on both sides; a point between two gaps shows as a mark
      // alone.
      if (!series.y[i - 1] || !series.y[i]) continue;
      p.line(chartX(panel, frame, panel.x[i - 1]), chartY(frame, *series.y[i - 1]),
             chartX(panel, frame, panel.x[i]), chartY(frame, *series.y[i]));
    }
    p.fill(colour);
    for (std::size_t i = 0; i < n; ++i)
      if (series.y[i])
        p.mark(static_cast<int>(k), chartX(panel, frame, panel.x[i]), chartY(frame, *series.y[i]));
  }

  // The frame last, over the ends of the lines.
  p.stroke(kFrameColour, 0.6);
  p.rectangle(plot, false);

  // Title, and with more than one series a legend beside it.
  p.fill(kTextColour);
  const double title_y = top + 4 * s;
  p.text(chart.title, plot.left, title_y, kTitleSize, Painter::Align::Left, true);
  // Leaves the function for a single series, so anything every chart needs must be drawn before
  // this.
  if (chart.series.size() < 2) return;
  double x = right;
  // Built from the right edge leftwards, last series first, so the legend reads in series order
  // from the left.
  for (std::size_t k = std::min<std::size_t>(chart.series.size(), kMaxSeries); k-- > 0;) {
    const std::string& label = chart.series[k].label;
    x -= p.textWidth(label, kLabelSize);
    p.fill(kTextColour);
    p.text(label, x, title_y, kLabelSize, Painter::Align::Left);
    x -= 5 * s;
    p.fill(seriesColour(static_cast<int>(k)));
    p.mark(static_cast<int>(k), x, title_y + 2.4 * s);
    x -= 8 * s;
  }
}

}  // namespace

ChartColour seriesColour(int series) {
  // Numbers outside the palette take the nearest end: -1 gives blue, 5 gives green.
  return kSeriesColours[std::clamp(series, 0, kMaxSeries - 1)];
}

std::vector<ChartFrame> chartLayout(const ChartPanel& panel, const ChartBox& area) {
  std::vector<ChartFrame> frames;
  const int columns = std::max(1, panel.columns);
  // Rounds up, so 5 charts in 2 columns take 3 rows; an empty panel still counts one row, which
  // keeps the division below from being by zero.
  const int rows =
      std::max<int>(1, (static_cast<int>(panel.charts.size()) + columns - 1) / columns);
  const double cell_width = area.width / columns, cell_height = area.height / rows;
  // The room for labels shrinks with the page, as the type does.
  const double scale = std::clamp(area.width / 540.0, 0.5, 1.2);
  for (std::size_t i = 0; i < panel.charts.size(); ++i) {
    const int column = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    ChartFrame frame;
    const double cell_left = area.left + column * cell_width;
    const double cell_top = area.bottom + area.height - row * cell_height;
    frame.plot.left = cell_left + kTickLabelRoom * scale;
    // In an area 540 wide with 2 columns, each cell is 270 and the plot 230. The floor of 1 keeps
    // a tiny cell from giving a negative size.
    frame.plot.width = std::max(1.0, cell_width - (kTickLabelRoom + kCellGap) * scale);
    frame.plot.height = std::max(1.0, cell_height - (kTitleRoom + kDateRoom + kRowGap) * scale);
    frame.plot.bottom = cell_top - kTitleRoom * scale - frame.plot.height;
    valueAxis(panel.charts[i], frame);
    frames.push_back(frame);
  }
  return frames;
}

double chartX(const ChartPanel& panel, const ChartFrame& frame, double x) {
  const double span = panel.x_high - panel.x_low;
  // Written as a negation so that a NaN span is caught too; every point then sits in the middle.
  if (!(span > 0)) return frame.plot.left + frame.plot.width / 2;
  return frame.plot.left + (x - panel.x_low) / span * frame.plot.width;
}

double chartY(const ChartFrame& frame, double y) {
  // Does not clamp, so a value off the axis lands outside the plot. The axis must have a span;
  // valueAxis widens a flat one.
  return frame.plot.bottom + (y - frame.y_low) / (frame.y_high - frame.y_low) * frame.plot.height;
}

void drawChartPanel(HPDF_Doc pdf, HPDF_Page page, const ChartPanel& panel, const ChartBox& area,
                    double scale) {
  Painter painter(pdf, page, scale);
  const std::vector<ChartFrame> frames = chartLayout(panel, area);
  // Colours, widths, caps and font settings changed by the charts are undone at the restore. Both
  // calls belong outside a text object.
  HPDF_Page_GSave(page);
  HPDF_Page_SetLineCap(page, HPDF_ROUND_END);
  HPDF_Page_SetLineJoin(page, HPDF_ROUND_JOIN);
  for (std::size_t i = 0; i < frames.size(); ++i)
    drawChart(painter, panel, panel.charts[i], frames[i]);
  HPDF_Page_GRestore(page);
}

}  // namespace kv
