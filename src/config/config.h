#pragma once
// Configuration values shared by both programs (kept in KELVIDA.DTA).
#include <string>
#include <vector>

namespace kv {

// The printer's name and its eleven raw control strings, in file order.
struct PrinterRecord {
  std::string printer_name;
  std::string form_feed;
  std::string compressed_print;
  std::string elongated_print;
  std::string elongated_off;
  std::string unidirectional;
  std::string bidirectional;
  std::string margin_init;
  std::string margin_col0;
  std::string margin_col5;
  std::string margin_col10;
  std::string normal_print;

  bool operator==(const PrinterRecord&) const = default;
};

struct DialyzerEntry {
  std::string name;  // at most 8 characters
  float ka = 0;      // mass transfer coefficient, ml/min
};

// Entries in file order; the index in the vector is the entry number - 1.
using DialyzerTable = std::vector<DialyzerEntry>;

// Model parameters as typed: ideal TAC = slope x PCR + intercept.
struct ModelParameterTexts {
  std::string slope;
  std::string intercept;
};

// What KELVIDA.DTA holds.
struct Configuration {
  PrinterRecord printer;
  std::string data_directory;
  ModelParameterTexts parameters;
  DialyzerTable dialyzers;
};

// The model parameters as the main program uses them.
struct ModelParameters {
  float slope = 0;
  float intercept = 0;
};

// Travels unchanged between the two programs when one starts the other.
struct HandOverBlock {
  std::string entered_file_name;
  int reentry_flag = 0;
  std::string data_directory;
};

}  // namespace kv
