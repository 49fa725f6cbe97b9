/*
 * Puts changes to patient files under a line in the data directory's journal. Each writer first
 * gathers what the file or record held, builds a change from the old and new content, and hands it
 * to the journal together with the actual write as a callable. The old content must be read before
 * that call, since the write replaces it.
 */
#include "kelvida/state/journal_writes.h"

#include <fstream>
#include <sstream>

#include "records/patient_file.h"
#include "records/record_journal.h"

namespace kv {

namespace {

std::string hostNameOf(const FileSystem& fs, const std::string& dos_name) {
  return fs.resolve(dos_name).filename().string();
}

}  // namespace

// The two parts are joined as they stand, so the directory text has to bring its own trailing
// separator.
Journal dataJournal(const FileSystem& fs, const std::string& data_directory) {
  const std::string label = data_directory + std::string(kJournalFileName);
  return Journal(fs.resolve(label).parent_path(), label, thisWriter("kelvida"), fs.seam());
}

JournalContents readDataJournal(const FileSystem& fs, const std::string& data_directory) {
  try {
    std::ifstream in(dataJournal(fs, data_directory).path(), std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return parseJournal(text.str());
  } catch (const Failure&) {
    // A name that cannot be resolved reads like a missing journal; the caller sees the same empty
    // contents for both.
    return {};
  }
}

void settleJournals(const FileSystem& fs, const std::string& data_directory) {
  try {
    Journal data = dataJournal(fs, data_directory);
    data.settleOpen();
    const std::string label(kJournalFileName);
    const std::filesystem::path working = fs.resolve(label).parent_path();
    // When both names lead to one directory, its journal is settled once, not twice.
    if (working != data.path().parent_path())
      Journal(working, label, thisWriter("kelvida"), fs.seam()).settleOpen();
  } catch (const Failure&) {
    // a data directory that cannot be named: its first use reports it
  }
}

void journaledRecordWrite(PatientFile& patients, const FileSystem& fs,
                          const std::string& data_directory, std::string_view action, int record,
                          const RecordBytes& bytes, const std::string& name) {
  // Stays empty for a record past the end: with 12 records, 12 is read back, while 13 is journaled
  // as a new study.
  std::optional<RecordBytes> before;
  if (record <= patients.count()) {
    RecordBytes old{};
    if (patients.file().read(record, old)) before = old;
  }
  const auto write = [&] { patients.write(record, bytes, name); };
  // An empty `before` never equals `bytes`, so a new record always gets its line.
  if (before == bytes) {
    write();
    return;
  }
  // The name the file was opened by, so the journal names what was written.
  const std::string file = patients.file().dosName();
  dataJournal(fs, data_directory)
      .record(recordChange(action, file, hostNameOf(fs, file), record, before, bytes), write);
}

void journaledAppend(const FileSystem& fs, const std::string& data_directory,
                     std::string_view action, const RecordFile& file, const std::string& dos_name,
                     const RecordBytes& study, const std::function<void()>& append) {
  // Counted before `append` runs: 12 records give 13, the place the study will take.
  const int record = file.recordCount() + 1;
  dataJournal(fs, data_directory)
      .record(recordChange(action, dos_name, hostNameOf(fs, dos_name), record, std::nullopt, study),
              append);
}

void journaledFileChange(const FileSystem& fs, const std::string& data_directory,
                         std::string_view action, const std::string& dos_name,
                         const std::optional<std::string>& after,
                         const std::function<void()>& change) {
  // No value means there was no file, which differs from a file of zero bytes.
  std::optional<std::string> before;
  if (fs.exists(dos_name)) before = fs.readAll(dos_name);
  dataJournal(fs, data_directory)
      .record(fileChange(action, dos_name, hostNameOf(fs, dos_name), before, after), change);
}

}  // namespace kv
