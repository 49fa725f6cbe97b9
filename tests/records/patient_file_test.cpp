// The open patient file and its tables: what each operation changes, and
// the limits it refuses beyond.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/failure.h"
#include "platform/fault_seam.h"
#include "records/patient_file.h"
#include "support/temp_dir.h"

namespace kv {
namespace {

// Builds a record whose first 17 bytes hold the name, filled up with blanks or cut to fit. The
// bytes left unset stay zero.
RecordFile::Record named(const std::string& name) {
  RecordFile::Record r{};
  std::string padded = name;
  padded.resize(17, ' ');
  std::copy(padded.begin(), padded.end(), r.begin());
  r[20] = 0x5A;  // some data past the name
  return r;
}

// Every test gets its own folder, drive and PatientFile. The order of the members matters: the
// file system needs the folder's path and keeps a pointer to the seam, so both come before it. The
// members are destroyed in reverse, patients first.
struct PatientFileTest : ::testing::Test {
  test::TempDir dir{false};
  // Zero lets writes through. The seam reads this at each write, so a test can set it after
  // openWith, whose own writes go through the same seam.
  int failing_write = 0;  // the failure the next record writes answer with
  FaultSeam seam{[this](FaultSeam::Op op, const std::string&) {
    return op == FaultSeam::Op::Write ? failing_write : 0;
  }};
  FileSystem fs{DriveMap(dir.path()), &seam};
  PatientFile patients;

  // A file of n records named P1, P2, ... made the open one.
  void openWith(int n) {
    // The same name is used again on each call, so the earlier file is closed first, and resize(0)
    // drops the records of the last round.
    patients.close();
    RecordFile file = fs.openRecords("A.BAB", true);
    file.resize(0);
    for (int i = 1; i <= n; ++i) file.write(i, named("P" + std::to_string(i)));
    // The names are read before the file is moved into patients; after the move the local file
    // can't be used.
    const NameList names = readNames(file);
    patients.open(std::move(file), "A.BAB", names);
  }
  // Positions in the selection count from 1, like record numbers.
  std::vector<int> selection() const {
    std::vector<int> out;
    for (int i = 1; i <= patients.selectionCount(); ++i) out.push_back(patients.selected(i));
    return out;
  }
};

// One record past the limit separates the two ends: the count stops at the limit, while the file
// keeps its extra record.
TEST_F(PatientFileTest, NamesAreReadUpToTheLimit) {
  for (int n : {0, 3, kPatientLimit, kPatientLimit + 1}) {
    openWith(n);
    const int held = std::min(n, kPatientLimit);
    EXPECT_EQ(patients.count(), held) << n;
    EXPECT_EQ(patients.full(), n >= kPatientLimit) << n;
    if (held > 0) {
      std::string last = "P" + std::to_string(held);
      last.resize(17, ' ');
      EXPECT_EQ(patients.nameOf(held), last) << n;
    }
    // over_limit needs more records than the limit, whereas full() is already true at exactly the
    // limit.
    EXPECT_EQ(readNames(patients.file()).over_limit, n > kPatientLimit) << n;
  }
}

// The cases build on each other. With two records, 4 is refused because 3 is the highest number
// allowed; writing 3 raises the count to 3, so 5 is then refused, 4 being the highest.
TEST_F(PatientFileTest, WritesOnlyFromOneToOnePastTheCount) {
  openWith(2);
  struct Case {
    int record;
    bool accepted;
    int count_after;
  };
  const Case cases[] = {{0, false, 2}, {-1, false, 2}, {4, false, 2},
                        {2, true, 2},  {3, true, 3},   {5, false, 3}};
  for (const Case& c : cases) {
    const int records_before = patients.file().recordCount();
    if (c.accepted) {
      patients.write(c.record, named("NEW"), "NEW");
      // The name kept is the third argument as given, without blanks, not the 17 bytes in the
      // record.
      EXPECT_EQ(patients.nameOf(c.record), "NEW");
    } else {
      EXPECT_THROW(patients.write(c.record, named("NEW"), "NEW"), Failure) << c.record;
      // A refused number must not lengthen the file either, so its size is compared with the one
      // before the call.
      EXPECT_EQ(patients.file().recordCount(), records_before) << c.record;
    }
    EXPECT_EQ(patients.count(), c.count_after) << c.record;
  }
}

TEST_F(PatientFileTest, AppendStopsAtTheLimitAndAFailedWriteChangesNothing) {
  openWith(kPatientLimit - 1);
  patients.append(named("LAST"));
  // append is given no separate name, so it takes the padded one from the record: LAST and 13
  // blanks.
  EXPECT_EQ(patients.nameOf(kPatientLimit), "LAST             ");
  EXPECT_TRUE(patients.full());
  try {
    patients.append(named("MORE"));
    ADD_FAILURE() << "a record past the limit was taken";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number, kSubscript);
  }
  EXPECT_EQ(patients.file().recordCount(), kPatientLimit);

  // The file is reopened before the fault is set, because openWith writes a record itself.
  openWith(1);
  failing_write = kDiskFull;
  EXPECT_THROW(patients.append(named("LOST")), Failure);
  EXPECT_EQ(patients.count(), 1);
  // Asking for a name past the count gives an empty text instead of a failure.
  EXPECT_EQ(patients.nameOf(2), "");
}

TEST_F(PatientFileTest, SelectionIsCheckedAndKeepsItsLine) {
  openWith(5);
  patients.select({4, 2, 2}, "4,2,2");
  struct Case {
    std::vector<int> records;
    const char* why;
  };
  // Each list breaks one rule. {1, 0} starts with a valid number, so a list stored piece by piece
  // would show up as a changed selection; the last list repeats the valid record 1, so only its
  // length can be refused.
  const Case refused[] = {{{1, 0}, "no record 0"},
                          {{6}, "past the count"},
                          {std::vector<int>(kPatientLimit + 1, 1), "more than the limit"}};
  for (const Case& c : refused) {
    EXPECT_THROW(patients.select(c.records, "X"), Failure) << c.why;
    EXPECT_EQ(selection(), (std::vector<int>{4, 2, 2})) << c.why;
    EXPECT_EQ(patients.selectionText(), "4,2,2") << c.why;
  }
  // Repeats count toward the limit, and a list may be longer than the file's five records as long
  // as it stays within that limit.
  patients.select(std::vector<int>(kPatientLimit, 3), "3");
  EXPECT_EQ(patients.selectionCount(), kPatientLimit);

  patients.selectAll();
  EXPECT_EQ(selection(), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(patients.selectionText(), "3");  // the line is the list's, not the order's
  // The order and the typed line are cleared by separate calls.
  patients.clearSelection();
  EXPECT_EQ(patients.selectionCount(), 0);
  patients.clearSelectionText();
  EXPECT_EQ(patients.selectionText(), "");
}

TEST_F(PatientFileTest, OpeningEmptyingAndClosing) {
  openWith(3);
  patients.selectAll();
  patients.releaseFile();  // as for a rename over its name
  EXPECT_FALSE(patients.isOpen());
  // Releasing gives up only the file handle; the names and the selection stay for retakeFile to go
  // on with.
  EXPECT_EQ(patients.count(), 3);
  EXPECT_EQ(patients.selectionCount(), 3);
  patients.retakeFile(fs.openRecords("A.BAB", false));
  EXPECT_TRUE(patients.isOpen());

  // Emptying drops records, names and selection but keeps the file open under its name, so append
  // can follow at once.
  patients.emptyFile();
  EXPECT_EQ(patients.file().recordCount(), 0);
  EXPECT_EQ(patients.count(), 0);
  EXPECT_EQ(patients.selectionCount(), 0);
  EXPECT_EQ(patients.name(), "A.BAB");

  patients.append(named("ONE"));
  patients.selectAll();
  patients.close();
  EXPECT_FALSE(patients.isOpen());
  EXPECT_EQ(patients.count(), 0);
  EXPECT_EQ(patients.selectionCount(), 0);
  EXPECT_EQ(patients.name(), "");
  // One record is 128 bytes, so only ONE is there and the three earlier records are gone.
  EXPECT_EQ(dir.read("A.BAB").size(), 128u);  // what was written stays on disk
}

}  // namespace
}  // namespace kv
