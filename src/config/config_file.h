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
#include "platform/journal.h"

#include "config/config.h"

namespace kv {

class FileSystem;

inline constexpr const char* kConfigFileName = "KELVIDA.DTA";
// Why a program cannot start without it, and the command that sets up a
// working directory holding a first copy.
inline constexpr const char* kConfigMissing =
    "KELVIDA.DTA not found in the working directory: set one up with "
    "'kelvida --init DIR' and start kelvida in DIR";
// Table places: KV-TOOL keeps 50 dialyzers, KELVIDA 40.
inline constexpr size_t kToolDialyzerPlaces = 50;
inline constexpr size_t kMainDialyzerPlaces = 40;

// The fifteen items in front of the dialyzer lines: the printer record,
// the data directory, the slope and the intercept.
inline constexpr size_t kLeadingItems = 15;
// Their names as the screens show them, in file order.
extern const char* const kLeadingItemNames[kLeadingItems];

// A KELVIDA.DTA image read as far as it is sound, and what stopped the read.
struct ConfigRead {
  Configuration config;
  // One line that says what is wrong; empty when every item was read. A
  // trailing empty line, or an end-of-file mark (code 26), is no fault.
  std::string problem;
  // Of the fifteen leading items, how many were read; fewer when the file
  // was cut short or one of them is unsound. The missing ones are empty.
  size_t leading_items = kLeadingItems;
  // Entry number of the first dialyzer line not read (0 when all were):
  // an unsound line, or the first one beyond the table's places.
  size_t unread_dialyzer = 0;
  std::string reason;           // why that line was not read, a few words
  bool more_dialyzers = false;  // the table's places were full before the file ended
  // The bytes from the first item or line not read to the end of the file,
  // verbatim, so a rewrite can keep them behind what it writes.
  std::string unread;
};

// Never throws for bad content.
ConfigRead scanConfiguration(std::string_view bytes, size_t dialyzer_places);

// The values of scanConfiguration alone; `*problem` (when not null) gets its
// problem line.
Configuration parseConfiguration(std::string_view bytes, size_t dialyzer_places,
                                 std::string* problem);

// The file image, byte for byte: empty strings as "", coefficients as number
// text (450, 512.5, .5, 1.5E+07), every line ended by CR LF.
// Throws Failure kQuoteNotStorable when an item holds a double quote, which the
// layout cannot carry (the screens refuse it where it is typed), and
// Failure 6 for a coefficient that is not finite.
std::string formatConfiguration(const Configuration& config);

// True when a text may be stored as an item of the file (no double quote).
inline bool storableItem(std::string_view text) { return text.find('"') == std::string_view::npos; }

// The leading number of each parameter text (0 when a text does not begin
// with a number). Failure 6 for a value beyond single precision.
ModelParameters modelParameters(const ModelParameterTexts& texts);

// The parameters whose text does not begin with a number (empty ones too),
// which therefore read as 0: "", "slope", "intercept" or "slope/intercept".
std::string parametersWithoutNumber(const ModelParameterTexts& texts);

// KPRINT.DRV: printer records of twelve text items each (the layout of line 1
// of KELVIDA.DTA), by the same item rules, until the end of the file. An
// incomplete last record is dropped and named in `*problem`.
inline constexpr const char* kPrinterListFileName = "KPRINT.DRV";
std::vector<PrinterRecord> parsePrinterList(std::string_view bytes, std::string* problem);

// KELVIDA.DTA in the current directory through the file system: read (file
// failures such as 53 thrown as Failure) and written by atomic replacement,
// so a failed write leaves the old file whole. `unread` (what a read could
// not take in) follows the written lines unchanged.
ConfigRead scanConfigurationFile(const FileSystem& fs, size_t dialyzer_places);
Configuration readConfiguration(const FileSystem& fs, size_t dialyzer_places, std::string* problem);
void writeConfiguration(FileSystem& fs, const Configuration& config, std::string_view unread = {});
// As writeConfiguration, under a line of the journal of the working
// directory that gives each changed line of the file, old and new, as
// written by `program`. A journal that cannot be written refuses the write.
// `held`: the working directory's lock, when the caller holds it already.
void writeConfigurationJournaled(FileSystem& fs, const Configuration& config,
                                 std::string_view unread, std::string_view program,
                                 const LockFile* held = nullptr);
// The journal beside KELVIDA.DTA, in the working directory.
Journal configurationJournal(const FileSystem& fs, std::string_view program);

}  // namespace kv
