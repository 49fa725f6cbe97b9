/*
 * Splits the text into rows and cells in one pass over a single index, counting lines on the way
 * so that each row knows where it starts. A misplaced quote marks just its own row as faulty,
 * while a quoted cell left open ends the reading with the finished rows kept and the open row
 * dropped.
 */
#include "kelvida/headless/csv_reader.h"

namespace kv {

CsvText readCsv(std::string_view text) {
  CsvText csv;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  size_t i = 0;
  int line = 1;
  auto lineEndAt = [&](size_t at) { return text[at] == '\n' || text[at] == '\r'; };
  // Past one line end (CR LF, LF or a lone CR).
  auto skipLineEnd = [&] {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    ++i;
    ++line;
  };
  while (i < text.size()) {
    if (lineEndAt(i)) {  // an empty line
      skipLineEnd();
      continue;
    }
    CsvRow row;
    row.line = line;
    std::string cell;
    for (;;) {
      const bool quoted = i < text.size() && text[i] == '"';
      if (quoted) {
        const int opened = line;
        ++i;
        for (;;) {
          if (i >= text.size()) {
            csv.problem = "a quoted cell opened here never ends";
            csv.problem_line = opened;
            return csv;
          }
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              cell += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          // The CR of a CR LF pair is not counted because its LF will be, so the pair adds one
          // line here too.
          if (text[i] == '\n' || (text[i] == '\r' && !(i + 1 < text.size() && text[i + 1] == '\n')))
            ++line;
          cell += text[i++];
        }
      }
      // The unquoted rest of the cell, up to its comma or the line end.
      while (i < text.size() && text[i] != ',' && !lineEndAt(i)) {
        if (row.fault.empty() && (quoted || text[i] == '"'))
          row.fault = quoted ? "text after the closing quote of a quoted cell"
                             : "a double quote inside a cell that is not quoted as a whole";
        cell += text[i++];
      }
      row.cells.push_back(std::move(cell));
      cell.clear();
      // After a comma another cell is read even at the end of the text, so "a," gives two cells,
      // the second empty.
      if (i < text.size() && text[i] == ',') {
        ++i;
        continue;
      }
      break;
    }
    csv.rows.push_back(std::move(row));
    if (i < text.size()) skipLineEnd();
  }
  return csv;
}

}  // namespace kv
