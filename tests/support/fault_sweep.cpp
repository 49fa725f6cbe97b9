/*
 * Replays a journey with one chosen file call failing and judges the files, the journal and the
 * screens it leaves. runOnce joins the program to a SweepTerminal and a FaultSeam that share two
 * flags: `armed` starts the counting of calls, and `failed`, set as the failure is injected, turns
 * the terminal from its script to answering the screen. sweepFaults first makes a fault-free run,
 * whose call count sets the length of the sweep and whose files are the "after" that later runs
 * are compared with. Those comparisons accept old or new contents, and whole records of either
 * where the journey allows it.
 */
#include "support/fault_sweep.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <stdexcept>

#include "base/failure.h"
#include "base/sha256.h"
#include "console/screen.h"
#include "platform/errno_map.h"
#include "platform/journal.h"
#include "support/key_script.h"
#include "support/temp_dir.h"

namespace kv::test {
namespace {

// Rows count from 1. The line break after each keeps a search from matching text that only meets
// across two rows.
std::string screenText(const Screen& s) {
  std::string t;
  for (int r = 1; r <= Screen::kRows; ++r) t += s.rowText(r) + "\n";
  return t;
}

bool rowHas(const Screen& s, int row, const char* text) {
  return s.rowText(row).find(text) != std::string::npos;
}

enum class Menu { None, Main, Reports };

// The menus by the rows only they draw: KELVIDA's main menu, KV-TOOL's
// menu, and KELVIDA's reports menu (which also offers a way to the main
// menu, but is none).
Menu menuOn(const Screen& s) {
  // The heading and the selection prompt must both be there, so a screen that shows only one of
  // them is no menu.
  if (rowHas(s, 3, "MAIN MENU") && rowHas(s, 23, "SELECTION =")) return Menu::Main;
  if (rowHas(s, 22, "U)  GO TO KELVIDA PROGRAM") && rowHas(s, 24, "SELECTION =")) return Menu::Main;
  if (rowHas(s, 3, "PATIENT REPORTS MENU") && rowHas(s, 22, "SELECTION =")) return Menu::Reports;
  return Menu::None;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Thrown when the program does not find its way back to a menu.
struct Lost : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace

Files filesIn(const std::filesystem::path& dir) {
  Files files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    // Names are relative to `dir`, so that runs in different directories can be compared by name.
    files[std::filesystem::relative(e.path(), dir).string()] =
        std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

const std::vector<int>& sweptErrnos() {
  static const std::vector<int> errnos = {ENOSPC, EACCES, EIO};
  return errnos;
}

void SweepTerminal::present(const Screen& screen) {
  // The fault-free run has an empty message, which find() would report on every screen; hence the
  // test for it.
  if (failed && !message.empty() && screenText(screen).find(message) != std::string::npos)
    message_seen = true;
}

// Each call tries in turn the retry question, the script and an answer to the screen. The screen
// goes through present() first, so a message on the very screen that asks for a key counts as
// seen.
int SweepTerminal::readKey(const Screen& screen) {
  present(screen);
  const Menu menu = menuOn(screen);
  // Only the first menu after the failure is judged; menu_reached_ keeps later ones from changing
  // the verdict.
  if (failed && menu != Menu::None && !menu_reached_) {
    menu_reached_ = true;
    menu_after_failure = menu == Menu::Main && message_seen;
  }
  // The retry is taken once. at_ stays where the failure left it, so the script goes on with the
  // next key; should the question come again, it is handled like any other screen.
  if (failed && retry && !resumed_ &&
      screenText(screen).find("PRESS 'RETURN' TO TRY AGAIN") != std::string::npos) {
    resumed_ = true;
    return keyScript("<ret>").front();
  }
  if ((!failed || resumed_) && at_ < script.size() + action.size()) {
    // at_ runs through both key lists as one: with 3 script keys and 2 action keys, at_ 3 gives
    // action[0]. The seam is armed before that key is handed out, so the calls it causes are
    // counted.
    if (at_ >= script.size()) armed = true;
    const int k = at_ < script.size() ? script[at_] : action[at_ - script.size()];
    ++at_;
    return k;
  }
  // An answer may be several keys, such as "Q<ret>", handed out one a call before the screen is
  // looked at again. replies counts answers, and the 61st throws Lost, which ends a program that
  // circles without quitting.
  if (pending_.empty()) {
    if (++replies > 60) throw Lost("not back at a menu:\n" + screenText(screen));
    const std::string t = screenText(screen);
    std::string answer = "<esc>";
    // The order matters: the retry question also contains "PRESS 'RETURN'", so the way out by Esc
    // has to be looked for before the plain Return prompts.
    if (menu == Menu::Main)
      answer = quit;
    else if (menu == Menu::Reports)
      answer = "<ret>";
    else if (t.find("'ESC' FOR MAIN MENU") != std::string::npos)
      answer = "<esc>";
    else if (t.find("PRESS 'RETURN'") != std::string::npos ||
             t.find("PRESS ANY KEY") != std::string::npos ||
             t.find("press any key") != std::string::npos)
      answer = "<ret>";
    const std::vector<int> keys = keyScript(answer);
    pending_.assign(keys.begin(), keys.end());
  }
  const int k = pending_.front();
  pending_.pop_front();
  return k;
}

namespace {

// When the run ends in Lost, `lost` holds its text and `ended` stays false; the other fields are
// filled in all the same.
struct Outcome {
  Files files;
  int calls = 0;  // seam calls since the write phase began
  bool failed = false, message_seen = false, menu = false, ended = false;
  std::string lost;
};

const char* quitKeys(Program program) { return program == Program::Kelvida ? "Q" : "Q<ret>"; }

// Call numbers start at 1, so nth 0 matches none and gives the fault-free run.
Outcome runOnce(const Journey& j, int nth, int number, bool retry = false) {
  TempDir dir(true);
  for (const auto& [name, bytes] : j.start) dir.write(name, bytes);
  SweepTerminal term;
  term.script = keyScript(j.setup_keys);
  term.action = keyScript(j.action_keys);
  term.quit = quitKeys(j.program);
  term.retry = retry;
  // A journey without keys has no first action key to arm the seam, so it is armed from the start.
  term.armed = j.setup_keys.empty() && j.action_keys.empty();
  if (number) term.message = failureMessage(j.program, number, "");
  RecordingPrinter printer;
  Console con(term, printer);
  FaultSeam seam;
  Outcome out;
  seam.fail = [&](FaultSeam::Op op, const std::string& name) {
    // One failure a run: later calls, those of a retry among them, go through and are no longer
    // counted.
    if (!term.armed || term.failed) return 0;
    if (++out.calls != nth) {
      // With KV_SEAM_DEBUG set, each counted call that goes through is printed, which ties a call
      // number in a test failure to its operation and file.
      if (getenv("KV_SEAM_DEBUG"))
        fprintf(stderr, "call %d op %d %s\n", out.calls, int(op), name.c_str());
      return 0;
    }
    term.failed = true;
    term.failure_number = number;
    return number;
  };
  FileSystem fs(DriveMap(dir.path()), &seam);
  try {
    out.ended = j.run(con, fs, term);
  } catch (const Lost& e) {
    out.lost = e.what();
  }
  out.failed = term.failed;
  out.message_seen = term.message_seen;
  out.menu = term.menu_after_failure;
  // The files are read while `dir` still exists, after the program has returned or was lost.
  out.files = filesIn(dir.path());
  return out;
}

// Whole records of `bytes`, each the same record of `old` or of `now`, as
// long as both.
bool recordsOldOrNew(const std::string& bytes, const std::string& old, const std::string& now) {
  constexpr size_t kRecord = 128;
  if (bytes.size() != old.size() || bytes.size() != now.size() || bytes.size() % kRecord != 0)
    return false;
  // With three records, new-old-old passes; a single record that is half new and half old does
  // not.
  for (size_t at = 0; at < bytes.size(); at += kRecord) {
    const std::string r = bytes.substr(at, kRecord);
    if (r != old.substr(at, kRecord) && r != now.substr(at, kRecord)) return false;
  }
  return true;
}

// Whether a failed run may leave `bytes` under `name`.
bool mayBeLeft(const Journey& j, const std::string& name, const std::string& bytes,
               const Files& before, const Files& after) {
  const auto b = before.find(name);
  const auto a = after.find(name);
  const bool had = b != before.end(), has = a != after.end();
  if ((had && b->second == bytes) || (has && a->second == bytes)) return true;
  // Growing from 256 to 512 bytes, a file may be left at 384 if those bytes begin the new contents
  // and themselves begin with the old; 300 bytes would be a torn record.
  if (contains(j.growing, name))
    return has && bytes.size() % 128 == 0 && a->second.starts_with(bytes) &&
           (!had || bytes.starts_with(b->second));
  if (contains(j.in_place, name)) return had && has && recordsOldOrNew(bytes, b->second, a->second);
  return false;
}

// The journal's times and ids differ from run to run: it is never compared
// with another run's, but read against the files the run left.
bool isJournal(const std::string& name) {
  return std::filesystem::path(name).filename() == std::string(kJournalFileName);
}

// The folder's lock file, made empty by the first session that locks it.
bool isLockFile(const std::string& name, const std::string& bytes) {
  return std::filesystem::path(name).filename() == "KELVIDA.LCK" && bytes.empty();
}

// Record numbers start at 1, and 0 means the whole file. Record 3 is bytes 256 to 383, so a file
// shorter than 384 bytes answers kAbsent, as a missing file does.
std::string digestIn(const Files& files, const JournalCheck& c) {
  const auto f = files.find(c.file);
  if (f == files.end()) return std::string(kAbsent);
  if (c.record == 0) return sha256Hex(f->second);
  const size_t at = size_t(c.record - 1) * 128;
  if (at + 128 > f->second.size()) return std::string(kAbsent);
  return sha256Hex(std::string_view(f->second).substr(at, 128));
}

// A sound journal of the run that left `files`: every line readable, every
// change closed once, a "done" change in the file as written, a "failed"
// one not. Answers what is wrong, empty when nothing; `done` collects the
// actions of the confirmed changes.
std::string journalFault(const std::string& text, const Files& files,
                         std::vector<std::string>* done = nullptr) {
  const JournalContents j = parseJournal(text);
  if (!j.damaged.empty()) return "line " + std::to_string(j.damaged.front()) + " is damaged";
  if (!text.empty() && text.back() != '\n') return "the last line is cut short";
  // The pointers lead into j.lines, which stays unchanged until the function returns.
  std::map<std::string, const JournalLine*> changes;
  std::map<std::string, int> outcomes;
  for (const JournalLine& l : j.lines) {
    if (l.kind == JournalLine::Kind::Change) {
      changes[l.id] = &l;
      continue;
    }
    // Lines are read in file order, so an outcome that stands before its change is refused too.
    if (!changes.count(l.id)) return "an outcome of no change: " + l.id;
    if (++outcomes[l.id] > 1) return "two outcomes for " + l.id;
    const JournalCheck& c = changes[l.id]->entry.check;
    // The digest is of the files at the end of the run, not at the time of the line, so a
    // confirmed change must be the last to touch its record or file.
    const std::string now = digestIn(files, c);
    if (l.kind == JournalLine::Kind::Done && now != c.after)
      return "'done' for " + changes[l.id]->entry.action + " of " + c.file +
             " but the file does not hold it";
    // A failed change may be in the file when a later try made it.
    const auto made_later = [&] {
      return std::any_of(j.lines.begin(), j.lines.end(), [&](const JournalLine& later) {
        return later.line_number > l.line_number && later.kind == JournalLine::Kind::Change &&
               later.entry.check == c;
      });
    };
    // A change whose before and after digests are equal cannot be told apart in the file, and is
    // not reported.
    if (l.kind == JournalLine::Kind::Failed && now != c.before && now == c.after && !made_later())
      return "'failed' for " + changes[l.id]->entry.action + " of " + c.file +
             " but the change is in the file";
    if (l.kind == JournalLine::Kind::Done && done) done->push_back(changes[l.id]->entry.action);
  }
  // An outcome line lost (it is written but not synced) leaves a change
  // open that the next start settles from the file: it must be either.
  for (const auto& [id, line] : changes) {
    const JournalCheck& c = line->entry.check;
    const std::string now = digestIn(files, c);
    if (!outcomes.count(id) && now != c.before && now != c.after)
      return "the change " + id + " (" + line->entry.action +
             ") is left open, the file neither as before nor after";
  }
  return {};
}

}  // namespace

SweepResult sweepFaults(const Journey& j) {
  SweepResult result;
  Files before;
  {
    TempDir dir(true);
    for (const auto& [name, bytes] : j.start) dir.write(name, bytes);
    // Read back from a directory rather than taken from j.start, so that anything TempDir itself
    // puts there counts as present before.
    before = filesIn(dir.path());
  }
  const Outcome clean = runOnce(j, 0, 0);
  // The function returns a value, so gtest's ASSERT macros cannot be used here; after a failed
  // check the sweep goes on.
  EXPECT_TRUE(clean.ended && clean.lost.empty()) << j.name << ": the fault-free run " << clean.lost;
  for (const std::string& name : j.writes) {
    const auto b = before.find(name);
    const auto a = clean.files.find(name);
    EXPECT_TRUE(a != clean.files.end() && (b == before.end() || b->second != a->second))
        << j.name << ": the fault-free run left " << name << " as it was";
  }
  // A file that is new after the fault-free run must be listed in `writes`, be the journal or be
  // the empty lock file.
  for (const auto& [name, bytes] : clean.files) {
    if (isJournal(name)) {
      std::vector<std::string> done;
      EXPECT_EQ(journalFault(bytes, clean.files, &done), "")
          << j.name << ": the fault-free run's " << name;
      EXPECT_TRUE(contains(done, j.journal_action))
          << j.name << ": the fault-free run's " << name << " confirms no " << j.journal_action;
      continue;
    }
    EXPECT_TRUE(before.count(name) || contains(j.writes, name) || isLockFile(name, bytes))
        << j.name << ": the fault-free run left " << name;
  }
  // Every change of patient data or configuration leaves its journal line.
  const bool journaled = std::any_of(clean.files.begin(), clean.files.end(),
                                     [](const auto& f) { return isJournal(f.first); });
  // Checked both ways: a journey that names no journal action must leave no journal at all.
  EXPECT_EQ(journaled, !j.journal_action.empty()) << j.name << ": the fault-free run's journal";
  result.fault_points = clean.calls;
  EXPECT_GT(clean.calls, 0) << j.name;
  // Ten calls and three errors make 30 runs; a KELVIDA journey with a screen adds one retry for
  // each call, so `runs` ends at 40 and `retried` at 10.
  for (int nth = 1; nth <= clean.calls; ++nth) {
    for (int err : sweptErrnos()) {
      const int number = failureForErrno(err);
      SCOPED_TRACE(testing::Message() << j.name << ": call " << nth << " of " << clean.calls
                                      << " failing with " << failureMessage(j.program, number, ""));
      const Outcome o = runOnce(j, nth, number);
      ++result.runs;
      EXPECT_TRUE(o.lost.empty()) << o.lost;
      // A lost run was broken off midway, so its files are not judged.
      if (!o.lost.empty()) continue;
      // If this fails, the run made fewer calls than the fault-free one and never reached call
      // nth.
      EXPECT_TRUE(o.failed) << "the call was not made";
      EXPECT_TRUE(o.ended) << "the program did not end at its menu";
      if (j.screen) {
        EXPECT_TRUE(o.message_seen) << "the failure was not named";
        EXPECT_TRUE(o.menu) << "the first menu after the message is no main menu";
      }
      for (const auto& [name, bytes] : o.files) {
        if (isJournal(name)) {
          EXPECT_EQ(journalFault(bytes, o.files), "") << name;
          continue;
        }
        EXPECT_TRUE(mayBeLeft(j, name, bytes, before, clean.files) || isLockFile(name, bytes))
            << name << " is torn or should not be there (" << bytes.size() << " bytes)";
      }
      // The loop above sees only files that are there; this one finds those that vanished.
      for (const auto& [name, bytes] : before)
        EXPECT_TRUE(o.files.count(name)) << name << " was lost";
    }
    if (j.screen && j.program == Program::Kelvida) {
      SCOPED_TRACE(testing::Message() << j.name << ": call " << nth << " of " << clean.calls
                                      << " not ready, then tried again");
      // The failure number is passed directly, not derived from a host error. `menu` is not
      // checked for this run, as the journey resumes after the message.
      const Outcome o = runOnce(j, nth, kDiskNotReady, true);
      ++result.runs;
      ++result.retried;
      EXPECT_TRUE(o.lost.empty()) << o.lost;
      EXPECT_TRUE(o.failed && o.message_seen && o.ended);
      for (const auto& [name, bytes] : o.files) {
        if (isJournal(name)) {
          EXPECT_EQ(journalFault(bytes, o.files), "") << name;
          continue;
        }
        // Old contents or part of the records will not do here: the retry has to complete the
        // change byte for byte.
        const auto a = clean.files.find(name);
        EXPECT_TRUE(a != clean.files.end() && a->second == bytes)
            << name << " is not as the fault-free run left it (" << bytes.size() << " bytes)";
      }
      for (const auto& [name, bytes] : clean.files)
        EXPECT_TRUE(isJournal(name) || isLockFile(name, bytes) || o.files.count(name))
            << name << " is missing";
    }
  }
  return result;
}

}  // namespace kv::test
