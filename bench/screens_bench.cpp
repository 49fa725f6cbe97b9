// The view/change screen from key to screen: F10 on one patient and PgDn to
// the next, on the scripted console; and the bytes the curses backend sends
// to a terminal for each.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "curses_terminal/terminal_ncurses.h"
#include "kelvida/screens/patient_tables.h"
#include "kelvida/screens/view_change.h"
#include "kelvida/state/error_handler.h"
#include "kelvida/state/kelvida.h"
#include "model/kinetic_model.h"
#include "support/test_env.h"
#include "support/worked_example.h"

namespace {

using namespace kv;

// Two calculated studies, both selected.
struct Bench {
  test::TestEnv env{false};
  Kelvida k{env.con, env.fs};

  Bench() {
    k.setup.params = test::installedLine();
    k.session.format = prePostPre();
    k.patients.open(env.fs.openRecords("BENCH.BAB", true), "BENCH.BAB", NameList{});
    for (int i = 1; i <= 2; ++i) {
      PatientRecord r = test::workedExample();
      r.name = "PATIENT " + std::to_string(i);
      NullModelUi ui;
      calculatePatient(r, k.session.format, k.setup.params, ui);
      k.patients.write(i, packRecord(r), r.name);
    }
    k.patients.selectAll();
  }
  // One run of the screen: the first patient drawn, `key`, Esc.
  void run(int key) {
    env.term.key(key).key(27);
    try {
      viewChangeScreen(k);
    } catch (const ToMenu&) {}
  }
};

constexpr int kF10 = extended(scan::F10), kPgDn = extended(scan::PgDn);

// The whole screen run with only Esc, to subtract from the two below.
void BM_ViewChangeDrawAndEsc(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    b.env.term.key(27);
    viewChangeScreen(b.k);
  }
}
BENCHMARK(BM_ViewChangeDrawAndEsc);

void BM_ViewChangeF10(benchmark::State& state) {
  Bench b;
  for (auto _ : state) b.run(kF10);  // recalculated and written back on Esc
}
BENCHMARK(BM_ViewChangeF10);

void BM_ViewChangePgDn(benchmark::State& state) {
  Bench b;
  for (auto _ : state) b.run(kPgDn);
}
BENCHMARK(BM_ViewChangePgDn);

// A pseudo-terminal for the curses backend; the bench reads what it sends.
struct Pty {
  int master = -1, slave = -1;
  std::FILE* out = nullptr;
  std::FILE* in = nullptr;
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) std::abort();
    slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ioctl(master, TIOCSWINSZ, &ws);
    out = fdopen(dup(slave), "w");
    in = fdopen(dup(slave), "r");
  }
  ~Pty() {
    std::fclose(out);
    std::fclose(in);
    close(slave);
    close(master);
  }
  size_t drain() {
    size_t n = 0;
    pollfd p{master, POLLIN, 0};
    char buf[4096];
    while (poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
      ssize_t got = read(master, buf, sizeof buf);
      if (got <= 0) break;
      n += static_cast<size_t>(got);
    }
    return n;
  }
};

// Bytes sent for the first patient, then for the screen after the key.
void BM_BytesSentPerKey(benchmark::State& state) {
  const int key = static_cast<int>(state.range(0));
  Bench b;
  std::optional<Screen> before, after;
  b.env.term.then([&](const Screen& s) { before = s; }).key(key);
  b.env.term.then([&](const Screen& s) { after = s; }).key(27);
  viewChangeScreen(b.k);
  Pty pty;
  NcursesTerminal::Options o;
  o.out = pty.out;
  o.in = pty.in;
  o.term = "xterm-256color";
  o.catch_signals = false;
  NcursesTerminal term(o);
  pty.drain();
  size_t first = 0, per_key = 0;
  for (auto _ : state) {
    term.present(*before);
    first = pty.drain();
    term.present(*after);
    per_key = pty.drain();
  }
  state.counters["first_screen_bytes"] = static_cast<double>(first);
  state.counters["key_bytes"] = static_cast<double>(per_key);
}
BENCHMARK(BM_BytesSentPerKey)->Arg(kF10)->Arg(kPgDn)->Iterations(3);

}  // namespace
