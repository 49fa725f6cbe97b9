#pragma once
// KELVIDA.DTA: the configuration file both programs read and KV-TOOL writes.
//
// Layout (CR LF lines, text items in double quotes, numbers bare, one comma
// between items):
//   line 1   the printer name and its eleven control strings
//   line 2   data directory, slope text, intercept text
//   line 3.. one dialyzer per line: "NAME",KA
// The reader treats the file as one stream of items, so where the lines
// break does not matter.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"

namespace kv {

class FileSystem;

inline constexpr const char* kConfigFileName = "KELVIDA.DTA";
// Table places: KV-TOOL keeps 50 dialyzers, KELVIDA 40.
inline constexpr size_t kToolDialyzerPlaces = 50;
inline constexpr size_t kMainDialyzerPlaces = 40;

// Reads the items of a KELVIDA.DTA image. Never throws for bad content: a
// file that does not follow the layout is read as far as it is sound (the
// items before the first unsound one; at most `dialyzer_places` dialyzers)
// and `*problem` (when not null) gets one line that says what is wrong. An
// empty `*problem` means the file is sound. A file with fewer than the
// fifteen leading items leaves the missing ones empty.
Configuration parseConfiguration(std::string_view bytes, size_t dialyzer_places,
                                 std::string* problem);

// The file image, byte for byte: empty strings as "", coefficients as number
// text (450, 512.5, .5, 1.5E+07), every line ended by CR LF.
// Throws std::invalid_argument when an item holds a double quote, which the
// layout cannot carry (the screens refuse it where it is typed), and
// Failure 6 for a coefficient that is not finite.
std::string formatConfiguration(const Configuration& config);

// True when a text may be stored as an item of the file (no double quote).
inline bool storableItem(std::string_view text) { return text.find('"') == std::string_view::npos; }

// The leading number of each parameter text (0 when a text does not begin
// with a number). Failure 6 for a value beyond single precision.
ModelParameters modelParameters(const ModelParameterTexts& texts);

// KPRINT.DRV: printer records of twelve text items each (the layout of line 1
// of KELVIDA.DTA), by the same item rules, until the end of the file. An
// incomplete last record is dropped and named in `*problem`.
inline constexpr const char* kPrinterListFileName = "KPRINT.DRV";
std::vector<PrinterRecord> parsePrinterList(std::string_view bytes, std::string* problem);

// KELVIDA.DTA in the current directory through the file system: read (file
// failures such as 53 thrown as Failure) and written by atomic replacement,
// so a failed write leaves the old file whole.
Configuration readConfiguration(const FileSystem& fs, size_t dialyzer_places,
                                std::string* problem);
void writeConfiguration(FileSystem& fs, const Configuration& config);

}  // namespace kv
