#pragma once
// Reading a rendered PDF back with poppler's tools: page count, the text of
// a page laid out on the printer's grid, and a rendering of every page.
// Without poppler-utils these fail the test that asks, loudly.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/printer_port.h"

namespace kv::test {

// What a poppler tool (pdffonts, pdfinfo ...) prints for the file.
std::string pdfToolOutput(const std::string& tool, const std::filesystem::path& pdf);

int pdfPageCount(const std::filesystem::path& pdf);

// The non-blank lines of page `page` (from 1) as `pdftotext -layout` reads
// them at the width of one character of `chars_per_inch` on `paper`;
// trailing blanks and the blanks all lines share in front are dropped (the
// paper's margin), so a line's indent is its place in the grid. Blank lines
// are left out: the layout mode does not keep vertical gaps.
std::vector<std::string> pdfPageLines(const std::filesystem::path& pdf, int page,
                                      double chars_per_inch, PaperSize paper);

// The same shape made of the lines a page was given.
std::vector<std::string> gridLines(std::vector<std::string> lines);

// The foot line of page `page` below the printed grid, its blanks squeezed
// to one: the title, "PAGE n OF m" and the date.
std::string pdfPageFoot(const std::filesystem::path& pdf, int page, PaperSize paper);

// A word as poppler places it on page `page` (from 1), in points from the
// page's top left corner.
struct PdfWord {
  std::string text;
  double x_min, x_max, y_min, y_max;
};
std::vector<PdfWord> pdfPageWords(const std::filesystem::path& pdf, int page);

// Renders every page to PNG with pdftoppm; the number of images made, or
// -1 when pdftoppm failed.
int renderedImages(const std::filesystem::path& pdf, const std::filesystem::path& folder);

}  // namespace kv::test
