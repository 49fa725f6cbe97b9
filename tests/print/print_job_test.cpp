// The print-job writer: controls by name, the job's end on every path, lines
// and pages.
#include <gtest/gtest.h>

#include <optional>

#include "base/failure.h"
#include "console/scripted_terminal.h"
#include "print/page_writer.h"
#include "support/golden_screen.h"

namespace kv {
namespace {

using C = PrinterControl;

PrintItem text(std::string_view bytes) { return PrintItem::ofText(bytes); }
PrintItem control(PrinterControl c) { return PrintItem::ofControl(c); }

// Every control string different, so a control sent as another's shows.
PrinterRecord spottedPrinter() {
  PrinterRecord p;
  p.printer_name = "NAME";
  p.form_feed = "<FF>";
  p.compressed_print = "<CP>";
  p.elongated_print = "<EP>";
  p.elongated_off = "<EO>";
  p.unidirectional = "<UNI>";
  p.bidirectional = "<BI>";
  p.margin_init = "<MI>";
  p.margin_col0 = "<M0>";
  p.margin_col5 = "<M5>";
  p.margin_col10 = "<M10>";
  p.normal_print = "<NP>";
  return p;
}

struct PrintJobTest : ::testing::Test {
  ScriptedTerminal term;
  RecordingPrinter printer;
  Console con{term, printer};

  ::testing::AssertionResult statusRow(std::string_view text) {
    return test::showsScreen(con.screen(), text, {.top = 25, .bottom = 25});
  }
};

TEST_F(PrintJobTest, ControlsByNameSendTheirConfiguredBytes) {
  const struct {
    PrinterControl control;
    const char* bytes;
  } cases[] = {
      {C::FormFeed, "<FF>"},     {C::CompressedPrint, "<CP>"}, {C::ElongatedPrint, "<EP>"},
      {C::ElongatedOff, "<EO>"}, {C::Unidirectional, "<UNI>"}, {C::Bidirectional, "<BI>"},
      {C::MarginInit, "<MI>"},   {C::MarginCol0, "<M0>"},      {C::MarginCol5, "<M5>"},
      {C::MarginCol10, "<M10>"}, {C::NormalPrint, "<NP>"},
  };
  std::vector<PrintItem> expected_items;
  std::string expected_bytes;
  {
    PrintJob job(con, spottedPrinter());
    for (const auto& k : cases) {
      job.control(k.control);
      job.text("|");
      expected_bytes += std::string(k.bytes) + "|";
      expected_items.push_back(control(k.control));
      expected_items.push_back(text("|"));
    }
    EXPECT_EQ(printer.current, expected_bytes);
    EXPECT_EQ(job.items(), expected_items);
    job.finish();
  }
  EXPECT_EQ(printer.jobs, std::vector<std::string>{expected_bytes});
  EXPECT_TRUE(statusRow("PRINT JOB WENT TO TEST PRINTER"));
}

// A printer without a function has an empty string: nothing is sent, but the
// job still records that the control was asked for.
TEST_F(PrintJobTest, EmptyControlSendsNothing) {
  PrinterRecord p = spottedPrinter();
  p.margin_col5.clear();
  PrintJob job(con, p);
  job.control(C::MarginCol5);
  job.text("A");
  EXPECT_EQ(printer.current, "A");
  EXPECT_EQ(job.items(), (std::vector<PrintItem>{control(C::MarginCol5), text("A")}));
}

// A control byte in printed text (a stored name, a sheet) is no printer
// command and moves no paper: tab, line ends and form feed too print as '?'.
// Only a line's own CR LF, a form feed by control, and the line ends and
// form feeds of a printout made beforehand move the paper.
TEST_F(PrintJobTest, TextCarriesNoPrinterCommand) {
  const std::string stored("NAME\x1b@\x0f\x18\x7f\x00X\tY\r\n\f", 16);
  PrintJob job(con, spottedPrinter());
  job.text(stored);
  job.line(stored);
  job.control(C::FormFeed);
  job.item(PrintItem::ofText(stored));
  EXPECT_EQ(printer.current,
            "NAME?@????X?Y???"
            "NAME?@????X?Y???\r\n"
            "<FF>"
            "NAME?@????X\tY\r\n\f");
}

// The printer record in force at the start holds for the whole job.
TEST_F(PrintJobTest, JobKeepsItsPrinterRecord) {
  PrinterRecord p = spottedPrinter();
  PrintJob job(con, p);
  p.form_feed = "<OTHER>";
  job.control(C::FormFeed);
  EXPECT_EQ(printer.current, "<FF>");
}

TEST_F(PrintJobTest, FailureMidJobStillEndsTheJob) {
  try {
    PrintJob job(con, spottedPrinter());
    PageWriter page(job);
    page.line("SENT");
    printer.fail_number = kDeviceFault;
    page.line("LOST");
    FAIL() << "the write should have failed";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number, kDeviceFault);
  }
  EXPECT_EQ(printer.jobs, std::vector<std::string>{"SENT\r\n"});
  EXPECT_FALSE(printer.inJob());
  EXPECT_TRUE(statusRow("PRINT JOB WENT TO TEST PRINTER"));
}

// A job that sent no byte is no job: no status line, at its finish or when
// it is left.
TEST_F(PrintJobTest, JobWithoutBytesLeavesNoJob) {
  {
    PrintJob job(con, spottedPrinter());
    job.finish();
  }
  { PrintJob left(con, spottedPrinter()); }
  EXPECT_TRUE(printer.jobs.empty());
  EXPECT_TRUE(statusRow(""));
}

TEST_F(PrintJobTest, PagesCountLinesAndHeadEachPage) {
  PrintJob job(con, spottedPrinter());
  PageWriter page(job, [](PageWriter& w) { w.line("PAGE " + std::to_string(w.page())); });
  EXPECT_EQ(page.page(), 1);
  EXPECT_EQ(page.linesOnPage(), 0);
  page.line("A");
  page.line();
  page.line("C");
  EXPECT_EQ(page.linesOnPage(), 4);  // the heading's line counts
  page.formFeed();
  EXPECT_EQ(page.page(), 2);
  EXPECT_EQ(page.linesOnPage(), 0);
  page.line("D");
  EXPECT_EQ(page.linesOnPage(), 2);
  page.formFeed();  // no line follows: no heading for a page never begun
  EXPECT_EQ(printer.current, "PAGE 1\r\nA\r\n\r\nC\r\n<FF>PAGE 2\r\nD\r\n<FF>");
  EXPECT_EQ(job.items(),
            (std::vector<PrintItem>{text("PAGE 1\r\n"), text("A\r\n"), text("\r\n"), text("C\r\n"),
                                    control(C::FormFeed), text("PAGE 2\r\n"), text("D\r\n"),
                                    control(C::FormFeed)}));
}

// A line or heading that fails is not counted; the heading stays due, so
// the line tried again comes with it.
TEST_F(PrintJobTest, FailedLineIsNotCountedAndHeadingStaysDue) {
  PrintJob job(con, spottedPrinter());
  PageWriter page(job, [](PageWriter& w) { w.line("HEAD"); });
  printer.fail_number = kDeviceFault;
  EXPECT_THROW(page.line("A"), Failure);
  EXPECT_EQ(page.linesOnPage(), 0);
  EXPECT_TRUE(job.items().empty());
  printer.fail_number = 0;
  page.line("A");
  EXPECT_EQ(page.linesOnPage(), 2);
  EXPECT_EQ(printer.current, "HEAD\r\nA\r\n");
}

}  // namespace
}  // namespace kv
