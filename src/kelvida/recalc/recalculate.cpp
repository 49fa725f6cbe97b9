#include "kelvida/recalc/recalculate.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <vector>

#include "config/config_file.h"
#include "console/numtext.h"
#include "kelvida/model/calculation_failure.h"
#include "kelvida/model/kinetic_model.h"
#include "kelvida/model/model_ui.h"
#include "kelvida/model/pcr.h"
#include "kelvida/patients/patient_record.h"
#include "platform/dosfs.h"

namespace kv {

namespace {

// Target adjustments are accepted without a key and remembered for the line.
struct HeadlessUi : ModelUi {
  void progressStart() override {}
  void progressDot() override {}
  void adjustmentNotice(float old_mgdl, float new_mgdl) override {
    note += " (target " + picture("###", old_mgdl) + " re-adjusted to " + picture("###", new_mgdl) +
            " mg/dl)";
  }
  void showDialyzerClearance(int16_t) override {}
  std::string note;
};

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

std::string trimmed(const std::string& s) {
  auto end = s.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

std::string resultLine(int n, const PatientRecord& r, const std::string& note) {
  std::string line = picture("###", n) + " " + textPicture("\\               \\", trimmed(r.name));
  line += "  VD " + picture("##.##", r.vd / 1000) + " l";
  line += "  G " + picture("##.##", r.g) + " mg/min";
  line += "  PCR " + picture("#.##", normalisedPCR(r.g, r.vd));
  line += "  TAC " + picture("###.#", r.tac * 100);
  line += "  Pre-mean " + picture("###.#", r.pre_mean * 100);
  line += "  KD-est " + picture("####", r.kd_est);
  line += "  TAC-trgt " + picture("###.#", r.tac_trgt * 100);
  line += "  T-trgt " + picture("####", r.t_trgt);
  line += "  Pre-trgt " + picture("###.#", r.pre_trgt * 100);
  return line + note;
}

}  // namespace

int recalculatePatientFile(FileSystem& fs, const RecalculateOptions& options, std::ostream& out,
                           std::ostream& err) {
  const std::string name = upper(options.file);
  auto fail = [&](const std::string& why) {
    err << "kelvida: " << why << "\n";
    return 2;
  };
  const bool pre_post_pre = name.size() > 4 && name.ends_with(".BAB");
  if (!pre_post_pre && !(name.size() > 4 && name.ends_with(".ABA")))
    return fail(options.file + ": a patient file ends in .BAB or .ABA");
  const SamplingFormat format = pre_post_pre ? prePostPre() : postPrePost();

  std::string problem;
  ModelParameters line;
  try {
    Configuration config = readConfiguration(fs, kMainDialyzerPlaces, &problem);
    if (!problem.empty()) return fail("KELVIDA.DTA is damaged: " + problem);
    line = modelParameters(config.parameters);
  } catch (const Failure& f) {
    return fail(f.number == kFileNotFound ? "KELVIDA.DTA not found in the working directory"
                                          : "cannot read KELVIDA.DTA (failure " +
                                                std::to_string(f.number) + ")");
  }

  try {
    // The record file's lock refuses a file that an interactive KELVIDA holds
    // open, and keeps it from being opened while we work.
    RecordFile file = fs.openRecords(name, false);
    std::string image = fs.readAll(name);
    const int count = static_cast<int>(image.size() / kRecordSize);
    std::vector<std::string> lines;
    for (int n = 1; n <= count; ++n) {
      uint8_t* bytes = reinterpret_cast<uint8_t*>(image.data()) + (n - 1) * kRecordSize;
      PatientRecord r = unpackRecord(bytes);
      if (options.derive_targets) r.tac_trgt = 0;
      HeadlessUi ui;
      RecordBytes packed;
      bool ok = true;
      try {
        calculatePatient(r, format, line, ui);
        packed = packRecord(r);
      } catch (const CalculationFailure&) {
        ok = false;
      } catch (const Failure&) {
        ok = false;
      }
      if (!ok) {
        clearResults(r);
        packed = packRecord(r);
      }
      // Only the fields change; the unused tail of the record stays as it was.
      std::memcpy(bytes, packed.data(), kRecordDataSize);
      lines.push_back(ok ? resultLine(n, r, ui.note)
                         : picture("###", n) + " " +
                               textPicture("\\               \\", trimmed(r.name)) + "  failure");
    }
    fs.writeAtomic(name, image);
    file.close();
    for (const auto& l : lines) out << l << "\n";
  } catch (const Failure& f) {
    switch (f.number) {
      case kFileNotFound:
        return fail(name + " not found");
      case kFileAlreadyOpen:
        return fail(name + " is open in another KELVIDA; close it there first");
      case kBadFileName:
        return fail(options.file + ": not a valid patient file name (give it as KELVIDA names it, "
                    "such as EXAMPLE.BAB or C:\\DATA\\EXAMPLE.BAB)");
      default:
        return fail(name + ": cannot be read or written (failure " + std::to_string(f.number) + ")");
    }
  }
  return 0;
}

}  // namespace kv
