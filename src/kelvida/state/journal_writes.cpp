#include "kelvida/state/journal_writes.h"

#include <fstream>
#include <sstream>

#include "kelvida/state/kelvida.h"
#include "records/record_journal.h"

namespace kv {

namespace {

std::string hostNameOf(const Kelvida& k, const std::string& dos_name) {
  return k.fs.resolve(dos_name).filename().string();
}

}  // namespace

Journal dataJournal(const Kelvida& k) {
  const std::string label = k.dataDirectory() + std::string(kJournalFileName);
  return Journal(k.fs.resolve(label).parent_path(), label, thisWriter("kelvida"), k.fs.seam());
}

JournalContents readDataJournal(const Kelvida& k) {
  try {
    std::ifstream in(dataJournal(k).path(), std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return parseJournal(text.str());
  } catch (const Failure&) {
    return {};
  }
}

void settleJournals(Kelvida& k) {
  try {
    Journal data = dataJournal(k);
    data.settleOpen();
    const std::string label(kJournalFileName);
    const std::filesystem::path working = k.fs.resolve(label).parent_path();
    if (working != data.path().parent_path())
      Journal(working, label, thisWriter("kelvida"), k.fs.seam()).settleOpen();
  } catch (const Failure&) {
    // a data directory that cannot be named: its first use reports it
  }
}

void journaledRecordWrite(Kelvida& k, std::string_view action, int record, const RecordBytes& bytes,
                          const std::string& name) {
  std::optional<RecordBytes> before;
  if (record <= k.patients.count()) {
    RecordBytes old{};
    if (k.patients.file().read(record, old)) before = old;
  }
  const auto write = [&] { k.patients.write(record, bytes, name); };
  if (before == bytes) {
    write();
    return;
  }
  // The name the file was opened by, so the journal names what was written.
  const std::string file = k.patients.file().dosName();
  dataJournal(k).record(recordChange(action, file, hostNameOf(k, file), record, before, bytes),
                        write);
}

void journaledAppend(Kelvida& k, std::string_view action, const RecordFile& file,
                     const std::string& dos_name, const RecordBytes& study,
                     const std::function<void()>& append) {
  const int record = file.recordCount() + 1;
  dataJournal(k).record(
      recordChange(action, dos_name, hostNameOf(k, dos_name), record, std::nullopt, study), append);
}

void journaledFileChange(Kelvida& k, std::string_view action, const std::string& dos_name,
                         const std::optional<std::string>& after,
                         const std::function<void()>& change) {
  std::optional<std::string> before;
  if (k.fs.exists(dos_name)) before = k.fs.readAll(dos_name);
  dataJournal(k).record(fileChange(action, dos_name, hostNameOf(k, dos_name), before, after),
                        change);
}

}  // namespace kv
