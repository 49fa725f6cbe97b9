#pragma once
// Rows of a comma-separated text as RFC 4180 writes them: cells in double
// quotes may hold commas, line ends and doubled quotes; lines end in CR LF
// or LF; a UTF-8 byte order mark at the start is skipped; empty lines are
// no rows.
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct CsvRow {
  int line = 0;                    // the line the row starts on, from 1
  std::vector<std::string> cells;  // quotes taken away
  std::string fault;               // a quote out of place: the row cannot be read
};

struct CsvText {
  std::vector<CsvRow> rows;
  // A quoted cell that never ends: the rest of the text from `problem_line`
  // on cannot be told apart into rows.
  std::string problem;
  int problem_line = 0;
};

CsvText readCsv(std::string_view text);

}  // namespace kv
