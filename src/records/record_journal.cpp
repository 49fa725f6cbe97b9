/*
 * Turns patient record bytes into journal entries, and picks out of a read journal the studies
 * changed later. valueOf renders a stored field as text, changedFields compares those texts, and
 * recordChange joins the result with the study's identity and SHA-256 digests of the raw bytes.
 * Whole-file changes take another path: fileChange cuts both contents into studies and compares
 * the two lists in both directions. studiesChangedAfterEntry works on journal lines and counts a
 * change only when a Done line carries the same id.
 */
#include "records/record_journal.h"

#include <algorithm>
#include <set>

#include "base/sha256.h"
#include "base/text_helpers.h"
#include "records/packed_single.h"
#include "records/record_fields.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace kv {

namespace {

std::string textOf(const RecordBytes& record, const RecordField& f) {
  const std::string_view raw(reinterpret_cast<const char*>(record.data()) + f.offset, f.width);
  std::string out;
  for (char ch : withoutTrailingBlanks(raw)) {
    // Where char is signed, bytes from 0x80 up would be negative; the cast hands cp437ToUnicode
    // 0x80 to 0xff instead.
    const uint8_t b = static_cast<uint8_t>(ch);
    // Plain characters as they stand; the PC's own as the characters they show.
    if (b >= 0x20 && b < 0x7f)
      out += ch;
    else
      appendUtf8(out, cp437ToUnicode(b));
  }
  return out;
}

std::string valueOf(const RecordBytes& record, const RecordField& f) {
  const uint8_t* p = record.data() + f.offset;
  switch (f.kind) {
    case FieldKind::kText: return textOf(record, f);
    // Low byte first, then taken as signed 16 bits: bytes 0x34 0x12 give 4660, and 0xff 0xff give
    // -1.
    case FieldKind::kWhole: return std::to_string(int16_t(uint16_t(p[0]) | uint16_t(p[1]) << 8));
    case FieldKind::kSingle: return exactSingle(unpackSingle(p));
  }
  return {};
}

std::string digestOf(const RecordBytes& record) {
  return sha256Hex(std::string_view(reinterpret_cast<const char*>(record.data()), record.size()));
}

}  // namespace

std::string storedValueText(const RecordBytes& record, std::string_view field) {
  return valueOf(record, recordField(field));
}

std::vector<JournalField> changedFields(const std::optional<RecordBytes>& before,
                                        const RecordBytes& after) {
  std::vector<JournalField> out;
  for (const RecordField& f : kRecordFields) {
    const std::string now = valueOf(after, f);
    if (!before) {
      out.push_back({std::string(f.name), {}, now});
      continue;
    }
    const std::string was = valueOf(*before, f);
    // Rendered texts are compared, not bytes, so a difference in trailing blanks alone is no
    // changed field, though the digests in recordChange still differ.
    if (was != now) out.push_back({std::string(f.name), was, now});
  }
  return out;
}

JournalStudy studyOf(const RecordBytes& record) {
  return {textOf(record, recordField("Unitno")), textOf(record, recordField("Date")),
          textOf(record, recordField("Name"))};
}

std::vector<JournalStudy> studiesOf(std::string_view file_bytes) {
  std::vector<JournalStudy> out;
  for (size_t at = 0; at + kRecordSize <= file_bytes.size(); at += kRecordSize) {
    RecordBytes r{};
    std::copy_n(reinterpret_cast<const uint8_t*>(file_bytes.data()) + at, kRecordSize, r.begin());
    out.push_back(studyOf(r));
  }
  return out;
}

std::vector<JournalStudy> studiesRemoved(const std::vector<JournalStudy>& before,
                                         const std::vector<JournalStudy>& after) {
  // A working copy, since each match is used up: A, A, B before and A after give A, B. The result
  // keeps the order of `before`.
  std::vector<JournalStudy> left = after;
  std::vector<JournalStudy> out;
  for (const JournalStudy& s : before) {
    auto it = std::find(left.begin(), left.end(), s);
    if (it == left.end())
      out.push_back(s);
    else
      left.erase(it);
  }
  return out;
}

JournalEntry recordChange(std::string_view action, const std::string& file,
                          const std::string& host_name, int record,
                          const std::optional<RecordBytes>& before, const RecordBytes& after) {
  JournalEntry e;
  e.action = action;
  e.file = file;
  e.record = record;
  // Identity comes from the new bytes, so a record whose unit number or date changed is filed
  // under the new one; the old value stands in the fields.
  e.study = studyOf(after);
  e.new_study = !before.has_value();
  e.fields = changedFields(before, after);
  e.check = {host_name, record, before ? digestOf(*before) : std::string(kAbsent), digestOf(after)};
  return e;
}

JournalEntry fileChange(std::string_view action, const std::string& file,
                        const std::string& host_name, const std::optional<std::string>& before,
                        const std::optional<std::string>& after) {
  JournalEntry e;
  e.action = action;
  e.file = file;
  const std::vector<JournalStudy> was = before ? studiesOf(*before) : std::vector<JournalStudy>{};
  const std::vector<JournalStudy> now = after ? studiesOf(*after) : std::vector<JournalStudy>{};
  // The same difference with its arguments swapped: what `now` holds beyond `was` has been added.
  e.added = studiesRemoved(now, was);
  e.removed = studiesRemoved(was, now);
  // A deleted file is named by its size and digest; a replaced one also by
  // what it became.
  const char* was_size = after ? "size before" : "size";
  const char* was_digest = after ? "sha256 before" : "sha256";
  if (before) {
    e.facts.emplace_back(was_size, std::to_string(before->size()));
    e.facts.emplace_back(was_digest, sha256Hex(*before));
  }
  if (after) e.facts.emplace_back("size after", std::to_string(after->size()));
  // The check carries record 0, as no single record is meant, and kAbsent for a side that does not
  // exist. The digest of the new contents goes here only, not into the facts.
  e.check = {host_name, 0, before ? sha256Hex(*before) : std::string(kAbsent),
             after ? sha256Hex(*after) : std::string(kAbsent)};
  return e;
}

std::vector<JournalStudy> studiesChangedAfterEntry(const JournalContents& journal) {
  // Ids are gathered in a pass of their own, so a change counts wherever its Done line stands in
  // the journal.
  std::set<std::string> confirmed;
  for (const JournalLine& l : journal.lines)
    if (l.kind == JournalLine::Kind::Done) confirmed.insert(l.id);
  std::vector<JournalStudy> out;
  for (const JournalLine& l : journal.lines) {
    const JournalEntry& e = l.entry;
    if (l.kind != JournalLine::Kind::Change || e.record == 0 || e.new_study || e.fields.empty())
      continue;
    if (!confirmed.count(l.id)) continue;
    // The name stays empty because unit number and date are the key. A study changed twice appears
    // twice.
    out.push_back({e.study.unitno, e.study.date, {}});
  }
  return out;
}

}  // namespace kv
