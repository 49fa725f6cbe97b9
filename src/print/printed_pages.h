#pragma once
// What a print job puts on paper, worked out from its items as a dot-matrix
// printer would print them: a grid of 66 lines at 6 per inch, characters at
// 10 per inch (17.1 compressed), double width when elongated, a left margin
// in characters, a new sheet at each form feed and when a page runs full.
#include <memory>
#include <string>
#include <vector>

#include "print/print_job.h"

namespace kv {

// Characters printed side by side at one pitch, from `x` inches from the
// paper's left edge.
struct PrintedRun {
  double x = 0;
  double chars_per_inch = 10;
  bool elongated = false;
  std::string text;
  // Where the run ends, in inches.
  double end() const {
    return x + static_cast<double>(text.size()) * (elongated ? 2 : 1) / chars_per_inch;
  }
  bool operator==(const PrintedRun&) const = default;
};

struct PrintedLine {
  int row = 0;  // from 0, the page's top line
  std::vector<PrintedRun> runs;
};

// Charts on a page: the panel's top at the top of line `row`, across the
// page from the margin in force, `x` inches from the paper's left edge.
struct PlacedChart {
  int row = 0;
  double x = 0;
  std::shared_ptr<const ChartPanel> panel;
};

struct PrintedPage {
  std::vector<PrintedLine> lines;  // in the order printed, rows ascending
  std::vector<PlacedChart> charts;
  // The rightmost point printed, in inches (0 on an empty page).
  double width() const;
};

constexpr int kLinesPerPage = 66;
constexpr double kLinesPerInch = 6;
constexpr double kNormalPitch = 10;  // characters per inch
constexpr double kCompressedPitch = 17.1;
constexpr double kPaperGridWidth = 8;  // inches: 80 columns at normal pitch

// The pages the items print. A final form feed makes no empty page; a job
// that prints nothing has one empty page. The direction controls and the
// margin's initial string change nothing on paper. Bytes below 32 other
// than CR, LF, FF and TAB are printer commands and print nothing.
std::vector<PrintedPage> printedPages(const std::vector<PrintItem>& items);

// The job's text without its control strings, a form feed (12) where the
// job asked for one: what a text destination holds.
std::string plainText(const std::vector<PrintItem>& items);

}  // namespace kv
