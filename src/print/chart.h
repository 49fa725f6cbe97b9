#pragma once
// Small line charts printed above a table on a page that draws (the PDF
// destination): a patient's studies against their dates, one axis each,
// the thresholds as lines or bands. A printer that prints characters only
// leaves them out, and so does the text destination.
#include <optional>
#include <string>
#include <vector>

namespace kv {

struct ChartSeries {
  std::string label;                     // in the legend
  std::vector<std::optional<double>> y;  // one per point of the panel; none: a gap
  bool operator==(const ChartSeries&) const = default;
};

// A threshold: a line where low equals high, a band between them otherwise.
struct ChartThreshold {
  double low = 0, high = 0;
  bool operator==(const ChartThreshold&) const = default;
};

struct Chart {
  std::string title;                // with its unit
  std::vector<ChartSeries> series;  // up to three, told apart by colour and mark
  std::vector<ChartThreshold> thresholds;
  // The value axis spans at least this much, so that a change too small to
  // matter does not fill the chart.
  double least_span = 0;
  bool operator==(const Chart&) const = default;
};

struct ChartTick {
  double at = 0;
  std::string label;
  bool operator==(const ChartTick&) const = default;
};

// Charts in rows across the page, all on one x axis.
struct ChartPanel {
  int rows = 0;                    // printer lines the panel takes, from the line it starts at
  int columns = 3;                 // charts side by side
  std::vector<double> x;           // the points' places on the x axis
  double x_low = 0, x_high = 1;    // the x axis' range
  std::vector<ChartTick> x_ticks;  // labelled under every chart
  std::vector<Chart> charts;
  bool operator==(const ChartPanel&) const = default;
};

}  // namespace kv
