/*
 * Builds both entry sheets as lists of text lines and prints nothing itself. Each sheet function
 * hands pagesOf a heading and a callback that appends one row; pagesOf fixes the row count, starts
 * the pages and runs the callback in row order. Both sheets share one fill limit, so equal patient
 * counts put row k on the same page of each. Column positions exist only in the literal strings,
 * so heading, row and underline must change together.
 */
#include "kelvida/reports/entry_sheets.h"

#include <functional>

#include "text/numtext.h"

namespace kv {

namespace {

// Sheet #1: bars at columns 20, 29, 33, 44, 50 and 56.
const std::string kUnderline1 =
    "__"
    "_________________|________|"
    "___|__________|_____|_____|";
// Three columns shorter than the underline because the row number goes in front: 3 + 16 blanks put
// the first bar at column 20.
const std::string kEmptyRow1 = "                |        |   |          |     |     |";

const std::string kUnderline2 =
    "__________|_______|________|_______||____|____|____||_____|_____|_____";

SheetPage heading1(const std::string& date) {
  return {
      "         HEMODIALYSIS KELVIDA - ENTRY SHEET #1",
      std::string(24, ' ') + date,
      "",
      "",
      "       NAME        | UNIT # |#/ | DIALYZER |  QB |  KR |",
      "  (last, first)    |        |wk |          | -(ml/min)-|",
      "===================|========|===|==========|=====|=====|",
      kUnderline1,
  };
}

// The time cells name what is written in them: a pre-post-pre study needs
// the start and end of the 1st dialysis, a post-pre-post one those of the 2nd.
SheetPage heading2(SamplingOrder order, const std::string& date) {
  const bool pre_post_pre = order == SamplingOrder::kPrePostPre;
  return {
      "              HEMODIALYSIS KELVIDA - ENTRY SHEET #2",
      std::string(29, ' ') + date,
      "",
      "    1ST DIALYSIS  |  2ND DIALYSIS  ||   - BUN -    ||      - WT -",
      pre_post_pre ? "    date  | start |  date  | start ||  -(mg/dl)-   ||      -(kg)-"
                   : "    date  | end   |  date  | start ||  -(mg/dl)-   ||      -(kg)-",
      pre_post_pre ? "          | end   |        |  time || #1 | #2 | #3 ||  #1 |  #2 |  #3 "
                   : "          | time  |        | end   || #1 | #2 | #3 ||  #1 |  #2 |  #3 ",
      "==========|=======|========|=======||====|====|====||=====|=====|=====",
      kUnderline2,
  };
}

// Rows 1 to the fill limit, two lines each, on pages of 25 rows under the
// heading. The fill limit is a multiple of 25, so every page is full.
std::vector<SheetPage> pagesOf(int patients, const SheetPage& heading,
                               const std::function<void(SheetPage&, int)>& row) {
  std::vector<SheetPage> pages;
  const int fill = entrySheetFillLimit(patients);
  for (int k = 1; k <= fill; ++k) {
    // True for k = 1, 26, 51, so row 1 opens a page before pages.back() is used.
    if (k % kEntryRowsPerPage == 1) pages.push_back(heading);
    row(pages.back(), k);
  }
  return pages;
}

}  // namespace

int entrySheetFillLimit(int patients) {
  // Integer division drops the remainder: 30 / 25 + 1 = 2 pages, 50 rows. No patients still give
  // one page of empty rows.
  return (patients / kEntryRowsPerPage + 1) * kEntryRowsPerPage;
}

std::vector<SheetPage> entrySheet1(const std::vector<PatientRecord>& patients,
                                   const std::string& date) {
  const int count = static_cast<int>(patients.size());
  return pagesOf(count, heading1(date), [&](SheetPage& page, int k) {
    if (k > count) {
      page.push_back(picture("###", k) + kEmptyRow1);
    } else {
      const PatientRecord& p = patients[static_cast<std::size_t>(k - 1)];
      // Picture widths must add up to the bars of kUnderline1: 3 + 1 + 15 columns put the first at
      // 20.
      page.push_back(picture("###", k) + " " + textPicture("\\             \\", p.name) + "|" +
                     textPicture("\\      \\", p.unitno) + "| " + picture("#", p.n_wk) + " | " +
                     textPicture("\\     \\", p.dialyzer) + "  | " + picture("###", p.qb) + " | " +
                     picture("###", p.kr) + " |");
    }
    page.push_back(kUnderline1);
  });
}

std::vector<SheetPage> entrySheet2(int patients, SamplingOrder order, const std::string& date) {
  // The underscore run halves one time cell, columns 12 to 18 or 29 to 35, and must stay under the
  // start and end labels heading2 stacks for the same order.
  const std::string row = order == SamplingOrder::kPrePostPre
                              ? "       |_______|        |       ||    |    |    ||     |     |"
                              : "       |       |        |_______||    |    |    ||     |     |";
  return pagesOf(patients, heading2(order, date), [&](SheetPage& page, int k) {
    page.push_back(picture("###", k) + row);
    page.push_back(kUnderline2);
  });
}

}  // namespace kv
