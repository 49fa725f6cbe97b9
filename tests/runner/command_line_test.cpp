// The built programs started as a shell would start them: what they print
// and the status they end with when no terminal is needed or none is usable.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/test_env.h"

namespace kv::test {
namespace {

struct Ended {
  int status = -1;
  std::string out, err;
};

// Runs `binary args` in a fresh folder with the environment `env` put in
// front (such as "env -u TERM"); stdin is /dev/null, as under cron.
Ended runBinary(const std::string& env, const std::string& binary, const std::string& args) {
  TempDir dir{false};
  const std::string command = "cd '" + dir.path().string() + "' && " + env +
                              " '" KV_BINARY_DIR "/" + binary + "' " + args +
                              " </dev/null >out.txt 2>err.txt";
  int raw = std::system(command.c_str());
  Ended e;
  e.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  e.out = dir.read("out.txt");
  e.err = dir.read("err.txt");
  return e;
}

int lines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

TEST(CommandLine, NoUsableTerminalIsOneLineAndStatusTwo) {
  struct {
    std::string env, binary, args, reason;
  } cases[] = {
      {"env -u TERM", "kelvida", "", "TERM is not set"},
      {"env -u TERM", "kv-tool", "", "TERM is not set"},
      {"TERM=dumb", "kelvida", "PAT.BAB",
       "cannot place the cursor"},  // a file name passes the options
      {"TERM=dumb", "kv-tool", "", "cannot place the cursor"},
      {"TERM=kv-no-such-terminal", "kelvida", "", "unknown terminal type"},
      // stdin is /dev/null, as from cron
      {"TERM=xterm", "kelvida", "", "standard input is not a terminal"},
      {"TERM=xterm NO_COLOR=1", "kv-tool", "--no-color", "standard input is not a terminal"},
  };
  for (const auto& c : cases) {
    Ended e = runBinary(c.env, c.binary, c.args);
    const std::string what = c.env + " " + c.binary + " " + c.args;
    EXPECT_EQ(e.status, 2) << what;
    EXPECT_EQ(lines(e.err), 1) << what << ": " << e.err;
    EXPECT_EQ(e.err.rfind(c.binary + ": ", 0), 0u) << what << ": " << e.err;
    EXPECT_NE(e.err.find(c.reason), std::string::npos) << what << ": " << e.err;
    EXPECT_EQ(e.out, "") << what;
  }
}

TEST(CommandLine, HelpVersionAndUsageErrorsNeedNoTerminal) {
  for (std::string binary : {"kelvida", "kv-tool"}) {
    for (std::string help : {"-h", "--help"}) {
      Ended e = runBinary("env -u TERM", binary, help);
      EXPECT_EQ(e.status, 0) << binary << help;
      EXPECT_EQ(e.err, "") << binary << help;
      EXPECT_EQ(e.out.rfind("usage: " + binary, 0), 0u) << e.out;
      for (std::string option :
           {"--drive X=PATH", "--printer-command CMD", "--spool DIR", "-h, --help", "--version"})
        EXPECT_NE(e.out.find("\n  " + option + " "), std::string::npos) << binary << ": " << option;
      EXPECT_NE(e.out.find("\nsettings: kelvida.conf in the working directory "), std::string::npos)
          << e.out;
    }
    Ended v = runBinary("env -u TERM", binary, "--version");
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out.rfind(binary + " ", 0), 0u) << v.out;
    EXPECT_EQ(lines(v.out), 1) << v.out;
    EXPECT_GT(v.out.find_first_of("0123456789"), binary.size()) << v.out;

    // A wrong line is one line naming the fault and where to look, never the whole help.
    for (const auto& [bad, why] : {std::pair{"-x", "unexpected argument '-x'"},
                                   {"--foo", "unexpected argument '--foo'"},
                                   {"-H", "unexpected argument '-H'"},
                                   {"--paper a3", "--paper wants a4 or letter"},
                                   {"--print-to=ps", "--print-to wants raw, pdf or text"},
                                   {"--drive", "option --drive needs a value"},
                                   {"--drive=C", "--drive wants X=PATH"}}) {
      Ended e = runBinary("TERM=xterm", binary, bad);
      EXPECT_EQ(e.status, 2) << binary << " " << bad;
      EXPECT_EQ(e.err, binary + ": " + why + "; try --help\n") << binary << " " << bad;
      EXPECT_EQ(e.out, "");
    }
  }
  // The commands and their options, in either form of a value.
  for (const auto& [bad, why] :
       {std::pair{"--recalculate", "option --recalculate needs a value"},
        {"--recalculate CMD --bogus", "unexpected argument '--bogus'"},
        {"--recalculate=CMD EXTRA", "unexpected argument 'EXTRA'"},
        {"--export-csv WARD --output", "option --output needs a value"},
        {"--dry-run PAT", "--dry-run goes only with --recalculate or --import-csv"},
        {"--import-csv IN --into", "option --into needs a value"},
        {"--export-csv=A --recalculate=B", "--export-csv and --recalculate do not go together"}}) {
    Ended e = runBinary("", "kelvida", bad);
    EXPECT_EQ(e.status, 2) << bad;
    EXPECT_EQ(e.err, std::string("kelvida: ") + why + "; try --help\n") << bad;
  }
  const std::string help = runBinary("", "kelvida", "--help").out;
  for (std::string synopsis :
       {"\n       kelvida --recalculate FILE ", "\n       kelvida --init DIR",
        "\n       kelvida --export-csv FILE ", "\n       kelvida --import-csv IN --into NAME "})
    EXPECT_NE(help.find(synopsis), std::string::npos) << synopsis;
  EXPECT_NE(help.find("\n  --recalculate FILE "), std::string::npos);
}

}  // namespace
}  // namespace kv::test
