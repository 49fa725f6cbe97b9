#pragma once
// One print job: from its first byte to its end on the console, which says
// on row 25 where the job went. The job ends on every path: a failure that
// leaves the job half printed still ends it (what was sent stays printed).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/config.h"
#include "console/console.h"
#include "print/chart.h"
#include "print/printer_control.h"

namespace kv {

// One thing a job printed: text bytes as written, a control by name, or
// charts drawn from the line the paper stands at (a drawing destination only).
struct PrintItem {
  std::string text;                         // empty for a control
  std::optional<PrinterControl> control;    // set for a control only
  std::shared_ptr<const ChartPanel> chart;  // set for charts only

  static PrintItem ofText(std::string_view bytes) {
    return {std::string(bytes), std::nullopt, nullptr};
  }
  static PrintItem ofControl(PrinterControl c) { return {{}, c, nullptr}; }
  static PrintItem ofChart(ChartPanel panel) {
    return {{}, std::nullopt, std::make_shared<const ChartPanel>(std::move(panel))};
  }
  bool operator==(const PrintItem&) const = default;
};

// Stored or typed text as it goes on paper: every control byte (ESC, form
// feed, line feed, carriage return, tab ...) prints as '?', so data never
// moves the paper nor commands the printer.
std::string paperText(std::string_view text);

class PrintJob {
 public:
  // The printer record is the one in force when the job starts; the label
  // names the job (its spool file, its PDF's title, the print command's
  // KELVIDA_JOB_TITLE).
  PrintJob(Console& console, PrinterRecord printer, JobLabel label = {});
  // Ends a job that was not finished; a failure to end it then goes
  // unreported, as the trouble that left the job is the one reported.
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // All write at once to the console's printer (the raw destination: text
  // as paperText makes it, a control as its configured string, nothing after
  // either) and throw the printer's Failure. An item is recorded once it is
  // written, so a write tried again is recorded once. A rendering
  // destination (PDF, plain text) only records them: the job is rendered
  // when it ends.
  void text(std::string_view bytes);
  // The text and the report's own line end (CR LF), in one write.
  void line(std::string_view text);
  void control(PrinterControl control);
  // Charts, recorded only where the destination draws; elsewhere nothing.
  void chart(ChartPanel panel);
  // The destination draws charts (a PDF), so a report leaves room for them.
  bool draws() const { return console_.printer().rendering().format == PrintFormat::Pdf; }
  // An item of a printout made beforehand: a control, charts, or text already made
  // paper text with the report's own line ends and form feeds in it; any
  // other control byte in it still prints as '?'.
  void item(const PrintItem& item);

  // Ends the job through the console; throws when the printer cannot end
  // it. After the first call the destructor leaves the job alone. A
  // rendering destination receives the whole rendered job here, once: a
  // call again after a failure sends it again.
  void finish();

  const std::vector<PrintItem>& items() const { return items_; }

 private:
  Console& console_;
  PrinterRecord printer_;
  JobLabel label_;
  std::vector<PrintItem> items_;
  bool finished_ = false;
  bool delivered_ = false;  // a rendered job has reached its destination

  bool renders() { return console_.printer().rendering().format != PrintFormat::Raw; }
  void write(const std::string& safe);
  void deliverRendered();
};

}  // namespace kv
