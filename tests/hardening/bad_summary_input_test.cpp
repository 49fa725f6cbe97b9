// Bad input reaching the summary files, the patients' own files and every
// place a stored number is shown, end to end: summary files cut short, too
// long or made of noise; numbers near the top of the single range; names
// that look like paths or hold control bytes. Each ends in a screen the
// user can read, and every file is unchanged or as the user asked.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <regex>
#include <set>
#include <string>

#include "hardening/bad_input_support.h"
#include "kelvida/screens/patient_files.h"
#include "kelvida/screens/patient_form_env.h"
#include "kelvida/shell/main_menu.h"
#include "support/test_env.h"
#include "support/worked_example.h"

namespace kv::test {
namespace {

// A study of patient HUGE whose every packed single has exponent byte 255:
// 2^126 and more, which no measurement is and whose sums leave the range.
std::string hugeStudy(char date_digit = '1') {
  std::string r = patientBytes("HUGE", 2);
  for (size_t at : {53, 59, 63, 67, 71, 75, 79, 83, 87, 95, 99, 103, 107, 111, 115})
    r[at + 3] = '\xFF';
  r[25] = date_digit;
  return r;
}

std::set<std::string> filesIn(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename());
  return names;
}

bool inReportsMenu(const TestEnv& env) { return env.row(22).substr(33, 12) == "SELECTION = "; }

// A printout that ends in its centre line and writes no value as a run of
// nine or more digits: the forty-digit expansion a too-wide single once got.
void expectSoundPrintout(const std::string& job) {
  static const std::regex long_digits("[0-9]{9,}");
  EXPECT_FALSE(std::regex_search(job, long_digits)) << job.substr(0, 3000);
  EXPECT_NE(job.find("MEAN CENTER VALUES"), std::string::npos);
}

TEST(BadSummaryFiles, PrintingAnOldOneShowsWhatIsThereAndKeepsIt) {
  struct Case {
    const char* what;
    std::string bytes;
    bool printed;
    const char* shown;  // after the name, before the next key
  };
  const Case cases[] = {
      // Bytes short of one record are not an empty file: nothing is deleted.
      {"shorter than a record", std::string(100, 'X'), false,
       " FILE OLD.SUM HOLDS NO WHOLE RECORD, LEFT AS IT IS; PRESS 'RETURN'"},
      {"cut inside its third record", std::string(128 * 2 + 60, 'X'), true, "PRINT JOB WENT TO"},
      {"random bytes", noise(128 * 6, 3), true, "PRINT JOB WENT TO"},
      {"records full of 0xFF", std::string(128 * 4, '\xFF'), true, "PRINT JOB WENT TO"},
      {"2000 records of noise", noise(128 * 2000, 5), true, "PRINT JOB WENT TO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestEnv env;
    env.dir.write("WARD.BAB", patientFile(2));
    env.dir.write("OLD.SUM", c.bytes);
    env.press(" <ret>85OLD<ret>").then([&](const Screen&) {
      EXPECT_TRUE(shows(env, c.shown)) << env.dump();
      EXPECT_FALSE(shows(env, "ERROR")) << env.dump();
      EXPECT_EQ(inReportsMenu(env), c.printed) << env.dump();
    });
    env.press(c.printed ? "" : "<ret>").then([&](const Screen&) {
      EXPECT_TRUE(inReportsMenu(env)) << env.dump();
    });
    runWith(env, "WARD.BAB");
    EXPECT_EQ(env.dir.read("OLD.SUM"), c.bytes);
    ASSERT_EQ(env.printer.jobs.size(), c.printed ? 1u : 0u);
    if (c.printed) expectSoundPrintout(env.printer.jobs[0]);
  }
  // Two records of 0xFF: each value is written behind "%" as the number it is.
  TestEnv env;
  env.dir.write("WARD.BAB", patientFile(1));
  env.dir.write("OLD.SUM", std::string(256, '\xFF'));
  env.press(" <ret>85OLD<ret>");
  runWith(env, "WARD.BAB");
  ASSERT_EQ(env.printer.jobs.size(), 1u);
  EXPECT_NE(env.printer.jobs[0].find("%-1.701412E+38  %-1.701412E+38"), std::string::npos);
}

TEST(BadSummaryFiles, PreparingOneOverThemWritesTheNewSummaryWhole) {
  struct Case {
    const char* what;
    std::string old_summary;
    std::string individual;  // P1.BAB before; empty: none
    const char* shown;       // the patient's line
    size_t summary_bytes;    // the new S.SUM
  };
  const std::string p1 = patientBytes("P1", 1);
  const Case cases[] = {
      {"old summary shorter than a record", std::string(60, 'S'), "", "P1                new file",
       256},
      {"old summary of noise", noise(128 * 9 + 7, 11), "", "P1                new file", 256},
      {"old summary of 0xFF", std::string(128 * 300, '\xFF'), "", "P1                new file",
       256},
      // The patient's own file: what cannot be its study is never summed.
      {"own file of noise", "", noise(128 * 3, 13), "P1                mismatched", 0},
      {"own file of 0xFF", "", std::string(128 * 2, '\xFF'), "P1                mismatched", 0},
      // Bytes short of a record are left as they are, never cut or replaced.
      {"own file cut inside a record", "", p1.substr(0, 100),
       "P1                no whole record, file left as it is", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestEnv env;
    env.dir.write("WARD.BAB", p1);
    if (!c.old_summary.empty()) env.dir.write("S.SUM", c.old_summary);
    if (!c.individual.empty()) env.dir.write("P1.BAB", c.individual);
    const std::string overwrite = c.old_summary.empty() ? "" : "O";
    // Three studies at most, adding on, no volume replacement, no copy.
    env.press(" <ret>843S<ret>" + overwrite + "YN").then([&](const Screen&) {
      EXPECT_TRUE(shows(env, c.shown)) << env.dump();
    });
    env.press("N").then([&](const Screen&) { EXPECT_TRUE(inReportsMenu(env)) << env.dump(); });
    runWith(env, "WARD.BAB");
    EXPECT_EQ(env.dir.read("WARD.BAB"), p1);
    const std::string summary = env.dir.read("S.SUM");
    ASSERT_EQ(summary.size(), c.summary_bytes);
    if (c.summary_bytes) {
      EXPECT_EQ(summary.substr(0, 25), "P1               U1      ");
    }
    const std::string own = env.dir.read("P1.BAB");
    if (c.summary_bytes) {
      EXPECT_EQ(own.substr(0, 119), p1.substr(0, 119));  // the study, as the first of its file
      EXPECT_EQ(own.size(), 128u);
    } else {
      EXPECT_EQ(own, c.individual);
    }
  }
}

TEST(BadSummaryFiles, StudiesBeyondASingleStopThePreparationWithItsPlace) {
  // Three studies of 2^126 and more: their sums leave the single range.
  TestEnv env;
  const std::string own = hugeStudy('1') + hugeStudy('2') + hugeStudy('3');
  env.dir.write("WARD.BAB", hugeStudy('9'));
  env.dir.write("HUGE.BAB", own);
  env.dir.write("S.SUM", std::string(256, 'S'));
  env.press(" <ret>843S<ret>ONN").then([&](const Screen&) {
    EXPECT_TRUE(shows(env, "UNDEFINED ERROR ( 6 ) IN LINE  4601 , PRESS 'RETURN'")) << env.dump();
  });
  runWith(env, "WARD.BAB");
  EXPECT_EQ(env.dir.read("HUGE.BAB"), own);
  EXPECT_EQ(env.dir.read("S.SUM"), std::string(256, 'S'));  // the old summary stays whole
  EXPECT_EQ(env.dir.read("WARD.BAB"), hugeStudy('9'));
}

// Values within single precision whose squares are not: the deviation fails
// with the summary's place, as a mean beyond it does, never a deviation of 0.
TEST(BadSummaryFiles, AnSdWhoseSquaresOverflowStopsThePreparationWithItsPlace) {
  TestEnv env;
  std::string own;
  for (int i = 1; i <= 4; ++i) {
    PatientRecord r;
    r.name = "HUGE";
    r.unitno = "U1";
    r.date = "01/0" + std::to_string(i) + "/24";
    r.wt2 = r.wt3 = 1e20f;
    r.vd = 40000;  // a calculated study
    r.g = 5;
    const std::string bytes = recordBytes(r);
    if (i < 4)
      own += bytes;  // three studies in the patient's own file
    else
      env.dir.write("WARD.BAB", bytes);  // the fourth is the study
  }
  env.dir.write("HUGE.BAB", own);
  env.press(" <ret>843S<ret>NN").then([&](const Screen&) {
    EXPECT_TRUE(shows(env, "UNDEFINED ERROR ( 6 ) IN LINE  4601 , PRESS 'RETURN'")) << env.dump();
  });
  runWith(env, "WARD.BAB");
  EXPECT_EQ(env.dir.read("HUGE.BAB"), own);
  EXPECT_FALSE(std::filesystem::exists(env.dir / "S.SUM"));
}

TEST(OddNames, GiveIndividualFilesInsideTheDataDirectoryThatOpenAgain) {
  struct Case {
    std::string name;
    const char* file;  // its individual file
  };
  const Case cases[] = {
      {"../", "___.BAB"},
      {"../../ETC/PASSWD", "______ET.BAB"},
      {"..\\..\\X", "______X.BAB"},
      {std::string(17, ' '), "NONAME.BAB"},
      {std::string("\x1b[2J\x07\x08", 6), "__2J__.BAB"},
      {"C:\\AUTOEXEC", "C__AUTOE.BAB"},
  };
  std::string ward;
  for (size_t i = 0; i < std::size(cases); ++i) ward += patientBytes(cases[i].name, int(i) + 1);
  TestEnv env;
  env.dir.write("WARD.BAB", ward);
  const std::set<std::string> before = filesIn(env.dir.path());
  env.press(" <ret>843S<ret>YNN");
  runWith(env, "WARD.BAB");

  // Every patient's file is here, by its own name, and nothing else is new
  // but the journal of the studies added to them and the folder's lock.
  std::set<std::string> expected = before;
  expected.insert("S.SUM");
  expected.insert("JOURNAL.LOG");
  expected.insert("KELVIDA.LCK");
  for (const Case& c : cases) expected.insert(c.file);
  EXPECT_EQ(filesIn(env.dir.path()), expected);
  EXPECT_EQ(env.dir.read("S.SUM").size(), 2 * 128 * std::size(cases));

  // Each is a patient file the program opens by its name: one study, the
  // name as stored (control bytes as their glyphs, never sent).
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].file);
    TestEnv again;
    again.dir.write(cases[i].file, env.dir.read(cases[i].file));
    again.press(" ").then([&](const Screen&) {
      EXPECT_EQ(again.row(1).substr(0, 33 + std::strlen(cases[i].file)),
                std::string("PATIENTS IN CURRENTLY OPEN FILE: ") + cases[i].file)
          << again.dump();
      EXPECT_EQ(again.row(3).substr(0, 10), "    1     ");
      EXPECT_EQ(again.row(4).substr(0, 10), std::string(10, ' '));
    });
    runWith(again, cases[i].file);
    EXPECT_EQ(again.dir.read(cases[i].file), ward.substr(i * 128, 119) + std::string(9, '\0'));
  }
}

TEST(OddNames, OneThatNamesTheOpenFileIsRefusedAndNothingIsWritten) {
  TestEnv env;
  const std::string ward = patientBytes("WARD, ANN", 1) + patientBytes("B", 2);
  env.dir.write("WARD.BAB", ward);
  env.press(" <ret>843S<ret>YN").then([&](const Screen&) {
    EXPECT_TRUE(shows(env, "FILE 'WARD.BAB' IS CURRENTLY OPEN")) << env.dump();
  });
  runWith(env, "WARD.BAB");
  EXPECT_EQ(env.dir.read("WARD.BAB"), ward);
  EXPECT_FALSE(std::filesystem::exists(env.dir / "S.SUM"));
}

// The value of every number field starts at column 36 and leaves a blank
// before the unit at column 45.
void expectFieldsFit(const TestEnv& env, int from_row, int to_row) {
  for (int r = from_row; r <= to_row; ++r) {
    const std::string row = env.row(r);
    if (row.size() < 51 || row[44] == ' ') continue;
    const std::string unit = row.substr(44, 6);
    const bool known = unit.starts_with("ml/min") || unit.starts_with("hrs") ||
                       unit.starts_with("kg") || unit.starts_with("mg/dl") ||
                       unit.starts_with("% bod");
    EXPECT_TRUE(known) << "row " << r << ": " << row;
    EXPECT_EQ(row[43], ' ') << "row " << r << ": " << row;
  }
}

TEST(HugeNumbers, AreShownInTheirFieldsAndNeverStoredByLooking) {
  struct Case {
    const char* what;
    std::string keys;  // from the main menu
    std::string file;
    int residual_row;
    const char* residual;  // the residual clearance and its unit
    int first_number_row, last_number_row;
  };
  const Case cases[] = {
      {"view/change", "5", hugeStudy(), 13, "8.51E+37 ml/min ", 7, 22},
      {"prescription", "6", hugeStudy(), 13, "8.51E+37 ml/min ", 10, 17},
      {"view/change of 0xFF", "5", std::string(128, '\xFF'), 13, "-1.7E+38 ml/min ", 7, 22},
      {"prescription of 0xFF", "6", std::string(128, '\xFF'), 13, "-1.7E+38 ml/min ", 10, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestEnv env;
    env.dir.write("WARD.BAB", c.file);
    env.press(" <ret>" + c.keys).then([&](const Screen&) {
      EXPECT_EQ(env.row(c.residual_row).substr(35, 16), c.residual) << env.dump();
      expectFieldsFit(env, c.first_number_row, c.last_number_row);
    });
    // Enter through every field, changing nothing, then Esc.
    env.press(repeat(40, "<ret>")).press("<esc>").then([&](const Screen&) {
      EXPECT_EQ(env.row(3).substr(34, 9), "MAIN MENU") << env.dump();
    });
    runWith(env, "WARD.BAB");
    EXPECT_EQ(env.dir.read("WARD.BAB"), c.file);
  }
}

TEST(HugeNumbers, CalculatedPrintedAndExportedWithAMessageAndNoTornFile) {
  // Recalculating on the view/change screen: the model cannot solve such a
  // study and says so; the file keeps the stored one.
  {
    TestEnv env;
    env.dir.write("WARD.BAB", hugeStudy());
    env.press(" <ret>5<F10>").then([&](const Screen&) {
      EXPECT_TRUE(shows(env, "RE-EXAMINE ENTERED DATA FOR ERRORS, PRESS 'RETURN'")) << env.dump();
    });
    env.press("<ret>").then(
        [&](const Screen&) { EXPECT_EQ(env.row(3).substr(34, 9), "MAIN MENU") << env.dump(); });
    runWith(env, "WARD.BAB");
    EXPECT_EQ(env.dir.read("WARD.BAB"), hugeStudy());
  }
  // The individual report rounds mg/dl and flows to whole numbers, which
  // such values are not: the overflow is named with the report's place.
  {
    TestEnv env;
    env.dir.write("WARD.BAB", hugeStudy());
    env.press(" <ret>83 ").then([&](const Screen&) {
      EXPECT_TRUE(shows(env, "UNDEFINED ERROR ( 6 ) IN LINE  4401 , PRESS 'RETURN'")) << env.dump();
    });
    runWith(env, "WARD.BAB");
    EXPECT_EQ(env.dir.read("WARD.BAB"), hugeStudy());
  }
  // The export rounds mg/dl to whole numbers, which such values are not: the
  // overflow is reported where it happened and no half file is left.
  {
    TestEnv env;
    env.dir.write("WARD.BAB", hugeStudy());
    env.press(" <ret>87Y").then([&](const Screen&) {
      EXPECT_TRUE(shows(env, "UNDEFINED ERROR ( 6 ) IN LINE  4701 , PRESS 'RETURN'")) << env.dump();
    });
    runWith(env, "WARD.BAB");
    EXPECT_FALSE(std::filesystem::exists(env.dir / "WARD.ASC"));
    EXPECT_EQ(env.dir.read("WARD.BAB"), hugeStudy());
  }
}

TEST(HugeNumbers, SortingByEachVariableEndsInTheMenuOrNamesTheOverflow) {
  // A sound study, one of 2^126 and more, one of 0xFF bytes (-1.7E+38).
  const std::string file = patientBytes("A", 1) + hugeStudy() + std::string(128, '\xFF');
  constexpr int kPCR = 15;  // its G over VD leaves the single range
  for (int variable = 1; variable <= 19; ++variable) {
    SCOPED_TRACE(variable);
    TestEnv env;
    env.dir.write("W.BAB", file);
    env.press(" <ret>7" + std::to_string(variable) + "<ret>").then([&](const Screen&) {
      if (variable == kPCR) {
        EXPECT_EQ(env.row(24).substr(0, 55),
                  "   UNDEFINED ERROR ( 6 ) IN LINE  4201 , PRESS 'RETURN'")
            << env.dump();
      } else {
        EXPECT_EQ(env.row(3).substr(34, 9), "MAIN MENU") << env.dump();
      }
    });
    runWith(env, "W.BAB");
    EXPECT_EQ(env.dir.read("W.BAB"), file);
  }
}

TEST(HugeNumbers, AResultRecalculatedOverOneLeavesNoTailOfIt) {
  // A sound study whose stored G and VD were damaged to 2^126 and more: the
  // panel shows them behind "%", F10 computes them anew from the study.
  std::string bytes = recordBytes(calculatedExample("SOUND"));
  for (size_t at : {107, 111}) bytes[at + 3] = '\xFF';
  TestEnv env;
  env.dir.write("WARD.BAB", bytes);
  const char* units[] = {"mg/min", "gm/kg NBW/day", "liters", "% BW", "hrs"};
  env.press(" <ret>5").then([&](const Screen&) {
    EXPECT_TRUE(std::regex_match(env.row(4).substr(59, 14), std::regex("%[0-9]\\.[0-9]{6}E\\+38 ")))
        << env.dump();
  });
  env.press("<F10>").then([&](const Screen&) {
    for (int i = 0; i < 5; ++i) {
      const std::string row = env.row(4 + i);
      EXPECT_TRUE(std::regex_match(row.substr(59, 5), std::regex(" *[0-9]+\\.[0-9][0-9]"))) << row;
      EXPECT_EQ(row.substr(64, 1 + std::strlen(units[i])), std::string(" ") + units[i]) << row;
      EXPECT_EQ(row.substr(66 + std::strlen(units[i])),
                std::string(14 - std::strlen(units[i]), ' '))
          << row;
    }
  });
  env.press("<esc>");
  runWith(env, "WARD.BAB");
}

TEST(HugeNumbers, AnIndexRecalculatedOverOneLeavesNoTailOfIt) {
  // BUN-2 damaged to near 2^128: the urea reduction ratio runs over its
  // "%"; BUN-2 typed anew and F10 show every index in its place.
  std::string bytes = recordBytes(calculatedExample("SOUND"));
  bytes[75 + 3] = '\xFF';
  TestEnv env;
  env.dir.write("WARD.BAB", bytes);
  env.press(" <ret>5").then(
      [&](const Screen&) { EXPECT_EQ(env.row(14).substr(68, 2), "%-") << env.dump(); });
  // Field 17 is BUN-2: erased, typed, then F10.
  env.press(repeat(16, "<ret>")).press("<C-y>30<F10>").then([&](const Screen&) {
    for (int row = 10; row <= 14; ++row) {
      const std::string text = env.row(row);
      EXPECT_TRUE(std::regex_match(text.substr(68, 5), std::regex(" *([0-9]+\\.[0-9][0-9]|--)")))
          << env.dump();
      // Behind the value its mark, its unit and blanks to the edge.
      EXPECT_TRUE(std::regex_match(text.substr(73), std::regex(row == 14 ? "\\*? +% *" : "\\*? *")))
          << env.dump();
    }
  });
  env.press("<esc>");
  runWith(env, "WARD.BAB");
}

TEST(HugeNumbers, AnEstimatedVolumeTypedOverOneLeavesNoTailOfIt) {
  // V-est damaged to near 2^128: shown in litres behind "%"; the percentage
  // typed anew shows the new volume alone.
  std::string bytes = recordBytes(calculatedExample("SOUND"));
  bytes[83 + 3] = '\xFF';
  TestEnv env;
  env.dir.write("WARD.BAB", bytes);
  env.press(" <ret>5").then(
      [&](const Screen&) { EXPECT_EQ(env.row(21).substr(56, 1), "%") << env.dump(); });
  // Field 19 is the estimated volume as a percentage of the body weight.
  env.press(repeat(18, "<ret>")).press("<C-y>60<ret>").then([&](const Screen&) {
    EXPECT_EQ(env.row(21).substr(56, 24), "42.0 liters" + std::string(13, ' ')) << env.dump();
  });
  env.press("<esc>");
  runWith(env, "WARD.BAB");
}

}  // namespace
}  // namespace kv::test
