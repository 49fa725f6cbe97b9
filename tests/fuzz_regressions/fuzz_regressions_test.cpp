// Inputs the fuzz targets once failed on, run again through the same entries
// (fuzz/fuzz_entries.h). One folder per target; a new crashing input is kept
// by dropping its bytes into the target's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../fuzz/fuzz_entries.h"

namespace kv {
namespace {

using Entry = std::string (*)(const uint8_t*, size_t);

struct Target {
  const char* folder;
  Entry entry;
};

const Target kTargets[] = {
    {"configuration", fuzz::configurationRoundTrip},
    {"printer_list", fuzz::printerList},
    {"patient_record", fuzz::patientRecord},
    {"selection", fuzz::selection},
    {"number", fuzz::numberReader},
    {"clock", fuzz::clockReader},
    {"code_list", fuzz::codeList},
    {"key_decode", fuzz::keyDecoder},
    {"summary_printout", fuzz::summaryPrintout},
    {"individual_update", fuzz::individualUpdate},
    {"import_csv", fuzz::importCsv},
};

std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzRegressions, EveryKeptInputPassesItsEntry) {
  const std::filesystem::path root =
      std::filesystem::path(KV_SOURCE_DIR) / "tests/fuzz_regressions";
  int inputs = 0;
  for (const Target& target : kTargets) {
    const std::filesystem::path folder = root / target.folder;
    if (!std::filesystem::is_directory(folder)) continue;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
      const std::vector<uint8_t> bytes = fileBytes(file.path());
      EXPECT_EQ(target.entry(bytes.data(), bytes.size()), "") << file.path();
      ++inputs;
    }
  }
  EXPECT_GT(inputs, 0) << "no kept inputs found under " << root;
}

}  // namespace
}  // namespace kv
