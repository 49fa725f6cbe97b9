#include "print/printed_pages.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

// The printer's head as the items move it.
class Carriage {
 public:
  std::vector<PrintedPage> finish() {
    // What is left after the last form feed is a page only when printed on.
    if (pages_.empty() || !page_.lines.empty() || !page_.charts.empty())
      pages_.push_back(std::move(page_));
    return std::move(pages_);
  }

  void control(PrinterControl c) {
    switch (c) {
      case PrinterControl::FormFeed:
        pages_.push_back(std::move(page_));
        page_ = {};
        row_ = 0;
        carriageReturn();
        break;
      case PrinterControl::CompressedPrint: pitch_ = kCompressedPitch; break;
      case PrinterControl::NormalPrint: pitch_ = kNormalPitch; break;
      case PrinterControl::ElongatedPrint: elongated_ = true; break;
      case PrinterControl::ElongatedOff: elongated_ = false; break;
      // The margin counts characters of the pitch in force when it is set;
      // a line not yet begun starts at it.
      case PrinterControl::MarginCol0: setMargin(0); break;
      case PrinterControl::MarginCol5: setMargin(5); break;
      case PrinterControl::MarginCol10: setMargin(10); break;
      case PrinterControl::Unidirectional:
      case PrinterControl::Bidirectional:
      case PrinterControl::MarginInit: break;
    }
  }

  // Charts go where the next line would start; the lines that follow them
  // are the report's to leave empty.
  void chart(const std::shared_ptr<const ChartPanel>& panel) {
    newSheetWhenFull();
    page_.charts.push_back({row_, margin_, panel});
  }

  void text(const std::string& bytes) {
    for (char ch : bytes) {
      const unsigned char b = static_cast<unsigned char>(ch);
      if (b == '\r') {
        carriageReturn();
      } else if (b == '\n') {
        ++row_;  // a line end from a file without CR starts at the margin too
        carriageReturn();
      } else if (b == '\f') {
        control(PrinterControl::FormFeed);
      } else if (b == '\t') {
        const double tab = 8 / pitch_;
        x_ = margin_ + (std::floor((x_ - margin_) / tab + 1e-9) + 1) * tab;
        line_begun_ = true;
      } else if (b >= 32 && b != 127) {
        put(ch);
      }
    }
  }

 private:
  void carriageReturn() {
    x_ = margin_;
    line_begun_ = false;
  }
  void setMargin(int chars) {
    margin_ = chars / pitch_;
    if (!line_begun_) x_ = margin_;
  }
  // A page runs full: the paper moves on to the next sheet.
  void newSheetWhenFull() {
    while (row_ >= kLinesPerPage) {
      pages_.push_back(std::move(page_));
      page_ = {};
      row_ -= kLinesPerPage;
    }
  }
  void put(char ch) {
    newSheetWhenFull();
    if (page_.lines.empty() || page_.lines.back().row != row_) page_.lines.push_back({row_, {}});
    std::vector<PrintedRun>& runs = page_.lines.back().runs;
    const bool goes_on = !runs.empty() && runs.back().chars_per_inch == pitch_ &&
                         runs.back().elongated == elongated_ &&
                         std::abs(runs.back().end() - x_) < 1e-9;
    if (!goes_on) runs.push_back({x_, pitch_, elongated_, {}});
    runs.back().text += ch;
    x_ = runs.back().end();
    line_begun_ = true;
  }

  std::vector<PrintedPage> pages_;
  PrintedPage page_;
  int row_ = 0;
  double pitch_ = kNormalPitch;
  bool elongated_ = false;
  double margin_ = 0;
  double x_ = 0;
  bool line_begun_ = false;
};

}  // namespace

double PrintedPage::width() const {
  double widest = 0;
  for (const PrintedLine& line : lines)
    for (const PrintedRun& run : line.runs) widest = std::max(widest, run.end());
  return widest;
}

std::vector<PrintedPage> printedPages(const std::vector<PrintItem>& items) {
  Carriage carriage;
  for (const PrintItem& item : items) {
    if (item.control) {
      carriage.control(*item.control);
    } else if (item.chart) {
      carriage.chart(item.chart);
    } else {
      carriage.text(item.text);
    }
  }
  return carriage.finish();
}

std::string plainText(const std::vector<PrintItem>& items) {
  std::string text;
  for (const PrintItem& item : items) {
    if (item.control == PrinterControl::FormFeed) text += '\f';
    if (!item.control) text += item.text;
  }
  return text;
}

}  // namespace kv
