// The journal as the screens leave it: what a view/change write-back and
// a deleted file record, read back from JOURNAL.LOG.
#include <gtest/gtest.h>

#include "base/sha256.h"
#include "kelvida/screens/file_commands.h"
#include "kelvida/screens/view_change.h"
#include "patient_form_env.h"
#include "platform/journal.h"

namespace kv {
namespace {

using namespace test;

struct JournalScreensTest : PatientFormEnv {
  PatientRecord example = calculatedExample("ABC", prePostPre());

  JournalContents journal() const { return parseJournal(env.dir.read("JOURNAL.LOG")); }
  // The change lines of the journal, each with its outcome.
  std::vector<const JournalLine*> changes(const JournalContents& j) const {
    std::vector<const JournalLine*> out;
    for (const JournalLine& l : j.lines)
      if (l.kind == JournalLine::Kind::Change) out.push_back(&l);
    return out;
  }
  const JournalField* field(const JournalEntry& e, const std::string& name) const {
    for (const JournalField& f : e.fields)
      if (f.field == name) return &f;
    return nullptr;
  }
};

// BUN-1 typed over with a value the screen rounds, then put back: two lines, each old and new
// exactly as stored (the shortest text that reads back as the same single, not the screen's
// rounding), the second undoing the first bit for bit.
TEST_F(JournalScreensTest, ABunTypedOverAndPutBackIsRecordedExactly) {
  open({example});
  const float was = stored(1).bun1;
  toField(16);
  retype("85.37");  // shown as 85, stored as typed
  env.press("<ret><esc>");
  run(viewChangeScreen);
  const float typed = stored(1).bun1;
  ASSERT_NE(typed, was);
  toField(16);
  retype("80");
  env.press("<ret><esc>");
  run(viewChangeScreen);
  ASSERT_EQ(stored(1).bun1, was) << "put back";

  const JournalContents j = journal();
  ASSERT_TRUE(j.damaged.empty());
  const auto c = changes(j);
  ASSERT_EQ(c.size(), 2u);
  const JournalField* first = field(c[0]->entry, "BUN-1");
  const JournalField* second = field(c[1]->entry, "BUN-1");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->old_value, exactSingle(was));
  EXPECT_EQ(first->new_value, exactSingle(typed));
  EXPECT_EQ(std::stof(first->new_value), typed);
  EXPECT_EQ(second->old_value, first->new_value);
  EXPECT_EQ(second->new_value, first->old_value);
  for (const JournalLine* l : c) {
    EXPECT_EQ(l->entry.action, "view/change");
    EXPECT_EQ(l->entry.file, "FORM.BAB");
    EXPECT_EQ(l->entry.record, 1);
    EXPECT_EQ(l->entry.study, (JournalStudy{"U1", "01/15/24", "ABC"}));
    EXPECT_FALSE(l->entry.new_study);
    // The recalculated results changed with it; the name did not.
    EXPECT_NE(field(l->entry, "VD"), nullptr);
    EXPECT_EQ(field(l->entry, "Name"), nullptr);
  }
  // Each change confirmed, in order.
  ASSERT_EQ(j.lines.size(), 4u);
  EXPECT_EQ(j.lines[1].kind, JournalLine::Kind::Done);
  EXPECT_EQ(j.lines[1].id, c[0]->id);
  EXPECT_EQ(j.lines[3].id, c[1]->id);
}

// Leaving the form without a change writes no line.
TEST_F(JournalScreensTest, LookingWithoutChangingWritesNoLine) {
  open({example});
  env.press("<pgdn><esc>");
  run(viewChangeScreen);
  EXPECT_FALSE(std::filesystem::exists(env.dir / "JOURNAL.LOG"));
}

// A deleted file: its name, size and the SHA-256 of its bytes, and the
// studies it took away.
TEST_F(JournalScreensTest, ADeletedFileIsNamedWithItsSizeAndDigest) {
  open({example});
  k.patients.close();
  const std::string gone = bytes();
  env.press("FORM<ret>Y");
  run(deletePatientFile);
  ASSERT_FALSE(std::filesystem::exists(env.dir / "FORM.BAB"));
  const JournalContents j = journal();
  const auto c = changes(j);
  ASSERT_EQ(c.size(), 1u);
  const JournalEntry& e = c[0]->entry;
  EXPECT_EQ(e.action, "delete file");
  EXPECT_EQ(e.file, "FORM.BAB");
  EXPECT_EQ(e.facts, (std::vector<std::pair<std::string, std::string>>{
                         {"size", std::to_string(gone.size())}, {"sha256", sha256Hex(gone)}}));
  EXPECT_EQ(e.removed, (std::vector<JournalStudy>{{"U1", "01/15/24", "ABC"}}));
}

}  // namespace
}  // namespace kv
