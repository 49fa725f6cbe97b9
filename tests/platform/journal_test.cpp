/*
 * Exercises a change journal through real files in temporary folders. Journal::record writes a
 * line describing a change, runs the change handed to it, then appends an outcome line, done or
 * failed, under the same id; parseJournal turns the text back into lines plus the numbers of
 * damaged ones. Some tests cut or assemble the text by hand to stand for a program killed half
 * way, and then let a further record or settleOpen carry on from it. The last two tests check
 * exactSingle and changedLines, which need no file.
 */
#include "platform/journal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "base/sha256.h"
#include "support/temp_dir.h"

namespace kv {
namespace {

using test::TempDir;

// User, host and program, in that order; the first test expects the three back on the change line.
JournalWriter writer() { return {"nurse", "ward3", "kelvida 9.9"}; }

// The values hold quotes, a comma, backslashes, a tab and a non-ASCII letter, so a round trip
// through the journal only succeeds when escaping and unescaping agree.
JournalEntry sampleEntry() {
  JournalEntry e;
  e.action = std::string(journal_action::kViewChange);
  e.file = "C:\\DATA\\EXAMPLE.BAB";
  e.record = 3;
  e.study = {"104233", "03/04/91", "O\"BRIEN, \\ \t MÜLLER"};
  e.fields = {{"BUN-1", "0.52", "0.523"}, {"Name", "A", "O\"BRIEN"}};
  e.facts = {{"size", "1536"}};
  // File, record, state before and state after. kAbsent takes the place of the old hash, so this
  // entry describes a record that was not there before.
  e.check = {"EXAMPLE.BAB", 3, std::string(kAbsent), sha256Hex("x")};
  return e;
}

// A file that cannot be opened gives an empty string, not an error. Tests that expect no lines
// depend on this when the journal was never created.
std::string readText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Journal, ALineReadsBackAsWrittenAndIsClosedByDone) {
  TempDir dir(false);
  Journal j(dir.path(), "JOURNAL.LOG", writer());
  bool ran = false;
  j.record(sampleEntry(), [&] { ran = true; });
  EXPECT_TRUE(ran);
  const std::string text = readText(dir / "JOURNAL.LOG");
  const JournalContents c = parseJournal(text);
  ASSERT_TRUE(c.damaged.empty()) << text;
  ASSERT_EQ(c.lines.size(), 2u) << text;
  const JournalLine& change = c.lines[0];
  EXPECT_EQ(change.kind, JournalLine::Kind::Change);
  EXPECT_EQ(change.entry, sampleEntry());
  EXPECT_EQ(change.user, "nurse");
  EXPECT_EQ(change.host, "ward3");
  EXPECT_EQ(change.program, "kelvida 9.9");
  EXPECT_EQ(change.pid, long(getpid()));
  // Local time with its offset from UTC, such as 1991-04-03T09:15:00+01:00; a time ending in Z
  // would not match.
  EXPECT_TRUE(
      std::regex_match(change.time, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)")))
      << change.time;
  EXPECT_EQ(c.lines[1].kind, JournalLine::Kind::Done);
  EXPECT_EQ(c.lines[1].id, change.id);
  // One line per change, UTF-8 as given, no raw tab or control inside.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
  // The sample holds a real tab, so its absence here shows that it was written as an escape.
  EXPECT_EQ(text.find('\t'), std::string::npos);
  EXPECT_NE(text.find("MÜLLER"), std::string::npos);
}

TEST(Journal, AFailedChangeLeavesAFailedLineAndPassesTheFailureOn) {
  TempDir dir(false);
  Journal j(dir.path(), "JOURNAL.LOG", writer());
  // The change throws after its line is written, so record has to append the outcome first and
  // then let the same Failure reach the caller.
  EXPECT_THROW(
      j.record(sampleEntry(), [] { throw Failure(kDiskFull, 0, "disk full: EXAMPLE.BAB"); }),
      Failure);
  const JournalContents c = parseJournal(readText(dir / "JOURNAL.LOG"));
  ASSERT_EQ(c.lines.size(), 2u);
  EXPECT_EQ(c.lines[1].kind, JournalLine::Kind::Failed);
  EXPECT_EQ(c.lines[1].id, c.lines[0].id);
  EXPECT_EQ(c.lines[1].reason, "disk full: EXAMPLE.BAB");
}

// A journal that cannot be written refuses the change: it is not made, and
// the failure names the journal for the error handler.
TEST(Journal, AJournalThatCannotBeWrittenRefusesTheChange) {
  // The three steps of getting a line onto the disk, failed one at a time. A fresh folder and seam
  // for each keeps one case from leaving lines for the next.
  for (FaultSeam::Op op : {FaultSeam::Op::Open, FaultSeam::Op::Write, FaultSeam::Op::Sync}) {
    TempDir dir(false);
    FaultSeam seam;
    seam.fail = [op](FaultSeam::Op asked, const std::string& name) {
      return asked == op && name == "C:\\DATA\\JOURNAL.LOG" ? kDiskFull : 0;
    };
    // The journal goes by its full DOS name in the seam and in the Failure, while the file itself
    // is JOURNAL.LOG in the host folder given first.
    Journal j(dir.path(), "C:\\DATA\\JOURNAL.LOG", writer(), &seam);
    bool ran = false;
    try {
      j.record(sampleEntry(), [&] { ran = true; });
      ADD_FAILURE() << "no failure for op " << int(op);
    } catch (const Failure& f) {
      EXPECT_EQ(f.number, kDiskFull);
      EXPECT_EQ(f.file, "C:\\DATA\\JOURNAL.LOG");
    }
    EXPECT_FALSE(ran) << "op " << int(op);
    // A line written but not synced is closed as failed, never left open.
    const JournalContents c = parseJournal(readText(dir / "JOURNAL.LOG"));
    EXPECT_TRUE(c.damaged.empty());
    // When Sync fails the text is already in the file, so an outcome must follow it, making two
    // lines. When Open or Write fails nothing was added, and the file has no lines or does not
    // exist.
    if (op == FaultSeam::Op::Sync) {
      ASSERT_EQ(c.lines.size(), 2u);
      EXPECT_EQ(c.lines[1].kind, JournalLine::Kind::Failed);
    } else {
      EXPECT_TRUE(c.lines.empty()) << "op " << int(op);
    }
  }
}

// A link, FIFO or folder at the journal's name is refused: nothing is
// written through it and the change is not made.
TEST(Journal, NoLinkOrFifoAtItsNameIsFollowed) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> plant;
  };
  // Each entry puts something else at the journal's name before the journal is first used. The
  // link leads to an existing file and the dangling one to a name that an open with creation would
  // bring into being.
  const Case cases[] = {
      {"link",
       [](const TempDir& d) { std::filesystem::create_symlink(d / "victim", d / "JOURNAL.LOG"); }},
      {"dangling link",
       [](const TempDir& d) { std::filesystem::create_symlink(d / "nowhere", d / "JOURNAL.LOG"); }},
      {"fifo", [](const TempDir& d) { ASSERT_EQ(mkfifo((d / "JOURNAL.LOG").c_str(), 0600), 0); }},
      {"folder", [](const TempDir& d) { std::filesystem::create_directory(d / "JOURNAL.LOG"); }},
  };
  for (const Case& c : cases) {
    TempDir dir(false);
    dir.write("victim", "notes\n");
    c.plant(dir);
    Journal j(dir.path(), "JOURNAL.LOG", writer());
    bool ran = false;
    EXPECT_THROW(j.record(sampleEntry(), [&] { ran = true; }), Failure) << c.what;
    EXPECT_FALSE(ran) << c.what;
    EXPECT_EQ(dir.read("victim"), "notes\n") << c.what;
    // Following the dangling link would have created this file, so its absence shows that the link
    // itself was refused.
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere")) << c.what;
  }
}

TEST(Journal, DamagedLinesAreSkippedAndNamed) {
  TempDir dir(false);
  Journal j(dir.path(), "JOURNAL.LOG", writer());
  j.record(sampleEntry(), [] {});
  const std::string good = readText(dir / "JOURNAL.LOG");
  const std::string text = "{\"id\":\"cut short\n" + good +
                           "not json at all\n[1,2]\n\n{\"time\":\"x\"}\n" +
                           good.substr(0, good.size() / 2);
  const JournalContents c = parseJournal(text);
  EXPECT_EQ(c.damaged, (std::vector<int>{1, 4, 5, 7, 8}));
  ASSERT_EQ(c.lines.size(), 2u);
  EXPECT_EQ(c.lines[0].line_number, 2);
  EXPECT_EQ(c.lines[0].entry, sampleEntry());
}

// A line cut short by a kill ends without its line end: the next line
// starts on its own, so the cut one alone is damaged.
TEST(Journal, ALineCutShortDamagesNoOther) {
  TempDir dir(false);
  Journal j(dir.path(), "JOURNAL.LOG", writer());
  j.record(sampleEntry(), [] {});
  const std::string whole = readText(dir / "JOURNAL.LOG");
  dir.write("JOURNAL.LOG", whole + whole.substr(0, 40));
  j.record(sampleEntry(), [] {});
  const JournalContents c = parseJournal(readText(dir / "JOURNAL.LOG"));
  EXPECT_EQ(c.damaged, std::vector<int>{3});
  // Two lines from before the cut and two after it; index 2 is therefore the first change recorded
  // after the damage.
  ASSERT_EQ(c.lines.size(), 4u);
  EXPECT_EQ(c.lines[2].entry, sampleEntry());
}

// A start after a kill between the line and its outcome compares the file
// with what the line expected and appends the outcome; closed lines are
// left alone and nothing already there is changed.
TEST(Journal, AStartSettlesOpenLinesFromTheFile) {
  // Two records of 128 bytes each. Only the second differs between the old and the new file, so a
  // check on record 2 must hash bytes 128 to 255 to tell them apart.
  const std::string old_file(256, 'o');
  std::string new_file = old_file;
  new_file.replace(128, 128, std::string(128, 'n'));
  struct Case {
    const char* name;
    std::string file_now;  // empty: the file is gone
    bool done;
    const char* reason_part;
  };
  // The record matches the new hash, the old hash or neither, or cannot be read at all. Only the
  // first counts as done; the last two leave the decision to a person.
  const Case cases[] = {
      {"written", new_file, true, ""},
      {"not written", old_file, false, "file is as it was"},
      {"neither", std::string(256, 'x'), false, "check it"},
      {"file gone", "", false, "check it"},
  };
  for (const Case& c : cases) {
    TempDir dir(false);
    JournalEntry e = sampleEntry();
    e.check = {"P.BAB", 2, sha256Hex(old_file.substr(128)), sha256Hex(new_file.substr(128))};
    // The kill: the line is written, the change may or may not be.
    Journal j(dir.path(), "JOURNAL.LOG", writer());
    j.record(sampleEntry(), [] {});
    const std::string closed = readText(dir / "JOURNAL.LOG");
    std::string open_line;
    {
      // A second journal in its own folder produces a genuine change line. Only the text up to its
      // first line end is kept, which drops the outcome and leaves what a kill at that point
      // would.
      TempDir scratch(false);
      Journal other(scratch.path(), "JOURNAL.LOG", writer());
      other.record(e, [] {});
      const std::string t = readText(scratch / "JOURNAL.LOG");
      open_line = t.substr(0, t.find('\n') + 1);
    }
    dir.write("JOURNAL.LOG", closed + open_line);
    if (!c.file_now.empty()) dir.write("P.BAB", c.file_now);

    EXPECT_EQ(j.settleOpen(), 1) << c.name;
    const std::string after = readText(dir / "JOURNAL.LOG");
    EXPECT_TRUE(after.starts_with(closed + open_line)) << c.name;
    const JournalContents read = parseJournal(after);
    ASSERT_EQ(read.lines.size(), 4u) << c.name;
    const JournalLine& outcome = read.lines[3];
    EXPECT_EQ(outcome.id, read.lines[2].id) << c.name;
    EXPECT_EQ(outcome.kind, c.done ? JournalLine::Kind::Done : JournalLine::Kind::Failed) << c.name;
    // The empty part in the "written" case is found in any reason, so there the kind alone
    // decides.
    EXPECT_NE(outcome.reason.find(c.reason_part), std::string::npos)
        << c.name << ": " << outcome.reason;
    // The outcome appended by the first call closes the line, so a second start finds nothing
    // open.
    EXPECT_EQ(j.settleOpen(), 0) << c.name << ": settled twice";
  }
}

// Sessions appending at once: every line whole, each change closed once.
TEST(Journal, SeveralSessionsAppendWithoutInterleaving) {
  TempDir dir(false);
  constexpr int kSessions = 6;
  constexpr int kChanges = 40;
  std::vector<pid_t> children;
  for (int s = 0; s < kSessions; ++s) {
    // Separate processes rather than threads, so each session has its own Journal and its own open
    // file, as real sessions would.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Journal j(dir.path(), "JOURNAL.LOG", {"user" + std::to_string(s), "host", "kelvida 9.9"});
      JournalEntry e = sampleEntry();
      // Long lines, so a torn write would show.
      e.fields.assign(20,
                      JournalField{"BUN-1", std::string(60, 'a' + s), std::string(60, 'A' + s)});
      for (int i = 0; i < kChanges; ++i) j.record(e, [] {});
      // Leaves at once without running destructors; otherwise each child would remove the shared
      // folder through its copy of TempDir and go on into the remaining tests.
      _exit(0);
    }
    children.push_back(pid);
  }
  // All children must have ended before the file is read, or the counts below would depend on
  // timing.
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const JournalContents c = parseJournal(readText(dir / "JOURNAL.LOG"));
  EXPECT_TRUE(c.damaged.empty());
  // 2 lines for each of 6 times 40 changes makes 480.
  ASSERT_EQ(c.lines.size(), size_t(2 * kSessions * kChanges));
  std::map<std::string, int> outcomes;
  std::map<std::string, int> per_user;
  for (size_t i = 0; i < c.lines.size(); ++i) {
    const JournalLine& l = c.lines[i];
    if (l.kind == JournalLine::Kind::Change) {
      ++per_user[l.user];
      // The lock holds the change and its outcome together.
      ASSERT_LT(i + 1, c.lines.size());
      EXPECT_EQ(c.lines[i + 1].id, l.id);
    } else {
      ++outcomes[l.id];
    }
  }
  EXPECT_EQ(per_user.size(), size_t(kSessions));
  for (const auto& [user, n] : per_user) EXPECT_EQ(n, kChanges) << user;
  for (const auto& [id, n] : outcomes) EXPECT_EQ(n, 1) << id;
}

TEST(Journal, ExactSingleIsTheShortestTextThatReadsBack) {
  // Covers whole numbers, fractions, a negative, an exponent form and 16777216, which is 2 to the
  // 24th, where single precision stops holding every whole number.
  const std::pair<float, const char*> cases[] = {
      {0.0f, "0"},      {73.0f, "73"},
      {0.52f, "0.52"},  {0.523f, "0.523"},
      {71.2f, "71.2"},  {-1.5f, "-1.5"},
      {1e-7f, "1e-07"}, {16777216.0f, "16777216"},
      {0.1f, "0.1"},    {43693.266f, "43693.266"},
  };
  for (const auto& [v, text] : cases) {
    EXPECT_EQ(exactSingle(v), text);
    EXPECT_EQ(std::stof(exactSingle(v)), v) << text;
  }
  // The neighbour of 0.52 reads back as itself, not as 0.52.
  const float next = std::nextafter(0.52f, 1.0f);
  EXPECT_EQ(std::stof(exactSingle(next)), next);
  EXPECT_NE(exactSingle(next), "0.52");
}

TEST(Journal, ChangedLinesNameEachLineThatDiffers) {
  // Lines are counted from 1. A line present on one side only is reported with an empty text for
  // the other side.
  EXPECT_EQ(changedLines("a\r\nb\r\nc\r\n", "a\r\nB\r\nc\r\nd\r\n"),
            (std::vector<JournalField>{{"line 2", "b", "B"}, {"line 4", "", "d"}}));
  EXPECT_EQ(changedLines("a\r\nb\r\n", "a\r\n"), (std::vector<JournalField>{{"line 2", "b", ""}}));
  EXPECT_TRUE(changedLines("same\r\n", "same\r\n").empty());
}

}  // namespace
}  // namespace kv
