#pragma once
// Writing a study into the open patient file when another session may have
// replaced the file under this one (its save renamed a new file over the
// name, or the file was removed).
#include <functional>
#include <string>

#include "platform/dosfs.h"

namespace kv {

struct Kelvida;

// Runs `write(record)` - the write of the study `bytes` as record `record`
// of the open file - under the error handler, once the file's name is found
// to still lead to the file held open. When it does not, nothing goes into
// the old file and the user is asked "FILE X WAS REPLACED: WRITE THIS STUDY
// INTO IT AS IT IS NOW? (Y/N) N": Y opens the file as it now is (under its
// lock, its names read again, the selection kept where its records still
// exist) and writes the study at `record` when that record is still the
// same study (unit number and date), else after its last record, and says
// where; N writes nothing and says so. `record` becomes the record written.
// True when the study is on disk.
bool writeIntoOpenFile(Kelvida& k, int& record, const RecordFile::Record& bytes,
                       const std::function<void(int record)>& write);

}  // namespace kv
