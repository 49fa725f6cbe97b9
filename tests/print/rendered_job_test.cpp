// Print jobs rendered as pages: the grid a printer would print, the PDF
// read back with poppler, the plain text, and the spool file that is whole
// or absent.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "print/page_writer.h"
#include "print/pdf_check.h"
#include "print/pdf_document.h"
#include "support/temp_dir.h"

namespace kv::test {
namespace {

using C = PrinterControl;

struct JobBuilder {
  std::vector<PrintItem> items;
  JobBuilder& text(std::string_view t) {
    items.push_back(PrintItem::ofText(t));
    return *this;
  }
  JobBuilder& line(std::string_view t) { return text(std::string(t) + "\r\n"); }
  JobBuilder& control(PrinterControl c) {
    items.push_back(PrintItem::ofControl(c));
    return *this;
  }
};

// The common end of printing after the last page: controls, no line.
JobBuilder& commonEnd(JobBuilder& job) {
  return job.control(C::MarginCol0).control(C::Bidirectional).control(C::NormalPrint);
}

std::string digits(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += char('0' + i % 10);
  return s;
}

struct PdfCase {
  const char* name;
  std::vector<PrintItem> items;
  double chars_per_inch;
  std::vector<std::vector<std::string>> pages;  // each page's lines on the grid
};

std::vector<PdfCase> pdfCases() {
  std::vector<PdfCase> cases;
  {
    // An individual report page: the name elongated, twice as wide.
    JobBuilder j;
    j.control(C::MarginCol5).line("           UREA KINETIC REPORT        12-22-2026");
    j.text("PATIENT: ")
        .control(C::ElongatedPrint)
        .text("SMITH JOHN")
        .control(C::ElongatedOff)
        .line("  UNIT 4711");
    j.line("").line("  QB   300   QD   500   KD 212.5").control(C::FormFeed);
    j.line("           UREA KINETIC REPORT        12-22-2026").line("PAGE 2").control(C::FormFeed);
    cases.push_back(
        {"report",
         commonEnd(j).items,
         10,
         {{"           UREA KINETIC REPORT        12-22-2026",
           "PATIENT: SMITH       JOHN      UNIT 4711", "  QB   300   QD   500   KD 212.5"},
          {"           UREA KINETIC REPORT        12-22-2026", "PAGE 2"}}});
  }
  {
    // A complete summary: 132 columns in compressed print, every one kept.
    JobBuilder j;
    j.control(C::CompressedPrint).control(C::MarginCol0);
    const std::string wide = digits(132), last = std::string(131, '-') + "|";
    j.line(wide).line(last).control(C::FormFeed).line(wide).control(C::FormFeed);
    cases.push_back({"compressed", commonEnd(j).items, 17.1, {{wide, last}, {wide}}});
  }
  {
    JobBuilder j;
    j.control(C::MarginCol0).line("COLUMN 0").control(C::MarginCol5).line("COLUMN 5");
    j.control(C::MarginCol10)
        .line("COLUMN 10")
        .control(C::Unidirectional)
        .line("SAME")
        .control(C::FormFeed);
    cases.push_back({"margins",
                     j.items,
                     10,
                     {{"COLUMN 0", "     COLUMN 5", "          COLUMN 10", "          SAME"}}});
  }
  {
    // Form feeds between pages, two in a row (an empty sheet) and a final one.
    JobBuilder j;
    j.line("ONE").control(C::FormFeed).line("TWO").control(C::FormFeed).control(C::FormFeed);
    j.line("FOUR").control(C::FormFeed);
    cases.push_back({"form feeds", j.items, 10, {{"ONE"}, {"TWO"}, {}, {"FOUR"}}});
  }
  {
    // Past 66 lines the paper goes on to the next sheet.
    JobBuilder j;
    std::vector<std::string> first, second;
    for (int n = 1; n <= 70; ++n) {
      j.line("LINE " + std::to_string(n));
      (n <= 66 ? first : second).push_back("LINE " + std::to_string(n));
    }
    cases.push_back({"over 66 lines", j.items, 10, {gridLines(first), gridLines(second)}});
  }
  {
    // PC characters as themselves: accented letters, signs, frames, shading.
    JobBuilder j;
    j.line("M\x9aLLER FRAN\x80OISE \xf1 5 \xc9\xcd\xbb \xb3 \xb1").control(C::FormFeed);
    cases.push_back({"pc characters",
                     j.items,
                     10,
                     {{"M\u00dcLLER FRAN\u00c7OISE \u00b1 5 \u2554\u2550\u2557 \u2502 \u2592"}}});
  }
  return cases;
}

std::filesystem::path writePdf(const TempDir& dir, const std::string& name,
                               const std::string& bytes) {
  std::filesystem::path file = dir / (name + ".pdf");
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

TEST(PdfJob, EveryPageReadsBackLineForLineOnBothPapers) {
  TempDir dir{false};
  for (PaperSize paper : {PaperSize::A4, PaperSize::Letter}) {
    for (const PdfCase& c : pdfCases()) {
      SCOPED_TRACE(std::string(c.name) + (paper == PaperSize::A4 ? " on A4" : " on letter"));
      std::string bytes = renderedJob(c.items, {PrintFormat::Pdf, paper});
      ASSERT_EQ(bytes.rfind("%PDF-", 0), 0u);
      auto file =
          writePdf(dir, std::string(c.name) + (paper == PaperSize::A4 ? "-a4" : "-letter"), bytes);
      ASSERT_EQ(pdfPageCount(file), int(c.pages.size()));
      for (size_t p = 0; p < c.pages.size(); ++p)
        EXPECT_EQ(pdfPageLines(file, int(p) + 1, c.chars_per_inch, paper), c.pages[p])
            << "page " << p + 1;
      EXPECT_EQ(renderedImages(file, dir / (file.stem().string() + "-png")), int(c.pages.size()));
    }
  }
}

// A document names itself: its title, and on each page, in the margin
// below the grid, the title, the page of the job and the date printed. Its
// font is embedded, so a viewer substitutes nothing.
TEST(PdfJob, TheDocumentCarriesItsTitlePageNumbersDateAndItsOwnFont) {
  ASSERT_FALSE(printFontFile().empty()) << "fonts-dejavu-core must be installed";
  TempDir dir{false};
  JobBuilder j;
  j.line("\xc9\xcd\xcd\xbb PAGE ONE").control(C::FormFeed).line("PAGE TWO").control(C::FormFeed);
  const DocumentInfo info{"KELVIDA individual reports EXAMPLE.BAB", "01-02-2027"};
  for (PaperSize paper : {PaperSize::A4, PaperSize::Letter}) {
    SCOPED_TRACE(paper == PaperSize::A4 ? "A4" : "letter");
    auto file = writePdf(dir, paper == PaperSize::A4 ? "titled-a4" : "titled-letter",
                         renderedJob(j.items, {PrintFormat::Pdf, paper}, info));
    ASSERT_EQ(pdfPageCount(file), 2);
    EXPECT_EQ(pdfPageLines(file, 1, 10, paper),
              std::vector<std::string>{"\u2554\u2550\u2550\u2557 PAGE ONE"});
    EXPECT_EQ(pdfPageFoot(file, 1, paper),
              "KELVIDA individual reports EXAMPLE.BAB PAGE 1 OF 2 01-02-2027");
    EXPECT_EQ(pdfPageFoot(file, 2, paper),
              "KELVIDA individual reports EXAMPLE.BAB PAGE 2 OF 2 01-02-2027");
    const std::string about = pdfToolOutput("pdfinfo", file);
    EXPECT_NE(about.find("Title:           KELVIDA individual reports EXAMPLE.BAB\n"),
              std::string::npos)
        << about;
    const std::string fonts = pdfToolOutput("pdffonts", file);
    EXPECT_NE(fonts.find("DejaVuSansMono"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("Identity-H       yes yes yes"), std::string::npos)
        << fonts;  // embedded, with its map
    EXPECT_EQ(renderedImages(file, dir / (file.stem().string() + "-png")),
              2);  // and no warning from poppler
  }
}

// Where the printer's head puts things, before any PDF is made.
TEST(PrintedPages, TheGridOfPitchMarginAndElongation) {
  JobBuilder j;
  j.control(C::MarginCol10)
      .text("AB")
      .control(C::ElongatedPrint)
      .text("CD")
      .control(C::ElongatedOff)
      .line("E");
  j.control(C::CompressedPrint).control(C::MarginCol5).line("F").text("\tG\r\n");
  std::vector<PrintedPage> pages = printedPages(j.items);
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0].lines.size(), 3u);
  const auto& first = pages[0].lines[0].runs;
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0], (PrintedRun{1.0, 10, false, "AB"}));
  EXPECT_EQ(first[1], (PrintedRun{1.2, 10, true, "CD"}));
  EXPECT_DOUBLE_EQ(first[2].x, 1.6);
  // The margin counts characters of the pitch in force: 5 compressed ones.
  EXPECT_EQ(pages[0].lines[1].row, 1);
  EXPECT_DOUBLE_EQ(pages[0].lines[1].runs[0].x, 5 / 17.1);
  EXPECT_DOUBLE_EQ(pages[0].lines[2].runs[0].x, 13 / 17.1);  // the tab stop 8 characters on
  EXPECT_DOUBLE_EQ(pages[0].width(), 1.7);
}

// A printer's raw stream with every control but the form feed taken out is
// what the text destination holds, byte for byte.
TEST(TextJob, IsTheRawStreamWithoutItsControlStrings) {
  JobBuilder j;
  for (const PdfCase& c : pdfCases()) j.items.insert(j.items.end(), c.items.begin(), c.items.end());
  j.text("A LINE WITHOUT ITS END");
  std::string raw_without_controls;
  for (const PrintItem& item : j.items)
    raw_without_controls += item.control == C::FormFeed ? "\f" : item.text;
  EXPECT_EQ(renderedJob(j.items, {PrintFormat::Text, PaperSize::A4}), raw_without_controls);
  EXPECT_NE(raw_without_controls.find("SMITH JOHN  UNIT"),
            std::string::npos);  // elongation is no text
}

}  // namespace
}  // namespace kv::test
