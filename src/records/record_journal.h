#pragma once
// What the journal of changes says of patient records: each changed field
// with its old and new value as stored, and a study named by unit number
// and date.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/journal.h"
#include "records/patient_record.h"

namespace kv {

// A field's value as stored: text without its blank padding (as UTF-8),
// whole numbers in decimal, singles as the shortest decimal that reads back
// as the same single.
std::string storedValueText(const RecordBytes& record, std::string_view field);

// The fields whose stored value differs between `before` and `after`, in
// record order; with no `before` (a new study) every field, the old values
// empty.
std::vector<JournalField> changedFields(const std::optional<RecordBytes>& before,
                                        const RecordBytes& after);

// The study's unit number, date and name as the journal names it.
JournalStudy studyOf(const RecordBytes& record);

// The studies of a file's bytes, record by record (a short tail left out).
std::vector<JournalStudy> studiesOf(std::string_view file_bytes);

// The studies of `before` that `after` no longer holds (each counted as
// often as it stands in each).
std::vector<JournalStudy> studiesRemoved(const std::vector<JournalStudy>& before,
                                         const std::vector<JournalStudy>& after);

// A journal line for writing record `record` of `file` (a patient file as
// the program names it, `host_name` its name in the journal's folder): the
// study, the changed fields and the record's digests before and after.
JournalEntry recordChange(std::string_view action, const std::string& file,
                          const std::string& host_name, int record,
                          const std::optional<RecordBytes>& before, const RecordBytes& after);

// A journal line for replacing (or, with no `after`, deleting) the whole
// file: the studies it brings in and takes away, and the file's digests.
JournalEntry fileChange(std::string_view action, const std::string& file,
                        const std::string& host_name, const std::optional<std::string>& before,
                        const std::optional<std::string>& after);

// The studies the journal says were changed after they were entered: a
// confirmed change of a study that was there before. Keyed by unit number
// and date, as reports find a study.
std::vector<JournalStudy> studiesChangedAfterEntry(const JournalContents& journal);

}  // namespace kv
