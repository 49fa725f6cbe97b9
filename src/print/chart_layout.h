#pragma once
// Where the charts of a panel go on the page: each chart's plotting area
// and the range and ticks of its value axis. The drawing and the tests
// place a value through the same two mappings.
#include <vector>

#include "print/chart.h"

namespace kv {

// A rectangle in points, PDF style: from the bottom left corner, y upwards.
struct ChartBox {
  double left = 0, bottom = 0, width = 0, height = 0;
};

struct ChartFrame {
  ChartBox plot;  // inside the axes
  double y_low = 0, y_high = 1;
  double y_step = 1;   // between ticks, from y_low
  int y_decimals = 0;  // of the tick labels
};

// One frame per chart, in the panel's order: rows of `columns` cells over
// `area`, each cell leaving room for its title, its tick labels and a gap.
// The value axis covers every value and threshold of its chart in round
// steps (1, 2, 2.5 or 5 times a power of ten, four to six ticks) and at
// least its least span, centred on them; a chart without values spans its
// thresholds, or 0 to 1.
std::vector<ChartFrame> chartLayout(const ChartPanel& panel, const ChartBox& area);

// The colour of series 0, 1, 2 (red, green, blue, each 0 to 1): dark
// enough on white and apart from each other; the tests find a point by it.
struct ChartColour {
  double r, g, b;
};
ChartColour seriesColour(int series);

// The page's x of a place on the panel's x axis, and its y of a value.
double chartX(const ChartPanel& panel, const ChartFrame& frame, double x);
double chartY(const ChartFrame& frame, double y);

}  // namespace kv
