#pragma once
// The main program's changes to patient files, each under its line in the
// journal of the data directory: a change whose line cannot be written is
// refused, as any failed write is.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dosfs.h"
#include "platform/journal.h"
#include "records/patient_record.h"

namespace kv {

class PatientFile;

// The journal beside the patient files of the data directory.
Journal dataJournal(const FileSystem& fs, const std::string& data_directory);

// The journal of the data directory as read now; nothing when it is
// missing or cannot be read.
JournalContents readDataJournal(const FileSystem& fs, const std::string& data_directory);

// Settles the changes left open in the journals of the data and the
// working directory (a kill between a line and its change).
void settleJournals(const FileSystem& fs, const std::string& data_directory);

// Writes `bytes` as record `record` of the open file (as PatientFile::write
// does, `name` entered for it) under a journal line for `action`: the
// fields that change, or every field of a new study. Rewriting a record
// with the bytes it holds is no change and is written without a line.
void journaledRecordWrite(PatientFile& patients, const FileSystem& fs,
                          const std::string& data_directory, std::string_view action, int record,
                          const RecordBytes& bytes, const std::string& name);

// Runs `append`, which adds `study` as the next record of `file`, the
// individual file `dos_name` of the data directory, under a journal line
// for `action` naming the study as new in that file.
void journaledAppend(const FileSystem& fs, const std::string& data_directory,
                     std::string_view action, const RecordFile& file, const std::string& dos_name,
                     const RecordBytes& study, const std::function<void()>& append);

// Runs `change`, which leaves `dos_name` (a file of the data directory)
// holding `after` - or removes it, with no `after` - under a journal line
// for `action` that names the studies written and taken away. The file's
// bytes before are read here.
void journaledFileChange(const FileSystem& fs, const std::string& data_directory,
                         std::string_view action, const std::string& dos_name,
                         const std::optional<std::string>& after,
                         const std::function<void()>& change);

}  // namespace kv
