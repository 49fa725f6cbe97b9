// Headless recalculation of a patient file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "config/config_file.h"
#include "kelvida/headless/recalculate.h"
#include "model/forward_study.h"
#include "platform/options.h"
#include "records/patient_record.h"
#include "support/test_env.h"
#include "support/worked_example.h"
#include "text/numtext.h"

namespace kv {
namespace {

using test::TestEnv;

// The worked example with the text fields and flows of a real record.
PatientRecord study(const std::string& name) {
  PatientRecord r = test::workedExample();
  r.name = name;
  r.unitno = "1001";
  r.date = "03/15/26";
  r.dialyzer = "F8";
  r.qb = 300;
  r.qd = 500;
  return r;
}

std::string image(const std::vector<PatientRecord>& records) {
  return test::patientFileOf(records);
}

// Records count from 1: record 3 starts at 2 * kRecordSize. There is no bounds check, so the
// caller must know that the file is long enough for record n.
PatientRecord recordOf(const std::string& bytes, int n) {
  return unpackRecord(reinterpret_cast<const uint8_t*>(bytes.data()) + (n - 1) * kRecordSize);
}

// Splits at newlines and drops them. A last line without a newline still counts, so the size of
// the result is the number of lines printed.
std::vector<std::string> outputLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// Three records take three paths through one run: the first is solved, the second fails, the third
// is solved with a target already stored. Status 1 means that some study failed, yet the results
// of the others are still written.
TEST(Recalculate, StoresResultsAndKeepsFailedStudiesAsTheyWere) {
  TestEnv env;
  PatientRecord broken = study("BROKEN");
  broken.bun2 = 0;   // no fall of the BUN: the model cannot solve it
  broken.vd = 1234;  // an old result that must survive
  broken.g = 5.5f;
  PatientRecord kept = study("KEPT TARGET");
  kept.tac_trgt = 0.60f;
  std::string original = image({study("WORKED EXAMPLE"), broken, kept});
  // Offset 125 within the second record. A record packed anew from its fields could lose this
  // byte, and the comparison of the whole record further down would show it.
  original[kRecordSize + 125] = 'x';  // even the unused tail of a failed record stays
  env.dir.write("WARD.BAB", original);

  {  // a dry run prints the same but writes nothing
    std::ostringstream out, err;
    // The options are the file name, whether to derive the targets anew, and whether to run dry.
    // The name is in lower case on purpose: it must still find WARD.BAB. The failed study gives
    // status 1 here too, so a dry run foretells the status of the real one.
    EXPECT_EQ(recalculatePatientFile(env.fs, {"ward.bab", false, true}, out, err), 1) << err.str();
    EXPECT_EQ(env.dir.read("WARD.BAB"), original);
    EXPECT_NE(out.str().find("dry run: nothing written"), std::string::npos) << out.str();
  }

  std::ostringstream out, err;
  ASSERT_EQ(recalculatePatientFile(env.fs, {"ward.bab", false}, out, err), 1) << err.str();
  const std::string file = env.dir.read("WARD.BAB");
  ASSERT_EQ(file.size(), 3 * kRecordSize);
  EXPECT_EQ(file.substr(kRecordSize, kRecordSize), original.substr(kRecordSize, kRecordSize));

  PatientRecord r1 = recordOf(file, 1);
  // The volume is stored in ml and printed in litres: a stored value near 41870 is the 41.87 on
  // the line. The tolerance of 0.005 is half of the last printed place.
  EXPECT_NEAR(r1.vd / 1000, 41.87, 0.005);
  EXPECT_NEAR(r1.g, 7.71, 0.005);
  EXPECT_EQ(r1.kd_est, 201);
  EXPECT_EQ(r1.t_trgt, 248);
  // The stored target of 0.60 survives because the second option is false. It is printed times
  // 100, so the third line below shows 60.0 where the first, with a derived target, shows 56.7.
  EXPECT_FLOAT_EQ(recordOf(file, 3).tac_trgt, 0.60f);

  const auto lines = outputLines(out.str());
  ASSERT_EQ(lines.size(), 3u) << out.str();
  EXPECT_EQ(lines[0].substr(0, 21), "  1 WORKED EXAMPLE   ");
  EXPECT_NE(lines[0].find("VD 41.87 l"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("PCR 1.17"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("T-trgt  248"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("TAC-trgt  56.7"), std::string::npos) << lines[0];
  EXPECT_TRUE(
      lines[0].ends_with("  Kt/V 1.15  spKt/V 1.15*  eKt/V 1.00  stdKt/V 1.95  URR 62.5* %"))
      << lines[0];
  // The dose of the ideal time of 248 minutes, and the times for 1.2 and 1.4.
  EXPECT_NE(lines[0].find("  at T-trgt: spKt/V 1.19*  stdKt/V with KR 2.01  URR 63.9* %"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[0].find("  spKt/V 1.2: 250 min, 1.4: 290 min"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("  today stdKt/V with KR 1.95  "), std::string::npos) << lines[0];
  // The name is padded so that the text after it lines up: 4 characters for the number, 6 for
  // BROKEN and 13 blanks put "failure" at offset 23.
  EXPECT_EQ(lines[1].substr(0, 32), "  2 BROKEN             failure: ");
  EXPECT_NE(lines[1].find("record kept as it was"), std::string::npos) << lines[1];
  EXPECT_TRUE(lines[1].ends_with("  RE-EXAMINE ENTERED DATA FOR ERRORS")) << lines[1];
  EXPECT_NE(lines[2].find("TAC-trgt  60.0"), std::string::npos) << lines[2];

  // Deriving the targets anew replaces the stored one.
  std::ostringstream out2;
  // Still status 1, because BROKEN fails again in this run. The third record differs from the
  // first only in its name and its stored target, so deriving the target anew must give the first
  // one's 56.7.
  ASSERT_EQ(recalculatePatientFile(env.fs, {"WARD.BAB", true}, out2, err), 1);
  EXPECT_NEAR(recordOf(env.dir.read("WARD.BAB"), 3).tac_trgt * 100, 56.7, 0.05);
}

// The names on the lines are in the locale's characters, as the CSV has
// them: a stored MÜLLER (PC code 154) prints as MÜLLER in a UTF-8 locale,
// as M?LLER where the locale has no Ü; a control byte never reaches the
// terminal.
TEST(Recalculate, NamesAreInTheLocalesCharacters) {
  TestEnv env;
  // The hexadecimal escapes end at the first character that is no hexadecimal digit, here L, R, a
  // blank and the bracket. A name changed to have a letter from A to F right after an escape would
  // be read as part of it.
  env.dir.write("NAMES.BAB", image({study("M\x9aLLER, J\x99RG"), study("BELL\x07 \x1b[2J")}));
  struct Case {
    const char* locale;
    const char* first;
    const char* second;
  };
  // A character that cannot be shown becomes one question mark. Of the escape sequence just the
  // ESC byte is replaced; the "[2J" behind it is printable and stays, harmless without its lead
  // byte.
  for (const Case& c : {Case{"C.UTF-8", "  1 M\u00dcLLER, J\u00d6RG   ", "  2 BELL? ?[2J       "},
                        Case{"C", "  1 M?LLER, J?RG   ", "  2 BELL? ?[2J       "}}) {
    SCOPED_TRACE(c.locale);
    // Runs the built program as its own process, because the locale comes from LC_ALL in its
    // environment. The cd makes the temporary directory its working directory, and error output
    // goes to the same file, so a failed run can show its reason.
    const std::string cmd = "cd '" + env.dir.path().string() + "' && LC_ALL=" + c.locale +
                            " " KV_BINARY_DIR
                            "/kelvida --recalculate NAMES --dry-run > out.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << env.dir.read("out.txt");
    const std::vector<std::string> lines = outputLines(env.dir.read("out.txt"));
    // At least two and not exactly two, since a dry run also prints its notice that nothing was
    // written.
    ASSERT_GE(lines.size(), 2u);
    // The length is taken in bytes from the expected text: Ü and Ö take two bytes each in UTF-8
    // but one as a question mark, so a fixed count would not fit both locales.
    EXPECT_EQ(lines[0].substr(0, std::string(c.first).size()), c.first) << lines[0];
    EXPECT_EQ(lines[1].substr(0, std::string(c.second).size()), c.second) << lines[1];
  }
}

TEST(Recalculate, FlaggedStudyIsCalculatedAndSaysWhy) {
  TestEnv env;
  // A child of 15 kg with residual clearance 4 ml/min on 2 h dialyses; a
  // control sequence stored in the name.
  PatientRecord r = test::forwardRecord({15, 0.60, 1.0, 60, 4, 3, 120, 0.60, 0.3, 0.4, 2});
  r.name = "SMALL\x1b[2JCHILD";
  env.dir.write("KIDS.BAB", image({r}));
  std::ostringstream out, err;
  // Status 0: a flagged study counts as calculated, not as failed, and its results are stored. The
  // negative time checked below is such a result and goes into the record as it is.
  ASSERT_EQ(recalculatePatientFile(env.fs, {"KIDS"}, out, err), 0) << err.str() << out.str();
  const PatientRecord stored = recordOf(env.dir.read("KIDS.BAB"), 1);
  EXPECT_LT(stored.t_trgt, 0);
  EXPECT_GT(stored.vd, 0);
  const auto lines = outputLines(out.str());
  ASSERT_EQ(lines.size(), 1u) << out.str();
  EXPECT_EQ(lines[0].substr(0, 20), "  1 SMALL?[2JCHILD  ");
  EXPECT_NE(lines[0].find("RESIDUAL CLEARANCE ALONE REACHES THE TARGET"), std::string::npos)
      << lines[0];
  EXPECT_EQ(out.str().find('\x1b'), std::string::npos);
}

// A midweek target below the time-averaged one (a negative time gives it)
// is no dialysis: the line shows "--" and names it, as the screens do; a
// study whose midweek target is real shows its number and no such words.
TEST(Recalculate, ImpossibleMidweekTargetShowsAsDashesAndIsNamed) {
  TestEnv env;
  struct Case {
    const char* name;
    PatientRecord r;
    bool impossible;
    const char* flag;
  };
  const Case cases[] = {
      {"RESIDUAL", test::forwardRecord({15, 0.60, 1.0, 60, 4, 3, 120, 0.60, 0.3, 0.4, 2}), true,
       "  RESIDUAL CLEARANCE ALONE REACHES THE TARGET"},
      {"ADULT", study("ADULT"), false, ""},
  };
  std::vector<PatientRecord> records;
  // The records are written in the order of the cases, and the output has one line for each, so
  // index i means the same study in cases, file and lines.
  for (const Case& c : cases) {
    records.push_back(c.r);
    records.back().name = c.name;
  }
  env.dir.write("MIDWEEK.BAB", image(records));
  std::ostringstream out, err;
  ASSERT_EQ(recalculatePatientFile(env.fs, {"MIDWEEK"}, out, err), 0) << err.str() << out.str();
  const std::string file = env.dir.read("MIDWEEK.BAB");
  const auto lines = outputLines(out.str());
  ASSERT_EQ(lines.size(), std::size(cases)) << out.str();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const PatientRecord stored = recordOf(file, static_cast<int>(i) + 1);
    // The stored value stays as the model left it.
    ASSERT_EQ(stored.pre_trgt < stored.tac_trgt, c.impossible)
        << stored.pre_trgt << " " << stored.tac_trgt;
    const std::string& line = lines[i];
    const std::size_t at = line.find("  Pre-trgt ");
    ASSERT_NE(at, std::string::npos) << line;
    // The label with its blanks is 11 characters long, and the value behind it fills a field of
    // five, right-aligned: "   --" or, for a target of 0.75, " 75.0". Changing the label's length
    // means changing the offset.
    const std::string shown = line.substr(at + 11, 5);
    const std::string words = "MIDWEEK TARGET BELOW THE TAC TARGET: NO DIALYSIS";
    if (c.impossible) {
      EXPECT_EQ(shown, "   --") << line;
      // Looks for both texts joined by two blanks, which also fixes their order: the reason for
      // the flag comes first, the words on the midweek target after it.
      EXPECT_NE(line.find(std::string(c.flag) + "  " + words), std::string::npos) << line;
    } else {
      char expected[16];
      std::snprintf(expected, sizeof expected, "%5.1f", stored.pre_trgt * 100.0);
      EXPECT_EQ(shown, expected) << line;
      EXPECT_EQ(line.find(words), std::string::npos) << line;
      // Searches the whole line, not just the target's column, so dashes in any other place of a
      // sound study fail as well.
      EXPECT_EQ(line.find("--"), std::string::npos) << line;
    }
  }
}

TEST(Recalculate, FindsTheFileAsTheInteractiveProgramNamesIt) {
  TestEnv env;
  const std::string one = image({study("A")});
  PatientRecord post_pre_post = study("A");  // the second dialysis falls from 75 to 30 mg/dl
  post_pre_post.bun1 = 0.30f;
  post_pre_post.wt1 = 70;
  const std::string one_aba = image({post_pre_post});
  // Gives the contents that belong to a file by its ending, for writing it and for comparing it
  // later. The .ABA files get the record with a second dialysis, which their layout needs to be
  // solved.
  auto original = [&](const std::string& f) { return f.ends_with(".ABA") ? one_aba : one; };
  // KELVIDA.DTA names C:\DATA\ as data directory; drive C is the working directory.
  std::string config = env.dir.read("KELVIDA.DTA");
  const auto at = config.find("\"\",\"0.40\"");
  // Guards the replacement: with npos as position, replace() would throw std::out_of_range in
  // place of a readable test failure.
  ASSERT_NE(at, std::string::npos);
  config.replace(at, 2, "\"C:\\DATA\\\"");
  env.dir.write("KELVIDA.DTA", config);
  std::filesystem::create_directory(env.dir / "DATA");
  // These first contents serve only to create the files; the loop below writes all four again
  // before each case.
  env.dir.write("DATA/ONLY.ABA", one);
  env.dir.write("DATA/BOTH.BAB", one);
  env.dir.write("DATA/BOTH.ABA", one);
  env.dir.write("HERE.BAB", one);

  struct Case {
    std::string name;
    int status;
    const char* changed;  // the file that gets results, relative to the working directory
  };
  // A bare name is looked up in the data directory, and without an extension it must fit one file:
  // ONLY does, BOTH fits two and is refused with 2. "C:HERE.BAB" has a drive but no directory and
  // so means the drive's current directory. The last four names are paths of the host system,
  // where a missing extension is still filled in.
  const Case cases[] = {
      {"ONLY", 0, "DATA/ONLY.ABA"},
      {"only.aba", 0, "DATA/ONLY.ABA"},
      {"BOTH", 2, nullptr},
      {"BOTH.BAB", 0, "DATA/BOTH.BAB"},
      {"C:\\DATA\\BOTH.ABA", 0, "DATA/BOTH.ABA"},
      {"HERE.BAB", 2, nullptr},  // not in the data directory
      {"C:HERE.BAB", 0, "HERE.BAB"},
      {(env.dir / "HERE.BAB").string(), 0, "HERE.BAB"},
      {"./DATA/ONLY.ABA", 0, "DATA/ONLY.ABA"},
      {"./DATA/ONLY", 0, "DATA/ONLY.ABA"},
      {"./DATA/NOSUCH.BAB", 2, nullptr},
  };
  for (const Case& c : cases) {
    // Starts each case from unchanged files, so that results written by one case are not taken for
    // the work of the next.
    for (const char* f : {"DATA/ONLY.ABA", "DATA/BOTH.BAB", "DATA/BOTH.ABA", "HERE.BAB"})
      env.dir.write(f, original(f));
    std::ostringstream out, err;
    EXPECT_EQ(recalculatePatientFile(env.fs, {c.name}, out, err), c.status)
        << c.name << ": " << err.str();
    for (const char* f : {"DATA/ONLY.ABA", "DATA/BOTH.BAB", "DATA/BOTH.ABA", "HERE.BAB"}) {
      const bool changed = env.dir.read(f) != original(f);
      // All four files are compared, which also catches a result written to the wrong one. The
      // test for null comes first because a std::string must not be built from a null pointer; a
      // case that changes nothing expects false for each file.
      EXPECT_EQ(changed, c.changed && std::string(c.changed) == f) << c.name << " " << f;
    }
  }
}

TEST(Recalculate, RecordsAfterTheLimitAndAPartialTailStayByteForByte) {
  TestEnv env;
  // Two records more than the 150 that are calculated, followed by the 7 bytes of "partial", which
  // are too few for a record.
  std::vector<PatientRecord> records(152, study("P"));
  const std::string original = image(records) + std::string("partial");
  env.dir.write("BIG.BAB", original);
  std::ostringstream out, err;
  ASSERT_EQ(recalculatePatientFile(env.fs, {"BIG.BAB"}, out, err), 0) << err.str();
  const std::string file = env.dir.read("BIG.BAB");
  ASSERT_EQ(file.size(), original.size());
  EXPECT_NE(file.substr(0, kRecordSize), original.substr(0, kRecordSize));
  // Record 150 is the last one calculated. The comparison after it starts at 150 * kRecordSize,
  // the first byte of record 151, and runs to the end of the file, the partial tail included.
  EXPECT_NEAR(recordOf(file, 150).vd / 1000, 41.87, 0.005);
  EXPECT_EQ(file.substr(150 * kRecordSize), original.substr(150 * kRecordSize));
  const auto lines = outputLines(out.str());
  // That this equals the number of records is chance: it is 150 lines for studies and two notices,
  // at the indices 150 and 151.
  ASSERT_EQ(lines.size(), 152u);
  EXPECT_EQ(lines[150],
            "records 151 to 152 kept as they are: a patient file holds at most 150 studies");
  EXPECT_EQ(lines[151], "a partial record of 7 bytes at the end kept as it is");
}

TEST(Recalculate, CommandLine) {
  TestEnv env;
  const std::string one = image({study("A")});
  env.dir.write("CMD.BAB", one);
  // Goes through the parser as the program does. "--recalculate=" with nothing behind it is no
  // fault to the parser; the command itself refuses it with status 2 and the message below.
  auto run = [&env](const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
    const CommandLine line = parseCommandLine(words, true);
    EXPECT_EQ(line.fault, "");
    return runRecalculateCommand(line, DriveMap(env.dir.path()), out, err);
  };
  {
    std::ostringstream out, err;
    EXPECT_EQ(run({"--recalculate=", "--dry-run"}, out, err), 2);
    EXPECT_EQ(err.str(), "kelvida: --recalculate needs a patient file; try --help\n");
  }
  std::ostringstream out, err;
  EXPECT_EQ(run({"--recalculate", "CMD", "--dry-run"}, out, err), 0);
  EXPECT_EQ(env.dir.read("CMD.BAB"), one);  // the dry run wrote nothing
  // The same option with its value after an equals sign, where the run before gave it as a
  // separate word. Both forms must reach CMD.BAB.
  EXPECT_EQ(run({"--recalculate=CMD", "--derive-targets"}, out, err), 0);
  EXPECT_NE(env.dir.read("CMD.BAB"), one);
}

TEST(Recalculate, StartsOnTheConfigurationsTheProgramStartsOn) {
  TestEnv env;
  const std::string dist = env.dir.read("KELVIDA.DTA");
  std::string many = dist;  // 45 dialyzers: the first 40 are kept, as KELVIDA keeps them
  // Counts on from the dialyzers already in the file, so the total is 45 however many it comes
  // with. The last line added is "X45",345.
  for (size_t n = parseConfiguration(dist, kToolDialyzerPlaces, nullptr).dialyzers.size() + 1;
       n <= 45; ++n)
    many += "\"X" + std::to_string(n) + "\"," + std::to_string(300 + n) + "\r\n";
  env.dir.write("KELVIDA.DTA", many);
  env.dir.write("WARD.BAB", image({study("WORKED EXAMPLE")}));
  std::ostringstream out, err;
  EXPECT_EQ(recalculatePatientFile(env.fs, {"WARD", false}, out, err), 0) << err.str();
  // Dropping the dialyzers past the fortieth goes without a warning, unlike the missing slope
  // below, which is named but does not stop the run either.
  EXPECT_EQ(err.str(), "");

  // Begins again from the installed text, so the 45 dialyzers play no part in the second run.
  Configuration c = parseConfiguration(dist, kToolDialyzerPlaces, nullptr);
  c.parameters.slope = "";  // reads as 0, and is named
  writeConfiguration(env.fs, c);
  std::ostringstream out2, err2;
  EXPECT_EQ(recalculatePatientFile(env.fs, {"WARD", true}, out2, err2), 0) << err2.str();
  EXPECT_NE(err2.str().find("no slope"), std::string::npos) << err2.str();
}

TEST(Recalculate, RefusesAndLeavesTheFileUntouched) {
  TestEnv env;
  const std::string original = image({study("A")});
  env.dir.write("HELD.BAB", original);
  std::ostringstream out, err;

  {  // held open by an interactive program
    // The handle lives to the end of this block, so the file is open during the whole call.
    RecordFile held = env.fs.openRecords("HELD.BAB", false);
    EXPECT_EQ(recalculatePatientFile(env.fs, {"HELD.BAB"}, out, err), 2);
  }
  EXPECT_NE(err.str().find("open"), std::string::npos);
  EXPECT_EQ(env.dir.read("HELD.BAB"), original);

  // A file that is not there, an ending that is not a patient file's, and a path leading out of
  // the directory. Each must give one line of error and no more.
  for (const char* name : {"MISSING.BAB", "HELD.TXT", "../HELD.BAB"}) {
    std::ostringstream e;
    EXPECT_EQ(recalculatePatientFile(env.fs, {name}, out, e), 2) << name;
    const std::string message = e.str();
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  }

  // The seam is asked before a file call: 0 lets it through, another value makes it fail with that
  // code. Failing writes and renames covers both putting down the new contents and putting them in
  // place.
  env.seam.fail = [](FaultSeam::Op op, const std::string&) {
    return op == FaultSeam::Op::Write || op == FaultSeam::Op::Rename ? kDiskFull : 0;
  };
  EXPECT_EQ(recalculatePatientFile(env.fs, {"HELD.BAB"}, out, err), 2);
  // Must be cleared before the next step, or the write-protected file would fail with the seam's
  // code and not with its own.
  env.seam.fail = nullptr;
  EXPECT_EQ(env.dir.read("HELD.BAB"), original);

  // A write-protected file: the failure in the program's own words.
  std::filesystem::permissions(env.dir / "HELD.BAB", std::filesystem::perms::owner_read);
  std::ostringstream protected_err;
  EXPECT_EQ(recalculatePatientFile(env.fs, {"HELD.BAB"}, out, protected_err), 2);
  EXPECT_NE(protected_err.str().find("(failure 70: DISK OR FILE IS WRITE PROTECTED)"),
            std::string::npos)
      << protected_err.str();
  std::filesystem::permissions(env.dir / "HELD.BAB", std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_write);
  EXPECT_EQ(env.dir.read("HELD.BAB"), original);

  // Comes last because a missing configuration alone gives status 2 and would hide the reasons
  // tested above.
  std::filesystem::remove(env.dir / "KELVIDA.DTA");
  std::ostringstream e;
  EXPECT_EQ(recalculatePatientFile(env.fs, {"HELD.BAB"}, out, e), 2);
  EXPECT_NE(e.str().find("KELVIDA.DTA"), std::string::npos);
  EXPECT_EQ(env.dir.read("HELD.BAB"), original);
}

// Post-pre-post: the indices are those of the second dialysis (BUN-3 -> BUN-1).
TEST(Recalculate, PostPrePostLineEndsWithTheSecondDialysisIndices) {
  TestEnv env;
  PatientRecord r = study("SECOND");
  // The second dialysis goes from BUN-3 0.75 to BUN-1 0.30, so its URR is 1 - 0.30 / 0.75 = 60.0
  // %, the figure in the expected tail.
  r.wt2 = 70, r.wt3 = 72, r.wt1 = 70;
  r.bun2 = 0.30f, r.bun3 = 0.75f, r.bun1 = 0.30f;
  env.dir.write("WARD.ABA", image({r}));
  std::ostringstream out, err;
  ASSERT_EQ(recalculatePatientFile(env.fs, {"WARD"}, out, err), 0) << err.str() << out.str();
  const auto lines = outputLines(out.str());
  ASSERT_EQ(lines.size(), 1u) << out.str();
  const std::string tail = "  spKt/V 1.07*  eKt/V 0.94  stdKt/V 1.88  URR 60.0* %";
  EXPECT_TRUE(lines[0].ends_with(tail)) << lines[0];
  const PatientRecord stored = recordOf(env.dir.read("WARD.ABA"), 1);
  // Worked out from the stored volume, so the printed Kt/V is held to what the file contains: a
  // clearance of 200 ml/min over 240 minutes is 48000 ml, and a volume of 40000 ml would give
  // 1.20.
  const std::string model_ktv = picture("#.##", 200.0 * 240 / stored.vd);
  EXPECT_NE(lines[0].find("  Kt/V " + model_ktv + tail), std::string::npos) << lines[0];
}

TEST(Recalculate, InstalledExampleFileHoldsCurrentResults) {
  TestEnv env;  // a copy of the installed files
  const std::string installed = env.dir.read("EXAMPLE.BAB");
  std::ostringstream out, err;
  ASSERT_EQ(recalculatePatientFile(env.fs, {"EXAMPLE.BAB"}, out, err), 0) << err.str();
  EXPECT_EQ(out.str().find("failure"), std::string::npos) << out.str();
  // Results already current must come out byte for byte the same. A failed study is kept as it was
  // and would pass this comparison too, which is why the status and the word "failure" are checked
  // first.
  EXPECT_EQ(env.dir.read("EXAMPLE.BAB"), installed) << "dist/EXAMPLE.BAB holds stale results";
}

TEST(Recalculate, WholeProcessOnAFullFileIsFast) {
  TestEnv env;
  std::vector<PatientRecord> records;
  for (int i = 0; i < 150; ++i) {
    PatientRecord r = study("PATIENT " + std::to_string(i));
    // Varies the weight from 68 to 72, so the studies are not all the same calculation: patient 7
    // gets 68 + 2 = 70.
    r.wt2 = 68 + (i % 5);
    records.push_back(r);
  }
  env.dir.write("FULL.BAB", image(records));
  const std::string cmd = "cd '" + env.dir.path().string() +
                          "' && " KV_BINARY_DIR "/kelvida --recalculate FULL.BAB > out.txt 2>&1";
  // The time taken includes starting the shell and the program, not just the calculation.
  auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(std::system(cmd.c_str()), 0) << env.dir.read("out.txt");
  auto ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  const std::string out = env.dir.read("out.txt");
  // Exactly one line for each study: 150 is the limit itself, so no notice about records kept may
  // appear.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 150);
  EXPECT_EQ(out.find("failure"), std::string::npos);
  // Generous for loaded CI machines and sanitizer builds; a plain build takes a few ms.
  EXPECT_LT(ms, 2000) << ms;
  RecordProperty("recalculate_150_ms", std::to_string(ms));
}

}  // namespace
}  // namespace kv
