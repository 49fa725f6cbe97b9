#include "print/pdf_document.h"

#include <hpdf.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <system_error>

#include "base/failure.h"
#include "print/pdf_chart.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace kv {

namespace {

constexpr double kPointsPerInch = 72;
constexpr double kPaperMargin = 0.25 * kPointsPerInch;
constexpr double kGridHeight = kLinesPerPage / kLinesPerInch;  // inches
// A line of 6 to the inch is 12 points high; at 12 points a character of
// Courier (0.6 em) or DejaVu Sans Mono (0.602 em) is near a tenth of an inch.
constexpr double kFontSize = kPointsPerInch / kLinesPerInch;
constexpr double kFooterSize = 7;  // the foot line in the margin, in points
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

// The embedded font takes each PC character as itself.
std::string unicodeText(const std::string& text) {
  std::string out;
  for (char c : text) appendUtf8(out, cp437ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

// The font the pages are set in, and how a printed text reaches it.
struct PageFont {
  HPDF_Font font;
  bool embedded;   // the PC characters as themselves, else Courier's codes
  double advance;  // a character's width, in em
  std::string text(const std::string& pc) const {
    return embedded ? unicodeText(pc) : courierText(pc);
  }
};

PageFont pageFont(HPDF_Doc pdf) {
  const std::filesystem::path file = printFontFile();
  if (!file.empty()) {
    HPDF_UseUTFEncodings(pdf);
    if (const char* name = HPDF_LoadTTFontFromFile(pdf, file.c_str(), HPDF_TRUE)) {
      HPDF_Font font = HPDF_GetFont(pdf, name, "UTF-8");
      const HPDF_INT width = font ? HPDF_Font_GetUnicodeWidth(font, 'M') : 0;
      if (font && width > 0) return {font, true, width / 1000.0};
    }
  }
  return {HPDF_GetFont(pdf, "Courier", "WinAnsiEncoding"), false, 0.6};
}

// "PAGE 2 OF 3" and the date at the foot of the page, below the grid, in
// the margin; the title at the left.
void drawFooter(HPDF_Page page, const PageFont& font, const DocumentInfo& info, double left,
                double right, double grid_bottom, int number, int count) {
  const std::string where =
      "PAGE " + std::to_string(number) + " OF " + std::to_string(count) + "   " + info.date;
  const std::string title = font.text(info.title);
  const std::string tail = font.text(where);
  // Its capitals' top a third of a line below the grid's last line.
  const double baseline = std::max(grid_bottom - kFooterSize * 1.6, 2.0);
  HPDF_Page_SetFontAndSize(page, font.font, static_cast<HPDF_REAL>(kFooterSize));
  HPDF_Page_SetHorizontalScalling(page, 100);
  HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(left), static_cast<HPDF_REAL>(baseline),
                    title.c_str());
  const double width = HPDF_Page_TextWidth(page, tail.c_str());
  HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(right - width), static_cast<HPDF_REAL>(baseline),
                    tail.c_str());
}

void drawPage(HPDF_Doc pdf, const PageFont& font, const PrintedPage& printed, PaperPoints paper,
              const DocumentInfo& info, int number, int count) {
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
  HPDF_Page_SetFontAndSize(page, font.font, static_cast<HPDF_REAL>(kFontSize * scale));
  for (const PrintedLine& line : printed.lines) {
    const double baseline = top - (line.row + kBaseline) * line_height;
    for (const PrintedRun& run : line.runs) {
      // Pitch and elongation only widen or narrow the characters.
      const double char_width = (run.elongated ? 2 : 1) * kPointsPerInch / run.chars_per_inch;
      HPDF_Page_SetHorizontalScalling(
          page, static_cast<HPDF_REAL>(100 * char_width / (font.advance * kFontSize)));
      const std::string text = font.text(run.text);
      HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(left + run.x * kPointsPerInch * scale),
                        static_cast<HPDF_REAL>(baseline), text.c_str());
    }
  }
  if (!info.date.empty())
    drawFooter(page, font, info, left, left + grid_width * scale, top - grid_height * scale, number,
               count);
  HPDF_Page_EndText(page);
  // Charts take the grid's width from their margin on and their rows' height.
  for (const PlacedChart& placed : printed.charts) {
    const double x = left + placed.x * kPointsPerInch * scale;
    const double top_y = top - placed.row * line_height;
    const double height = placed.panel->rows * line_height;
    drawChartPanel(pdf, page, *placed.panel,
                   {x, top_y - height, left + grid_width * scale - x, height}, scale);
  }
}

// The ToUnicode map libharu writes for a UTF-8 font holds a CID range,
// which readers refuse (text search and copy then find nothing, and poppler
// warns). The font's codes are the characters' own Unicode values, so the
// map it means is the identity: the object is replaced by that map and the
// cross-reference table moved on. A document not laid out as expected is
// left as it is.
std::string withIdentityUnicodeMap(std::string pdf) {
  const size_t ref = pdf.find("/ToUnicode ");
  if (ref == std::string::npos) return pdf;
  const std::string object = pdf.substr(ref + 11, pdf.find(' ', ref + 11) - (ref + 11));
  const size_t start = pdf.find("\n" + object + " 0 obj") + 1;
  const size_t end = pdf.find("endobj", start);
  const size_t xref = pdf.rfind("\nxref\n");
  const size_t startxref = pdf.rfind("startxref\n");
  if (start == 0 || end == std::string::npos || xref == std::string::npos || xref < end ||
      startxref == std::string::npos || startxref < xref)
    return pdf;
  std::string map =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  char range[48];  // room for any int, though h stays below 256
  for (int high = 0; high < 256; high += 100) {
    const int n = std::min(100, 256 - high);
    map += std::to_string(n) + " beginbfrange\n";
    for (int h = high; h < high + n; ++h) {
      std::snprintf(range, sizeof range, "<%02X00> <%02XFF> <%02X00>\n", h, h, h);
      map += range;
    }
    map += "endbfrange\n";
  }
  map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  const std::string replacement = object + " 0 obj\n<<\n/Length " + std::to_string(map.size()) +
                                  "\n>>\nstream\n" + map + "endstream\nendobj";
  const long delta = static_cast<long>(replacement.size()) - static_cast<long>(end + 6 - start);
  // Each entry of the table: ten digits of offset, generation, n or f, CR LF.
  size_t entry = pdf.find('\n', xref + 6) + 1;
  std::string moved = pdf;
  for (; entry + 20 <= startxref && (pdf[entry + 17] == 'n' || pdf[entry + 17] == 'f');
       entry += 20) {
    const long offset = std::stol(pdf.substr(entry, 10));
    if (pdf[entry + 17] == 'n' && offset > static_cast<long>(start)) {
      std::snprintf(range, sizeof range, "%010ld", offset + delta);
      moved.replace(entry, 10, range);
    }
  }
  const long old_start = std::stol(pdf.substr(startxref + 10));
  moved.replace(startxref + 10, pdf.find('\n', startxref + 10) - (startxref + 10),
                std::to_string(old_start + delta));
  moved.replace(start, end + 6 - start, replacement);
  return moved;
}

}  // namespace

std::string printedDate() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", &tm);
  return text;
}

std::filesystem::path printFontFile() {
  // fonts-dejavu-core's place.
  const std::filesystem::path file = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec) ? file : std::filesystem::path();
}

std::string pdfDocument(const std::vector<PrintedPage>& pages, PaperSize paper,
                        const DocumentInfo& info) {
  HPDF_STATUS error = 0;
  std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, void (*)(HPDF_Doc)> pdf(
      HPDF_New(noteError, &error), HPDF_Free);
  if (!pdf) throw Failure(kDeviceFault, 0, "printer not ready: no memory for the PDF");
  HPDF_SetCompressionMode(pdf.get(), HPDF_COMP_ALL);
  if (!info.title.empty()) {
    HPDF_SetInfoAttr(pdf.get(), HPDF_INFO_TITLE, courierText(info.title).c_str());
    HPDF_SetInfoAttr(pdf.get(), HPDF_INFO_CREATOR, "KELVIDA");
  }
  const PageFont font = pageFont(pdf.get());
  const int count = static_cast<int>(pages.size());
  for (int n = 0; n < count; ++n)
    drawPage(pdf.get(), font, pages[size_t(n)], paperPoints(paper), info, n + 1, count);
  HPDF_SaveToStream(pdf.get());
  std::string bytes(HPDF_GetStreamSize(pdf.get()), '\0');
  HPDF_UINT32 size = static_cast<HPDF_UINT32>(bytes.size());
  HPDF_ResetStream(pdf.get());
  if (error == 0 && size > 0)
    HPDF_ReadFromStream(pdf.get(), reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size);
  if (error != 0 && error != HPDF_STREAM_EOF)
    throw Failure(kDeviceFault, 0, "printer not ready: PDF error " + std::to_string(error));
  bytes.resize(size);
  return font.embedded ? withIdentityUnicodeMap(std::move(bytes)) : bytes;
}

std::string renderedJob(const std::vector<PrintItem>& items, PrintRendering rendering,
                        const DocumentInfo& info) {
  switch (rendering.format) {
    case PrintFormat::Pdf: return pdfDocument(printedPages(items), rendering.paper, info);
    case PrintFormat::Text: return plainText(items);
    case PrintFormat::Raw: break;
  }
  return {};
}

}  // namespace kv
