#pragma once
// Printer controls asked for by name: what a printout wants (a form feed,
// compressed print, the margin at column 5), turned into the configured
// control string only where the job reaches the printer.
#include <string>

#include "config/config.h"

namespace kv {

// The eleven control strings of the printer record, in its file order.
enum class PrinterControl {
  FormFeed,
  CompressedPrint,
  ElongatedPrint,
  ElongatedOff,
  Unidirectional,
  Bidirectional,
  MarginInit,
  MarginCol0,
  MarginCol5,
  MarginCol10,
  NormalPrint,
};

// The configured bytes of `control`, exactly as stored (empty when the
// printer has no such function).
const std::string& controlString(const PrinterRecord& printer, PrinterControl control);

}  // namespace kv
