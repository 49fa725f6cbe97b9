// kelvida --journal: the journal as a table, filtered by day and patient.
#include "kelvida/headless/journal_command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "kelvida/headless/patient_file_argument.h"
#include "platform/dosfs.h"
#include "platform/options.h"
#include "support/temp_dir.h"

namespace kv {
namespace {

using test::TempDir;

// Builds an entry that differs between callers in its action, unit number and one changed field;
// the file, record 2, the date and the name are fixed. It carries no id, time or user, since those
// belong to the JournalLine around it.
JournalEntry study(const char* action, const char* unitno, const char* field, const char* was,
                   const char* now) {
  JournalEntry e;
  e.action = action;
  e.file = "C:\\DATA\\EXAMPLE.BAB";
  e.record = 2;
  e.study = {unitno, "03/04/91", "DOE, JANE"};
  e.fields = {{field, was, now}};
  e.check = {"EXAMPLE.BAB", 2, "a", "b"};
  return e;
}

// A journal of three changes by hand: a confirmed view/change of unit 1,
// a failed volume replacement of unit 2, a save that took unit 1 away,
// dated as given, and an open line.
std::string sampleJournal() {
  // Five lines, each ended by a newline. An outcome line has no id of its own: "done":"1" and
  // "failed":"2" point back to the change with that id, and nothing points to 3. The four
  // backslashes in the source are two in the JSON text and one in the file name read from it.
  return "{\"id\":\"1\",\"time\":\"2026-12-30T09:00:00+01:00\",\"user\":\"nurse\",\"host\":"
         "\"ward3\","
         "\"program\":\"kelvida "
         "0.1.0\",\"action\":\"view/change\",\"file\":\"C:\\\\DATA\\\\EXAMPLE.BAB\","
         "\"record\":2,\"name\":\"DOE, JANE\",\"unitno\":\"1\",\"date\":\"03/04/91\","
         "\"fields\":[[\"Wt-2\",\"71.5\",\"71.2\"]]}\n"
         "{\"time\":\"2026-12-30T09:00:01+01:00\",\"done\":\"1\"}\n"
         "{\"id\":\"2\",\"time\":\"2027-01-02T10:00:00+01:00\",\"user\":\"doc\",\"host\":\"ward3\","
         "\"program\":\"kelvida 0.1.0\",\"action\":\"volume "
         "replacement\",\"file\":\"C:\\\\DATA\\\\EXAMPLE.BAB\","
         "\"record\":5,\"name\":\"ROE, RICHARD\",\"unitno\":\"2\",\"date\":\"01/02/27\","
         "\"fields\":[[\"V-est\",\"41000\",\"40123.5\"]]}\n"
         "{\"time\":\"2027-01-02T10:00:01+01:00\",\"failed\":\"2\",\"reason\":\"disk full\"}\n"
         "{\"id\":\"3\",\"time\":\"2027-01-02T11:00:00+01:00\",\"user\":\"nurse\",\"host\":"
         "\"ward3\","
         "\"program\":\"kelvida 0.1.0\",\"action\":\"save "
         "over\",\"file\":\"C:\\\\DATA\\\\EXAMPLE.BAB\","
         "\"removed\":[{\"unitno\":\"1\",\"date\":\"03/04/91\",\"name\":\"DOE, JANE\"}]}\n";
}

// Puts a newline after each line, the last one too, so one search covers the whole table and a
// text without a newline cannot match across two rows.
std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// The first filter member is a day, the second a unit number. From 2027-01-01 on, change 1 of
// 2026-12-30 drops out and the two of 2027-01-02 stay. Unit 1 finds "save over" although that
// entry has no unitno of its own: the match comes from its list of removed records.
TEST(JournalTable, ShowsEachChangeWithItsOutcomeAndFilters) {
  const JournalContents journal = parseJournal(sampleJournal());
  // Stops here if a sample line does not parse. A lost change would otherwise make the checks for
  // absent texts pass for the wrong reason.
  ASSERT_TRUE(journal.damaged.empty());
  struct Case {
    JournalFilter filter;
    std::vector<std::string> shown;      // texts that must stand in the table
    std::vector<std::string> not_shown;  // texts that must not
  };
  const Case cases[] = {
      {{},
       {"nurse@ward3", "view/change", "done", "Wt-2", "71.5", "71.2", "FAILED: disk full",
        "40123.5", "NOT CONFIRMED", "removed  unit 1  03/04/91  DOE, JANE"},
       {}},
      {{"2027-01-01", ""}, {"volume replacement", "save over"}, {"view/change", "71.2"}},
      {{"", "1"}, {"view/change", "save over"}, {"volume replacement"}},
      {{"", "2"}, {"volume replacement"}, {"view/change", "save over"}},
      {{"2027-01-03", ""}, {"(no changes)"}, {"view/change", "save over"}},
  };
  for (const Case& c : cases) {
    const std::string table = joined(journalTable(journal, c.filter));
    for (const std::string& s : c.shown)
      EXPECT_NE(table.find(s), std::string::npos) << s << "\n" << table;
    for (const std::string& s : c.not_shown)
      EXPECT_EQ(table.find(s), std::string::npos) << s << "\n" << table;
  }
}

// The entry is built by hand, without the parser, so the table code itself must replace the bytes.
// The user holds a sequence that sets a terminal's title, the unit number one that clears the
// screen.
TEST(JournalTable, NoControlCharacterReachesTheTerminal) {
  JournalContents journal;
  JournalLine l;
  l.id = "x";
  l.user = "a\x1b]2;owned\x07";
  l.entry = study("view/change", "1\x1b[2J", "BUN-1", "1", "2");
  journal.lines.push_back(l);
  const std::string table = joined(journalTable(journal, {}));
  // The cast matters where char is signed: a byte of 0x80 or more would be negative there and
  // count as a control character. The newline is let through because joined() adds it.
  for (char c : table) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
}

TEST(JournalCommand, ReadsTheFileNamesDamagedLinesAndKeepsThem) {
  TempDir dir(false);
  const std::string text = sampleJournal() + "{broken\n";
  dir.write("J.LOG", text);
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out_has;
    const char* err_has;
  };
  const std::string path = (dir / "J.LOG").string();
  const Case cases[] = {
      {{"--journal", path}, 0, "volume replacement", "line 6 of"},
      {{"--journal", path, "--patient", "2"}, 0, "ROE, RICHARD", "is damaged: skipped"},
      {{"--journal", path, "--since", "2027-01-02"}, 0, "save over", ""},
      {{"--journal", path, "--since", "01/02/27"}, 2, "", "YYYY-MM-DD"},
      {{"--journal", (dir / "none.log").string()}, 2, "", "no journal can be read"},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    const CommandLine line = parseCommandLine(c.args, true);
    // The parser accepts a --since date in the wrong form; it is runJournalCommand that refuses it
    // with status 2. A damaged line is only reported, and the status stays 0.
    ASSERT_EQ(line.fault, "") << c.args.back();
    EXPECT_EQ(runJournalCommand(line, DriveMap(dir.path()), out, err), c.status) << c.args.back();
    EXPECT_NE(out.str().find(c.out_has), std::string::npos) << c.args.back() << "\n" << out.str();
    EXPECT_NE(err.str().find(c.err_has), std::string::npos) << c.args.back() << "\n" << err.str();
  }
  EXPECT_EQ(dir.read("J.LOG"), text) << "reading changes nothing";
}

TEST(JournalCommand, WithoutAFileReadsTheDataDirectorysJournal) {
  TempDir dir(true);  // KELVIDA.DTA names the data directory
  FileSystem fs{DriveMap(dir.path())};
  std::ostringstream ignored;
  // The file name is appended with no separator between, so the configured directory has to bring
  // its own at the end.
  const std::string data = readCommandConfig(fs, ignored)->data_directory;
  const std::filesystem::path journal = fs.resolve(data + "JOURNAL.LOG");
  std::filesystem::create_directories(journal.parent_path());
  {
    // The inner block closes the stream, so that the journal is fully on disk before the command
    // opens it.
    std::ofstream out(journal, std::ios::binary);
    out << sampleJournal();
  }
  std::ostringstream out, err;
  EXPECT_EQ(
      runJournalCommand(parseCommandLine({"--journal"}, true), DriveMap(dir.path()), out, err), 0)
      << err.str();
  EXPECT_NE(out.str().find("71.2"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace kv
