#include "kelvida/recalc/recalculate.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <ostream>
#include <vector>

#include "base/text_helpers.h"
#include "config/config_file.h"
#include "text/numtext.h"
#include "base/failure.h"
#include "kelvida/model/kinetic_model.h"
#include "kelvida/model/model_ui.h"
#include "kelvida/model/pcr.h"
#include "kelvida/model/target_flag.h"
#include "kelvida/records/patient_record.h"
#include "platform/dosfs.h"

namespace kv {

const char* const kRecalculateUsage =
    "       kelvida --recalculate FILE [--derive-targets] [--dry-run] [--drive X=PATH]...\n"
    "         recalculates studies 1 to 150 of the patient file FILE with the model\n"
    "         line of KELVIDA.DTA, one line per study. FILE is NAME, NAME.BAB or\n"
    "         NAME.ABA in the data directory of KELVIDA.DTA (NAME alone: .BAB, else\n"
    "         .ABA), a name such as C:\\DATA\\NAME.BAB, or a host path holding a \"/\".\n"
    "         Stored targets are kept: only --derive-targets derives them anew from\n"
    "         the PCR, so a changed model line alone does not move them.\n"
    "         --dry-run calculates and prints, writes nothing. A study that fails\n"
    "         keeps its record as it was.\n"
    "         Exit status: 0 all studies calculated, 1 some failed (the others\n"
    "         written), 2 the file could not be read or written, or a wrong\n"
    "         command line.\n";

namespace {

// Target adjustments are accepted without a key and remembered for the line.
struct HeadlessUi : ModelUi {
  void progressStart() override {}
  void progressDot() override {}
  void adjustmentNotice(float old_mgdl, float new_mgdl) override {
    // Appends rather than assigns, so a second notice for the same study would be kept too. The
    // loop makes a new HeadlessUi per study, so no note carries over to the next line.
    note += " (target " + picture("###", old_mgdl) + " re-adjusted to " + picture("###", new_mgdl) +
            " mg/dl)";
  }
  void showDialyzerClearance(int16_t) override {}
  std::string note;
};

// Stored and typed texts reach the caller's terminal only as printable
// ASCII (names are typed in ASCII; anything else would be a control).
std::string printable(std::string s) {
  for (char& c : s)
    if (c < 0x20 || c > 0x7e) c = '?';
  return s;
}

std::string studyHead(int n, const PatientRecord& r) {
  return picture("###", n) + " " + textPicture("\\               \\", printable(std::string(withoutTrailingBlanks(r.name))));
}

std::string resultLine(int n, const PatientRecord& r, const std::string& note) {
  std::string line = studyHead(n, r);
  line += "  VD " + picture("##.##", r.vd / 1000) + " l";
  line += "  G " + picture("##.##", r.g) + " mg/min";
  line += "  PCR " + picture("#.##", normalisedPCR(r.g, r.vd));
  line += "  TAC " + picture("###.#", r.tac * 100);
  line += "  Pre-mean " + picture("###.#", r.pre_mean * 100);
  line += "  KD-est " + picture("####", r.kd_est);
  line += "  TAC-trgt " + picture("###.#", r.tac_trgt * 100);
  line += "  T-trgt " + picture("####", r.t_trgt);
  line += "  Pre-trgt " + picture("###.#", r.pre_trgt * 100);
  const std::string_view flag = targetFlagMessage(targetFlag(r));
  if (!flag.empty()) line += "  " + std::string(flag);
  return line + note;
}

// The last component of a DOS name (after the drive and directories).
std::string lastComponent(const std::string& dos_name) {
  const auto cut = dos_name.find_last_of("\\:");
  return cut == std::string::npos ? dos_name : dos_name.substr(cut + 1);
}

}  // namespace

int recalculatePatientFile(FileSystem& fs, const RecalculateOptions& options, std::ostream& out,
                           std::ostream& err) {
  const std::string given = printable(options.file);
  auto fail = [&](const std::string& why) {
    err << "kelvida: " << why << "\n";
    return 2;
  };

  ModelParameters line;
  std::string data_directory;
  try {
    // The files the interactive program starts on: more dialyzers than it
    // keeps is no damage, and a parameter that reads as 0 is named.
    const ConfigRead read = scanConfigurationFile(fs, kMainDialyzerPlaces);
    if (!read.problem.empty() && !read.more_dialyzers)
      return fail("KELVIDA.DTA is damaged: " + printable(read.problem));
    line = modelParameters(read.config.parameters);
    data_directory = read.config.data_directory;
    const std::string zero = parametersWithoutNumber(read.config.parameters);
    if (!zero.empty())
      err << "kelvida: KELVIDA.DTA: no " << printable(zero) << ": targets derived now use 0\n";
  } catch (const Failure& f) {
    return fail(f.number == kFileNotFound ? kConfigMissing
                                          : "cannot read KELVIDA.DTA (failure " +
                                                std::to_string(f.number) + ")");
  }

  // A host path is taken as it is, its folder standing for the working
  // directory; any other name is a DOS name, completed as the interactive
  // program completes it.
  std::optional<FileSystem> host;
  FileSystem* files = &fs;
  std::string name;
  if (options.file.find('/') != std::string::npos) {
    std::filesystem::path path(options.file);
    if (path.is_relative()) path = fs.drives().working_dir / path;
    host.emplace(DriveMap(path.parent_path()));
    files = &*host;
    name = upperLetters(path.filename().string());
  } else {
    name = upperLetters(options.file);
    const bool rooted = (name.size() >= 2 && name[1] == ':') || name.starts_with("\\");
    if (!rooted) name = data_directory + name;
  }

  try {
    if (lastComponent(name).find('.') == std::string::npos) {
      const bool bab = files->exists(name + ".BAB"), aba = files->exists(name + ".ABA");
      if (bab && aba)
        return fail(given + ": both " + given + ".BAB and " + given +
                    ".ABA exist; name the one to recalculate");
      name += aba ? ".ABA" : ".BAB";
    }
    const bool pre_post_pre = name.ends_with(".BAB");
    if (!pre_post_pre && !name.ends_with(".ABA"))
      return fail(given + ": a patient file ends in .BAB or .ABA");
    const SamplingFormat format = pre_post_pre ? prePostPre() : postPrePost();

    // The record file's lock refuses a file that an interactive KELVIDA holds
    // open, and keeps it from being opened while we work.
    RecordFile file = files->openRecords(name, false);
    std::string image = files->readAll(name);
    const int whole_records = static_cast<int>(image.size() / kRecordSize);
    const int count = std::min(whole_records, kPatientLimit);
    std::vector<std::string> lines;
    int failed = 0;
    for (int n = 1; n <= count; ++n) {
      uint8_t* bytes = reinterpret_cast<uint8_t*>(image.data()) + (n - 1) * kRecordSize;
      PatientRecord r = unpackRecord(bytes);
      if (options.derive_targets) r.tac_trgt = 0;
      HeadlessUi ui;
      // A failed study keeps its stored record byte for byte: its old
      // results are all the user has of it.
      auto failure = [&](const std::string& why) {
        ++failed;
        lines.push_back(studyHead(n, r) + "  failure: " + printable(why) + "; record kept as it was");
      };
      try {
        calculatePatient(r, format, line, ui);
        const RecordBytes packed = packRecord(r);
        // Only the fields change; the unused tail of the record stays as it was.
        std::memcpy(bytes, packed.data(), kRecordDataSize);
        lines.push_back(resultLine(n, r, ui.note));
      } catch (const CalculationFailure& e) {
        failure(e.what());
      } catch (const Failure& e) {  // a result the record cannot hold, a PCR of V = 0
        failure(e.what());
      }
    }
    if (!options.dry_run && failed < count) files->writeAtomic(name, image);
    file.close();
    for (const auto& l : lines) out << l << "\n";
    if (whole_records > count)
      out << "records " << count + 1 << " to " << whole_records
          << " kept as they are: a patient file holds at most " << kPatientLimit << " studies\n";
    if (image.size() % kRecordSize != 0)
      out << "a partial record of " << image.size() % kRecordSize
          << " bytes at the end kept as it is\n";
    if (options.dry_run) out << "dry run: nothing written\n";
    return failed > 0 ? 1 : 0;
  } catch (const Failure& f) {
    const std::string shown = printable(name);
    switch (f.number) {
      case kFileNotFound:
        return fail(shown + " not found");
      case kFileAlreadyOpen:
        return fail(shown + " is open in another KELVIDA; close it there first");
      case kBadFileName:
        return fail(given + ": not a valid patient file name (give it as KELVIDA names it, "
                    "such as EXAMPLE.BAB or C:\\DATA\\EXAMPLE.BAB, or as a host path)");
      default:
        return fail(shown + ": cannot be read or written (failure " + std::to_string(f.number) + ")");
    }
  }
}

int runRecalculateCommand(const std::vector<std::string>& args, const DriveMap& drives,
                          std::ostream& out, std::ostream& err) {
  RecalculateOptions options;
  bool usage = false;
  for (size_t i = 0; i < args.size(); ++i) {
    // The argument after --recalculate is taken as the file whatever it looks like, even
    // "--dry-run". A second --recalculate, or one with nothing after it, falls through to the
    // usage error.
    if (args[i] == "--recalculate" && i + 1 < args.size() && options.file.empty())
      options.file = args[++i];
    else if (args[i] == "--derive-targets")
      options.derive_targets = true;
    else if (args[i] == "--dry-run")
      options.dry_run = true;
    else
      usage = true;
  }
  // The second test also catches an empty file argument, which the loop accepts.
  if (usage || options.file.empty()) {
    err << "usage:\n" << kRecalculateUsage;
    return 2;
  }
  FileSystem fs(drives);
  return recalculatePatientFile(fs, options, out, err);
}

}  // namespace kv
