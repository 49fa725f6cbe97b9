#include "print/print_job.h"

#include <exception>
#include <string>

#include "base/failure.h"
#include "print/pdf_document.h"

namespace kv {

PrintJob::PrintJob(Console& console, PrinterRecord printer, JobLabel label)
    : console_(console), printer_(std::move(printer)), label_(std::move(label)) {
  if (!console_.printer().inJob()) console_.printer().labelJob(label_);
}

PrintJob::~PrintJob() {
  if (finished_) return;
  try {
    // A rendered job left half way is delivered as far as it went, as the
    // paper would hold what was printed.
    deliverRendered();
    console_.endPrintJob();
  } catch (const Failure&) {
    // the printer is already the reported trouble
  } catch (const std::exception&) {
    // nor can a document that could not be made be reported from here
  }
}

namespace {

// A printout's text never carries a printer command: a control byte (ESC,
// SI, CAN ...) prints as '?'. Its own tabs, line ends and form feeds stay.
std::string withoutPrinterCommands(std::string_view bytes) {
  std::string out(bytes);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 32 && b != '\t' && b != '\n' && b != '\r' && b != '\f') || b == 127) c = '?';
  }
  return out;
}

}  // namespace

std::string paperText(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) c = '?';
  }
  return out;
}

// The screen is brought up to date before each write to the printer, which
// may wait: what the program says it is printing is on the terminal then.
void PrintJob::write(const std::string& safe) {
  if (!renders()) {
    console_.present();
    console_.printer().write(safe);
  }
  items_.push_back(PrintItem::ofText(safe));
}

void PrintJob::text(std::string_view bytes) { write(paperText(bytes)); }

void PrintJob::line(std::string_view text) { write(paperText(text) + "\r\n"); }

void PrintJob::item(const PrintItem& item) {
  if (item.control)
    control(*item.control);
  else if (item.chart)
    chart(*item.chart);
  else
    write(withoutPrinterCommands(item.text));
}

void PrintJob::control(PrinterControl control) {
  if (!renders()) {
    console_.present();
    console_.printer().write(controlString(printer_, control));
  }
  items_.push_back(PrintItem::ofControl(control));
}

void PrintJob::chart(ChartPanel panel) {
  if (draws()) items_.push_back(PrintItem::ofChart(std::move(panel)));
}

void PrintJob::deliverRendered() {
  if (!renders() || delivered_ || items_.empty()) return;
  PrinterPort& port = console_.printer();
  console_.present();
  port.write(renderedJob(items_, port.rendering(), {label_.title, printedDate()}));
  console_.endPrintJob();
  delivered_ = true;
}

void PrintJob::finish() {
  finished_ = true;
  deliverRendered();
  console_.endPrintJob();
}

}  // namespace kv
