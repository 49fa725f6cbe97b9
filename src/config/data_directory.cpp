/*
 * Tests a typed drive and path in a fixed order and returns at the first failure with its refusal
 * line, so the later tests can rely on the text not being empty.
 */
#include "config/data_directory.h"

#include "config/config_file.h"

namespace kv {

namespace {

DirectoryCheck refused(DirectoryVerdict verdict, const char* line, bool empty_line_after) {
  return DirectoryCheck{
      .verdict = verdict, .directory = {}, .refusal = line, .empty_line_after = empty_line_after};
}

}  // namespace

DirectoryCheck checkDataDirectory(std::string_view typed) {
  if (!storableItem(typed)) return refused(DirectoryVerdict::NotStorable, "", false);
  if (typed.empty() || typed[0] < 'A' || typed[0] > 'Z')
    return refused(DirectoryVerdict::NoDriveLetter, "VALID DISK DRIVES: A - Z", false);
  if (typed.size() == 1 || typed[1] != ':')
    return refused(DirectoryVerdict::NoColon, "PLEASE INCLUDE COLON (:) AFTER DISK DRIVE", true);
  if (typed.size() > 2 && typed[2] != '\\')
    return refused(DirectoryVerdict::NoBackslash, "PLEASE PRECEDE DIRECTORY NAME WITH (\\)", true);
  std::string kept(typed);
  if (kept.size() > 2 && kept.back() != '\\') kept += '\\';
  return DirectoryCheck{.verdict = DirectoryVerdict::Accepted,
                        .directory = kept,
                        .refusal = "",
                        .empty_line_after = false};
}

}  // namespace kv
