/*
 * Finds a control's configured string by using the enum's value as an index into a table of record
 * fields, and returns it by reference into the caller's record.
 */
#include "print/printer_control.h"

#include <array>

namespace kv {

namespace {
// The record's field for each control, in the order of the enum.
constexpr std::array<std::string PrinterRecord::*, 11> kControlFields = {
    &PrinterRecord::form_feed,       &PrinterRecord::compressed_print,
    &PrinterRecord::elongated_print, &PrinterRecord::elongated_off,
    &PrinterRecord::unidirectional,  &PrinterRecord::bidirectional,
    &PrinterRecord::margin_init,     &PrinterRecord::margin_col0,
    &PrinterRecord::margin_col5,     &PrinterRecord::margin_col10,
    &PrinterRecord::normal_print,
};
// Ties the table's length to NormalPrint as the last control (10 + 1 = 11); the order of the
// entries is not checked here.
static_assert(static_cast<size_t>(PrinterControl::NormalPrint) + 1 == kControlFields.size());
}  // namespace

const std::string& controlString(const PrinterRecord& printer, PrinterControl control) {
  return printer.*kControlFields[static_cast<size_t>(control)];
}

}  // namespace kv
