#pragma once
// The journal of changes to patient data and configuration: an append-only
// text file, one JSON object a line, beside the files it records. Each
// change is written (and synced) before it is made, under an id; a later
// line says "done" or "failed" for that id. A start that finds an id left
// open - the program was killed in between - compares the file with what
// the line expected and appends the outcome.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "platform/fault_seam.h"
#include "platform/lock_file.h"

namespace kv {

inline constexpr std::string_view kJournalFileName = "JOURNAL.LOG";

// The words of the "action" of a change line, one per way data changes.
namespace journal_action {
inline constexpr std::string_view kDataEntry = "data entry";
inline constexpr std::string_view kViewChange = "view/change";
inline constexpr std::string_view kSaveOver = "save over";
inline constexpr std::string_view kSaveNew = "save new";
inline constexpr std::string_view kAddFile = "add file";
inline constexpr std::string_view kMerge = "merge";
inline constexpr std::string_view kDeleteFile = "delete file";
inline constexpr std::string_view kVolumeReplacement = "volume replacement";
// A study appended to a patient's individual file by the summary run.
inline constexpr std::string_view kSummaryUpdate = "summary update";
inline constexpr std::string_view kRecalculation = "recalculation";
inline constexpr std::string_view kImport = "import";
inline constexpr std::string_view kConfigChange = "KELVIDA.DTA change";
}  // namespace journal_action

// One field of a change: its canonical name, the old and the new value as
// stored ("" for a field a new study did not have before).
struct JournalField {
  std::string field;
  std::string old_value;
  std::string new_value;
  bool operator==(const JournalField&) const = default;
};

// A study as the journal names it: by unit number and date (record numbers
// move on save and merge), with the patient's name.
struct JournalStudy {
  std::string unitno;
  std::string date;
  std::string name;
  bool operator==(const JournalStudy&) const = default;
};

// What a later start compares to tell whether a change was made: the file
// (its name in the journal's folder), the record (0: the whole file) and
// the SHA-256 of its bytes before and after ("absent" where there are none).
struct JournalCheck {
  std::string file;
  int record = 0;
  std::string before;
  std::string after;
  bool operator==(const JournalCheck&) const = default;
};

inline constexpr std::string_view kAbsent = "absent";

struct JournalEntry {
  std::string action;  // one of journal_action
  std::string file;    // the patient file (or KELVIDA.DTA) as the program names it
  int record = 0;      // 0 when the change is not one record's
  JournalStudy study;  // of a one-record change
  bool new_study = false;
  std::vector<JournalField> fields;
  // Of a whole-file change: the studies it brought in, and those it took away.
  std::vector<JournalStudy> added;
  std::vector<JournalStudy> removed;
  // Further facts of the change, such as a deleted file's size and digest.
  std::vector<std::pair<std::string, std::string>> facts;
  JournalCheck check;
  bool operator==(const JournalEntry&) const = default;
};

// A line as read back.
struct JournalLine {
  enum class Kind { Change, Done, Failed };
  Kind kind = Kind::Change;
  int line_number = 0;  // from 1
  std::string id;
  std::string time;  // ISO 8601 with the UTC offset
  // A change line's writer.
  std::string user;
  std::string host;
  std::string program;  // name and version
  long pid = 0;
  JournalEntry entry;
  std::string reason;  // of a failed line
};

struct JournalContents {
  std::vector<JournalLine> lines;
  std::vector<int> damaged;  // numbers of the lines that could not be read
};

// Reads the text of a journal; a damaged line is left out and its number
// kept in `damaged`.
JournalContents parseJournal(std::string_view text);

// The lines of a text file that differ, as "line N" with the old and new
// line (without its line end; "" where the line is not there).
std::vector<JournalField> changedLines(std::string_view before, std::string_view after);

// The shortest decimal text that reads back as the same single.
std::string exactSingle(float v);

// Who writes: the login name and host of this process.
struct JournalWriter {
  std::string user;
  std::string host;
  std::string program;  // "kelvida 0.1.0"
};
JournalWriter thisWriter(std::string_view program_name);

// The outcome of an id left open, found by comparing `current` (the digest
// of the checked record or file now, or kAbsent) with the line's check.
struct Settled {
  bool done;
  std::string reason;
};
Settled settleOutcome(const JournalCheck& check, const std::string& current);

class Journal {
 public:
  // The journal `folder`/JOURNAL.LOG, named `label` in messages and to the
  // fault seam (e.g. "C:\DATA\JOURNAL.LOG").
  Journal(std::filesystem::path folder, std::string label, JournalWriter writer,
          const FaultSeam* seam = nullptr);

  const std::string& label() const { return label_; }
  std::filesystem::path path() const { return folder_ / std::string(kJournalFileName); }

  // Writes the change line of `entry`, runs `change` and writes "done", all
  // under the journal's lock, so another session never sees the change
  // half recorded. A line that cannot be written is thrown as a Failure
  // naming the journal and `change` is not run. A Failure of `change` is
  // written as a "failed" line and passed on - unless the file shows the
  // change made all the same (a failure after a rename), which is "done".
  // The outcome line is written but not synced: a crash before it reaches
  // the disk is settled at the next start from the file itself.
  // A caller that holds the folder's lock already (a read-modify-write of
  // KELVIDA.DTA) passes it as `held`, and the journal does not lock again.
  void record(const JournalEntry& entry, const std::function<void()>& change,
              const LockFile* held = nullptr);
  // As above for several changes made by one step (a file's studies
  // recalculated and written at once): their lines in one write.
  void record(const std::vector<JournalEntry>& entries, const std::function<void()>& change,
              const LockFile* held = nullptr);

  // Appends the outcome of every change line left open, each found by
  // comparing the file in the journal's folder; answers how many. A
  // journal that is missing, or cannot be read or written, is left alone.
  int settleOpen();

 private:
  class Held;
  std::string lockLabel() const;
  std::string lineOf(const JournalEntry& entry, const std::string& id) const;
  std::string outcomeLine(const std::string& id, const std::string* reason) const;

  std::filesystem::path folder_;
  std::string label_;
  JournalWriter writer_;
  const FaultSeam* seam_;
};

// The journal beside a file named by its host path (the headless
// commands), written by `program`; its label is its host path.
Journal journalBeside(const std::filesystem::path& host_file, std::string_view program,
                      const FaultSeam* seam);

// The digest of record `record` (1..) of the file at `path`, or of the whole
// file for 0; kAbsent when the file or the record is not there.
std::string currentDigest(const std::filesystem::path& path, int record);

}  // namespace kv
