// The real programs killed (SIGKILL) at random moments of their writes: a
// save over the open file, a save that adds to another file, the merge of a
// file into the open one, KV-TOOL's write of KELVIDA.DTA, and the summary's
// update of each patient's individual file. After every kill each file the
// write touches must be whole: its old or its new contents (an individual
// file its old records and at most the one new study; one that did not
// exist may be there empty), and the files it only reads unchanged. What
// else a kill leaves in the directory is counted; one run to the end after
// the kills must still give the new contents, and the save's TEMP must be
// gone after it.
//
// The kill moments spread over 0 to 1.25 times the time the write took in
// a run to the end (half of them uniform, half on a log scale), so some
// kills land before the program took the key and some after it finished.
// KV_KILL_SEED repeats a run; KV_KILLS sets the number of kills per write.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/journal.h"
#include "records/patient_record.h"
#include "smoke/tmux_run.h"
#include "support/temp_dir.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kKelvida = KV_BINARY_DIR "/kelvida";
const std::string kTool = KV_BINARY_DIR "/kv-tool";
constexpr int kPatients = 150;  // the patient limit: the longest write

int envNumber(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::atoi(text) : fallback;
}

// A study of patient `name` in unit U<unit> on day `day` of January.
std::string study(const std::string& name, int unit, int day) {
  PatientRecord r;
  r.name = name;
  r.unitno = "U" + std::to_string(unit);
  r.date = "01/" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "/26";
  r.qb = static_cast<int16_t>(200 + unit);
  r.kd = 180;
  r.wt2 = 70.0f;
  r.vd = 40000.0f;
  r.g = 8.0f;
  r.bun1 = 0.8f;
  const RecordBytes b = packRecord(r);
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

// A patient file of `count` studies of patients P<first>, P<first+1>, ...
std::string patients(int first, int count, int day = 20) {
  std::string out;
  for (int i = first; i < first + count; ++i) out += study("P" + std::to_string(i), i, day);
  return out;
}

using Contents = std::map<std::string, std::optional<std::string>>;  // nullopt: absent

std::optional<std::string> contentsOf(const fs::path& p) {
  if (!fs::exists(p)) return std::nullopt;
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void restore(const TempDir& dir, const Contents& files) {
  for (const auto& [name, bytes] : files) {
    std::error_code ec;
    fs::remove(dir / name, ec);
    if (bytes) dir.write(name, *bytes);
  }
}

using Steps = std::vector<std::pair<std::string, std::string>>;  // wait for text, then type keys

// One write of one program: the files it starts from, the keys up to the
// last prompt before the write, the key that starts it and what is drawn
// once it is over.
struct WritePath {
  std::string name{};
  std::string binary{};
  std::vector<std::string> args{};
  Contents old_files{};  // written before every run; the files the write changes
  Contents kept{};       // written before every run; the write must leave them alone
  Steps steps{};
  std::string wait_before_start{};
  std::string start_key{};
  std::string done{};
};

// What one kill left of the files checked.
struct Tally {
  int kills = 0;
  int all_old = 0;
  int all_new = 0;
  int mixed = 0;                        // some files old, some new (each whole)
  int mixed_least = 0, mixed_most = 0;  // files new after a mixed kill
  int created_empty = 0;  // kills after which a file that did not exist is there, empty
  int torn = 0;
  std::map<std::string, int> leftovers;  // name pattern -> kills that left one
  // The journal: kills that left a change line open, and how the start
  // after them settled it from the file.
  int journal_open = 0, settled_done = 0, settled_failed = 0, cut_lines = 0;
};

// A file by its size and time of change, to tell a leftover of this kill
// from one an earlier kill left.
using Stamps = std::map<std::string, std::pair<uintmax_t, fs::file_time_type>>;

std::string leftoverKind(const std::string& name) {
  return name.rfind(".kv-tmp-", 0) == 0 ? ".kv-tmp-*" : name;
}

class KilledWrites : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kKelvida)) << "not built: " << kKelvida;
    ASSERT_TRUE(fs::exists(kTool)) << "not built: " << kTool;
    ASSERT_TRUE(haveTmux()) << "tmux plays the terminal of these tests";
    base_ = baseNames();
  }

  std::set<std::string> baseNames() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.path())) names.insert(e.path().filename());
    return names;
  }

  // Starts the program and types its way up to the last prompt.
  std::unique_ptr<TmuxRun> startUpTo(const WritePath& p) {
    restore(dir_, p.old_files);
    restore(dir_, p.kept);
    auto run = std::make_unique<TmuxRun>(p.binary, 80, 25, p.args, dir_.path());
    for (const auto& [text, keys] : p.steps) {
      if (!run->waitFor(text)) {
        ADD_FAILURE() << p.name << ": no '" << text << "' in:\n" << run->pane();
        return nullptr;
      }
      run->keys(keys);
    }
    if (!run->waitFor(p.wait_before_start)) {
      ADD_FAILURE() << p.name << ": no '" << p.wait_before_start << "' in:\n" << run->pane();
      return nullptr;
    }
    return run;
  }

  // SIGKILL, and the wait until the program is gone (a zombie writes no
  // more).
  static void killNow(pid_t pid) {
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGKILL);
    const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
    for (int i = 0; i < 500; ++i) {
      std::ifstream in(stat);
      std::string line;
      if (!std::getline(in, line)) return;
      const size_t close = line.rfind(')');
      if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') return;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    FAIL() << "the program outlived SIGKILL";
  }

  // A run to the end: the new contents, and how long the write took.
  std::pair<Contents, Clock::duration> runToEnd(const WritePath& p) {
    auto run = startUpTo(p);
    if (!run) return {};
    const auto start = Clock::now();
    run->keys(p.start_key);
    EXPECT_TRUE(run->waitFor(p.done, 60000)) << p.name << ": not done:\n" << run->pane();
    const auto took = Clock::now() - start;
    killNow(run->programPid());
    Contents now;
    for (const auto& [name, bytes] : p.old_files) now[name] = contentsOf(dir_ / name);
    return {now, took};
  }

  void killMany(const WritePath& p) {
    const unsigned seed =
        unsigned(envNumber("KV_KILL_SEED", int(std::random_device{}() & 0x7FFFFFFF)));
    const int kills = envNumber("KV_KILLS", 24);
    std::cout << "[ kill     ] " << p.name << ": seed " << seed << " (KV_KILL_SEED)\n";
    std::mt19937 random(seed);
    for (const Contents* files : {&p.old_files, &p.kept})
      for (const auto& [name, bytes] : *files) checked_.insert(name);

    const auto [fresh, took] = runToEnd(p);
    if (::testing::Test::HasFailure()) return;
    for (const auto& [name, bytes] : p.old_files)
      ASSERT_NE(fresh.at(name), bytes) << p.name << ": the write does not change " << name;
    for (const auto& name : newNames()) fs::remove_all(dir_ / name);
    const auto window = std::chrono::duration_cast<std::chrono::microseconds>(took) * 5 / 4;
    // Half the moments uniform over the window, half even on a log scale
    // from 20 us: a write over in the first milliseconds after its key is
    // hit as often as a long one.
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const double span = double(window.count());
    auto moment = [&](std::mt19937& r) {
      const double u = uniform(r);
      return long(uniform(r) < 0.5 ? u * span : 20.0 * std::pow(span / 20.0, u));
    };

    Tally t;
    for (int i = 0; i < kills; ++i) {
      const Stamps before = leftoverStamps();
      auto run = startUpTo(p);
      if (!run) return;
      const pid_t pid = run->programPid();
      const auto delay = std::chrono::microseconds(moment(random));
      run->keys(p.start_key);
      std::this_thread::sleep_for(delay);
      killNow(pid);
      ++t.kills;
      tally(p, fresh, delay, before, t);
    }

    // A run to the end after the kills, over whatever they left behind.
    const auto [again, took_again] = runToEnd(p);
    if (::testing::Test::HasFailure()) return;
    for (const auto& [name, bytes] : fresh)
      EXPECT_EQ(again.at(name), bytes) << p.name << ": " << name << " after the kills";
    std::set<std::string> left;
    for (const auto& name : newNames()) left.insert(leftoverKind(name));

    std::cout << "[ kill     ] " << p.name << ": " << t.kills << " kills over "
              << window.count() / 1000 << " ms: " << t.all_old << " old, " << t.all_new << " new, "
              << t.mixed << " old + one";
    if (t.mixed > 0)
      std::cout << " (" << t.mixed_least << " to " << t.mixed_most << " of " << p.old_files.size()
                << " files new)";
    std::cout << ", " << t.created_empty << " with a new file empty, " << t.torn << " torn\n";
    std::cout << "[ kill     ] " << p.name << ": " << t.journal_open
              << " kills left a journal line open: " << t.settled_done << " settled done, "
              << t.settled_failed << " failed; " << t.cut_lines << " cut a line short\n";
    for (const auto& [kind, n] : t.leftovers)
      std::cout << "[ kill     ] " << p.name << ": " << n << " kills left " << kind
                << (left.count(kind) ? ", still there after the next run"
                                     : ", gone after the next run")
                << "\n";
    EXPECT_EQ(t.torn, 0) << p.name;
    // The save's own TEMP is taken up again by the next save.
    EXPECT_EQ(left.count("TEMP"), 0u) << p.name;
  }

  Stamps leftoverStamps() const {
    Stamps out;
    for (const auto& name : newNames())
      out[name] = {fs::file_size(dir_ / name), fs::last_write_time(dir_ / name)};
    return out;
  }

  // Files in the directory that were not there at the start.
  std::vector<std::string> newNames() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_.path())) {
      const std::string name = e.path().filename();
      if (!base_.count(name) && !checked_.count(name)) out.push_back(name);
    }
    return out;
  }

  void tally(const WritePath& p, const Contents& fresh, std::chrono::microseconds delay,
             const Stamps& before, Tally& t) {
    int old_count = 0, new_count = 0, empty = 0;
    for (const auto& [name, bytes] : p.old_files) {
      const std::optional<std::string> now = contentsOf(dir_ / name);
      if (now == bytes) {
        ++old_count;
      } else if (now == fresh.at(name)) {
        ++new_count;
      } else if (!bytes && now && now->empty()) {
        ++empty;  // created, killed before its first record
      } else {
        ++t.torn;
        ADD_FAILURE() << p.name << ": " << name << " torn by a kill " << delay.count()
                      << " us after the key: " << (now ? now->size() : 0) << " bytes, old "
                      << (bytes ? bytes->size() : 0) << ", new "
                      << (fresh.at(name) ? fresh.at(name)->size() : 0);
      }
    }
    for (const auto& [name, bytes] : p.kept)
      EXPECT_EQ(contentsOf(dir_ / name), bytes) << p.name << ": " << name << " changed by a kill";
    if (old_count + empty == int(p.old_files.size()))
      ++t.all_old;
    else if (new_count == int(p.old_files.size()))
      ++t.all_new;
    else {
      t.mixed_least = t.mixed++ == 0 ? new_count : std::min(t.mixed_least, new_count);
      t.mixed_most = std::max(t.mixed_most, new_count);
    }
    t.created_empty += empty > 0;
    journalAfterKill(p, delay, t);
    std::set<std::string> kinds;
    for (const auto& [name, stamp] : leftoverStamps()) {
      const auto was = before.find(name);
      if (was == before.end() || was->second != stamp) kinds.insert(leftoverKind(name));
    }
    for (const auto& k : kinds) ++t.leftovers[k];
  }

  // The journal a kill left: every line whole, an open change line's file
  // as it was or as written; the settling a start does closes each open
  // line once, "done" exactly where the file holds the change. The journal
  // then goes, so each kill's stands alone.
  void journalAfterKill(const WritePath& p, std::chrono::microseconds delay, Tally& t) {
    const fs::path path = dir_ / std::string(kJournalFileName);
    const std::optional<std::string> text = contentsOf(path);
    if (!text) return;
    const JournalContents before = parseJournal(*text);
    // A kill can cut a long line short between pages of its one write; only
    // the last line, before its line end, and its change is not made.
    const int lines =
        int(std::count(text->begin(), text->end(), '\n')) + (text->ends_with("\n") ? 0 : 1);
    const bool whole =
        text->empty() || text->ends_with("\n");  // empty: killed before the first byte
    const std::vector<int> cut = whole ? std::vector<int>{} : std::vector<int>{lines};
    EXPECT_EQ(before.damaged, cut)
        << p.name << ": a journal line torn " << delay.count() << " us after the key";
    std::map<std::string, const JournalLine*> open;
    for (const JournalLine& l : before.lines) {
      if (l.kind == JournalLine::Kind::Change)
        open[l.id] = &l;
      else
        open.erase(l.id);
    }
    for (const auto& [id, line] : open) {
      const JournalCheck& c = line->entry.check;
      const std::string now = currentDigest(dir_ / c.file, c.record);
      EXPECT_TRUE(now == c.before || now == c.after)
          << p.name << ": " << c.file << " neither as its open line had it";
    }
    Journal journal(dir_.path(), std::string(kJournalFileName), thisWriter("kelvida"));
    EXPECT_EQ(journal.settleOpen(), int(open.size())) << p.name;
    const JournalContents after = parseJournal(contentsOf(path).value_or(""));
    EXPECT_EQ(after.damaged, cut) << p.name << ": the settling kept the cut line apart";
    if (!cut.empty()) ++t.cut_lines;
    std::map<std::string, int> outcomes;
    std::map<std::string, const JournalLine*> changes;
    for (const JournalLine& l : after.lines) {
      if (l.kind == JournalLine::Kind::Change) {
        changes[l.id] = &l;
        continue;
      }
      ++outcomes[l.id];
      const JournalCheck& c = changes.at(l.id)->entry.check;
      const bool holds = currentDigest(dir_ / c.file, c.record) == c.after;
      EXPECT_EQ(l.kind == JournalLine::Kind::Done, holds)
          << p.name << ": the outcome of " << c.file << " against the file, " << delay.count()
          << " us";
      if (open.count(l.id)) ++(holds ? t.settled_done : t.settled_failed);
    }
    for (const auto& [id, line] : changes)
      EXPECT_EQ(outcomes[id], 1) << p.name << ": outcomes of " << id;
    t.journal_open += !open.empty();
    fs::remove(path);
  }

  TempDir dir_;
  std::set<std::string> base_;
  std::set<std::string> checked_;  // the files of the write: no leftovers
};

Steps operator+(Steps a, const Steps& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Kelvida from its start to the main menu with a file of 150 patients open
// and the selection typed.
Steps openAndSelect(const std::string& selection) {
  return {{"press any key", "Space"},
          {"press 'RETURN' for next page", "Enter"},
          {"P80", "Enter"},
          {"P120", "Enter"},
          {"SELECT PATIENT NUMBERS", selection + " Enter"}};
}

TEST_F(KilledWrites, SaveOverTheOpenFile) {
  killMany({.name = "save over the open file",
            .binary = kKelvida,
            .args = {"BIG"},
            .old_files = {{"BIG.BAB", patients(1, kPatients)}},
            .steps = openAndSelect("2-150") +
                     Steps{{"SELECTION =", "3"}, {"NAME OF NEW FILE", "BIG Enter"}},
            .wait_before_start = "CURRENT FILE WILL BE OVERWRITTEN; CONTINUE?",
            .start_key = "Y",
            .done = "PATIENTS IN CURRENTLY OPEN FILE"});
}

TEST_F(KilledWrites, SaveAddingToAnotherFile) {
  killMany({.name = "save adding to a file",
            .binary = kKelvida,
            .args = {"BIG"},
            .old_files = {{"OTHER.BAB", patients(1, 75, 10)}},
            .kept = {{"BIG.BAB", patients(1, kPatients)}},
            .steps = openAndSelect("76-150") +
                     Steps{{"SELECTION =", "3"}, {"NAME OF NEW FILE", "OTHER Enter"}},
            .wait_before_start = "FILE EXISTS; type 'O' to overwrite, 'A' to add",
            .start_key = "A",
            .done = "SELECTION ="});
}

TEST_F(KilledWrites, MergeIntoTheOpenFile) {
  killMany({.name = "merge into the open file",
            .binary = kKelvida,
            .args = {"HALF"},
            .old_files = {{"HALF.BAB", patients(1, 75)}},
            .kept = {{"OTHER.BAB", patients(76, 75, 10)}},
            .steps = {{"press any key", "Space"},
                      {"press 'RETURN' for next page", "Enter"},
                      {"SELECT PATIENT NUMBERS", "Enter"},
                      {"SELECTION =", "2"},
                      {"to add to it", "A"}},
            .wait_before_start = "NAME OF EXISTING FILE",
            .start_key = "OTHER Enter",
            .done = "PATIENTS IN CURRENTLY OPEN FILE"});
}

// The installed KELVIDA.DTA with its dialyzer table grown to 35 entries, one
// short of the most the screen takes.
std::string configurationOf35() {
  std::ifstream in(KV_SOURCE_DIR "/dist/KELVIDA.DTA", std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(in), {});
  int lines = 0;  // CR LF ends a line; a control string may hold a LF
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++lines;
  for (int i = lines - 1; i <= 35; ++i)
    text += "\"DZ-" + std::to_string(i) + "\"," + std::to_string(400 + i) + "\r\n";
  return text;
}

TEST_F(KilledWrites, UtilitiesWriteTheConfiguration) {
  killMany({.name = "KELVIDA.DTA write",
            .binary = kTool,
            .old_files = {{"KELVIDA.DTA", configurationOf35()}},
            .steps = {{"GO TO KELVIDA PROGRAM", "4 Enter"},
                      {"( 36 )        ADD NEW DIALYZER", "36 Enter"},
                      {"ENTER NAME OF DIALYZER", "RT-7 Enter"}},
            .wait_before_start = "ENTER MASS TRANSFER COEFFICIENT:",
            .start_key = "735 Enter",
            .done = "GO TO KELVIDA PROGRAM"});
}

TEST_F(KilledWrites, SummaryUpdatesEachIndividualFile) {
  WritePath p{.name = "summary update",
              .binary = kKelvida,
              .args = {"BIG"},
              .old_files = {{"SUMM.SUM", std::string(256, 'x')}},
              .kept = {{"BIG.BAB", patients(1, kPatients)}},
              .steps = openAndSelect("'*'") +  // quoted for the shell that runs tmux
                       Steps{{"SELECTION =", "8"},
                             {"PATIENT REPORTS MENU", "4"},
                             {"ENTER MAXIMUM NUMBER OF RECORDS", "3"},
                             {"ENTER NEW SUMMARY FILE", "SUMM Enter"},
                             {"FILE EXISTS; type 'O' to overwrite", "O"},
                             {"UPDATE EACH PATIENT FILE?", "Y"}},
              .wait_before_start = "REPLACE ESTIMATED VD WITH AVERAGE",
              .start_key = "N",
              .done = "WOULD YOU LIKE A HARDCOPY"};
  // Two studies of each patient on file, days 1 and 2; every tenth patient
  // has no individual file yet.
  for (int i = 1; i <= kPatients; ++i) {
    const std::string name = "P" + std::to_string(i);
    p.old_files[name + ".BAB"] =
        i % 10 == 0 ? std::nullopt : std::optional(study(name, i, 1) + study(name, i, 2));
  }
  killMany(p);
}

}  // namespace
}  // namespace kv::test
