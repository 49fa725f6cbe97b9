#include "print/print_job.h"

#include "base/failure.h"

namespace kv {

PrintJob::~PrintJob() {
  if (finished_) return;
  try {
    console_.endPrintJob();
  } catch (const Failure&) {
    // the printer is already the reported trouble
  }
}

void PrintJob::text(std::string_view bytes) {
  console_.printer().write(bytes);
  items_.push_back(PrintItem::ofText(bytes));
}

void PrintJob::control(PrinterControl control) {
  console_.printer().write(controlString(printer_, control));
  items_.push_back(PrintItem::ofControl(control));
}

void PrintJob::finish() {
  finished_ = true;
  console_.endPrintJob();
}

}  // namespace kv
