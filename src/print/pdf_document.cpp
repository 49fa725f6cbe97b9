#include "print/pdf_document.h"

#include <hpdf.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "base/failure.h"
#include "console/cp437.h"

namespace kv {

namespace {

constexpr double kPointsPerInch = 72;
constexpr double kPaperMargin = 0.25 * kPointsPerInch;
constexpr double kGridHeight = kLinesPerPage / kLinesPerInch;  // inches
// Courier's characters are 0.6 em wide: at 12 points, 10 to the inch, and
// a line of 6 to the inch is 12 points high.
constexpr double kFontSize = kPointsPerInch / kLinesPerInch;
constexpr double kCourierAdvance = 0.6;
// The baseline below the top of its line, in lines: Courier's capitals
// then sit in the middle of the line.
constexpr double kBaseline = 0.75;

struct PaperPoints {
  double width, height;
};

PaperPoints paperPoints(PaperSize paper) {
  if (paper == PaperSize::Letter) return {8.5 * kPointsPerInch, 11 * kPointsPerInch};
  return {210 / 25.4 * kPointsPerInch, 297 / 25.4 * kPointsPerInch};
}

// The first error libharu reports; later calls on a failed document are
// harmless and the error is checked once at the end.
void noteError(HPDF_STATUS error, HPDF_STATUS detail, void* user_data) {
  auto* first = static_cast<HPDF_STATUS*>(user_data);
  if (*first == 0) *first = error ? error : detail;
}

// The built-in font's code (WinAnsi) for a printed PC character: ASCII as
// it is; accented letters and the Latin-1 signs as the same character; the
// frame lines as ASCII lines; shading as '#'; what the font lacks as '?'.
char courierCode(uint8_t pc) {
  if (pc <= 126) return static_cast<char>(pc);
  const char32_t u = cp437ToUnicode(pc);
  if (u >= 0xA0 && u <= 0xFF) return static_cast<char>(u);
  if (u == 0x0192) return static_cast<char>(0x83);  // florin
  if (u == 0x2219) return static_cast<char>(0xB7);  // bullet operator as middle dot
  if (u == 0x2500 || u == 0x2550) return '-';
  if (u == 0x2502 || u == 0x2551) return '|';
  if (u >= 0x2500 && u <= 0x257F) return '+';
  if (u >= 0x2580 && u <= 0x259F) return '#';
  return '?';
}

std::string courierText(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = courierCode(static_cast<uint8_t>(c));
  return out;
}

void drawPage(HPDF_Doc pdf, HPDF_Font font, const PrintedPage& printed, PaperPoints paper) {
  HPDF_Page page = HPDF_AddPage(pdf);
  HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(paper.width));
  HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(paper.height));
  // A line wider than the carriage narrows its page rather than being cut.
  const double grid_width = std::max(kPaperGridWidth, printed.width()) * kPointsPerInch;
  const double grid_height = kGridHeight * kPointsPerInch;
  const double scale = std::min((paper.width - 2 * kPaperMargin) / grid_width,
                                (paper.height - 2 * kPaperMargin) / grid_height);
  const double left = (paper.width - grid_width * scale) / 2;
  const double top = paper.height - (paper.height - grid_height * scale) / 2;
  const double line_height = kFontSize * scale;
  HPDF_Page_BeginText(page);
  HPDF_Page_SetFontAndSize(page, font, static_cast<HPDF_REAL>(kFontSize * scale));
  for (const PrintedLine& line : printed.lines) {
    const double baseline = top - (line.row + kBaseline) * line_height;
    for (const PrintedRun& run : line.runs) {
      // Pitch and elongation only widen or narrow the characters.
      const double char_width = (run.elongated ? 2 : 1) * kPointsPerInch / run.chars_per_inch;
      HPDF_Page_SetHorizontalScalling(page, static_cast<HPDF_REAL>(100 * char_width / (kCourierAdvance * kFontSize)));
      const std::string text = courierText(run.text);
      HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(left + run.x * kPointsPerInch * scale),
                        static_cast<HPDF_REAL>(baseline), text.c_str());
    }
  }
  HPDF_Page_EndText(page);
}

}  // namespace

std::string pdfDocument(const std::vector<PrintedPage>& pages, PaperSize paper) {
  HPDF_STATUS error = 0;
  std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, void (*)(HPDF_Doc)> pdf(HPDF_New(noteError, &error), HPDF_Free);
  if (!pdf) throw Failure(kDeviceFault, 0, "printer not ready: no memory for the PDF");
  HPDF_SetCompressionMode(pdf.get(), HPDF_COMP_ALL);
  HPDF_Font font = HPDF_GetFont(pdf.get(), "Courier", "WinAnsiEncoding");
  for (const PrintedPage& page : pages) drawPage(pdf.get(), font, page, paperPoints(paper));
  HPDF_SaveToStream(pdf.get());
  std::string bytes(HPDF_GetStreamSize(pdf.get()), '\0');
  HPDF_UINT32 size = static_cast<HPDF_UINT32>(bytes.size());
  HPDF_ResetStream(pdf.get());
  if (error == 0 && size > 0) HPDF_ReadFromStream(pdf.get(), reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size);
  if (error != 0 && error != HPDF_STREAM_EOF)
    throw Failure(kDeviceFault, 0, "printer not ready: PDF error " + std::to_string(error));
  bytes.resize(size);
  return bytes;
}

std::string renderedJob(const std::vector<PrintItem>& items, PrintRendering rendering) {
  switch (rendering.format) {
    case PrintFormat::Pdf:
      return pdfDocument(printedPages(items), rendering.paper);
    case PrintFormat::Text:
      return plainText(items);
    case PrintFormat::Raw:
      break;
  }
  return {};
}

}  // namespace kv
