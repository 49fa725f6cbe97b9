/*
 * Prints the journal of changes as a text table. runJournalCommand checks the options, settles the
 * path, reads and parses the whole file, names damaged lines on the error stream and hands the
 * parsed journal with a filter to journalTable. That goes over the lines twice, first for outcomes
 * and then for changes, because the two are separate lines tied by an id. Rows are padded while
 * they are built and cleared of control characters once all are there.
 */
#include "kelvida/headless/journal_command.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>

#include "kelvida/headless/patient_file_argument.h"
#include "platform/dosfs.h"
#include "platform/options.h"

namespace kv {

const char* const kJournalUsage =
    "       kelvida --journal [FILE] [--since YYYY-MM-DD] [--patient UNITNO]\n"
    "         prints the journal of changes as a table: FILE, else JOURNAL.LOG of\n"
    "         the data directory of KELVIDA.DTA.\n";

namespace {

// Text as wide as its column or wider comes back whole with nothing after it, so callers whose
// value may overrun add a space of their own to keep the next column apart.
std::string padded(std::string text, size_t width) {
  // Columns count characters, not the bytes of UTF-8.
  size_t shown = 0;
  // A byte of the form 10xxxxxx continues a character and is not counted: é is 0xc3 0xa9 and takes
  // one column, not two.
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++shown;
  if (shown < width) text.append(width - shown, ' ');
  return text;
}

bool isIsoDate(const std::string& d) {
  // The length is tested first, which keeps every index below in range. Fixed width with leading
  // zeros is what lets journalTable compare dates as plain text.
  if (d.size() != 10 || d[4] != '-' || d[7] != '-') return false;
  for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (d[i] < '0' || d[i] > '9') return false;
  return true;
}

bool concerns(const JournalEntry& e, const std::string& unitno) {
  if (unitno.empty()) return true;
  // The entry's own study counts only with a positive record number; otherwise the added and
  // removed studies decide.
  if (e.record > 0 && e.study.unitno == unitno) return true;
  auto of = [&](const JournalStudy& s) { return s.unitno == unitno; };
  return std::any_of(e.added.begin(), e.added.end(), of) ||
         std::any_of(e.removed.begin(), e.removed.end(), of);
}

std::string studyText(const JournalStudy& s) {
  return "unit " + (s.unitno.empty() ? std::string("-") : s.unitno) + "  " +
         (s.date.empty() ? std::string("-") : s.date) + "  " + s.name;
}

// What a journal holds reaches the terminal without a control character,
// whoever wrote the file.
std::string shownSafely(std::string line) {
  for (char& c : line) {
    // Without the cast, a signed char would make every byte of a multi-byte UTF-8 character
    // negative, hence below 0x20, and turn it into question marks.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) c = '?';
  }
  return line;
}

}  // namespace

std::vector<std::string> journalTable(const JournalContents& journal, const JournalFilter& filter) {
  // Outcomes by change id, gathered before any row is built. If an id has several outcome lines,
  // the last one stands; a change with none is shown as not confirmed.
  std::map<std::string, std::string> outcome;
  for (const JournalLine& l : journal.lines) {
    if (l.kind == JournalLine::Kind::Done) outcome[l.id] = "done";
    if (l.kind == JournalLine::Kind::Failed) outcome[l.id] = "FAILED: " + l.reason;
  }
  std::vector<std::string> out;
  // A change's head row fits 80 columns up to its outcome.
  out.push_back(padded("TIME", 26) + padded("USER@HOST", 16) + padded("PROGRAM", 15) +
                padded("ACTION", 19) + "OUTCOME");
  int shown = 0;
  for (const JournalLine& l : journal.lines) {
    if (l.kind != JournalLine::Kind::Change) continue;
    const JournalEntry& e = l.entry;
    // Compared as text on the first ten characters: since 2024-03-10 drops 2024-03-09 and keeps
    // 2024-03-10 itself.
    if (!filter.since.empty() && l.time.substr(0, 10) < filter.since) continue;
    if (!concerns(e, filter.unitno)) continue;
    ++shown;
    const auto found = outcome.find(l.id);
    out.push_back(
        padded(l.time, 26) + padded(l.user + "@" + l.host + " ", 16) + padded(l.program + " ", 15) +
        padded(e.action + " ", 19) +
        (found == outcome.end() ? std::string("NOT CONFIRMED (still open)") : found->second));
    std::string where = "    " + e.file;
    if (e.record > 0) where += "  record " + std::to_string(e.record) + "  " + studyText(e.study);
    if (e.new_study) where += "  (new study)";
    out.push_back(where);
    if (!e.fields.empty())
      out.push_back("      " + padded("FIELD", 12) + padded("OLD", 20) + "NEW");
    for (const JournalField& f : e.fields)
      out.push_back("      " + padded(f.field, 12) +
                    padded(f.old_value.empty() ? "-" : f.old_value, 20) +
                    (f.new_value.empty() ? "-" : f.new_value));
    for (const JournalStudy& s : e.added) out.push_back("      added    " + studyText(s));
    for (const JournalStudy& s : e.removed) out.push_back("      removed  " + studyText(s));
    for (const auto& f : e.facts) out.push_back("      " + f.first + ": " + f.second);
  }
  if (shown == 0) out.push_back("(no changes)");
  // Done last so that it covers every value in every row. A line break inside a value becomes a
  // question mark too, so one element stays one printed line.
  for (std::string& line : out) line = shownSafely(std::move(line));
  return out;
}

int runJournalCommand(const CommandLine& line, const DriveMap& drives, std::ostream& out,
                      std::ostream& err) {
  const std::string file = line.names.empty() ? std::string() : line.names.front();
  JournalFilter filter;
  filter.since = line.value("--since");
  filter.unitno = line.value("--patient");
  // Asking whether the option was given, not whether its value is empty, refuses an empty date
  // instead of listing everything.
  if (line.has("--since") && !isIsoDate(filter.since))
    return commandFailure(
        err, "--since takes a date as YYYY-MM-DD, not '" + printable(filter.since) + "'");
  std::string path = file;
  if (path.empty()) {
    FileSystem fs(drives);
    const std::optional<CommandConfig> config = readCommandConfig(fs, err);
    if (!config) return 2;
    try {
      path = fs.resolve(config->data_directory + std::string(kJournalFileName)).string();
    } catch (const Failure& f) {
      return commandFailure(err, "the data directory '" + printable(config->data_directory) +
                                     "' cannot be used (failure " + std::to_string(f.number) + ")");
    }
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return commandFailure(err, "no journal can be read at " + printable(path));
  std::ostringstream text;
  text << in.rdbuf();
  const JournalContents journal = parseJournal(text.str());
  for (int n : journal.damaged)
    reportProblem(err, "line " + std::to_string(n) + " of " + printable(path) +
                           " is damaged: skipped (the file is kept as it is)");
  out << "JOURNAL " << printable(path) << "\n";
  for (const std::string& line : journalTable(journal, filter)) out << line << "\n";
  // Flushing first brings a failed write to light in the stream's state, which then decides the
  // exit status.
  out.flush();
  return out ? 0 : 2;
}

}  // namespace kv
