#pragma once
// The state the utilities' screens share, and their common helpers.
#include <string>
#include <string_view>

#include "base/text_helpers.h"
#include "config/config.h"
#include "console/console.h"
#include "kvtool/kvtool.h"
#include "platform/dosfs.h"
#include "text/cp437.h"

namespace kv {

// KV-TOOL's screen titles start at row 1, column 20.
inline constexpr int kToolTitleRow = 1;
inline constexpr int kToolTitleColumn = 20;

struct KvTool {
  Console& console;
  FileSystem& fs;
  HandOverBlock block;  // entered file name and re-entry flag pass through
  const KvToolOptions& options;
  Configuration config;  // as read at the last return to the menu
  // What the last read could not take in: kept verbatim behind every write;
  // with leading items missing, a write asks first.
  std::string config_unread;
  size_t config_leading_items = 15;
  std::string config_notes[2];  // rows 3 and 4 of the menu: what is wrong, empty when sound
  std::string data_directory;   // handed over, else from the file; entry 1 changes it
  std::string last_file;        // named by the error report
  std::string last_key;         // what waitKey last returned
  // KELVIDA.DTA as last read or written here: what a write compares the
  // current values with, to store only what this session changed.
  Configuration config_as_read;
};

// One key, as typed, without echo. A key without a character comes back as
// a NUL followed by its scan code, which matches no answer.
std::string waitKey(KvTool& tool);

// The utilities' UpperCase: codes above 96 lowered by 32 (a-z become A-Z),
// but a letter beyond ASCII becomes its capital (pcCapital), never another
// character.
inline std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (isPcLetter(u))
      c = static_cast<char>(pcCapital(u));
    else if (u > 96)
      c = static_cast<char>(u - 32);
  }
  return out;
}

// Writes KELVIDA.DTA from the current values (through the error report),
// keeping behind them what the last read could not take in. With leading
// items missing the user is asked first; the default answer writes nothing
// and goes back to the menu. Another KV-TOOL session may have changed the
// file since this one read it: under the lock file KELVIDA.LCK the file is
// read again and only what this session changed (the printer record, the
// data directory, the model line, each dialyzer entry) is put into that
// copy, so neither session's change is lost.
void writeConfig(KvTool& tool);

// The screens behind the menu entries.
void dataDirectoryScreen(KvTool& tool);    // 1
void printerDriverScreen(KvTool& tool);    // 2
void listDialyzers(KvTool& tool);          // 3
void enterDialyzers(KvTool& tool);         // 4
void massTransferScreen(KvTool& tool);     // 5
void nurseInstructionSheet(KvTool& tool);  // 6
void clearanceInstructions(KvTool& tool);  // 7
void ureaRemovalCalculator(KvTool& tool);  // 8
void volumeCalculator(KvTool& tool);       // 9
void bloodFlowCalculator(KvTool& tool);    // 10
void modelParameterScreen(KvTool& tool);   // 11
void handbookScreen(KvTool& tool);         // 12

}  // namespace kv
