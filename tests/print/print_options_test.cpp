// The destination and paper options, and the system's paper setting.
#include <gtest/gtest.h>

#include "base/failure.h"
#include "platform/options.h"
#include "support/temp_dir.h"

namespace kv::test {
namespace {

// An option's value may follow as the next argument or after "="; all_args holds both in the "="
// form, and FILE stays a name.
TEST(PrintOptions, DestinationAndPaperAreTakenOutAndForwarded) {
  const CommandLine line = parseCommandLine({"--print-to", "pdf", "FILE", "--paper=letter"}, true);
  ASSERT_EQ(line.fault, "");
  PlatformOptions o = platformOptions(line, "/tmp");
  EXPECT_EQ(o.rendering, (PrintRendering{PrintFormat::Pdf, PaperSize::Letter}));
  EXPECT_EQ(line.names, std::vector<std::string>{"FILE"});
  EXPECT_EQ(o.all_args, (std::vector<std::string>{"--print-to=pdf", "--paper=letter"}));
  EXPECT_EQ(platformOptions(parseCommandLine({}, true), "/tmp").rendering.format,
            PrintFormat::Pdf);  // PDF by default
  // Parsing accepts any of these values without a fault; platformOptions() judges them and throws.
  // The match is exact, so "PDF" in capitals is refused.
  for (std::vector<std::string> bad : {std::vector<std::string>{"--print-to", "ps"},
                                       {"--print-to=PDF"},
                                       {"--paper", "legal"},
                                       {"--paper", "a4 letter"}}) {
    SCOPED_TRACE(bad[0] + (bad.size() > 1 ? " " + bad[1] : ""));
    const CommandLine read = parseCommandLine(bad, false);
    EXPECT_EQ(read.fault, "");
    EXPECT_THROW(platformOptions(read, "/tmp"), Failure);
  }
  // A missing value is caught earlier, by the parser, and reported as a fault instead of an
  // exception.
  EXPECT_EQ(parseCommandLine({"--print-to"}, false).fault, "option --print-to needs a value");
}

TEST(PrintOptions, TheSystemPaperSettingWithA4WhenItNamesNone) {
  TempDir dir{false};
  // The paper's name must be found below a comment and a blank line, with blanks around it and a
  // capital letter.
  dir.write("letter", "# the unit's paper\n\n  Letter  \n");
  dir.write("legal", "legal\n");
  // The environment value wins when it names a known paper, in capitals too. Unset, empty or
  // unknown ("legal"), it gives way to the file, and a file that is missing or names an unknown
  // paper gives A4.
  const struct {
    const char* env;
    const char* file;
    PaperSize paper;
  } cases[] = {
      {nullptr, "letter", PaperSize::Letter}, {"", "letter", PaperSize::Letter},
      {"a4", "letter", PaperSize::A4},        {"LETTER", "missing", PaperSize::Letter},
      {"legal", "letter", PaperSize::Letter}, {nullptr, "legal", PaperSize::A4},
      {nullptr, "missing", PaperSize::A4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.env ? c.env : "(unset)") + " / " + c.file);
    EXPECT_EQ(systemPaperSize(c.env, dir / c.file), c.paper);
  }
}

}  // namespace
}  // namespace kv::test
