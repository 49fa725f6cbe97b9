/*
 * Runs poppler's command-line tools on a PDF and turns what they print into values a test can
 * compare. Each reader goes through output(), which records a test failure yet still returns the
 * text, so callers carry on with whatever came back. pdfPageLines() and pdfPageFoot() split a page
 * at one boundary, worked out with the same scale: the grid above, the foot below. gridLines()
 * gives a PDF's text and a test's expected lines the same shape.
 */
#include "print/pdf_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <regex>
#include <sstream>

namespace kv::test {

namespace {

// Keeps a path with blanks one shell word: a case named "over 66 lines" becomes part of a file
// name.
std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// Runs `command` through the shell and returns its output; fails the test
// when it does not exit 0 (a missing tool among them).
std::string output(const std::string& command) {
  std::string out;
  // stderr joins stdout so that a tool's warnings reach the caller; renderedImages() relies on it.
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot run " << command;
    return out;
  }
  std::array<char, 4096> buf;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
  // This is the raw wait status, not the exit code: on Linux a tool that exits with 1 shows as
  // 256.
  int status = ::pclose(pipe);
  if (status != 0)
    ADD_FAILURE() << command << " failed (status " << status << "): " << out
                  << "\n(poppler-utils must be installed for these tests)";
  return out;
}

}  // namespace

std::string pdfToolOutput(const std::string& tool, const std::filesystem::path& pdf) {
  return output(tool + " " + quoted(pdf));
}

int pdfPageCount(const std::filesystem::path& pdf) {
  std::istringstream info(output("pdfinfo " + quoted(pdf)));
  std::string line;
  // stoi skips the blanks after the label, so "Pages:   2" gives 2.
  while (std::getline(info, line))
    if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
  ADD_FAILURE() << "pdfinfo names no page count";
  return -1;
}

std::vector<std::string> gridLines(std::vector<std::string> lines) {
  std::vector<std::string> kept;
  for (std::string& line : lines) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    if (!line.empty()) kept.push_back(line);
  }
  // A kept line has a non-blank at its end, so the search finds a column; with nothing kept, npos
  // goes unused. "   A" and "     B" become "A" and "  B".
  size_t indent = std::string::npos;
  for (const std::string& line : kept) indent = std::min(indent, line.find_first_not_of(' '));
  for (std::string& line : kept) line.erase(0, indent);
  return kept;
}

std::vector<std::string> pdfPageLines(const std::filesystem::path& pdf, int page,
                                      double chars_per_inch, PaperSize paper) {
  // One character's width in points on the page: the grid (8 by 11 inches)
  // scaled to the paper less a quarter inch all round.
  const double width = paper == PaperSize::A4 ? 595.276 : 612;
  const double height = paper == PaperSize::A4 ? 841.89 : 792;
  // The tighter direction sets the scale: on A4 the smaller of 559.276 / 576 and 805.89 / 792 is
  // about 0.971, so 10 characters per inch gives a pitch of about 6.99 points.
  const double scale = std::min((width - 36) / (8 * 72), (height - 36) / (11 * 72));
  const std::string pitch = std::to_string(72 / chars_per_inch * scale);
  // The grid only: the foot line below it is the document's, not the job's.
  const std::string grid_bottom = std::to_string(static_cast<int>((height + 11 * 72 * scale) / 2));
  std::string text =
      output("pdftotext -layout -fixed " + pitch + " -x 0 -y 0 -W 1000 -H " + grid_bottom + " -f " +
             std::to_string(page) + " -l " + std::to_string(page) + " " + quoted(pdf) + " -");
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // pdftotext ends a page with a form feed; left in, it would pass gridLines() as a non-blank
    // line.
    line.erase(std::remove(line.begin(), line.end(), '\f'), line.end());
    lines.push_back(line);
  }
  return gridLines(lines);
}

std::string pdfPageFoot(const std::filesystem::path& pdf, int page, PaperSize paper) {
  const double width = paper == PaperSize::A4 ? 595.276 : 612;
  const double height = paper == PaperSize::A4 ? 841.89 : 792;
  const double scale = std::min((width - 36) / (8 * 72), (height - 36) / (11 * 72));
  // On A4 the grid's crop ends at 805, so this one starts at 806 and the two don't overlap.
  const int grid_bottom = static_cast<int>((height + 11 * 72 * scale) / 2) + 1;
  std::string text =
      output("pdftotext -layout -x 0 -y " + std::to_string(grid_bottom) + " -W 1000 -H 100 -f " +
             std::to_string(page) + " -l " + std::to_string(page) + " " + quoted(pdf) + " -");
  std::string squeezed;
  for (char c : text) {
    if (c == '\f' || c == '\n') continue;
    if (c == ' ' && (squeezed.empty() || squeezed.back() == ' ')) continue;
    squeezed += c;
  }
  while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
  return squeezed;
}

std::vector<PdfWord> pdfPageWords(const std::filesystem::path& pdf, int page) {
  const std::string p = std::to_string(page);
  std::istringstream in(output("pdftotext -bbox -f " + p + " -l " + p + " " + quoted(pdf) + " -"));
  // <word xMin="36.0" yMin="1.0" xMax="50.4" yMax="2.0">TEXT</word>
  const std::regex word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">(.*)</word>)re");
  std::vector<PdfWord> words;
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    // The tag gives x, y, x, y but PdfWord holds both x values first, hence captures 1, 3, 2, 4.
    if (std::regex_search(line, m, word))
      words.push_back({m[5].str(), std::stod(m[1].str()), std::stod(m[3].str()),
                       std::stod(m[2].str()), std::stod(m[4].str())});
  }
  return words;
}

int renderedImages(const std::filesystem::path& pdf, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  // Any complaint on the way (a syntax error in the file) counts as failure.
  if (!output("pdftoppm -r 40 -png " + quoted(pdf) + " " + quoted(folder / "page")).empty())
    return -1;
  // Counts whatever non-empty PNGs the folder holds, so leftovers of an earlier rendering would
  // raise the number.
  int images = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".png" && std::filesystem::file_size(entry.path()) > 0)
      ++images;
  return images;
}

}  // namespace kv::test
